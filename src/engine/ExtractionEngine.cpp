#include "ExtractionEngine.h"

#include "EngineVersion.h"
#include "JavaScriptRuntime.h"
#include "i18n/MessageKeys.h"
#include "resolve/SafeFileName.h"
#include "platform/EventPump.h"
#include "platform/FileNames.h"
#include "platform/FileReplace.h"
#include "platform/TextUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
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

// The page extractor numbers the videos it finds on a page, even when there is only one: "Title (1)".
QString withoutLoneNumber(const QString &title, const QString &extractor, int count) {
    const bool numbersVideos = extractor == QStringLiteral("HTML5MediaEmbed") || extractor == QStringLiteral("Generic");
    if (count <= 1 && numbersVideos && title.endsWith(QStringLiteral(" (1)")))
        return title.chopped(4);
    return title;
}

// Reads the engine's merged output line by line: progress, each video's title, the finished files, errors.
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

    bool started() const { return !m_title.isEmpty() || !m_videos.isEmpty(); }
    const QString &title() const { return m_title; }
    // The finished files, each with the title of the video it holds.
    const QList<EngineVideo> &videos() const { return m_videos; }
    // The last error line in plain words, or failing that the last line that was not progress.
    QString lastError() const { return m_sawError ? m_lastError : m_lastLine; }

private:
    void line(const QString &text) {
        if (text.isEmpty())
            return;
        if (text.startsWith(ProgressMark))
            return progress(text.mid(ProgressMark.size()).split(u' '));
        if (text.startsWith(TitleMark))
            return videoStarting(text.mid(TitleMark.size()));
        if (text.startsWith(FileMark)) {
            m_videos.append({m_title, jsonText(text.mid(FileMark.size()))});
            return;
        }
        // A line the engine rewrote in place keeps only its last state.
        const QString shown = trimControl(text.mid(text.lastIndexOf(u'\r') + 1));
        if (text.startsWith(QStringLiteral("ERROR: "))) {
            m_lastError = PlainEngineError(trimControl(text.mid(7).section(u'\r', -1)));
            m_sawError = true;
        }
        if (!shown.isEmpty())
            m_lastLine = shown;
    }

    // "INDEX COUNT EXTRACTOR "title"": INDEX and COUNT are "NA" for a video that is not one of several.
    void videoStarting(const QString &fields) {
        const int index = fields.section(u' ', 0, 0).toInt();
        const int count = fields.section(u' ', 1, 1).toInt();
        const QString extractor = fields.section(u' ', 2, 2);
        m_title = withoutLoneNumber(jsonText(fields.section(u' ', 3)), extractor, count);
        m_observer.titleKnown(m_title);
        if (index == m_index)
            return;
        m_index = index;
        if (!m_videos.isEmpty() || m_runningCount > 0) {
            // The next video's progress starts from nothing, as a new download would.
            flushReads();
            m_streamBytes = 0;
            m_runningCount = 0;
            m_total = -1;
            m_announced = -2;
        }
        if (count > 1)
            m_observer.itemStarting(index, count);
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
    QString m_title, m_lastError, m_lastLine;
    bool m_sawError = false;
    QList<EngineVideo> m_videos;
    int m_index = -1;
    int64_t m_streamBytes = 0, m_pendingBytes = 0, m_total = -1, m_announced = -2;
    uint32_t m_runningCount = 0;
};

// The files the engine made under `base` (its partial files, the pieces of a merge).
QStringList filesUnder(const QString &base) {
    const QFileInfo info(base);
    QStringList files;
    for (const QString &name : info.dir().entryList({info.fileName() + u'*'}, QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(QStringLiteral(".lock"))) // ours, for as long as the engine runs
            files << info.dir().filePath(name);
    }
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
QStringList engineArguments(const EngineRequest &request, const QString &outputTemplate,
                            const QString &engineVersion) {
    QStringList arguments = {
        QStringLiteral("--ignore-config"), QStringLiteral("--no-playlist"), QStringLiteral("--newline"),
        QStringLiteral("--progress"), QStringLiteral("--no-simulate"), QStringLiteral("--no-mtime"),
        QStringLiteral("--progress-template"),
        QStringLiteral("download:") + ProgressMark +
            QStringLiteral("%(progress.downloaded_bytes)s %(progress.total_bytes)s "
                           "%(progress.total_bytes_estimate)s"),
        QStringLiteral("--print"),
        QStringLiteral("before_dl:") + TitleMark +
            QStringLiteral("%(playlist_index)s %(n_entries)s %(extractor_key)s %(title)j"),
        QStringLiteral("--print"), QStringLiteral("after_move:") + FileMark + QStringLiteral("%(filepath)j"),
        QStringLiteral("-o"), outputTemplate};
    arguments << EngineFormatArguments(request.quality, !request.encoderProgram.isEmpty());
    if (!request.encoderProgram.isEmpty())
        arguments << QStringLiteral("--ffmpeg-location") << request.encoderProgram;
    // The runtime is looked for only for an engine that can use one: finding it asks each candidate its version.
    if (EngineTakesJavaScriptRuntime(engineVersion))
        arguments << JavaScriptRuntimeArguments(engineVersion, FindJavaScriptRuntime());
    arguments << QStringLiteral("--") << request.address;
    return arguments;
}

// What follows "<base>.<number or NA>" in a name the engine made: ".mp4", ".f137.mp4.part".
QString extensionsAfter(const QString &base, const QString &file) {
    const QString rest = file.mid(base.size());
    const qsizetype dot = rest.indexOf(u'.', 1);
    return dot < 0 ? QString() : rest.mid(dot);
}

// Gives each finished video its title's name in the folder. A file that cannot take its name is removed
// and the system's reason kept.
bool nameVideos(const QList<EngineVideo> &finished, const QString &base, const QString &folderText,
                EngineResult &result) {
    for (const EngineVideo &video : finished) {
        if (!QFileInfo(video.filePath).isFile())
            continue;
        // Never over an earlier file: a different video of the same title is numbered.
        const QString extension = extensionsAfter(base, video.filePath);
        const QString target = FreeFileName(folderText, FitFileName(SafeFileName(video.title), extension), extension);
        if (!ReplaceFile(video.filePath, target, &result.reason)) {
            QFile::remove(video.filePath);
            return false;
        }
        result.videos.append({video.title, target});
    }
    return true;
}

} // namespace

