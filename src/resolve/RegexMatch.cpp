#include "RegexMatch.h"

#include <QRegularExpression>

namespace {

// PCRE's own "\s" also takes the vertical tab, and its "$" also matches before a final line break.
// Both are rewritten so that the engine speaks the dialect the patterns were written for.
QString toEngineSyntax(const QString &pattern)
{
    static const QString blank = QStringLiteral(" \\t\\n\\r\\f");
    QString out;
    out.reserve(pattern.size() + 16);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern.at(++i);
            if (next == u's')
                out += inClass ? blank : u'[' + blank + u']';
            else if (next == u'S' && !inClass)
                out += u"[^" + blank + u']';
            else
                out += c, out += next;
            continue;
        }
        if (inClass) {
            if (c == u']')
                inClass = false;
        } else if (c == u'[') {
            inClass = true;
            out += c;
            // A "]" right after "[" or "[^" is a literal member, not the end of the class.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'^')
                out += pattern.at(++i);
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u']')
                out += pattern.at(++i);
            continue;
        } else if (c == u'$') {
            out += QStringLiteral("\\z");
            continue;
        }
        out += c;
    }
    return out;
}

QRegularExpressionMatch firstMatch(const QString &text, const QString &pattern)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const QString subject = nul < 0 ? text : text.left(nul);
    if (subject.isEmpty())
        return {};
    const QRegularExpression re(toEngineSyntax(pattern), QRegularExpression::CaseInsensitiveOption |
                                                             QRegularExpression::DotMatchesEverythingOption);
    if (!re.isValid())
        return {};
    return re.match(subject);
}

} // namespace

bool RegexFind(const QString &text, const QString &pattern)
{
    return firstMatch(text, pattern).hasMatch();
}

QString RegexMatch(const QString &text, const QString &pattern, int n)
{
    if (n < 0 || n > 14)
        return {};
    const QRegularExpressionMatch match = firstMatch(text, pattern);
    if (!match.hasMatch() || n > match.lastCapturedIndex())
        return {};
    return match.captured(n);
}
