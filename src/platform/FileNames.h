#pragma once
#include <QString>
#include <QStringList>

// Names of the files a download makes.

// `base` cut at a character boundary so that base + extension, with room for what is added to a name on
// the way (" (2)", " (converted)", ".part", ".state"), stays within the 255 bytes a file name may have on
// the usual file systems. A name that fits is returned as it is.
QString FitFileName(const QString &base, const QString &extension);

// folderText + base + extension, or, when a file of that name exists (or the name is in `taken`), the
// first of "base (2)", "base (3)" ... that does not: an earlier file is never replaced.
QString FreeFileName(const QString &folderText, const QString &base, const QString &extension,
                     const QStringList &taken = {});

// A hidden name in `folderText` that belongs to one address there: the engine's working files, and the
// lock that lets one download of an address into a folder run at a time. A later run for the same address
// finds the same name; no other address ever does.
QString AddressWorkingBase(const QString &address, const QString &folderText);
