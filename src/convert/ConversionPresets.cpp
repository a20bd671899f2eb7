/*
 * Keeps the fixed table of conversion presets and builds encoder arguments from it. Each preset
 * gives a display name, its encoder options and the output extension. FindPreset looks a preset up
 * by name. PresetArguments and CustomArguments each build a quoted text form for display and an
 * argument list for the process. RunPresetConversion encodes into a partial file that replaces the
 * output only when the encoder succeeds.
 */
#include "ConversionPresets.h"

#include "platform/FileReplace.h"
#include <QFile>
#include <QFileInfo>

#include <QProcess>

// The table is built once on first use and lives until the program exits, so pointers that
// FindPreset returns stay valid for the whole run.
const std::vector<ConversionPreset> &PresetTable() {
    // "-sameq" is gone from current encoders and is left out of the DVD rows; the 3GP row names the AAC
    // encoder, as builds without an AMR encoder have no default for that container.
    static const std::vector<ConversionPreset> table = {
        {QStringLiteral("MPEG Audio Layer 3 (MP3)"), QStringLiteral("-f mp3 -y"), QStringLiteral(".mp3")},
        {QStringLiteral("XVid Video (AVI)"),
         QStringLiteral(
             "-qscale 1 -vcodec libxvid -r 23.976 -ab 128k -ar 48000 -async 48000 -ac 2 -acodec libmp3lame "
             "-f avi -g 900 -bf 2 -y"),
         QStringLiteral(".avi")},
        {QStringLiteral("PSP Video (H.264 MP4) (320x240)"),
         QStringLiteral("-f psp -s 320x240 -qscale 1 -r 29 -b 500k -ar 24000 -ab 64k -ac 1 -y"),
         QStringLiteral(".mp4")},
        {QStringLiteral("Ipod Video (Apple QuickTime MOV) (320x240)"),
         QStringLiteral("-s 320x240 -qscale 1 -r 20 -b 500k -ar 22050 -ab 64k -ac 1 -y"),
         QStringLiteral(".mov")},
        {QStringLiteral("Iphone Video (MPEG-4 MP4) (480x320)"),
         QStringLiteral("-vcodec mpeg4 -qscale 1 -s 480x320 -r 29 -b 900k -ar 44100 -ab 96k -ac 2 -y"),
         QStringLiteral(".mp4")},
        {QStringLiteral("Windows Media Video (V.7 WMV)"),
         QStringLiteral(
             "-qscale 1 -vcodec wmv2 -b 500k -acodec wmav2 -ar 22050 -ab 64k -ac 2 -f asf -g 500 -y"),
         QStringLiteral(".wmv")},
        {QStringLiteral("Cell Phone (H.263 3GP) (176x144)"),
         QStringLiteral(
             "-vcodec h263 -qscale 1 -s 176x144 -r 12 -b 30k -acodec aac -ar 8000 -ab 12.2k -ac 1 -y"),
         QStringLiteral(".3gp")},
        {QStringLiteral("Waveform Audio File (WAV)"), QStringLiteral("-acodec pcm_s16le -ac 2 -f wav -y"),
         QStringLiteral(".wav")},
        {QStringLiteral("DVD Video MPEG (NTSC) (16:9)"), QStringLiteral("-target ntsc-dvd -aspect 16:9 -y"),
         QStringLiteral(".mpeg")},
        {QStringLiteral("DVD Video MPEG (PAL) (16:9)"), QStringLiteral("-target pal-dvd -aspect 16:9 -y"),
         QStringLiteral(".mpeg")},
        {QStringLiteral("DVD Video MPEG (PAL)"), QStringLiteral("-target pal-dvd -y"),
         QStringLiteral(".mpeg")},
        {QStringLiteral("DVD Video MPEG (NTSC)"), QStringLiteral("-target ntsc-dvd -y"),
         QStringLiteral(".mpeg")},
        {QStringLiteral("Flash Video (FLV)"), QStringLiteral("-f flv -ab 56 -ar 44100 -b 500 -y"),
         QStringLiteral(".flv")},
        {QStringLiteral("SVCD (MPEG2) (NTSC)"), QStringLiteral("-target ntsc-svcd -y"),
         QStringLiteral(".mpg")},
        {QStringLiteral("SVCD (MPEG2) (PAL)"), QStringLiteral("-target pal-svcd -y"), QStringLiteral(".mpg")},
        {QStringLiteral("VCD (MPEG) (NTSC)"), QStringLiteral("-target ntsc-vcd -y"), QStringLiteral(".mpg")},
        {QStringLiteral("VCD (MPEG) (PAL)"), QStringLiteral("-target pal-vcd -y"), QStringLiteral(".mpg")},
    };
    return table;
}

