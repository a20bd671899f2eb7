// The extraction engine on the Settings page and in the menu: which engine and runtime are in use, the
// verified update, and the daily check at start.
#include "RunningCommand.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "engine/EngineLocation.h"
#include "engine/EngineUpdater.h"
#include "engine/EngineVersion.h"
#include "engine/JavaScriptRuntime.h"
#include "i18n/MessageKeys.h"
#include "jobs/JobMessages.h"
#include "net/TransferRate.h"
#include "settings/uSaveReg.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <memory>
#include <utility>

namespace {

// An update's stages and its download's progress, in plain words under the engine's name.
class WindowUpdateObserver : public EngineUpdateObserver {
public:
    WindowUpdateObserver(QLabel *status, const RunningCommand &command) : m_status(status), m_command(command) {}
    void stage(Stage stage, const QString &version) override {
        m_line = EngineUpdateStageText(stage, version);
        m_status->setText(m_line);
    }
    void contentLengthKnown(int64_t length) override { m_total = length; }
    void bytesRead(int64_t bytes, uint32_t, int64_t) override {
        m_received += bytes;
        const int percent = m_total > 0 ? int(m_received * 100 / m_total) : -1;
        if (percent != m_percent && percent >= 0) {
            m_percent = percent;
            m_status->setText(m_line + QStringLiteral(" %1% (%2 / %3)")
                                           .arg(percent)
                                           .arg(SizeText(m_received), SizeText(m_total)));
        }
    }
    bool stopRequested() const override { return m_command.stopRequested(); }

private:
    QLabel *m_status;
    const RunningCommand &m_command;
    QString m_line;
    int64_t m_received = 0, m_total = -1;
    int m_percent = -1;
};

} // namespace

void TForm1::UpdateEngineClick() {
    if (m_command)
        return; // the menu stays open to a running command; it waits its turn
    RunningCommand command(*this);
    UpdateEngine1->setEnabled(false);
    const EngineUpdateSource source = StoredEngineUpdateSource();
    WindowUpdateObserver observer(lblEngineStatus, command);
    const EngineUpdateResult result = UpdateEngine(source, observer);
    if (!command.ending()) {
        const QString text = EngineUpdateOutcomeText(result);
        lblEngineStatus->setText(text);
        UiSeam::current().showMessage(result.succeeded() ? MessageKind::Info : MessageKind::Warning, text);
    }
    // An engine that can use a JavaScript runtime and has none is offered Deno beside it.
    if (result.succeeded() && !command.ending() &&
        EngineTakesJavaScriptRuntime(ReadProgramVersion(ExtractionEngineProgram())) &&
        !FindJavaScriptRuntime().found() && UiSeam::current().askYesNo(Text(TEXT_DENO_OFFER))) {
        WindowUpdateObserver denoObserver(lblEngineStatus, command);
        const EngineUpdateResult deno = InstallDeno(source.denoFeedUrl, denoObserver);
        if (!command.ending()) {
            const QString text = DenoOutcomeText(deno);
            lblEngineStatus->setText(text);
            UiSeam::current().showMessage(deno.succeeded() ? MessageKind::Info : MessageKind::Warning, text);
        }
    }
    UpdateEngine1->setEnabled(true);
    if (!command.ending())
        refreshEngineInfo();
}

void TForm1::refreshEngineInfo() {
    // Asking an engine its version takes a moment: the answer comes from a thread of its own.
    struct Info {
        QString program, version, runtime;
    };
    auto info = std::make_shared<Info>();
    QThread *reader = QThread::create([info] {
        info->program = ExtractionEngineProgram();
        info->version = info->program.isEmpty() ? QString() : CachedProgramVersion(info->program);
        const JavaScriptRuntime runtime = FindJavaScriptRuntime();
        if (runtime.found())
            info->runtime = runtime.kind + u' ' + runtime.version;
    });
    connect(reader, &QThread::finished, this, [this, info] { showEngineInfo(info->program, info->version, info->runtime); });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    reader->start();
}

void TForm1::showEngineInfo(const QString &program, const QString &version, const QString &runtime) {
    m_engineVersion = version;
    lblEngine->setText(version.isEmpty() ? Text(TEXT_ENGINE_NONE) : Text(TEXT_ENGINE_IN_USE).arg(version));
    lblEngine->setToolTip(QDir::toNativeSeparators(program));
    lblJsRuntime->setText(runtime.isEmpty() ? Text(TEXT_JS_RUNTIME_NONE) : Text(TEXT_JS_RUNTIME).arg(runtime));
    if (!m_latestEngine.isEmpty())
        offerEngineRelease(std::exchange(m_latestEngine, QString()), version); // offered once
}

void TForm1::checkEngineAtStart() {
    if (!CheckBox6->isChecked())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime last = QDateTime::fromString(RegReadString(QStringLiteral("LastEngineCheck")), Qt::ISODate);
    if (last.isValid() && last <= now && last.secsTo(now) < 24 * 60 * 60)
        return;
    RegWriteString(QStringLiteral("LastEngineCheck"), now.toString(Qt::ISODate));
    FetchLatestEngineRelease(StoredEngineUpdateSource().feedUrl, this, [this](std::optional<Release> release) {
        if (!release)
            return; // offline, or the feed is down: tomorrow is soon enough
        if (m_engineVersion.has_value())
            offerEngineRelease(release->version, *m_engineVersion);
        else
            m_latestEngine = release->version; // offered when the engine's version is known
    });
}

void TForm1::offerEngineRelease(const QString &latest, const QString &current) {
    if (!current.isEmpty() && CompareVersions(current, latest) >= 0)
        return;
    const QString offer = Text(TEXT_ENGINE_OFFER).arg(latest, current.isEmpty() ? QStringLiteral("none") : current);
    if (m_command) {
        lblEngineStatus->setText(offer.section(u'.', 0, -2) + u'.'); // no question in the middle of a command
        return;
    }
    if (UiSeam::current().askYesNo(offer))
        UpdateEngineClick();
}
