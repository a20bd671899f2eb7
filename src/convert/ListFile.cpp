/*
 * Reads a list file into entries. The encoding comes from a byte-order mark when there is one, and
 * otherwise decodeEightBit chooses it; the text is then split into lines.
 */
#include "ListFile.h"

#include "platform/AppError.h"
#include "platform/TextDecoding.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QStringDecoder>

static QString decodeListText(const QByteArray &bytes) {
    // Each mark is cut off before decoding so it does not become part of the first entry. The
    // three-byte UTF-8 mark cannot be mistaken for the UTF-16 ones, which begin with FF or FE.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    return decodeEightBit(bytes);
}

QStringList ParseListFile(const QByteArray &bytes) {
    return splitTextLines(decodeListText(bytes));
}

QStringList LoadListFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    return ParseListFile(file.readAll());
}
