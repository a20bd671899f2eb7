/*
 * Two decoders for text taken from pages: a percent decoder that turns "+" into a blank, and a
 * replacer of the script escapes of five reserved address characters.
 */
#include "UrlDecode.h"

// -1 for anything that is not a hex digit, which UrlDecode treats as a bad escape.
static int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString UrlDecode(const QString &text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            // An escape needs two more characters: "ab%4" stops here and gives "ab".
            if (i + 2 >= text.size())
                break;
            const int high = hexValue(text.at(i + 1));
            const int low = hexValue(text.at(i + 2));
            if (high < 0 || low < 0)
                break;
            // Each pair makes a single character, so "%C3%A9" gives two characters, U+00C3 and
            // U+00A9.
            result += QChar(char16_t(high * 16 + low));
            i += 2;
        } else if (c == u'+') {
            result += u' ';
        } else {
            result += c;
        }
    }
    // Only a text whose first escape is bad, such as "%zz", gives the input back; "%41%zz" gives
    // "A".
    return result.isEmpty() ? text : result;
}

QString UnescapeUrlChars(const QString &text) {
    static const struct {
        const char16_t *sequence;
        char16_t replacement;
    } escapes[] = {{u"\\u00253A", u':'},
                   {u"\\u00252F", u'/'},
                   {u"\\u002526", u'&'},
                   {u"\\u00253F", u'?'},
                   {u"\\u00253D", u'='}};
    QString result = text;
    for (const auto &escape : escapes)
        result.replace(QString::fromUtf16(escape.sequence), QString(QChar(escape.replacement)),
                       Qt::CaseInsensitive);
    return result;
}
