#include "ProfileString.h"

#include "platform/TextDecoding.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace {

// A language file is a few kilobytes; a larger one is read only this far.
constexpr qint64 MaxProfileBytes = 4 << 20;
constexpr qsizetype MaxValueLength = 2047;

QString decodeProfile(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeEightBit(bytes.mid(3));
    return decodeEightBit(bytes);
}

QString trimBlanks(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (first < last && blank(text.at(first)))
        ++first;
    while (last > first && blank(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

QString unquoted(const QString &value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// The section name of a header line "[name]", up to the line's last closing bracket (text after it is
// ignored); nothing when the line is no header, as a line without a closing bracket is not.
std::optional<QString> sectionName(const QString &line) {
    const QString trimmed = trimBlanks(line);
    const qsizetype close = trimmed.lastIndexOf(u']');
    if (!trimmed.startsWith(u'[') || close < 0)
        return std::nullopt;
    return trimBlanks(trimmed.mid(1, close - 1));
}

} // namespace

QString ProfileString(const QByteArray &fileBytes, const QString &section, const QString &key,
                      const QString &fallback) {
    bool inSection = false;
    for (const QString &line : splitTextLines(decodeProfile(fileBytes))) {
        if (const auto header = sectionName(line)) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = header->compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || trimBlanks(line.left(equals)).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        return unquoted(trimBlanks(line.mid(equals + 1))).left(MaxValueLength);
    }
    QString result = fallback;
    while (!result.isEmpty() && (result.back() == u' ' || result.back() == u'\t'))
        result.chop(1);
    return result;
}

QString ReadProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &fallback) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(MaxProfileBytes);
    return ProfileString(bytes, section, key, fallback);
}
