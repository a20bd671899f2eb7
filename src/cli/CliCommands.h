#pragma once
#include <QString>
#include <QStringList>

class ConsoleProgress;
class InterruptSignal;

// The command line's three commands. Each returns the exit status: 0 when every item succeeded, 1 when
// any failed (each failure is told on standard error). Saved and converted files are printed on standard
// output, one path a line.

// Downloads each address in turn into `folderText` (ending in a separator), converting with `preset`
// when it is not empty.
int DownloadAddresses(const QStringList &addresses, const QString &folderText, const QString &preset,
                      ConsoleProgress &progress, const InterruptSignal &interrupt);

// Converts each file with `preset`, or with `customArguments` when the preset is empty.
int ConvertFiles(const QStringList &files, const QString &preset, const QString &customArguments,
                 ConsoleProgress &progress, const InterruptSignal &interrupt);

// The preset names in the order the preset lists show them.
QStringList PresetListNames();
