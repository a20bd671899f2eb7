#include "RtfReader.h"

#include "TextDecoding.h"

#include <QSet>

namespace {

// Formatting a group inherits from its parent. halfPoints 24 is 12 points, because each run stores
// halfPoints / 2.0.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;
    int fallbackLength = 1; // \ucN: characters that stand in for each \uN
    bool skip = false;      // inside a destination that is not text
    int spaceAfter = 0;     // \saN, in twips, below the paragraph
};

class RtfParser {
public:
    // The first paragraph exists from the start, so paragraphs.back() is valid for the first run
    // and the result is never empty.
    explicit RtfParser(const QByteArray &rtf) : m_rtf(rtf) { m_text.paragraphs.emplace_back(); }

    std::optional<RichText> parse() {
        // trimmed() allows leading whitespace; any other input that does not begin with {\rtf
        // gives nullopt.
        if (!m_rtf.trimmed().startsWith("{\\rtf"))
            return std::nullopt;
        // This base state is never popped, because '}' keeps the last entry, so surplus closing
        // braces cannot empty the stack.
        m_groups.push_back(GroupState());
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf.at(m_pos++);
            if (c == '{') {
                // Flushing before the push keeps the text collected so far in the outer
                // formatting.
                flush();
                m_groups.push_back(m_groups.back());
                // Destination words and \* are honoured only while this is set, that is, as the
                // first token after '{'.
                m_groupStart = true;
                continue;
            }
            if (c == '}') {
                flush();
                if (m_groups.size() > 1)
                    m_groups.pop_back();
                m_groupStart = false;
                continue;
            }
            if (c == '\\') {
                controlWord();
            } else if (c != '\r' && c != '\n') {
                textByte(c);
            }
            m_groupStart = false;
        }
        flush();
        return std::move(m_text);
    }

