/*
 * Finds the encoder and its working folder, and runs a program as a child process, reading its
 * merged output in small chunks while events go through. Each chunk is decoded, fed to a tracker
 * that keeps the last meaningful line, and passed to the caller's callback. The outcome records
 * whether the process started, its exit code and crash status, and that line.
 */
#include "EncoderRunner.h"

#include "platform/AppDir.h"
#include "platform/EventPump.h"
#include "platform/TextUtil.h"
#include "resolve/RegexMatch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

QString EncoderProgram() {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("ffmpeg.exe");
#else
    const QString name = QStringLiteral("ffmpeg");
#endif
    // The copy beside the program wins only when it is an executable file; otherwise PATH is
    // searched, and findExecutable returns an empty string when nothing is found.
    const QFileInfo beside(GetAppDir() + QStringLiteral("ffmpeg") + QDir::separator() + name);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

QString EncoderFolder() {
    const QString folder = GetAppDir() + QStringLiteral("ffmpeg") + QDir::separator();
    return QFileInfo(folder).isDir() ? folder : GetAppDir();
}

QString EncoderSizeValue(const QString &chunk) {
    // The lazy capture runs from one whitespace after "size=" to the whitespace before "time=";
    // e.g. "size=  512kB time=" captures " 512kB", which is trimmed to "512kB".
    return trimControl(RegexMatch(chunk, QStringLiteral("size=\\s(.+?)\\stime="), 1));
}

namespace {

// Remembers the last meaningful line of the output: the encoder's reason for failing comes just before
// its closing "Conversion failed!", and progress lines ("frame=", "size=") say nothing of it.
class LastLine {
public:
    void add(const QString &text) {
        for (const QChar c : text) {
            // CR ends a line too, because progress lines are rewritten in place with CR; each one
            // is checked, then set aside as progress.
            if (c == u'\r' || c == u'\n') {
                keep();
            } else {
                m_pending += c;
            }
        }
    }
    QString take() {
        // Flushes the pending text, so a final line with no line break still counts.
        keep();
        return m_last;
    }

private:
    void keep() {
        const QString line = trimControl(m_pending);
        const bool meaningful = !line.isEmpty() && line != QStringLiteral("Conversion failed!") &&
                                !line.startsWith(QStringLiteral("frame=")) && !line.startsWith(QStringLiteral("size="));
        if (meaningful)
            m_last = line;
        m_pending.clear();
    }
    QString m_pending;
    QString m_last;
};

} // namespace

EncoderOutcome RunCaptured(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           const std::function<void(const QString &chunk)> &onChunk,
                           const std::function<bool()> &mustEnd) {
    EncoderOutcome outcome;
    // An empty program path leaves started false and gives the reason as the last line.
    if (program.isEmpty()) {
        outcome.lastLine = QStringLiteral("ffmpeg was not found");
        return outcome;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input is the null device, so the encoder can never wait for keyboard input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        outcome.lastLine = process.errorString();
        return outcome;
    }
    outcome.started = true;

    bool killed = false;
    // Once mustEnd answers true, that answer is latched in killed, so the callback is not asked
    // again and every later check stays true.
    auto ending = [&] { return killed || (mustEnd && (killed = mustEnd())); };
    LastLine lastLine;
    // One decoder serves the whole run, so a multibyte character split between two reads is
    // carried over into the next chunk.
    QStringDecoder decoder(QStringDecoder::System);
    char buffer[256];
    for (;;) {
        pumpEvents();
        while (process.bytesAvailable() == 0 && process.state() != QProcess::NotRunning && !ending())
            waitForEvents();
        // After a kill the loop still drains what remains buffered, and it stops only when a read
        // returns nothing.
        if (ending())
            process.kill();
        // At most 255 bytes are read, leaving room for the terminating NUL written below.
        const qint64 n = process.read(buffer, 255);
        if (n <= 0)
            break;
        pumpEvents();
        buffer[n] = 0;
        // qstrlen stops at the first NUL, so any bytes after an embedded NUL in this chunk are
        // dropped.
        const QString chunk = decoder.decode(QByteArrayView(buffer, qstrlen(buffer)));
        lastLine.add(chunk);
        if (onChunk)
            onChunk(chunk);
    }
    // Waiting for the end makes the exit status and the exit code read below valid.
    process.waitForFinished(-1);
    outcome.crashed = process.exitStatus() == QProcess::CrashExit;
    outcome.exitCode = process.exitCode();
    outcome.lastLine = lastLine.take();
    return outcome;
}
