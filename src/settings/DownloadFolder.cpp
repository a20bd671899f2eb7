/*
 * Works out where downloads go: the stored setting when there is one, otherwise a default beside
 * the program or in the user's videos folder, always ending in the platform separator, and creates
 * that folder when asked.
 */
#include "DownloadFolder.h"

#include "platform/AppDir.h"
#include "uSaveReg.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

QString FolderWithSeparator(const QString &folder) {
    const QString native = QDir::toNativeSeparators(folder);
    // Separators are made native first, so on Windows "C:/x/" becomes "C:\x\" and gets no second
    // separator.
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

bool MakeDownloadFolder(const QString &folder, QString *reason) {
    // Any other existing entry at this path falls through to create_directories, whose error then
    // becomes the reason.
    if (QFileInfo(folder).isDir())
        return true;
    // std::filesystem keeps the system's error, which QDir::mkpath drops.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (!error)
        return true;
    *reason = QString::fromLocal8Bit(error.message());
    return false;
}

QString DefaultDownloadFolder() {
    const QString programFolder = GetAppDir();
    // Tests the program folder itself, since "Videos" inside it may not exist yet.
    if (QFileInfo(programFolder).isWritable())
        return programFolder + QStringLiteral("Videos") + QDir::separator();
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath();
    return FolderWithSeparator(videos) + QStringLiteral("Clipharbor") + QDir::separator();
}

QString StoredDownloadFolder() {
    const QString stored = RegReadString(QStringLiteral("VideosPath"));
    return stored.isEmpty() ? DefaultDownloadFolder() : FolderWithSeparator(stored);
}
