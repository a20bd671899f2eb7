#pragma once
#include <QString>

// Names of the files a download makes.

// `base` cut at a character boundary so that base + extension, with room for what is added to a name on
// the way (" (2)", " (converted)", ".part", ".state"), stays within the 255 bytes a file name may have on
// the usual file systems. A name that fits is returned as it is.
QString FitFileName(const QString &base, const QString &extension);

// folderText + base + extension, or, when a file of that name exists, the first of "base (2)",
// "base (3)" ... that does not: an earlier file is never replaced.
QString FreeFileName(const QString &folderText, const QString &base, const QString &extension);
