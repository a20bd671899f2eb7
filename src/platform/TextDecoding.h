#pragma once
#include <QByteArray>
#include <QString>

// Files without a byte-order mark: valid UTF-8 is read as UTF-8, any other bytes as Windows-1252,
// the code page in which existing Western language files are written.
QString decodeEightBit(const QByteArray &bytes);

QString decodeWindows1252(const QByteArray &bytes);
