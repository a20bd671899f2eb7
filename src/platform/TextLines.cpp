/*
 * Cuts the text at the first NUL and emits the text between CR, LF or CR LF breaks, then adds any
 * text after the last break. For example, "a\r\n\nb\n" gives "a", "", "b".
 */
#include "TextLines.h"

QStringList splitTextLines(const QString &input) {
    const qsizetype nul = input.indexOf(QChar(0));
    const QString text = nul < 0 ? input : input.left(nul);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}
