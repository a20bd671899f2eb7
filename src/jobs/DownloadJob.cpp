#include "DownloadJob.h"

#include "convert/SoundOnly.h"
#include "engine/EngineVersion.h"
#include "engine/ExtractionEngine.h"
#include "i18n/MessageKeys.h"
#include "platform/FileNames.h"
#include "resolve/AddressScheme.h"
#include "resolve/SafeFileName.h"
#include "settings/DownloadFolder.h"
#include "resolve/SiteResolvers.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMimeDatabase>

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
    case DownloadResult::Outcome::Busy:
        return Outcome::AlreadyDownloading;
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
    case EngineResult::Outcome::Busy:
        return Outcome::AlreadyDownloading;
    case EngineResult::Outcome::Absent:
        break;
    }
    return Outcome::EngineAbsent;
}

// The built-in transfer of `media` (an address, or an answer already open) into `path`.
template <typename Media>
void transfer(const Media &media, const QString &path, const DownloadRequest &request, DownloadObserver &observer,
              DownloadJobResult &result) {
    observer.transferStarting();
    observer.titleKnown(QFileInfo(path).completeBaseName());
    const DownloadResult transfer = DownloadFile(media, path, observer, {request.connections});
    result.outcome = outcomeOf(transfer.outcome);
    result.httpStatus = transfer.httpStatus;
    result.reason = transfer.reason;
    result.diskFull = transfer.diskFull;
    if (result.saved())
        result.files.append({path, {}});
}

// Where a direct media address is saved: its last path segment, or "video" where it has none, with the
// extension its media type gives where the segment has none; never over an earlier file, nor on a name
// in `taken`.
QString mediaTarget(const QString &folderText, const QString &address, const PageAnswer &answer,
                    const QStringList &taken = {}) {
    QString name = QUrl(address).fileName();
    if (name.isEmpty())
        name = QUrl(answer.mediaUrl).fileName();
    const QFileInfo file(SafeFileName(name));
    QString base = file.completeBaseName(), extension = file.suffix().isEmpty() ? QString() : u'.' + file.suffix();
    if (base.isEmpty())
        base = QStringLiteral("video");
    if (extension.isEmpty()) {
        const QString suffix = QMimeDatabase().mimeTypeForName(answer.mediaType).preferredSuffix();
        extension = u'.' + (suffix.isEmpty() ? QStringLiteral("mp4") : suffix);
    }
    return FreeFileName(folderText, FitFileName(base, extension), extension, taken);
}

// A direct media address: one download of it into a folder at a time. Another address that wants the same
// name at the same moment (two "video.mp4" from two sites) is given the next free name, not refused.
void transferDirect(const PageAnswer &answer, const QString &address, const DownloadRequest &request,
                    DownloadObserver &observer, DownloadJobResult &result) {
    QLockFile addressLock(AddressWorkingBase(address, request.folderText) + QStringLiteral(".lock"));
    addressLock.setStaleLockTime(0);
    if (!addressLock.tryLock(0) && addressLock.error() == QLockFile::LockFailedError) {
        result.outcome = Outcome::AlreadyDownloading;
        result.reason = mediaTarget(request.folderText, address, answer);
        return;
    }
    QStringList taken;
    for (;;) {
        const QString target = mediaTarget(request.folderText, address, answer, taken);
        transfer(answer, target, request, observer, result);
        if (result.outcome != Outcome::AlreadyDownloading || taken.size() >= 20)
            return;
        taken << target; // held by a download of another address
    }
}

// The extraction engine's download of every video at `address`.
void runEngine(const QString &address, const DownloadRequest &request, DownloadObserver &observer,
               DownloadJobResult &result) {
    observer.transferStarting();
    const EngineResult engine =
        RunExtractionEngine({address, request.folderText, EncoderProgram(), request.quality}, observer);
    result.outcome = outcomeOf(engine.outcome);
    result.reason = engine.reason;
    for (const EngineVideo &video : engine.videos)
        result.files.append({video.filePath, {}});
    result.engineStale = (engine.outcome == EngineResult::Outcome::Failed ||
                          engine.outcome == EngineResult::Outcome::NothingFound) &&
                         EngineIsStale(engine.engineVersion, QDate::currentDate());
}

