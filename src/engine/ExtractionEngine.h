#pragma once
#include "EngineLocation.h"
#include "VideoQuality.h"
#include "net/HttpTransfer.h"

#include <QList>
#include <QString>

// yt-dlp, the maintained extraction engine, asked for the addresses the six resolvers cannot read.

// One video the engine saved.
struct EngineVideo {
    QString title;
    QString filePath;
};

struct EngineResult {
    enum class Outcome {
        Saved,        // every video is in the download folder (`videos`)
        NothingFound, // the engine found no video at the address (`reason`: its last error line)
        Failed,       // the engine found a video but could not download it (`reason`: its last error line)
        Stopped,      // stopped by the user: the partial file follows the observer's answer
        FileError,    // the finished file could not take its name (`reason`: the system's reason)
        Absent,       // there is no engine on this machine
        Busy,         // another engine run downloads the same address into the same folder now
    };
    Outcome outcome = Outcome::Absent;
    QList<EngineVideo> videos; // the videos saved, in the page's order (also when a later one failed)
    QString title;             // the title of the last video the engine started
    QString reason;
    QString engineVersion;     // what the engine that ran says of itself
};

// What to ask the engine for.
struct EngineRequest {
    QString address;
    QString folderText;     // ends in a separator
    QString encoderProgram; // merges separate video and audio; without one, the best single file is taken
    VideoQuality quality = VideoQuality::Best;
};

// Downloads every video at the address (one, or each of a page's or a playlist's; an address that names
// one video of a playlist gives that one) into the folder as SafeFileName(its title) plus the engine's
// extension, never outside that folder. The engine runs without a shell and without the user's
// configuration; formats are chosen for the quality and merged into MP4 by our encoder. Progress goes to the
// observer as the full 2050-byte reads of a transfer, each video announced with its number; Stop ends the
// engine and anything it started. An earlier file of a target's name is replaced only by a complete
// download. The engine's working files are named after the address and folder, so a second run for the
// same address continues them, and nothing written for another address is ever continued.
EngineResult RunExtractionEngine(const EngineRequest &request, TransferObserver &observer);

// The engine's error line in plain words for the user: its bug-report advice dropped, an HTTP error as
// "the server answered 404, not found", a connection or proxy failure as such. Empty for "Unsupported URL"
// (the address has no video the engine knows of).
QString PlainEngineError(const QString &line);
