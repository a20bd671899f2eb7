#include "CliCommands.h"

#include "ConsoleProgress.h"
#include "InterruptSignal.h"
#include "convert/ListFile.h"
#include "engine/EngineLocation.h"
#include "engine/EngineUpdater.h"
#include "engine/EngineVersion.h"
#include "i18n/MessageKeys.h"
#include "jobs/JobMessages.h"
#include "net/TransferRate.h"
#include "platform/AppDir.h"
#include "platform/TextUtil.h"
#include "settings/uSaveReg.h"

#include <QDir>
#include <cstdio>

namespace {

void printPath(const QString &path) {
    std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
    std::fflush(stdout);
}

QString encoderLine(const QString &size) {
    return QStringLiteral("Converting video... File size is ") + size;
}

// Shows a download's progress and the encoder's size; Ctrl-C stops it as Stop does.
class ConsoleDownloadObserver : public DownloadObserver {
public:
    ConsoleDownloadObserver(ConsoleProgress &progress, const InterruptSignal &interrupt)
        : m_progress(progress), m_interrupt(interrupt),
          m_deletePartial(RegReadBool(QStringLiteral("DelFileStopped"))) {}

    void transferStarting() override { m_rate.start(); }
    void itemStarting(int index, int count) override {
        // Each video of several is a download of its own: its line starts from nothing.
        if (m_received > 0) {
            m_progress.show(progressLine(), true);
            m_progress.finish();
        }
        m_item = Text(TEXT_VIDEO_N_OF).arg(index).arg(count) + QStringLiteral(": ");
        m_received = 0;
        m_resumedFrom = 0;
        m_total = -1;
        m_rate.start();
    }
    void contentLengthKnown(int64_t length) override { m_total = length; }
    void resumedAt(int64_t bytes) override {
        m_resumedFrom = bytes;
        m_received = 0;
        m_rate.start();
    }
    void connectionsInUse(int count) override { m_connections = count; }
    void bytesRead(int64_t bytes, uint32_t, int64_t) override {
        m_received += bytes;
        m_rate.update(m_received);
        if (m_progress.due()) // called at every read: the line is made only when it will be shown
            m_progress.show(progressLine());
    }
    bool stopRequested() const override { return m_interrupt.raised(); }
    bool deletePartialFile() const override { return m_deletePartial; }
    void conversionStarting() override {
        m_progress.show(progressLine(), true);
        m_progress.finish();
        m_progress.show(Text(TEXT_CONVERTING_VIDEO), true);
    }
    void encoderSize(const QString &size) override { m_progress.show(encoderLine(size)); }
    bool encoderMustEnd() const override { return m_interrupt.raised(); }

private:
    QString progressLine() const {
        const int64_t have = m_resumedFrom + m_received;
        QString line = m_item;
        if (m_total > 0)
            line += QString::number(have * 100 / m_total) + QStringLiteral("% ");
        line += SizeText(have);
        if (m_total >= 0)
            line += QStringLiteral(" / ") + SizeText(m_total);
        const QString rate = RateLine(m_rate, m_received, m_total < 0 ? m_total : m_total - m_resumedFrom);
        if (!rate.isEmpty())
            line += QStringLiteral(", ") + rate;
        if (m_connections > 1)
            line += QStringLiteral(", ") + Text(TEXT_CONNECTIONS_IN_USE).arg(m_connections);
        return line;
    }

    ConsoleProgress &m_progress;
    const InterruptSignal &m_interrupt;
    const bool m_deletePartial;
    TransferRate m_rate;
    int64_t m_received = 0;
    int64_t m_total = -1;
    QString m_item; // "video 2 of 5: " while the videos of a page come in
    int64_t m_resumedFrom = 0; // bytes a continued partial file already held
    int m_connections = 0;
};

// The engine's update, told on standard error.
class ConsoleUpdateObserver : public EngineUpdateObserver {
public:
    ConsoleUpdateObserver(ConsoleProgress &progress, const InterruptSignal &interrupt)
        : m_progress(progress), m_interrupt(interrupt) {}
    void stage(Stage stage, const QString &version) override {
        m_progress.finish();
        switch (stage) {
        case Stage::Checking:
            return m_progress.show(Text(TEXT_ENGINE_CHECKING), true);
        case Stage::Downloading:
            return m_progress.show(Text(TEXT_ENGINE_DOWNLOADING).arg(version), true);
        case Stage::Verifying:
            return m_progress.show(Text(TEXT_ENGINE_VERIFYING), true);
        }
    }
    void contentLengthKnown(int64_t length) override { m_total = length; }
    void bytesRead(int64_t bytes, uint32_t, int64_t) override {
        m_received += bytes;
        if (m_progress.due() && m_total > 0)
            m_progress.show(QString::number(m_received * 100 / m_total) + QStringLiteral("% ") + SizeText(m_received) +
                            QStringLiteral(" / ") + SizeText(m_total));
    }
    bool stopRequested() const override { return m_interrupt.raised(); }

private:
    ConsoleProgress &m_progress;
    const InterruptSignal &m_interrupt;
    int64_t m_received = 0, m_total = -1;
};

class ConsoleConversionObserver : public ConversionObserver {
public:
    ConsoleConversionObserver(ConsoleProgress &progress, const InterruptSignal &interrupt)
        : m_progress(progress), m_interrupt(interrupt) {}
    void encoderSize(const QString &size) override { m_progress.show(encoderLine(size)); }
    bool encoderMustEnd() const override { return m_interrupt.raised(); }

private:
    ConsoleProgress &m_progress;
    const InterruptSignal &m_interrupt;
};

// Why a download failed, as the window says it, or a plain reason where the window stays quiet.
QString downloadFailure(const DownloadJobResult &result) {
    const QString text = DownloadFailureText(result);
    if (!text.isEmpty())
        return text;
    if (result.outcome == DownloadJobResult::Outcome::NotOpened)
        return Text(TEXT_NOTHING_FOUND);
    return Text(TEXT_DL_STOPPED);
}

} // namespace

