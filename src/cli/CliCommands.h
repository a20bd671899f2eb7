#pragma once
#include "engine/VideoQuality.h"

#include <QString>
#include <QStringList>

class ConsoleProgress;
class InterruptSignal;

// The command line's three commands. Each returns the exit status: 0 when every item succeeded, 1 when
// any failed (each failure is told on standard error). Saved and converted files are printed on standard
// output, one path a line.

// Downloads each address in turn into `folderText` (ending in a separator) at `quality`, over at most
// `connections` connections a file, converting with `preset` when it is not empty. Every video of a page
// or playlist is saved and printed.
int DownloadAddresses(const QStringList &addresses, const QString &folderText, const QString &preset,
                      VideoQuality quality, int connections, ConsoleProgress &progress,
                      const InterruptSignal &interrupt);

// Prints "yt-dlp VERSION (PATH)" for the engine in use; 1 with a message when there is none.
int ShowEngine();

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
