/*
 * Handles the download page. btnDownloadClick trims the address, locks the page's controls and
 * runs RunDownloadJob to its end with a WindowTransferObserver and the chosen folder, conversion,
 * quality and connection count. Then, unless the command is ending, showDownloadResult reports the
 * outcome, and restoreDownloadControls runs in every case. Stop only passes a request to the
 * current command; browse and open deal with the folder field. ShowProgressInfo centres a text
 * label over a progress bar.
 */
#include "ProgressDisplay.h"
#include "RunningCommand.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "i18n/MessageKeys.h"
#include "jobs/JobMessages.h"
#include "engine/VideoQuality.h"
#include "platform/TextUtil.h"
#include "settings/DownloadFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

void TForm1::btnDownloadClick() {
    // An address that is empty after trimming gets a warning before any control is locked.
    const QString address = trimControl(Edit1->text());
    if (address.isEmpty()) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_URL_EMPTY));
        return;
    }
    RunningCommand command(*this);
    Edit1->setEnabled(false);
    btnDownload->setEnabled(false);
    btnStop->setEnabled(true);
    cbConvert->setEnabled(false);
    cbQuality->setEnabled(false);

    WindowTransferObserver observer(*this);
    // An unknown or missing quality token falls back to Best.
    const VideoQuality quality = QualityFromToken(cbQuality->currentData().toString()).value_or(VideoQuality::Best);
    const DownloadJobResult result =
        RunDownloadJob({address, Edit2->text(), cbConvert->currentText(), CheckBox5->isChecked(), quality,
                        spinConnections->value(), /*makeFolder=*/false},
                       observer);
    if (!command.ending())
        showDownloadResult(result);
    restoreDownloadControls();
}

void TForm1::showDownloadResult(const DownloadJobResult &result) {
    lblSpeed->hide(); // the transfer is over before anything is said of it
    // A failed conversion is warned of first, even when the download itself was saved.
    if (const SavedFile *file = result.failedConversion())
        UiSeam::current().showMessage(MessageKind::Warning, ConversionFailureText(file->conversion.encoder));
    if (!result.saved()) {
        const QString text = DownloadFailureText(result);
        // A file error is shown as an error; other failures warn, and an empty text shows nothing
        // at all.
        if (result.outcome == DownloadJobResult::Outcome::FileError)
            UiSeam::current().showError(text);
        else if (!text.isEmpty())
            UiSeam::current().showMessage(MessageKind::Warning, text);
        return;
    }
    stProgressInfo->hide();
    // CheckBox4 checked keeps the success message back; CheckBox1 checked opens the download
    // folder.
    if (!CheckBox4->isChecked())
        UiSeam::current().showMessage(MessageKind::Info, Text(TEXT_DL_SUCCESS));
    if (CheckBox1->isChecked())
        UiSeam::current().openUrl(QUrl::fromLocalFile(Edit2->text()));
}

void TForm1::restoreDownloadControls() {
    Edit1->setEnabled(true);
    stProgressInfo->hide();
    lblSpeed->hide();
    cbConvert->setEnabled(true);
    cbQuality->setEnabled(true);
    btnDownload->setEnabled(true);
    btnStop->setEnabled(false);
    // The bar goes back to empty for the next download.
    ProgressBar1->setValue(0);
}

void TForm1::btnStopClick() {
    if (m_command)
        m_command->requestStop();
}

void TForm1::btnBrowseClick() {
    QString folder;
    if (UiSeam::current().selectFolder(&folder, Text(TEXT_SELECT_FOLDER)))
        Edit2->setText(FolderWithSeparator(folder));
    // Also after a cancel: the folder the field names is made, so the next download has somewhere to go.
    QDir().mkpath(Edit2->text());
}

void TForm1::btnOpenClick() {
    const QString folder = Edit2->text();
    // An empty field or a path that is not a folder opens nothing.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        UiSeam::current().openUrl(QUrl::fromLocalFile(folder));
}

void ShowProgressInfo(QProgressBar *bar, QLabel *label, const QString &text) {
    // The label is moved onto the bar only once; Qt hides a widget whose parent changes, so its
    // earlier visibility is set again.
    if (label->parentWidget() != bar) {
        const bool visible = label->isVisible();
        label->setParent(bar);
        label->setVisible(visible);
    }
    // The place comes from the label's size before the new text, as the text sizes the label afterwards.
    label->move(bar->width() / 2 - label->width() / 2, bar->height() / 2 - label->height() / 2);
    label->setText(text);
    label->adjustSize();
    bar->setAccessibleDescription(text); // what a screen reader says of the bar: the text over it
}
