#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as the program would meet them: raw, and decoded leniently as UTF-8.
inline QByteArray fuzzBytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline QString fuzzText(const uint8_t *data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Splits the input at the first line "=====" into two texts (a page and a second document).
inline void splitInput(const QString &input, QString *first, QString *second) {
    const qsizetype cut = input.indexOf(QStringLiteral("\n=====\n"));
    *first = cut < 0 ? input : input.left(cut);
    *second = cut < 0 ? QString() : input.mid(cut + 7);
}
