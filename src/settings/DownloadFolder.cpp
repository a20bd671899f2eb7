#include "DownloadFolder.h"

#include "platform/AppDir.h"
#include "uSaveReg.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString FolderWithSeparator(const QString &folder) {
    const QString native = QDir::toNativeSeparators(folder);
    return native.endsWith(QDir::separator()) ? native : native + QDir::separator();
}

QString DefaultDownloadFolder() {
    const QString programFolder = GetAppDir();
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
