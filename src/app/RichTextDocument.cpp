/*
 * Parses the RTF bytes with ReadRtf and writes them through one cursor: a text block per
 * paragraph, with its spacing as the bottom margin, and each run inserted with its own weight,
 * italic, underline and point size.
 */
#include "RichTextDocument.h"

#include "platform/RtfReader.h"

#include <QTextCursor>
#include <QTextDocument>

bool LoadRtfDocument(const QByteArray &rtf, QTextDocument *document) {
    const std::optional<RichText> text = ReadRtf(rtf);
    if (!text)
        return false;
    QTextCursor cursor(document);
    bool first = true;
    for (const RichTextParagraph &paragraph : text->paragraphs) {
        // The cursor starts in the document's existing block, so only later paragraphs open one;
        // three paragraphs add two blocks.
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextBlockFormat block = cursor.blockFormat();
        block.setBottomMargin(paragraph.spaceAfterPixels);
        cursor.setBlockFormat(block);
        for (const RichTextRun &run : paragraph.runs) {
            QTextCharFormat format;
            format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(run.italic);
            format.setFontUnderline(run.underline);
            format.setFontPointSize(run.pointSize);
            cursor.insertText(run.text, format);
        }
    }
    return true;
}
