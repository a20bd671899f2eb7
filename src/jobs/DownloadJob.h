#pragma once
#include "JobObserver.h"
#include "convert/ConvertAfterDownload.h"
#include "engine/VideoQuality.h"

#include <QList>
#include <QString>

// What a front end asks of a download.
struct DownloadRequest {
    QString address;          // as typed, blanks and control characters trimmed, not empty
    QString folderText;       // the download folder, as the target names are built from it (ends in a separator)
    QString conversionChoice; // the conversion list's text: a preset name converts, any other text does not
    bool useEngine = true;    // ask the extraction engine where no resolver found a media address
    VideoQuality quality = VideoQuality::Best;
    int connections = 4;      // at most this many connections per file, where the server takes ranges
    // Make a missing folder first (the queue, the command line). The Download page's folder was made when it
    // was chosen; one deleted since fails at the file, with the system's error box, as it always has.
    bool makeFolder = true;
};

// One file a download saved, and what its conversion did.
struct SavedFile {
    QString path;
    ConversionAfterDownload conversion;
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
        PageStalled,     // the page's server sent nothing for the page inactivity limit
        NothingFound,    // no resolver applies and the engine found nothing or is off (`reason`: its line)
        EngineAbsent,    // no resolver could read the page and there is no engine to ask
        EngineFailed,    // the engine found a video but could not download it (`reason`: its line)
        SoundFailed,     // "Audio only": the sound could not be taken out of the video (`reason`)
        AlreadyDownloading, // another download writes the same file now (`reason`: the file)
        NotDownloadable, // another scheme (file://, ftp://) or a path on this computer
        NotAnAddress,    // text that names no web address
    };
    Outcome outcome = Outcome::NotOpened;
    // The files saved, in the page's order: one, or each video of a page or playlist. Files that were whole
    // before a later one failed are listed too.
    QList<SavedFile> files;
    int httpStatus = 0;
    QString reason;   // the network's or the system's description
    bool diskFull = false; // a FileError because the disk has no room left (`reason` names the file)
    bool engineStale = false; // the engine failed and is older than 90 days: an update may help

    bool saved() const { return outcome == Outcome::Saved; }
    // The first file whose conversion failed, or nullptr.
    const SavedFile *failedConversion() const;
};

// The Download command's pipeline: scheme, short link, page (or a media file named by the address itself),
// resolvers or the extraction engine, target name, transfer and the conversion that follows. Runs on the
// caller's thread, letting events through while it waits.
DownloadJobResult RunDownloadJob(const DownloadRequest &request, DownloadObserver &observer);
