#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Rich text as the licence box shows it: paragraphs of runs, each run with its own formatting.
struct RichTextRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double pointSize = 12;
};

struct RichTextParagraph {
    std::vector<RichTextRun> runs;
    double spaceAfterPixels = 0; // the space below the paragraph
};

struct RichText {
    std::vector<RichTextParagraph> paragraphs; // never empty
    // The text alone, paragraphs joined by line breaks.
    QString plainText() const;
};

// Reads rich text: paragraphs and line breaks, bold, italic, underline, font size, "\uN" escapes with
// their fallback characters skipped, "\'hh" bytes (Windows-1252), tabs. Tables of fonts, colours, styles
// and every other destination are skipped; unknown control words are ignored. Nothing when the text is
// not rich text at all.
std::optional<RichText> ReadRtf(const QByteArray &rtf);
