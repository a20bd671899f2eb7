#pragma once
#include <QByteArray>
#include <QString>

// Reads one value from INI text the way the system's profile-string reader does: section and key
// match without regard to case, blanks around the value are dropped, one pair of enclosing single or
// double quotes is dropped, at most 2047 characters are returned, a key present with an empty value
// gives the empty text, and a missing section or key gives `fallback` without its trailing blanks.
// Bytes that start with the UTF-16LE mark are UTF-16LE; any others follow the 8-bit rule.
QString ProfileString(const QByteArray &fileBytes, const QString &section, const QString &key,
                      const QString &fallback);

// The same, reading the file at `path` anew; an unreadable file gives the fallback rule.
QString ReadProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &fallback);
