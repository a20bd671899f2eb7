#pragma once
#include "JobObserver.h"
#include "convert/ConvertAfterDownload.h"

#include <QString>

// What a front end asks of a download.
struct DownloadRequest {
    QString address;          // as typed, blanks and control characters trimmed, not empty
    QString folderText;       // the download folder, as the target names are built from it (ends in a separator)
    QString conversionChoice; // the conversion list's text: a preset name converts, any other text does not
    bool useEngine = true;    // ask the extraction engine where no resolver found a media address
};

// How a download ended, and what it left.
struct DownloadJobResult {
    enum class Outcome {
        Saved,           // the whole file arrived (a conversion may still have failed: see `conversion`)
        Stopped,         // the user stopped the transfer
        NotOpened,       // no media address was found, or it could not be opened: nothing was saved
        FailedToConnect, // the page could not be read at all
        HttpError,       // the media answered with an error status
        Incomplete,      // the transfer ended before the whole file arrived
        FileError,       // the file could not be created or written
        Abandoned,       // the front end went away while the page came in
        PageTooLarge,    // the page went beyond the size a page may have
        NothingFound,    // no resolver applies and the engine found nothing or is off (`reason`: its line)
        EngineAbsent,    // no resolver could read the page and there is no engine to ask
        EngineFailed,    // the engine found a video but could not download it (`reason`: its line)
    };
    Outcome outcome = Outcome::NotOpened;
    QString filePath; // the downloaded file's path (empty when no media was found)
    int httpStatus = 0;
    QString reason;   // the network's or the system's description
    ConversionAfterDownload conversion;

    bool saved() const { return outcome == Outcome::Saved; }
};

// The Download command's pipeline: scheme, short link, page (or a media file named by the address itself),
// resolvers or the extraction engine, target name, transfer and the conversion that follows. Runs on the
// caller's thread, letting events through while it waits.
DownloadJobResult RunDownloadJob(const DownloadRequest &request, DownloadObserver &observer);
