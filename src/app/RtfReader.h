#pragma once
#include <QByteArray>

class QTextDocument;

// Reads rich text into a document: paragraphs and line breaks, bold, italic, underline, font size,
// "\uN" escapes with their fallback characters skipped, "\'hh" bytes (Windows-1252), tabs. Tables of
// fonts, colours, styles and every other destination are skipped; unknown control words are ignored.
// Returns false (leaving what was read so far) when the text is not rich text at all.
bool ReadRtf(const QByteArray &rtf, QTextDocument *document);
