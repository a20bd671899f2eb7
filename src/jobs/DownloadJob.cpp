#include "DownloadJob.h"

#include "i18n/MessageKeys.h"
#include "resolve/AddressScheme.h"
#include "resolve/SafeFileName.h"
#include "resolve/SiteResolvers.h"

namespace {

QString fetchText(const QString &url) {
    return QString::fromUtf8(FetchPage(url));
}

DownloadJobResult::Outcome outcomeOf(DownloadResult::Outcome transfer) {
    using Job = DownloadJobResult::Outcome;
    switch (transfer) {
    case DownloadResult::Outcome::Completed:
        return Job::Saved;
    case DownloadResult::Outcome::Stopped:
        return Job::Stopped;
    case DownloadResult::Outcome::HttpError:
        return Job::HttpError;
    case DownloadResult::Outcome::Incomplete:
        return Job::Incomplete;
    case DownloadResult::Outcome::FileError:
        return Job::FileError;
    case DownloadResult::Outcome::NotOpened:
        break;
    }
    return Job::NotOpened;
}

} // namespace

DownloadJobResult RunDownloadJob(const DownloadRequest &request, DownloadObserver &observer) {
    DownloadJobResult result;
    const QString address = RewriteShortLink(WithScheme(request.address));
    const QString page = fetchText(address);
    if (observer.abandoned()) {
        result.outcome = DownloadJobResult::Outcome::Abandoned;
        return result;
    }
    if (page.isEmpty()) {
        result.outcome = DownloadJobResult::Outcome::FailedToConnect;
        return result;
    }
    ResolvedMedia media;
    if (ResolveAddress(address, page, fetchText, &media))
        result.filePath = request.folderText + SafeFileName(media.Title) + media.Extension;

    observer.transferStarting();
    const DownloadResult transfer = DownloadFile(media.MediaUrl, result.filePath, observer);
    result.outcome = outcomeOf(transfer.outcome);
    result.httpStatus = transfer.httpStatus;
    result.reason = transfer.reason;
    if (!result.saved())
        return result;

    if (request.conversionChoice != Text(TEXT_DO_NOT_CONVERT_VIDEO))
        observer.conversionStarting();
    result.conversion = ConvertAfterDownload(
        request.conversionChoice, result.filePath, request.folderText, SafeFileName(media.Title),
        [&observer](const QString &chunk) { observer.encoderSize(EncoderSizeValue(chunk)); },
        [&observer] { return observer.encoderMustEnd(); });
    return result;
}
