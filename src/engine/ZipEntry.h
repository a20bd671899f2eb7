#pragma once
#include <QString>

// Takes one file out of a zip archive (stored or deflated), checking its CRC-32. The archive's central
// directory is what names the files; nothing outside the one entry is written.
// False, with the reason, when the archive is damaged or has no such entry.
bool ExtractZipEntry(const QString &zipPath, const QString &entryName, const QString &outputPath, QString *reason);