int DownloadAddresses(const QStringList &addresses, const QString &folderText, const QString &preset,
                      VideoQuality quality, int connections, ConsoleProgress &progress,
                      const InterruptSignal &interrupt) {
    QDir().mkpath(folderText);
    const QString choice = preset.isEmpty() ? Text(TEXT_DO_NOT_CONVERT_VIDEO) : preset;
    const bool useEngine = RegTryReadBool(QStringLiteral("UseExtractionEngine")).value_or(true);
    int status = 0;
    for (const QString &typed : addresses) {
        if (interrupt.raised())
            return 1; // Ctrl-C ends the queue with the item it stopped
        const QString address = trimControl(typed);
        if (address.isEmpty()) {
            printError(progress, Text(TEXT_URL_EMPTY));
            status = 1;
            continue;
        }
        ConsoleDownloadObserver observer(progress, interrupt);
        const DownloadJobResult result =
            RunDownloadJob({address, folderText, choice, useEngine, quality, connections}, observer);
        progress.finish();
        // Every file that arrived is told, also when a later video of the page failed.
        for (const SavedFile &file : result.files) {
            printPath(file.path);
            if (!file.conversion.succeeded()) {
                printError(progress, address + QStringLiteral(": ") + ConversionFailureText(file.conversion.encoder));
                status = 1;
            } else if (file.conversion.ran) {
                printPath(file.conversion.outputPath);
            }
        }
        if (!result.saved()) {
            printError(progress, address + QStringLiteral(": ") + downloadFailure(result));
            status = 1;
        }
    }
    return status;
}

int ShowEngine() {
    const QString program = ExtractionEngineProgram();
    const QString version = program.isEmpty() ? QString() : ReadProgramVersion(program);
    if (version.isEmpty()) {
        std::fprintf(stderr, "%s\n", Text(TEXT_ENGINE_NONE).toLocal8Bit().constData());
        return 1;
    }
    std::printf("yt-dlp %s (%s)\n", version.toLocal8Bit().constData(),
                QDir::toNativeSeparators(program).toLocal8Bit().constData());
    return 0;
}

int UpdateEngineCommand(ConsoleProgress &progress, const InterruptSignal &interrupt) {
    ConsoleUpdateObserver observer(progress, interrupt);
    const EngineUpdateResult result = UpdateEngine(StoredEngineUpdateSource(), observer);
    progress.finish();
    switch (result.outcome) {
    case EngineUpdateResult::Outcome::Updated:
        std::fprintf(stderr, "%s\n", Text(TEXT_ENGINE_UPDATED).arg(result.version).toLocal8Bit().constData());
        break;
    case EngineUpdateResult::Outcome::AlreadyCurrent:
        std::fprintf(stderr, "%s\n", Text(TEXT_ENGINE_CURRENT).arg(result.version).toLocal8Bit().constData());
        break;
    case EngineUpdateResult::Outcome::Failed:
        printError(progress, Text(TEXT_ENGINE_UPDATE_FAILED).arg(result.reason));
        return 1;
    }
    return ShowEngine();
}

int InstallDenoCommand(ConsoleProgress &progress, const InterruptSignal &interrupt) {
    ConsoleUpdateObserver observer(progress, interrupt);
    const EngineUpdateResult result = InstallDeno(StoredEngineUpdateSource().denoFeedUrl, observer);
    progress.finish();
    if (!result.succeeded()) {
        printError(progress, Text(TEXT_DENO_FAILED).arg(result.reason));
        return 1;
    }
    std::printf("deno %s (%s)\n", result.version.toLocal8Bit().constData(),
                QDir::toNativeSeparators(result.path).toLocal8Bit().constData());
    return 0;
}

int ConvertFiles(const QStringList &files, const QString &preset, const QString &customArguments,
                 ConsoleProgress &progress, const InterruptSignal &interrupt) {
    const QString choice = preset.isEmpty() ? Text(TEXT_CUSTOM) : preset;
    int status = 0;
    for (const QString &file : files) {
        if (interrupt.raised())
            return 1;
        const QString input = trimControl(file);
        ConsoleConversionObserver observer(progress, interrupt);
        const ConversionJobResult result =
            RunConversionJob({input, choice, customArguments, QDir::currentPath()}, observer);
        progress.finish();
        if (result.outcome == ConversionJobResult::Outcome::InputMissing) {
            printError(progress, input + QStringLiteral(": ") + Text(TEXT_FILE_NOT_FOUND));
            status = 1;
        } else if (result.failed() || interrupt.raised()) {
            printError(progress, input + QStringLiteral(": ") + ConversionFailureText(result.encoder));
            status = 1;
        } else if (!result.outputPath.isEmpty()) {
            printPath(result.outputPath);
        }
    }
    return status;
}

QStringList PresetListNames() {
    QStringList names = LoadListFile(GetAppDir() + QStringLiteral("ConverterOptions.db"));
    names.sort(Qt::CaseInsensitive);
    return names;
}
