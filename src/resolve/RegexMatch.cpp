#include "RegexMatch.h"

#include "platform/TextScan.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// PCRE's own "\s" also takes the vertical tab, and its "$" also matches before a final line break.
// Both are rewritten so that the engine speaks the dialect the patterns were written for.
QString toEngineSyntax(const QString &pattern) {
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

// Compiling (and JIT-compiling) a pattern costs more than matching a small text; the program uses a few
// dozen fixed patterns, so each is compiled once. The cache changes no result.
const QRegularExpression &compiled(const QString &pattern) {
    thread_local QHash<QString, QRegularExpression> cache;
    auto found = cache.constFind(pattern);
    if (found != cache.cend())
        return *found;
    if (cache.size() > 256)
        cache.clear();
    QRegularExpression re(toEngineSyntax(pattern), QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::DotMatchesEverythingOption);
    re.optimize();
    return *cache.insert(pattern, re);
}

// What the engine is given: the text up to its first NUL, and whether it is valid UTF-16 (only then may the
// engine skip its own check, which costs more than the match on a large page). Resolvers match the same page
// and the same description several times, so the last few preparations are remembered: holding a reference
// keeps a text's shared buffer alive and unchanged, so the same buffer means the same text.
struct Subject {
    QString source;
    QString text;
    bool valid = false;
};

const Subject &prepared(const QString &text) {
    thread_local Subject recent[4];
    thread_local int next = 0;
    for (const Subject &subject : recent) {
        if (!text.isEmpty() && text.constData() == subject.source.constData() &&
            text.size() == subject.source.size())
            return subject;
    }
    Subject &subject = recent[next];
    next = (next + 1) % 4;
    const TextScan scan = scanText(text);
    subject.source = text;
    subject.text = scan.hasNul ? text.left(text.indexOf(QChar(0))) : text;
    subject.valid = !scan.hasSurrogate || QStringView(subject.text).isValidUtf16();
    return subject;
}

QRegularExpressionMatch firstMatch(const QString &text, const QString &pattern) {
    const Subject &subject = prepared(text);
    if (subject.text.isEmpty() || !subject.valid)
        return {};
    const QRegularExpression &re = compiled(pattern);
    if (!re.isValid())
        return {};
    return re.match(subject.text, 0, QRegularExpression::NormalMatch,
                    QRegularExpression::DontCheckSubjectStringMatchOption);
}

} // namespace

bool RegexFind(const QString &text, const QString &pattern) {
    return firstMatch(text, pattern).hasMatch();
}

QString RegexMatch(const QString &text, const QString &pattern, int n) {
    if (n < 0 || n > 14)
        return {};
    const QRegularExpressionMatch match = firstMatch(text, pattern);
    if (!match.hasMatch() || n > match.lastCapturedIndex())
        return {};
    return match.captured(n);
}
