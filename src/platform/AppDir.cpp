/*
 * Returns the folder set by a test, or else the executable's folder, in native separators and
 * ending in exactly one separator.
 */
#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>

static QString &appDirOverride() {
    static QString folder;
    return folder;
}

QString GetAppDir() {
    QString folder = appDirOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

void setAppDirForTesting(const QString &folder) {
    appDirOverride() = folder;
}
