#pragma once
#include <QByteArray>

class QTextDocument;

// Reads rich text into a document for a text box; false (the document untouched) when the bytes are
// not rich text.
bool LoadRtfDocument(const QByteArray &rtf, QTextDocument *document);
