/*
 * Finds the extraction engine and decides where updates install it. EngineFolders lists the folder
 * beside the program first, then one under the user's generic data location. The program lookup
 * and the choice of install folder both walk that list in the same order, and the lookup falls
 * back to PATH.
 */
#include "EngineLocation.h"

#include "platform/AppDir.h"
#include "settings/DownloadFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// A folder is writable for us when a file can really be made in it (permissions alone do not say so on
// every file system).
bool canWriteIn(const QString &folder) {
    // mkpath creates any missing folders and also answers true when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    // A QTemporaryFile removes itself when it goes out of scope, so the probe leaves nothing
    // behind.
    QTemporaryFile probe(folder + QStringLiteral(".write-probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString EngineFileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("yt-dlp.exe");
#else
    return QStringLiteral("yt-dlp");
#endif
}

QStringList EngineFolders() {
    const QString engine = QStringLiteral("yt-dlp");
    QStringList folders{GetAppDir() + engine + QDir::separator()};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // When the platform reports no data location, only the folder beside the program is listed.
    if (!data.isEmpty())
        folders << FolderWithSeparator(data) + QStringLiteral("Plexwing") + QDir::separator() +
                       QStringLiteral("Clipharbor") + QDir::separator() + engine + QDir::separator();
    return folders;
}

QString ExtractionEngineProgram() {
    for (const QString &folder : EngineFolders()) {
        const QFileInfo engine(folder + EngineFileName());
        if (engine.isFile() && engine.isExecutable())
            return engine.absoluteFilePath();
    }
    // PATH is searched under the bare name; on Windows findExecutable also tries the executable
    // suffixes such as ".exe".
    return QStandardPaths::findExecutable(QStringLiteral("yt-dlp"));
}

QString EngineInstallFolder() {
    for (const QString &folder : EngineFolders()) {
        if (canWriteIn(folder))
            return folder;
    }
    return QString();
}
