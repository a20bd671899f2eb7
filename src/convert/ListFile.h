#pragma once
#include <QString>
#include <QStringList>

// Splits a list file's bytes into entries: a UTF-8, UTF-16LE or UTF-16BE byte-order mark selects the
// encoding (and is dropped), otherwise valid UTF-8 is UTF-8 and anything else Windows-1252; lines end at
// CR LF, LF or CR; an empty line is an empty entry; a break after the last line adds none; NUL ends the text.
QStringList ParseListFile(const QByteArray &bytes);

// Reads the list file at `path`; a missing or unreadable file raises AppError naming the file and reason.
QStringList LoadListFile(const QString &path);