// "Audio only" for a file the built-in transfer brought whole: the sound takes the video's place.
void keepSoundOnly(DownloadObserver &observer, DownloadJobResult &result) {
    SavedFile &file = result.files.first();
    const SoundOnlyOutcome sound = KeepSoundOnly(file.path, [&observer] { return observer.encoderMustEnd(); });
    if (!sound.succeeded()) {
        result.outcome = Outcome::SoundFailed;
        result.reason = sound.encoder.lastLine;
        return;
    }
    file.path = sound.audioPath;
}

} // namespace

const SavedFile *DownloadJobResult::failedConversion() const {
    for (const SavedFile &file : files) {
        if (!file.conversion.succeeded())
            return &file;
    }
    return nullptr;
}

DownloadJobResult RunDownloadJob(const DownloadRequest &asked, DownloadObserver &observer) {
    DownloadJobResult result;
    const AddressKind kind = ClassifyAddress(asked.address);
    if (kind != AddressKind::Web) {
        result.outcome = kind == AddressKind::NotAnAddress ? Outcome::NotAnAddress : Outcome::NotDownloadable;
        return result;
    }
    // Files go into the folder, whether or not its name ends in a separator.
    DownloadRequest request = asked;
    request.folderText = FolderWithSeparator(asked.folderText);
    // Before anything is fetched: a folder that cannot be made would only fail the download at its end.
    QString why;
    if (request.makeFolder && !MakeDownloadFolder(request.folderText, &why)) {
        result.outcome = Outcome::FileError;
        result.reason = Text(TEXT_FOLDER_NOT_MADE).arg(QDir::toNativeSeparators(QDir::cleanPath(request.folderText)), why);
        return result;
    }
    const QString address = RewriteShortLink(WithScheme(request.address));
    // Stop works while the page comes in, as it does during the transfer.
    const PageAnswer answer = FetchPageOrMedia(address, [&observer] { return observer.stopRequested(); });
    bool builtIn = true; // the built-in transfer brought one file; the engine chose its own formats
    if (observer.abandoned()) {
        result.outcome = Outcome::Abandoned;
        return result;
    }
    if (answer.stopped) {
        result.outcome = Outcome::Stopped;
        return result;
    }
    if (answer.isMedia) {
        transferDirect(answer, address, request, observer, result);
    } else if (answer.tooLarge) {
        result.outcome = Outcome::PageTooLarge;
        return result;
    } else if (answer.stalled) {
        result.outcome = Outcome::PageStalled;
        return result;
    } else if (answer.body.isEmpty() && answer.status >= 400) {
        // An error page with nothing in it: its status is all there is to tell.
        result.outcome = Outcome::HttpError;
        result.httpStatus = answer.status;
        return result;
    } else if (answer.body.isEmpty()) {
        result.outcome = Outcome::FailedToConnect;
        return result;
    } else {
        ResolvedMedia media;
        const bool resolverRan = ResolveAddress(address, QString::fromUtf8(answer.body), fetchText, &media);
        if ((!resolverRan || !media.AddressFound) && request.useEngine) {
            builtIn = false;
            runEngine(address, request, observer, result);
        } else if (!resolverRan) {
            result.outcome = Outcome::NothingFound;
            return result;
        } else {
            // The six sites' files are replaced by a new download of the same title, as they always were.
            const QString title = FitFileName(SafeFileName(media.Title), media.Extension);
            transfer(media.MediaUrl, request.folderText + title + media.Extension, request, observer, result);
        }
    }
    if (!result.saved())
        return result;
    if (builtIn && request.quality == VideoQuality::AudioOnly)
        keepSoundOnly(observer, result);
    if (!result.saved())
        return result;

    if (request.conversionChoice != Text(TEXT_DO_NOT_CONVERT_VIDEO)) {
        QStringList downloaded;
        for (const SavedFile &file : std::as_const(result.files))
            downloaded << file.path;
        observer.conversionStarting(downloaded);
    }
    for (SavedFile &file : result.files) {
        // The conversion's output is named after the file it converts, beside it.
        const QString titleName = QFileInfo(file.path).completeBaseName();
        EncoderReports reports(observer);
        file.conversion = ConvertAfterDownload(
            request.conversionChoice, file.path, request.folderText, titleName,
            [&reports](const QString &chunk) { reports(chunk); }, [&observer] { return observer.encoderMustEnd(); });
    }
    return result;
}
