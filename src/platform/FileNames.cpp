/*
 * Builds file names: a base cut to fit the byte limit of a name with room left for suffixes, a
 * name numbered until it is neither on disk nor in a given list, and a working base derived from
 * an address and folder.
 */
#include "FileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

constexpr qsizetype NameLimit = 255;   // bytes, as the file systems count them (UTF-8 on Linux)
constexpr qsizetype SuffixReserve = 24; // " (99)", " (converted)", ".part", ".state" and the like

} // namespace

QString FitFileName(const QString &base, const QString &extension) {
    // Example: with ".mp4" (4 bytes) the base may take 255 - 24 - 4 = 227 UTF-8 bytes.
    const qsizetype room = NameLimit - SuffixReserve - extension.toUtf8().size();
    if (base.toUtf8().size() <= room)
        return base;
    QString cut;
    qsizetype bytes = 0;
    // Whole characters are added until the next would pass the room, so no multi-byte character is
    // split.
    for (qsizetype i = 0; i < base.size();) {
        // A character outside the basic plane is two UTF-16 units: they go together.
        const qsizetype units = base.at(i).isHighSurrogate() && i + 1 < base.size() ? 2 : 1;
        const qsizetype size = base.mid(i, units).toUtf8().size();
        if (bytes + size > room)
            break;
        cut += base.mid(i, units);
        bytes += size;
        i += units;
    }
    // Trimming can leave the name shorter than the room allows.
    return cut.trimmed();
}

QString FreeFileName(const QString &folderText, const QString &base, const QString &extension,
                     const QStringList &taken) {
    QString name = folderText + base + extension;
    // The plain name is tried first, then " (2)", " (3)" and so on.
    for (int number = 2; QFile::exists(name) || taken.contains(name); ++number)
        name = folderText + base + QStringLiteral(" (%1)").arg(number) + extension;
    return name;
}

QString AddressWorkingBase(const QString &address, const QString &folderText) {
    // The same address and cleaned folder always give the same base; only 20 hex digits of the
    // digest are kept.
    const QByteArray key = address.toUtf8() + '\n' + QDir::cleanPath(folderText).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(20);
    return folderText + QStringLiteral(".clipharbor-") + QString::fromLatin1(digest);
}
