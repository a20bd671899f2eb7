#pragma once
#include <QString>

// The download folder when none is stored, ending in a separator: "Videos" in the program folder when
// that folder can be written (a portable or build folder), otherwise "Clipharbor" in the user's videos
// folder (a system install that an ordinary user cannot write to).
QString DefaultDownloadFolder();

// `folder` in the platform's separators, ending in one, as the download folder is kept.
QString FolderWithSeparator(const QString &folder);

// Makes `folder` with its parents when it is not there. False, with the system's reason ("Permission
// denied", "Not a directory"), when it cannot be made.
bool MakeDownloadFolder(const QString &folder, QString *reason);

// The stored download folder, or the default when none is stored (or it is stored empty).
QString StoredDownloadFolder();
