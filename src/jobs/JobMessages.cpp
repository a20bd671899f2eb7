/*
 * Builds the user-facing texts, in the active language, for download failures, conversion progress
 * and failure, and the stages and outcomes of engine updates and Deno installs. failureText maps
 * each download outcome to its message, filling the placeholder with the result's HTTP status, its
 * reason or the page inactivity limit. DownloadFailureText then adds the stale-engine note. The
 * functions keep no state; the only outside value they read is the page inactivity limit.
 */
#include "JobMessages.h"

#include "i18n/MessageKeys.h"
#include "net/TransferRate.h"

namespace {

QString failureText(const DownloadJobResult &result) {
    using Outcome = DownloadJobResult::Outcome;
    switch (result.outcome) {
    case Outcome::FailedToConnect:
        return Text(TEXT_FAILED_CONNECT);
    case Outcome::HttpError:
        return Text(TEXT_DL_HTTP_ERROR).arg(result.httpStatus);
    case Outcome::Incomplete:
        return Text(TEXT_DL_INCOMPLETE).arg(result.reason);
    case Outcome::FileError:
        // On a full disk the reason goes inside the disk-full text; any other file error shows the
        // reason on its own, untranslated.
        return result.diskFull ? Text(TEXT_DISK_FULL).arg(result.reason) : result.reason;
    case Outcome::PageTooLarge:
        return Text(TEXT_PAGE_TOO_LARGE);
    case Outcome::PageStalled:
        // The limit in whole seconds, truncated: 30000 ms gives 30, and 2500 ms would give 2.
        return Text(TEXT_PAGE_STALLED).arg(PageInactivityMs() / 1000);
    case Outcome::NothingFound:
        // An empty reason gives the generic text; otherwise the engine's variant carries the
        // reason.
        return result.reason.isEmpty() ? Text(TEXT_NOTHING_FOUND) : Text(TEXT_NOTHING_FOUND_ENGINE).arg(result.reason);
    case Outcome::EngineAbsent:
        return Text(TEXT_ENGINE_ABSENT);
    case Outcome::EngineFailed:
        return Text(TEXT_ENGINE_FAILED).arg(result.reason);
    case Outcome::SoundFailed:
        return Text(TEXT_SOUND_FAILED).arg(result.reason);
    case Outcome::NotDownloadable:
        return Text(TEXT_ONLY_WEB_ADDRESSES);
    case Outcome::NotAnAddress:
        return Text(TEXT_NOT_AN_ADDRESS);
    case Outcome::AlreadyDownloading:
        return Text(TEXT_ALREADY_DOWNLOADING).arg(result.reason);
    // These outcomes end quietly: they fall through to the empty string, and DownloadFailureText
    // passes that on unchanged.
    case Outcome::Saved:
    case Outcome::Stopped:
    case Outcome::NotOpened:
    case Outcome::Abandoned:
        break;
    }
    return QString();
}

} // namespace

QString DownloadFailureText(const DownloadJobResult &result) {
    const QString text = failureText(result);
    // The stale-engine note is added only to a real failure text, so a quiet outcome stays empty.
    if (text.isEmpty() || !result.engineStale)
        return text;
    return text + u' ' + Text(TEXT_ENGINE_STALE);
}

QString ConversionFailureText(const EncoderOutcome &encoder) {
    return Text(TEXT_CONVERSION_FAILED).arg(encoder.lastLine);
}

QString ConversionProgressText(double fraction, double secondsLeft) {
    // Truncated, not rounded: 0.999 shows as 99%, so 100% appears only at a fraction of exactly 1.
    QString text = QString::number(int(fraction * 100)) + u'%';
    // A negative secondsLeft means unknown and drops the time part. Otherwise it is rounded to the
    // nearest second: 2.5 gives 3, and 2.4 gives 2.
    if (secondsLeft >= 0)
        text += QStringLiteral(", ") + Text(TEXT_TIME_LEFT).arg(DurationText(int64_t(secondsLeft + 0.5)));
    return text;
}

QString EngineUpdateStageText(EngineUpdateObserver::Stage stage, const QString &version) {
    switch (stage) {
    case EngineUpdateObserver::Stage::Checking:
        return Text(TEXT_ENGINE_CHECKING);
    case EngineUpdateObserver::Stage::Downloading:
        return Text(TEXT_ENGINE_DOWNLOADING).arg(version);
    case EngineUpdateObserver::Stage::Verifying:
        // Verifying leaves the switch for the return below, as does any stage value not listed.
        break;
    }
    return Text(TEXT_ENGINE_VERIFYING);
}

QString EngineUpdateOutcomeText(const EngineUpdateResult &result) {
    switch (result.outcome) {
    case EngineUpdateResult::Outcome::Updated:
        return Text(TEXT_ENGINE_UPDATED).arg(result.version);
    case EngineUpdateResult::Outcome::AlreadyCurrent:
        return Text(TEXT_ENGINE_CURRENT).arg(result.version);
    case EngineUpdateResult::Outcome::Failed:
        // Failed, and any value not listed, reach the failure text with the reason.
        break;
    }
    return Text(TEXT_ENGINE_UPDATE_FAILED).arg(result.reason);
}

QString DenoOutcomeText(const EngineUpdateResult &result) {
    if (result.succeeded())
        return Text(TEXT_DENO_INSTALLED).arg(result.version);
    return Text(TEXT_DENO_FAILED).arg(result.reason);
}
