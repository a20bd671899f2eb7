#include "ExtractionEngine.h"

#include "SafeFileName.h"
#include "platform/AppDir.h"
#include "platform/EventPump.h"
#include "platform/FileReplace.h"
#include "platform/TextUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <unistd.h>

namespace {

const QString ProgressMark = QStringLiteral("[clipharbor-progress] ");
const QString TitleMark = QStringLiteral("[clipharbor-title] ");
const QString FileMark = QStringLiteral("[clipharbor-file] ");

// The engine's JSON-quoted text ("%(title)j"): quotes and line breaks cannot break the line apart.
QString jsonText(const QString &quoted) {
    const QJsonDocument document = QJsonDocument::fromJson("[" + quoted.toUtf8() + "]");
    return document.isArray() ? document.array().at(0).toString() : QString();
}

// Reads the engine's merged output line by line: progress, the title, the finished file, errors.
class EngineOutput {
public:
    explicit EngineOutput(TransferObserver &observer) : m_observer(observer) {}

    void add(const QByteArray &bytes) {
        m_pending += bytes;
        qsizetype end;
        while ((end = m_pending.indexOf('\n')) >= 0) {
            line(QString::fromUtf8(m_pending.left(end)).trimmed());
            m_pending.remove(0, end + 1);
        }
    }
    void finish() {
        if (!m_pending.isEmpty())
            line(QString::fromUtf8(m_pending).trimmed());
        m_pending.clear();
    }
    // The last bytes of the last stream, as the transfer's final read.
    void finishReads() {
        flushReads();
        read(0);
    }

    bool started() const { return m_started; }
    const QString &title() const { return m_title; }
    const QString &file() const { return m_file; }
    // The last error line, or failing that the last line that was not progress.
    QString lastError() const { return m_lastError.isEmpty() ? m_lastLine : m_lastError; }

private:
    void line(const QString &text) {
        if (text.isEmpty())
            return;
        if (text.startsWith(ProgressMark))
            return progress(text.mid(ProgressMark.size()).split(u' '));
        if (text.startsWith(TitleMark)) {
            m_title = jsonText(text.mid(TitleMark.size()));
            m_started = true;
            return;
        }
        if (text.startsWith(FileMark)) {
            m_file = jsonText(text.mid(FileMark.size()));
            return;
        }
        // A line the engine rewrote in place keeps only its last state.
        const QString shown = trimControl(text.mid(text.lastIndexOf(u'\r') + 1));
        if (text.startsWith(QStringLiteral("ERROR: ")))
            m_lastError = trimControl(text.mid(7).section(u'\r', -1));
        if (!shown.isEmpty())
            m_lastLine = shown;
    }

    // "downloaded total estimate"; "NA" where the engine does not know (the estimate may have decimals).
    void progress(const QStringList &fields) {
        if (fields.size() < 3)
            return;
        bool ok = false;
        const int64_t downloaded = fields[0].toLongLong(&ok);
        if (!ok)
            return;
        // The length, or failing that the engine's estimate (streams in pieces announce no length).
        int64_t total = fields[1].toLongLong(&ok);
        if (!ok)
            total = static_cast<int64_t>(fields[2].toDouble(&ok));
        if (!ok)
            total = -1;
        if (downloaded < m_streamBytes) {
            // A second stream (the audio of a merged format) starts from zero.
            flushReads();
            m_streamBytes = 0;
            m_announced = -2;
        }
        if (total >= 0 && total != m_announced) {
            m_announced = total;
            m_total = total;
            m_observer.contentLengthKnown(total);
        }
        m_pendingBytes += downloaded - m_streamBytes;
        m_streamBytes = downloaded;
        while (m_pendingBytes >= FullReadSize) {
            m_pendingBytes -= FullReadSize;
            read(FullReadSize);
        }
    }
    void flushReads() {
        if (m_pendingBytes > 0)
            read(m_pendingBytes);
        m_pendingBytes = 0;
    }
    void read(int64_t bytes) {
        m_runningCount += static_cast<uint32_t>(bytes);
        m_observer.bytesRead(bytes, m_runningCount, m_total);
    }

