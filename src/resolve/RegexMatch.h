#pragma once
#include <QString>

// The pattern dialect of every address test, page extraction and encoder status line:
// case-insensitive, "." crosses line breaks, "^"/"$" anchor only at the ends of the whole text,
// "\s" is exactly space, tab, LF, CR or FF, and the text counts only up to its first U+0000.
// Any failure (a pattern that does not compile, an empty text) is "not found".

// True when the pattern matches somewhere in the text.
bool RegexFind(const QString &text, const QString &pattern);

// Capture group n (0 = the whole match, 1..14 by opening parenthesis) of the first match;
// empty when there is no match, the group took no part, or n is outside 0..14.
QString RegexMatch(const QString &text, const QString &pattern, int n);
