#pragma once
#include "engine/VideoQuality.h"

#include <QString>
#include <QStringList>

class ConsoleProgress;
class InterruptSignal;

// The command line's three commands. Each returns the exit status: 0 when every item succeeded, 1 when
// any failed (each failure is told on standard error). Saved and converted files are printed on standard
// output, one path a line.

// How the addresses of a `download` are to be fetched.
struct DownloadOptions {
    QString folderText; // ends in a separator
    QString preset;     // converts each file when not empty
    VideoQuality quality = VideoQuality::Best;
    int connections = 4; // per file
    int jobs = 2;        // items at once
};

// Downloads the addresses through the download queue, `jobs` at once. Every video of a page or playlist is
// saved; each file's path is printed as its item finishes. Ctrl-C stops every running item (the partial
// files follow "Delete video file if the download is stopped") and ends the queue.
int DownloadAddresses(const QStringList &addresses, const DownloadOptions &options, ConsoleProgress &progress,
                      InterruptSignal &interrupt);

// The addresses of a list file, one a line; blank lines and lines starting with "#" are skipped. "-" reads
// standard input. False, with the reason, when the file cannot be read.
bool ReadAddressList(const QString &file, QStringList *addresses, QString *reason);

// Prints "yt-dlp VERSION (PATH)" for the engine in use; 1 with a message when there is none.
int ShowEngine();

// Prints "path" on standard output, one a line, as scripts read it.
void printPath(const QString &path);

// Brings the engine up to date, verified; 0 when updated or already current, 1 with the reason otherwise.
int UpdateEngineCommand(ConsoleProgress &progress, const InterruptSignal &interrupt);

// Converts each file with `preset`, or with `customArguments` when the preset is empty.
int ConvertFiles(const QStringList &files, const QString &preset, const QString &customArguments,
                 ConsoleProgress &progress, const InterruptSignal &interrupt);

// The preset names in the order the preset lists show them.
QStringList PresetListNames();

// Installs or updates Deno beside the engine, checked against its published checksums; prints
// "deno VERSION (PATH)". 0 when installed or already current, 1 with the reason otherwise.
int InstallDenoCommand(ConsoleProgress &progress, const InterruptSignal &interrupt);
