#pragma once
#include "net/HttpTransfer.h"

#include <QString>

// yt-dlp, the maintained extraction engine, asked for the addresses the six resolvers cannot read.

// "yt-dlp/yt-dlp" beside the executable (where a user drops a current build), else yt-dlp on PATH;
// empty when there is neither.
QString ExtractionEngineProgram();

struct EngineResult {
    enum class Outcome {
        Saved,        // the file is in the download folder under `filePath`
        NothingFound, // the engine found no video at the address (`reason`: its last error line)
        Failed,       // the engine found a video but could not download it (`reason`: its last error line)
        Stopped,      // stopped by the user: the partial file follows the observer's answer
        FileError,    // the finished file could not take its name (`reason`: the system's reason)
        Absent,       // there is no engine on this machine
    };
    Outcome outcome = Outcome::Absent;
    QString filePath;
    QString title;
    QString reason;
};

// Downloads the video at `address` into `folderText` (ending in a separator) as SafeFileName(title) plus
// the engine's extension, never outside that folder. The engine runs without a shell and without the
// user's configuration, one video (no playlist), formats merged into MP4 by our encoder. Progress goes
// to the observer as the full 2050-byte reads of a transfer; Stop ends the engine and anything it started.
// An earlier file of the target's name is replaced only by a complete download.
// `encoderProgram` merges separate video and audio; without one, the best single file is taken.
EngineResult RunExtractionEngine(const QString &address, const QString &folderText, const QString &encoderProgram,
                                 TransferObserver &observer);
