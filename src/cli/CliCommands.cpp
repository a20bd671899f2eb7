/*
 * Runs the command line's engine, Deno and conversion commands over the core's jobs and reports
 * them on the console. Two observers adapt the core's callbacks to a shared ConsoleProgress: one
 * turns the byte counts of an engine or Deno download into a percentage line, the other turns the
 * encoder's size and progress into a status line. Both answer the core's stop questions from the
 * InterruptSignal. Each command calls finish on the progress before printing any outcome; paths go
 * to standard output, messages through printError, and the returned number is the exit status.
 */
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

// The flush makes each path reach a script reading the pipe as soon as it is printed, not when the
// output buffer fills.
void printPath(const QString &path) {
    std::printf("%s\n", QDir::toNativeSeparators(path).toLocal8Bit().constData());
    std::fflush(stdout);
}

namespace {

QString encoderLine(const QString &size) {
    return QStringLiteral("Converting video... File size is ") + size;
}

// The engine's update, told on standard error.
class ConsoleUpdateObserver : public EngineUpdateObserver {
public:
    ConsoleUpdateObserver(ConsoleProgress &progress, const InterruptSignal &interrupt)
        : m_progress(progress), m_interrupt(interrupt) {}
    void stage(Stage stage, const QString &version) override {
        m_progress.finish();
        m_progress.show(EngineUpdateStageText(stage, version), true);
    }
    // m_total stays -1 until a length is reported; until then no percentage is shown.
    void contentLengthKnown(int64_t length) override { m_total = length; }
    // Percentages use 64-bit arithmetic: 5,000,000 of 20,000,000 bytes gives 5,000,000 * 100 /
    // 20,000,000 = 25%. Lines are shown only when due() allows.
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
    // The size is kept so that later progress lines can repeat it.
    void encoderSize(const QString &size) override {
        m_size = size;
        if (!m_progressKnown) // an input without a duration: the size is all there is to show
            m_progress.show(encoderLine(size));
    }
    // Once a progress report arrives, size-only reports stop replacing the line.
    void encoderProgress(double fraction, double secondsLeft) override {
        m_progressKnown = true;
        m_progress.show(encoderLine(m_size) + QStringLiteral(", ") + ConversionProgressText(fraction, secondsLeft));
    }
    bool encoderMustEnd() const override { return m_interrupt.raised(); }

private:
    ConsoleProgress &m_progress;
    const InterruptSignal &m_interrupt;
    QString m_size;
    bool m_progressKnown = false;
};

} // namespace

// An empty program path skips the version read; a missing engine and an unreadable version both
// print the same message and return 1.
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

// The outcome text is printed even on success; the exit status is then ShowEngine's, so an update
// that leaves no readable version still returns 1.
int UpdateEngineCommand(ConsoleProgress &progress, const InterruptSignal &interrupt) {
    ConsoleUpdateObserver observer(progress, interrupt);
    const EngineUpdateResult result = UpdateEngine(StoredEngineUpdateSource(), observer);
    progress.finish();
    printError(progress, EngineUpdateOutcomeText(result));
    return result.succeeded() ? ShowEngine() : 1;
}

int InstallDenoCommand(ConsoleProgress &progress, const InterruptSignal &interrupt) {
    ConsoleUpdateObserver observer(progress, interrupt);
    const EngineUpdateResult result = InstallDeno(StoredEngineUpdateSource().denoFeedUrl, observer);
    progress.finish();
    if (!result.succeeded()) {
        printError(progress, DenoOutcomeText(result));
        return 1;
    }
    std::printf("deno %s (%s)\n", result.version.toLocal8Bit().constData(),
                QDir::toNativeSeparators(result.path).toLocal8Bit().constData());
    return 0;
}

int ConvertFiles(const QStringList &files, const QString &preset, const QString &customArguments,
                 ConsoleProgress &progress, const InterruptSignal &interrupt) {
    // An empty preset selects the custom choice, under which customArguments apply.
    const QString choice = preset.isEmpty() ? Text(TEXT_CUSTOM) : preset;
    // status only ever goes from 0 to 1, so one failed file makes the whole run fail while the
    // remaining files are still converted; an interrupt before a file returns 1 at once.
    int status = 0;
    for (const QString &file : files) {
        if (interrupt.raised())
            return 1;
        const QString input = trimControl(file);
        // A fresh observer for each file keeps the previous file's size and progress state from
        // carrying over.
        ConsoleConversionObserver observer(progress, interrupt);
        const ConversionJobResult result =
            RunConversionJob({input, choice, customArguments, QDir::currentPath()}, observer);
        progress.finish();
        // The interrupt is tested before the failure, so a conversion cut short by Ctrl-C is
        // reported as stopped rather than as an encoder failure.
        if (result.outcome == ConversionJobResult::Outcome::InputMissing) {
            printError(progress, input + QStringLiteral(": ") + Text(TEXT_FILE_NOT_FOUND));
            status = 1;
        } else if (interrupt.raised()) {
            printError(progress, input + QStringLiteral(": ") + Text(TEXT_CONVERSION_STOPPED));
            status = 1;
        } else if (result.failed()) {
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
    // The sort ignores case: "mp3", "AVI", "flv" come out as "AVI", "flv", "mp3".
    names.sort(Qt::CaseInsensitive);
    return names;
}
