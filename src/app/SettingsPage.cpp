/*
 * Keeps the settings page and the stored settings in step. Each handler writes one control's value
 * under its key as soon as that value changes. The two restore methods read the keys back into the
 * controls, and a control keeps its built-in default where a key was never stored.
 */
#include "Unit1.h"
#include "engine/VideoQuality.h"
#include "jobs/DownloadQueue.h"
#include "net/HttpTransfer.h"
#include "settings/uSaveReg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

// Settings are written the moment their control changes; nothing is saved on exit.

void TForm1::CheckBox1Click() {
    RegWriteBool(QStringLiteral("OpenVideosPath"), CheckBox1->isChecked());
}

void TForm1::CheckBox2Click() {
    RegWriteBool(QStringLiteral("DelFileStopped"), CheckBox2->isChecked());
}

void TForm1::CheckBox4Click() {
    RegWriteBool(QStringLiteral("NoShowMex"), CheckBox4->isChecked());
}

void TForm1::CheckBox5Click() {
    RegWriteBool(QStringLiteral("UseExtractionEngine"), CheckBox5->isChecked());
}

void TForm1::CheckBox6Click() {
    RegWriteBool(QStringLiteral("CheckEngineUpdates"), CheckBox6->isChecked());
}

void TForm1::cbQualityChange() {
    RegWriteString(QStringLiteral("Quality"), cbQuality->currentData().toString());
}

void TForm1::spinConnectionsChange() {
    RegWriteString(QStringLiteral("ConnectionsPerDownload"), QString::number(spinConnections->value()));
}

void TForm1::Edit2Change() {
    RegWriteString(QStringLiteral("VideosPath"), Edit2->text());
}

// An absent key leaves Edit2 empty so FormCreate can fill in the default folder; setText also
// fires Edit2Change, which writes the same path back.
void TForm1::restoreStoredFolder() {
    const auto folder = RegTryReadString(QStringLiteral("VideosPath"));
    if (!folder)
        return;
    Edit2->setText(*folder);
    // A stored folder that was deleted since is made again, with its parents; a failure is not reported.
    if (!folder->isEmpty() && !QDir(*folder).exists())
        QDir().mkpath(*folder);
}

void TForm1::restoreStoredOptions() {
    // Each check box is set only when its key exists; a state that changes fires toggled, whose
    // handler writes the same value back.
    if (const auto open = RegTryReadBool(QStringLiteral("OpenVideosPath")))
        CheckBox1->setChecked(*open);
    if (const auto remove = RegTryReadBool(QStringLiteral("DelFileStopped")))
        CheckBox2->setChecked(*remove);
    if (const auto quiet = RegTryReadBool(QStringLiteral("NoShowMex")))
        CheckBox4->setChecked(*quiet);
    if (const auto engine = RegTryReadBool(QStringLiteral("UseExtractionEngine")))
        CheckBox5->setChecked(*engine);
    if (const auto check = RegTryReadBool(QStringLiteral("CheckEngineUpdates")))
        CheckBox6->setChecked(*check);
    {
        const QSignalBlocker quiet(spinConnections); // restoring is not a change to store
        spinConnections->setValue(StoredConnectionsPerDownload());
    }
    {
        const QSignalBlocker quiet(spinSimultaneous);
        spinSimultaneous->setValue(StoredSimultaneousDownloads());
    }
    // The signal was blocked while restoring, so the queue is given the spin box's value here,
    // after the spin box's range of 1 to 4 has clamped it.
    m_queue->setLimit(spinSimultaneous->value());
    if (const auto notify = RegTryReadBool(QStringLiteral("NotifyQueueDone")))
        CheckBox7->setChecked(*notify);
    // findData returns -1 for a token the list lacks, and qMax turns that into index 0, the first
    // quality; activated is not emitted for a change made in code, so nothing is written.
    cbQuality->setCurrentIndex(qMax(0, cbQuality->findData(QualityToken(StoredVideoQuality()))));
}