QString PlainEngineError(const QString &line) {
    QString text = line;
    // The engine's advice to its own users ("please report this issue ...", "Confirm you are on the latest
    // version using yt-dlp -U") is not for ours.
    for (const QString &advice : {QStringLiteral("; please report this issue"), QStringLiteral(" please report this issue"),
                                  QStringLiteral("Confirm you are on the latest version")}) {
        const qsizetype at = text.indexOf(advice, 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.truncate(at);
    }
    text = text.trimmed();
    if (text.contains(QStringLiteral("Unsupported URL"), Qt::CaseInsensitive))
        return QString();
    static const QRegularExpression httpError(QStringLiteral("HTTP Error (\\d{3}): ([^(]*)"));
    const QRegularExpressionMatch http = httpError.match(text);
    if (http.hasMatch())
        return Text(TEXT_ENGINE_HTTP_STATUS).arg(http.captured(1), http.captured(2).trimmed().toLower());
    static const QStringList unreachable = {
        QStringLiteral("Connection refused"), QStringLiteral("Name or service not known"),
        QStringLiteral("Temporary failure in name resolution"), QStringLiteral("Failed to resolve"),
        QStringLiteral("ProxyError"), QStringLiteral("Tunnel connection failed"), QStringLiteral("Network is unreachable"),
        QStringLiteral("timed out")};
    for (const QString &sign : unreachable) {
        if (text.contains(sign, Qt::CaseInsensitive))
            return Text(TEXT_ENGINE_UNREACHABLE);
    }
    // "[generic] id: Unable to ..." loses the engine's bracketed source.
    static const QRegularExpression source(QStringLiteral("^\\[[^\\]]+\\]\\s*([^\\s:]+:\\s*)?"));
    return text.remove(source).trimmed();
}

EngineResult RunExtractionEngine(const EngineRequest &request, TransferObserver &observer) {
    EngineResult result;
    const QString program = ExtractionEngineProgram();
    if (program.isEmpty())
        return result;
    result.engineVersion = CachedProgramVersion(program);
    // The engine reads "%" in its output template as a field: the folder's own are doubled.
    const QString base = AddressWorkingBase(request.address, request.folderText);
    // One run per address and folder: a second would write the same working files.
    QLockFile lock(base + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError) {
        result.outcome = EngineResult::Outcome::Busy;
        result.reason = request.address;
        return result;
    }
    QString outputTemplate = base;
    outputTemplate.replace(u'%', QStringLiteral("%%"));
    outputTemplate += QStringLiteral(".%(playlist_index)s.%(ext)s");

    QProcess engine;
    engine.setProgram(program);
    engine.setArguments(engineArguments(request, outputTemplate, result.engineVersion));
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

    // The videos that were whole before a stop or a failure keep their names: nothing that arrived is lost.
    const bool named = nameVideos(output.videos(), base, request.folderText, result);
    const QStringList leftovers = filesUnder(base);
    if (stopped) {
        // Kept, the engine's working files stay under their working name: the next download of the same
        // address into the same folder continues them.
        result.outcome = EngineResult::Outcome::Stopped;
        if (observer.deletePartialFile()) {
            for (const QString &file : leftovers)
                QFile::remove(file);
        }
        return result;
    }
    if (!named) {
        result.outcome = EngineResult::Outcome::FileError;
        return result;
    }
    const bool succeeded = engine.exitStatus() == QProcess::NormalExit && engine.exitCode() == 0 &&
                           !result.videos.isEmpty();
    if (!succeeded) {
        for (const QString &file : leftovers)
            QFile::remove(file);
        result.outcome = output.started() ? EngineResult::Outcome::Failed : EngineResult::Outcome::NothingFound;
        result.reason = output.lastError();
        return result;
    }
    output.finishReads();
    result.outcome = EngineResult::Outcome::Saved;
    return result;
}