private:
    GroupState &state() { return m_groups.back(); }

    void textByte(char c) {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        if (!state().skip)
            m_pendingBytes.append(c);
    }

    void appendText(const QString &text) {
        if (state().skip || text.isEmpty())
            return;
        // Pending bytes are decoded first, so text keeps its order when bytes and escapes
        // alternate.
        flushBytes();
        m_pendingText += text;
    }

    void flushBytes() {
        if (!m_pendingBytes.isEmpty()) {
            m_pendingText += decodeWindows1252(m_pendingBytes);
            m_pendingBytes.clear();
        }
    }

    // Writes what was collected with the formatting in force; called before the formatting changes.
    void flush() {
        flushBytes();
        if (m_pendingText.isEmpty())
            return;
        const GroupState &now = state();
        m_text.paragraphs.back().runs.push_back(
            {m_pendingText, now.bold, now.italic, now.underline, now.halfPoints / 2.0});
        m_pendingText.clear();
    }

    void controlWord() {
        if (m_pos >= m_rtf.size())
            return;
        const char first = m_rtf.at(m_pos);
        // A single non-letter after the backslash is a control symbol, consumed here.
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        QByteArray word;
        while (m_pos < m_rtf.size() && isLetter(m_rtf.at(m_pos)))
            word.append(m_rtf.at(m_pos++));
        bool hasParameter = false;
        long long parameter = 0;
        bool negative = false;
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == '-') {
            negative = true;
            ++m_pos;
        }
        while (m_pos < m_rtf.size() && m_rtf.at(m_pos) >= '0' && m_rtf.at(m_pos) <= '9') {
            hasParameter = true;
            // Digits past the limit are still consumed but no longer added, so the value stays at
            // most 99999999 and fits the int cast below.
            if (parameter < 10000000)
                parameter = parameter * 10 + (m_rtf.at(m_pos) - '0');
            ++m_pos;
        }
        if (negative)
            parameter = -parameter;
        // One space after a control word is its delimiter, not text.
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == ' ')
            ++m_pos;
        apply(word, hasParameter, static_cast<int>(parameter));
    }

    void controlSymbol(char symbol) {
        switch (symbol) {
        case '\'': {
            // Up to two hex digits are taken; at the end of input fewer remain, and a pair that is
            // not hex is consumed without output.
            const QByteArray hex = m_rtf.mid(m_pos, 2);
            m_pos += hex.size();
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (ok)
                textByte(static_cast<char>(value));
            break;
        }
        case '*':
            // Only {\*\word ...} at the start of a group hides the group.
            if (m_groupStart)
                state().skip = true;
            break;
        case '~':
            // The non-breaking space and the non-breaking hyphen below count as fallback
            // characters like any other.
            consumeOrAppend(QString(QChar(0x00A0)));
            break;
        case '_':
            consumeOrAppend(QString(QChar(0x2011)));
            break;
        case '\\':
        case '{':
        case '}':
            textByte(symbol);
            break;
        // A backslash before a line break is a paragraph mark.
        case '\r':
        case '\n':
            paragraph();
            break;
        default:
            break;
        }
    }

    void consumeOrAppend(const QString &text) {
        if (m_skipFallback > 0)
            --m_skipFallback;
        else
            appendText(text);
    }

    void paragraph() {
        // Paragraph marks inside skipped destinations such as headers add no paragraphs.
        if (state().skip)
            return;
        flush();
        // 1440 twips per inch at 96 pixels per inch gives twips / 15; for example \sa240 is 16
        // pixels.
        const double spaceAfter = state().spaceAfter / 15.0; // twips to pixels at 96 dpi
        m_text.paragraphs.back().spaceAfterPixels = spaceAfter;
        // The next paragraph starts with the same spacing until a paragraph mark sets it.
        m_text.paragraphs.emplace_back().spaceAfterPixels = spaceAfter;
    }

    void apply(const QByteArray &word, bool hasParameter, int parameter) {
        static const QSet<QByteArray> destinations = {"fonttbl",
                                                      "colortbl",
                                                      "stylesheet",
                                                      "info",
                                                      "pict",
                                                      "header",
                                                      "footer",
                                                      "headerl",
                                                      "headerr",
                                                      "headerf",
                                                      "footerl",
                                                      "footerr",
                                                      "footerf",
                                                      "listtable",
                                                      "listoverridetable",
                                                      "rsidtbl",
                                                      "generator",
                                                      "themedata",
                                                      "colorschememapping",
                                                      "latentstyles",
                                                      "datastore",
                                                      "xmlnstbl",
                                                      "object",
                                                      "fldinst",
                                                      "filetbl",
                                                      "revtbl",
                                                      "pgdsctbl",
                                                      "author",
                                                      "operator",
                                                      "title",
                                                      "subject",
                                                      "keywords",
                                                      "comment",
                                                      "doccomm",
                                                      "bkmkstart",
                                                      "bkmkend",
                                                      "nonshppict",
                                                      "field_unused"};
        // No parameter or a non-zero one means on: \b and \b1 set bold, \b0 clears it.
        const bool on = !hasParameter || parameter != 0;
        if (destinations.contains(word)) {
            // A destination word anywhere other than the start of a group is ignored and does not
            // hide the text.
            if (m_groupStart) {
                flush();
                state().skip = true;
            }
            return;
        }
        if (m_skipFallback > 0 && word != "u") {
            // A control word inside a fallback counts as one fallback character.
            --m_skipFallback;
            return;
        }
        // Line, section and page breaks all become paragraph breaks.
        if (word == "par" || word == "line" || word == "sect" || word == "page") {
            paragraph();
        } else if (word == "tab") {
            appendText(QStringLiteral("\t"));
        } else if (word == "b") {
            flush();
            state().bold = on;
        } else if (word == "i") {
            flush();
            state().italic = on;
        } else if (word == "ul") {
            flush();
            state().underline = on;
        } else if (word == "ulnone") {
            flush();
            state().underline = false;
        } else if (word == "fs" && hasParameter && parameter > 0 && parameter < 4000) {
            flush();
            state().halfPoints = parameter;
        } else if (word == "plain") {
            flush();
            const GroupState current = state();
            state() = GroupState();
            state().skip = current.skip;
            state().fallbackLength = current.fallbackLength;
        } else if (word == "sa" && hasParameter && parameter >= 0 && parameter < 2000) {
            // No flush is needed here because spacing belongs to the paragraph; paragraph() reads
            // it at the next mark.
            state().spaceAfter = parameter;
        } else if (word == "pard") {
            state().spaceAfter = 0;
        } else if (word == "uc" && hasParameter && parameter >= 0 && parameter < 16) {
            state().fallbackLength = parameter;
        } else if (word == "u" && hasParameter) {
            const char32_t code = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
            appendText(QString(QChar(char16_t(code))));
            m_skipFallback = state().fallbackLength;
        } else if (word == "emdash") {
            appendText(QString(QChar(0x2014)));
        } else if (word == "endash") {
            appendText(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            appendText(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            appendText(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            appendText(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            appendText(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            appendText(QString(QChar(0x201D)));
        }
    }

    // Only ASCII letters form control words, so a digit or '-' ends the word and starts its
    // parameter.
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // This is a reference, so the byte array must outlive the parser, as it does inside ReadRtf.
    const QByteArray &m_rtf;
    qsizetype m_pos = 0;
    RichText m_text;
    std::vector<GroupState> m_groups;
    QByteArray m_pendingBytes;
    QString m_pendingText;
    int m_skipFallback = 0;
    bool m_groupStart = false;
};

} // namespace

std::optional<RichText> ReadRtf(const QByteArray &rtf) {
    return RtfParser(rtf).parse();
}

// Each paragraph becomes one line, so a trailing \par leaves an empty last paragraph: "{\rtf
// a\par}" reads as "a\n".
QString RichText::plainText() const {
    QStringList lines;
    for (const RichTextParagraph &paragraph : paragraphs) {
        QString line;
        for (const RichTextRun &run : paragraph.runs)
            line += run.text;
        lines << line;
    }
    return lines.join(u'\n');
}
