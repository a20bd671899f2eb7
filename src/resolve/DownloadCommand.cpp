/*
 * Handles the download button of TForm1. btnDownloadClick checks the address, locks the controls
 * and calls runDownload. runDownload fetches the page, resolves the media, downloads into the
 * folder in Edit2, converts and reports. reportFailedDownload and reportFailedConversion turn
 * failures into warnings. restoreDownloadControls runs after a normal return, after an AppError,
 * and before any other exception is rethrown.
 */
#include "AddressScheme.h"
#include "SafeFileName.h"
#include "SiteResolvers.h"
#include "app/Unit1.h"
#include "convert/ConvertAfterDownload.h"
#include "i18n/MessageKeys.h"
#include "net/HttpTransfer.h"
#include "net/ProgressDisplay.h"
#include "platform/AppError.h"
#include "platform/TextUtil.h"
#include "platform/UiSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

static QString fetchText(const QString &url) {
    // The page bytes are read as UTF-8, whatever encoding the server declares.
    return QString::fromUtf8(FetchPage(url));
}

void TForm1::btnDownloadClick() {
    QString address = trimControl(Edit1->text());
    if (address.isEmpty()) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_URL_EMPTY));
        return;
    }
    BusyScope busy(*this);
    Edit1->setEnabled(false);
    address = WithScheme(address);
    StopRequested = false;
    btnDownload->setEnabled(false);
    btnStop->setEnabled(true);
    cbConvert->setEnabled(false);
    // An AppError is shown and falls through to the restore below; any other exception restores
    // the controls first and then propagates.
    try {
        runDownload(address);
    } catch (const AppError &error) {
        UiSeam::current().showError(error.message());
    } catch (...) {
        restoreDownloadControls();
        throw;
    }
    restoreDownloadControls();
}

void TForm1::runDownload(QString address) {
    address = RewriteShortLink(address);
    const QString page = fetchText(address);
    if (m_closePending)
        return; // the window was closed while the page came in
    if (page.isEmpty()) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_FAILED_CONNECT));
        return;
    }
    ResolvedMedia media;
    QString targetPath;
    if (ResolveAddress(address, page, fetchText, &media))
        targetPath = Edit2->text() + SafeFileName(media.Title) + media.Extension;

    stProgressInfo->show();
    WindowTransferObserver observer(*this);
    const DownloadResult download = DownloadFile(media.MediaUrl, targetPath, observer);
    if (!download.succeeded()) {
        reportFailedDownload(download);
        return;
    }

    const QString choice = cbConvert->currentText();
    // Stop is disabled only when a conversion is chosen; ConvertAfterDownload is called for either
    // choice.
    if (choice != Text(TEXT_DO_NOT_CONVERT_VIDEO)) {
        btnStop->setEnabled(false);
        ShowProgressInfo(ProgressBar1, stProgressInfo, Text(TEXT_CONVERTING_VIDEO));
    }
    const EncoderOutcome conversion =
        ConvertAfterDownload(*this, choice, targetPath, Edit2->text(), SafeFileName(media.Title));
    stProgressInfo->hide();
    if (m_closePending)
        return;
    if (!conversion.succeeded())
        reportFailedConversion(conversion);
    // This message follows any conversion warning shown above; CheckBox4 suppresses it.
    if (!CheckBox4->isChecked())
        UiSeam::current().showMessage(MessageKind::Info, Text(TEXT_DL_SUCCESS));
    if (CheckBox1->isChecked())
        UiSeam::current().openUrl(QUrl::fromLocalFile(Edit2->text()));
}

void TForm1::reportFailedDownload(const DownloadResult &result) {
    // A stop, or an address that could not be opened, ends quietly.
    if (m_closePending)
        return;
    switch (result.outcome) {
    case DownloadResult::Outcome::HttpError:
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_DL_HTTP_ERROR).arg(result.httpStatus));
        break;
    case DownloadResult::Outcome::Incomplete:
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_DL_INCOMPLETE).arg(result.reason));
        break;
    default:
        break;
    }
}

void TForm1::reportFailedConversion(const EncoderOutcome &outcome) {
    UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_CONVERSION_FAILED).arg(outcome.lastLine));
}

void TForm1::restoreDownloadControls() {
    Edit1->setEnabled(true);
    stProgressInfo->hide();
    cbConvert->setEnabled(true);
    btnDownload->setEnabled(true);
    btnStop->setEnabled(false);
    // Clearing the flag again keeps a stop pressed during this run from carrying into the next
    // one.
    StopRequested = false;
    ProgressBar1->setValue(0);
}
