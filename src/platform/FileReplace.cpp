/*
 * Renames the file with std::rename on the file-system encoded names. On failure it reports the C
 * library's errno text, followed by the target path.
 */
#include "FileReplace.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReplaceFile(const QString &from, const QString &to, QString *reason) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(": ") + to;
    return false;
}