    TransferObserver &m_observer;
    QByteArray m_pending;
    QString m_title, m_file, m_lastError, m_lastLine;
    bool m_started = false;
    int64_t m_streamBytes = 0, m_pendingBytes = 0, m_total = -1, m_announced = -2;
    uint32_t m_runningCount = 0;
};

// A name of our own for the engine's files while it works, hidden in the download folder.
QString temporaryBase(const QString &folderText) {
    static int counter = 0;
    return folderText + QStringLiteral(".clipharbor-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// The files the engine made under `base` (its partial files, the pieces of a merge).
QStringList filesUnder(const QString &base) {
    const QFileInfo info(base);
    QStringList files;
    for (const QString &name : info.dir().entryList({info.fileName() + u'*'}, QDir::Files | QDir::Hidden))
        files << info.dir().filePath(name);
    return files;
}

// Kills the engine and everything it started (the encoder of a merge): they share its process group.
void killGroup(QProcess &process) {
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}

// The argument list the engine runs with (the output template already built).
QStringList engineArguments(const QString &address, const QString &outputTemplate, const QString &encoderProgram) {
    QStringList arguments = {
        QStringLiteral("--ignore-config"), QStringLiteral("--no-playlist"), QStringLiteral("--newline"),
        QStringLiteral("--progress"), QStringLiteral("--no-simulate"), QStringLiteral("--no-mtime"),
        QStringLiteral("--progress-template"),
        QStringLiteral("download:") + ProgressMark +
            QStringLiteral("%(progress.downloaded_bytes)s %(progress.total_bytes)s "
                           "%(progress.total_bytes_estimate)s"),
        QStringLiteral("--print"), QStringLiteral("before_dl:") + TitleMark + QStringLiteral("%(title)j"),
        QStringLiteral("--print"), QStringLiteral("after_move:") + FileMark + QStringLiteral("%(filepath)j"),
        QStringLiteral("-o"), outputTemplate};
    if (encoderProgram.isEmpty()) {
        // Without an encoder nothing can be merged: the best format that comes as one file.
        arguments << QStringLiteral("-f") << QStringLiteral("b");
    } else {
        arguments << QStringLiteral("-f") << QStringLiteral("bv*+ba/b") << QStringLiteral("--merge-output-format")
                  << QStringLiteral("mp4") << QStringLiteral("--ffmpeg-location") << encoderProgram;
    }
    arguments << QStringLiteral("--") << address;
    return arguments;
}

} // namespace

QString ExtractionEngineProgram() {
    const QFileInfo beside(GetAppDir() + QStringLiteral("yt-dlp") + QDir::separator() + QStringLiteral("yt-dlp"));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
}

EngineResult RunExtractionEngine(const QString &address, const QString &folderText, const QString &encoderProgram,
                                 TransferObserver &observer) {
    EngineResult result;
    const QString program = ExtractionEngineProgram();
    if (program.isEmpty())
        return result;
    // The engine reads "%" in its output template as a field: the folder's own are doubled.
    const QString base = temporaryBase(folderText);
    QString outputTemplate = base;
    outputTemplate.replace(u'%', QStringLiteral("%%"));
    outputTemplate += QStringLiteral(".%(ext)s");

    QProcess engine;
    engine.setProgram(program);
    engine.setArguments(engineArguments(address, outputTemplate, encoderProgram));
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.setStandardInputFile(QProcess::nullDevice());
    engine.setChildProcessModifier([] { ::setpgid(0, 0); });
    engine.start();
    if (!engine.waitForStarted(-1)) {
        result.outcome = EngineResult::Outcome::Absent;
        return result;
    }
    EngineOutput output(observer);
    bool stopped = false;
    for (;;) {
        pumpEvents();
        while (engine.bytesAvailable() == 0 && engine.state() != QProcess::NotRunning && !observer.stopRequested())
            waitForEvents();
        if (observer.stopRequested() && engine.state() != QProcess::NotRunning) {
            stopped = true;
            killGroup(engine);
        }
        const QByteArray bytes = engine.readAll();
        if (bytes.isEmpty() && engine.state() == QProcess::NotRunning)
            break;
        output.add(bytes);
    }
    engine.waitForFinished(-1);
    output.finish();
    result.title = output.title();

    const QStringList leftovers = filesUnder(base);
    if (stopped) {
        result.outcome = EngineResult::Outcome::Stopped;
        const bool remove = observer.deletePartialFile();
        const QString titleBase = folderText + SafeFileName(output.title());
        for (const QString &file : leftovers) {
            if (remove)
                QFile::remove(file);
            else // kept as "<name>.<ext>.part", beside where the whole file would have gone
                ReplaceFile(file, titleBase + file.mid(base.size()) +
                                      (file.endsWith(QStringLiteral(".part")) ? QString() : QStringLiteral(".part")));
        }
        return result;
    }
    const bool saved = engine.exitStatus() == QProcess::NormalExit && engine.exitCode() == 0 &&
                       !output.file().isEmpty() && QFileInfo(output.file()).isFile();
    if (!saved) {
        for (const QString &file : leftovers)
            QFile::remove(file);
        result.outcome = output.started() ? EngineResult::Outcome::Failed : EngineResult::Outcome::NothingFound;
        result.reason = output.lastError();
        return result;
    }
    output.finishReads();
    const QString extension = QFileInfo(output.file()).fileName().mid(QFileInfo(base).fileName().size());
    result.filePath = folderText + SafeFileName(output.title()) + extension;
    if (!ReplaceFile(output.file(), result.filePath, &result.reason)) {
        result.outcome = EngineResult::Outcome::FileError;
        QFile::remove(output.file());
        return result;
    }
    result.outcome = EngineResult::Outcome::Saved;
    return result;
}
