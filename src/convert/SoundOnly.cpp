/*
 * Copies the first audio stream of a downloaded video into a file of its own without encoding it
 * again, then deletes the video. The encoder writes to a partial name. The video is removed only
 * after the encoder succeeds and the partial file replaces the target; any failure removes the
 * partial file and leaves the video as it was.
 */
#include "SoundOnly.h"

#include "ConversionPresets.h"
#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString soundExtension(const QString &videoPath) {
    static const QStringList mp4Family = {QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"),
                                          QStringLiteral("3gp"), QStringLiteral("m4a")};
    // The suffix is compared in lower case; e.g. "Clip.MOV" gives ".m4a" and "clip.webm" gives
    // ".mka".
    return mp4Family.contains(QFileInfo(videoPath).suffix().toLower()) ? QStringLiteral(".m4a")
                                                                        : QStringLiteral(".mka");
}

} // namespace

SoundOnlyOutcome KeepSoundOnly(const QString &videoPath, const std::function<bool()> &mustEnd) {
    SoundOnlyOutcome outcome;
    const QFileInfo video(videoPath);
    const QString base = video.path() + u'/' + video.completeBaseName();
    const QString extension = soundExtension(videoPath);
    QString target = base + extension;
    // A video already named with the audio extension, e.g. song.m4a, would be its own target, so
    // the target becomes "song (audio).m4a".
    if (QFileInfo(target).absoluteFilePath() == video.absoluteFilePath())
        target = base + QStringLiteral(" (audio)") + extension;
    // E.g. the target /d/clip.m4a gives /d/clip.m4a.part.m4a, so the extension still comes last.
    const QString partial = target + QStringLiteral(".part") + extension; // the encoder picks its format by name
    // -map 0:a:0 takes only the first audio stream, -vn and -sn drop the picture and the
    // subtitles, -c:a copy keeps the sound unchanged, and -y lets an earlier partial file be
    // overwritten.
    const QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-i"),
                                   EncoderPathArgument(videoPath), QStringLiteral("-vn"), QStringLiteral("-sn"),
                                   QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-c:a"),
                                   QStringLiteral("copy"), EncoderPathArgument(partial)};
    outcome.encoder = RunCaptured(EncoderProgram(), arguments, EncoderFolder(), {}, mustEnd);
    // A failed replacement sets exitCode to -1 and leaves its reason in lastLine, so the outcome
    // fails and the cleanup below runs.
    if (outcome.succeeded() && !ReplaceFile(partial, target, &outcome.encoder.lastLine))
        outcome.encoder.exitCode = -1;
    if (!outcome.succeeded()) {
        QFile::remove(partial);
        return outcome;
    }
    QFile::remove(videoPath);
    outcome.audioPath = target;
    return outcome;
}