const ConversionPreset *FindPreset(const QString &name) {
    for (const ConversionPreset &preset : PresetTable()) {
        // The match is exact and case-sensitive, and the first row with that name wins.
        if (preset.DisplayName == name)
            return &preset;
    }
    return nullptr;
}

QString EncoderPathArgument(const QString &path) {
    // The file: prefix makes the encoder read the path as a local file even when the name holds a
    // colon. The absolute path keeps the argument independent of the current folder.
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

// Only wraps the text in double quotes, with no escaping; the result is used for the display text,
// not passed to the process.
static QString quoted(const QString &text) {
    return u'"' + text + u'"';
}

EncoderArguments PresetArguments(const ConversionPreset &preset, const QString &inputPath,
                                 const QString &outputBase) {
    // For example, base "/v/clip" with the MP3 row gives "/v/clip.mp3".
    const QString output = outputBase + preset.OutputExtension;
    EncoderArguments arguments;
    arguments.text =
        QStringLiteral("-i ") + quoted(inputPath) + u' ' + preset.Options + u' ' + quoted(output);
    // Options are split on single spaces with empty parts dropped, so no preset option value may
    // itself contain a space.
    arguments.list << QStringLiteral("-i") << EncoderPathArgument(inputPath)
                   << preset.Options.split(u' ', Qt::SkipEmptyParts) << EncoderPathArgument(output);
    return arguments;
}

EncoderOutcome RunPresetConversion(const ConversionPreset &preset, const QString &inputPath,
                                   const QString &outputBase,
                                   const std::function<void(const QString &chunk)> &onChunk,
                                   const std::function<bool()> &mustEnd) {
    // The partial name keeps the preset's extension last, e.g. "/v/clip.part.mp3"; the final name
    // is taken only after success.
    const QString partialBase = outputBase + QStringLiteral(".part");
    const QString partial = partialBase + preset.OutputExtension;
    EncoderOutcome outcome = RunCaptured(EncoderProgram(), PresetArguments(preset, inputPath, partialBase).list,
                                         EncoderFolder(), onChunk, mustEnd);
    if (!outcome.succeeded()) {
        // Any unsuccessful outcome removes the partial file.
        QFile::remove(partial);
        return outcome;
    }
    const QString output = outputBase + preset.OutputExtension;
    // lastLine is passed to ReplaceFile, so whatever it writes there is returned with the outcome.
    // An exitCode of -1 is then reported even though the encoder itself succeeded.
    if (!ReplaceFile(partial, output, &outcome.lastLine)) {
        outcome.exitCode = -1;
        QFile::remove(partial);
    }
    return outcome;
}

EncoderArguments CustomArguments(const QString &inputPath, const QString &customText) {
    EncoderArguments arguments;
    arguments.text = QStringLiteral("-i ") + quoted(inputPath) + u' ' + customText;
    // splitCommand keeps double-quoted parts whole, so -y "my out.ogg" becomes the two arguments
    // -y and my out.ogg. No output path is added, so the custom text has to name one.
    arguments.list << QStringLiteral("-i") << EncoderPathArgument(inputPath)
                   << QProcess::splitCommand(customText);
    return arguments;
}
