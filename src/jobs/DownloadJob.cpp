#include "DownloadJob.h"

#include "i18n/MessageKeys.h"
#include "resolve/AddressScheme.h"
#include "resolve/ExtractionEngine.h"
#include "resolve/SafeFileName.h"
#include "resolve/SiteResolvers.h"

#include <QFileInfo>

namespace {

using Outcome = DownloadJobResult::Outcome;

QString fetchText(const QString &url) {
    return QString::fromUtf8(FetchPage(url));
}

Outcome outcomeOf(DownloadResult::Outcome transfer) {
    switch (transfer) {
    case DownloadResult::Outcome::Completed:
        return Outcome::Saved;
    case DownloadResult::Outcome::Stopped:
        return Outcome::Stopped;
    case DownloadResult::Outcome::HttpError:
        return Outcome::HttpError;
    case DownloadResult::Outcome::Incomplete:
        return Outcome::Incomplete;
    case DownloadResult::Outcome::FileError:
        return Outcome::FileError;
    case DownloadResult::Outcome::NotOpened:
        break;
    }
    return Outcome::NotOpened;
}

Outcome outcomeOf(EngineResult::Outcome engine) {
    switch (engine) {
    case EngineResult::Outcome::Saved:
        return Outcome::Saved;
    case EngineResult::Outcome::NothingFound:
        return Outcome::NothingFound;
    case EngineResult::Outcome::Failed:
        return Outcome::EngineFailed;
    case EngineResult::Outcome::Stopped:
        return Outcome::Stopped;
    case EngineResult::Outcome::FileError:
        return Outcome::FileError;
    case EngineResult::Outcome::Absent:
        break;
    }
    return Outcome::EngineAbsent;
}

// The built-in transfer of `mediaUrl` into `result.filePath`.
void transfer(const QString &mediaUrl, DownloadObserver &observer, DownloadJobResult &result) {
    observer.transferStarting();
    const DownloadResult transfer = DownloadFile(mediaUrl, result.filePath, observer);
    result.outcome = outcomeOf(transfer.outcome);
    result.httpStatus = transfer.httpStatus;
    result.reason = transfer.reason;
}

// The name a direct media address is saved under: its last path segment.
QString mediaFileName(const QString &address, const QString &finalUrl) {
    QString name = QUrl(address).fileName();
    if (name.isEmpty())
        name = QUrl(finalUrl).fileName();
    return SafeFileName(name);
}

} // namespace

DownloadJobResult RunDownloadJob(const DownloadRequest &request, DownloadObserver &observer) {
    DownloadJobResult result;
    const QString address = RewriteShortLink(WithScheme(request.address));
    const PageAnswer answer = FetchPageOrMedia(address);
    QString titleName; // the file name part that a conversion after the download takes
    if (observer.abandoned()) {
        result.outcome = Outcome::Abandoned;
        return result;
    }
    if (answer.isMedia) {
        titleName = mediaFileName(address, answer.mediaUrl);
        result.filePath = request.folderText + titleName;
        transfer(answer.mediaUrl, observer, result);
        titleName = QFileInfo(titleName).completeBaseName();
    } else if (answer.tooLarge) {
        result.outcome = Outcome::PageTooLarge;
        return result;
    } else if (answer.body.isEmpty()) {
        result.outcome = Outcome::FailedToConnect;
        return result;
    } else {
        ResolvedMedia media;
        const bool resolverRan = ResolveAddress(address, QString::fromUtf8(answer.body), fetchText, &media);
        if ((!resolverRan || !media.AddressFound) && request.useEngine) {
            observer.transferStarting();
            const EngineResult engine =
                RunExtractionEngine(address, request.folderText, EncoderProgram(), observer);
            result.outcome = outcomeOf(engine.outcome);
            result.filePath = engine.filePath;
            result.reason = engine.reason;
            titleName = SafeFileName(engine.title);
        } else if (!resolverRan) {
            result.outcome = Outcome::NothingFound;
            return result;
        } else {
            titleName = SafeFileName(media.Title);
            result.filePath = request.folderText + titleName + media.Extension;
            transfer(media.MediaUrl, observer, result);
        }
    }
    if (!result.saved())
        return result;

    if (request.conversionChoice != Text(TEXT_DO_NOT_CONVERT_VIDEO))
        observer.conversionStarting();
    result.conversion = ConvertAfterDownload(
        request.conversionChoice, result.filePath, request.folderText, titleName,
        [&observer](const QString &chunk) { observer.encoderSize(EncoderSizeValue(chunk)); },
        [&observer] { return observer.encoderMustEnd(); });
    return result;
}
