#pragma once
#include <QString>

// The folder of the running executable, ending in the platform's separator.
// Every data file (languages, preset list, licence, help texts, encoder folder) is found relative to it.
QString GetAppDir();

// Tests point the program at a temporary program folder; an empty path restores the real one.
void setAppDirForTesting(const QString &folder);
