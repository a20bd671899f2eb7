#pragma once
#include <QStringList>

// Splits text into lines the way the platform's string lists do: a line ends at CR, LF or CR LF; an empty
// line is kept; a break after the last line adds nothing; a NUL character ends the text.
QStringList splitTextLines(const QString &text);
