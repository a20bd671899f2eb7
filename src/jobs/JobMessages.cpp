#include "JobMessages.h"

#include "i18n/MessageKeys.h"

QString DownloadFailureText(const DownloadJobResult &result) {
    using Outcome = DownloadJobResult::Outcome;
    switch (result.outcome) {
    case Outcome::FailedToConnect:
        return Text(TEXT_FAILED_CONNECT);
    case Outcome::HttpError:
        return Text(TEXT_DL_HTTP_ERROR).arg(result.httpStatus);
    case Outcome::Incomplete:
        return Text(TEXT_DL_INCOMPLETE).arg(result.reason);
    case Outcome::FileError:
        return result.reason;
    case Outcome::PageTooLarge:
        return Text(TEXT_PAGE_TOO_LARGE);
    case Outcome::NothingFound:
        return result.reason.isEmpty() ? Text(TEXT_NOTHING_FOUND) : Text(TEXT_NOTHING_FOUND_ENGINE).arg(result.reason);
    case Outcome::EngineAbsent:
        return Text(TEXT_ENGINE_ABSENT);
    case Outcome::EngineFailed:
        return Text(TEXT_ENGINE_FAILED).arg(result.reason);
    case Outcome::Saved:
    case Outcome::Stopped:
    case Outcome::NotOpened:
    case Outcome::Abandoned:
        break;
    }
    return QString();
}

QString ConversionFailureText(const EncoderOutcome &encoder) {
    return Text(TEXT_CONVERSION_FAILED).arg(encoder.lastLine);
}
