// Pure logic: the pattern dialect, URL decoding, file names, progress texts, profile strings, list files.
#include "convert/ConversionPresets.h"
#include "convert/ListFile.h"
#include "i18n/LanguageFiles.h"
#include "i18n/ProfileString.h"
#include "net/ProgressText.h"
#include "net/TransferRate.h"
#include "resolve/AddressScheme.h"
#include "resolve/RegexMatch.h"
#include "resolve/SafeFileName.h"
#include "resolve/UrlDecode.h"

#include <QtTest>

// Each table-driven check has a _data method that fills its rows, then runs once per row;
// patternGroups, profileStringEncodings and presetArguments take no table.
class TestLogic : public QObject {
    Q_OBJECT
private slots:
    void rateTexts_data();
    void rateTexts();
    void patternDialect_data();
    void patternDialect();
    void patternGroups();
    void addressScheme_data();
    void addressScheme();
    void addressKinds_data();
    void addressKinds();
    void urlDecode_data();
    void urlDecode();
    void unescapeUrlChars_data();
    void unescapeUrlChars();
    void safeFileName_data();
    void safeFileName();
    void formatByteSize_data();
    void formatByteSize();
    void progressText_data();
    void progressText();
    void profileString_data();
    void profileString();
    void profileStringEncodings();
    void listFile_data();
    void listFile();
    void fileBaseName_data();
    void fileBaseName();
    void presetArguments();
};

// Rows pin the pattern dialect: case is ignored, "." crosses line breaks, "^" and "$" hold only at
// the very start and end of the text, and "\s" covers space, tab and form feed but not vertical
// tab or no-break space.
void TestLogic::patternDialect_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("group1");
    QTest::newRow("case ignored") << "HTTP://x"
                                  << "^(http)\\:\\/\\/"
                                  << "HTTP";
    QTest::newRow("dot crosses lines") << "a\nb"
                                       << "(a.b)"
                                       << "a\nb";
    QTest::newRow("lazy stops early") << "<a>1</a><a>2</a>"
                                      << "<a>(.+?)</a>"
                                      << "1";
    // A lazy group with no closing tag after it finds nothing, rather than running to the end of
    // the text.
    QTest::newRow("lazy never ends") << "<a>1"
                                     << "<a>(.+?)</a>"
                                     << "";
    QTest::newRow("caret only at start") << "x\nhttp://"
                                         << "^(http)"
                                         << "";
    // "$" does not match before a final line break: "ab\n" gives nothing, while "ab" gives "b".
    QTest::newRow("dollar only at end") << "ab\n"
                                        << "(b)$"
                                        << "";
    QTest::newRow("dollar at end") << "ab"
                                   << "(b)$"
                                   << "b";
    QTest::newRow("s takes space") << "a b"
                                   << "a\\s(b)"
                                   << "b";
    QTest::newRow("s takes form feed") << "a\fb"
                                       << "a\\s(b)"
                                       << "b";
    QTest::newRow("s refuses vertical tab") << "a\vb"
                                            << "a\\s(b)"
                                            << "";
    QTest::newRow("s refuses no-break space") << QString::fromUtf16(u"a\u00A0b") << "a\\s(b)"
                                              << "";
    QTest::newRow("s in a class") << "a\tb"
                                  << "a[\\s](b)"
                                  << "b";
    QTest::newRow("escaped angle is literal") << "<meta>"
                                              << "\\<(meta)\\>"
                                              << "meta";
    // The explicit length 5 keeps the NUL in the QString; matching stops at it, so the "c" after
    // it is never seen.
    QTest::newRow("text cut at NUL") << QString::fromUtf16(u"ab\0cd", 5) << "(c)"
                                     << "";
    QTest::newRow("empty text") << ""
                                << "(x*)"
                                << "";
    // A pattern that does not compile gives an empty group instead of an error.
    QTest::newRow("bad pattern") << "abc"
                                 << "(a"
                                 << "";
    QTest::newRow("leftmost wins") << "x1 x2"
                                   << "x(\\d)"
                                   << "1";
    // A lone high surrogate makes the whole text unmatchable, while a proper surrogate pair before
    // the group does not.
    QTest::newRow("not valid UTF-16") << QString("a") + QChar(0xD800) + QString("b") << "(a)"
                                      << "";
    QTest::newRow("valid pair kept") << QString::fromUtf16(u"\U0001F600x") << "(x)"
                                     << "x";
}

// An empty expected group cannot tell a miss from an empty match such as "(x*)" on empty text, so
// RegexFind is checked only when the group has text.
void TestLogic::patternDialect() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, group1);
    QCOMPARE(RegexMatch(text, pattern, 1), group1);
    if (!group1.isEmpty())
        QVERIFY(RegexFind(text, pattern));
}

// Group 0 is the whole match; group numbers past the last group, negative numbers and an optional
// group that did not take part all give an empty string.
void TestLogic::patternGroups() {
    QCOMPARE(RegexMatch(QStringLiteral("abc"), QStringLiteral("a(b)c"), 0), QStringLiteral("abc"));
    QCOMPARE(RegexMatch(QStringLiteral("abc"), QStringLiteral("a(b)c"), 2), QString());
    QCOMPARE(RegexMatch(QStringLiteral("abc"), QStringLiteral("a(b)c"), 15), QString());
    QCOMPARE(RegexMatch(QStringLiteral("abc"), QStringLiteral("a(b)c"), -1), QString());
    QCOMPARE(RegexMatch(QStringLiteral("ac"), QStringLiteral("a(x)?c"), 1), QString());
    const QString fifteen = QStringLiteral("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)(m)(n)(o)");
    // With fifteen groups, number 14 selects the fourteenth letter, "n".
    QCOMPARE(RegexMatch(QStringLiteral("abcdefghijklmno"), fifteen, 14), QStringLiteral("n"));
    QVERIFY(RegexFind(QStringLiteral("HTTP://x"), QStringLiteral("^http\\:\\/\\/")));
    // An empty text gives no match, even for an empty pattern.
    QVERIFY(!RegexFind(QString(), QStringLiteral("")));
}

void TestLogic::addressScheme_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no scheme") << "www.youtube.com/watch?v=1"
                               << "http://www.youtube.com/watch?v=1";
    QTest::newRow("http kept") << "http://vimeo.com/1"
                               << "http://vimeo.com/1";
    QTest::newRow("capitals kept") << "HTTP://vimeo.com/1"
                                   << "HTTP://vimeo.com/1";
    QTest::newRow("https kept") << "https://vimeo.com/1"
                                << "https://vimeo.com/1";
    QTest::newRow("scheme later in text") << "x http://a"
                                          << "http://x http://a";
}

void TestLogic::addressScheme() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(WithScheme(typed), expected);
}

void TestLogic::addressKinds_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    const int web = int(AddressKind::Web), other = int(AddressKind::OtherScheme), local = int(AddressKind::LocalPath),
              none = int(AddressKind::NotAnAddress);
    QTest::newRow("no scheme") << "www.youtube.com/watch?v=1" << web;
    QTest::newRow("https in capitals") << "HTTPS://vimeo.com/1" << web;
    QTest::newRow("host and port") << "localhost:8080/clip.mp4" << web;
    QTest::newRow("file") << "file:///home/me/clip.mp4" << other;
    QTest::newRow("ftp") << "ftp://files.example/clip.mp4" << other;
    QTest::newRow("absolute path") << "/home/me/clip.mp4" << local;
    QTest::newRow("home path") << "~/clip.mp4" << local;
    QTest::newRow("drive") << "C:\\Videos\\clip.mp4" << local;
    QTest::newRow("words") << "hello world" << none;
    QTest::newRow("no host") << "http://" << none;
}

void TestLogic::addressKinds() {
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QCOMPARE(int(ClassifyAddress(typed)), kind);
}

// One pass of %XX decoding with "+" read as a blank; a broken escape ends the output at that
// point, but one at the very start returns the input unchanged.
void TestLogic::urlDecode_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("escape") << "a%41b"
                            << "aAb";
    QTest::newRow("lower-case digits") << "%3a"
                                       << ":";
    QTest::newRow("plus is blank") << "a+b"
                                   << "a b";
    QTest::newRow("escaped plus") << "%2B"
                                  << "+";
    // Only one level is decoded: "%2541" gives "%41", not "A".
    QTest::newRow("one level") << "%2541"
                               << "%41";
    QTest::newRow("short escape ends") << "abc%4"
                                       << "abc";
    QTest::newRow("bad escape ends") << "x%zzy"
                                     << "x";
    QTest::newRow("bad at start keeps input") << "%zz"
                                              << "%zz";
    // Each escape becomes its own character with that code, so the UTF-8 pair C3 A9 turns into
    // "Ã©" rather than "é".
    QTest::newRow("bytes not combined") << "%C3%A9" << QString::fromUtf16(u"\u00C3\u00A9");
    QTest::newRow("percent at end") << "ab%"
                                    << "ab";
}

void TestLogic::urlDecode() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(UrlDecode(input), expected);
}

void TestLogic::unescapeUrlChars_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colon") << "a\\u00253Ab"
                           << "a:b";
    QTest::newRow("capitals") << "\\U00253a"
                              << ":";
    QTest::newRow("two slashes") << "\\u00252F\\u00252F"
                                 << "//";
    QTest::newRow("all five") << "\\u00253A\\u00252F\\u002526\\u00253F\\u00253D"
                              << ":/&?=";
    QTest::newRow("other digits kept") << "\\u002541"
                                       << "\\u002541";
    QTest::newRow("nothing to do") << "plain"
                                   << "plain";
}

void TestLogic::unescapeUrlChars() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(UnescapeUrlChars(input), expected);
}

// Ten characters and the controls U+0001 to U+001F each become "_", one for one; DEL, dots, shell
// syntax and invisible Unicode are kept.
void TestLogic::safeFileName_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("plain") << "My clip (2011)"
                           << "My clip (2011)";
    QTest::newRow("slash colon question") << "a/b:c?"
                                          << "a_b_c_";
    QTest::newRow("variable") << "%PATH%"
                              << "_PATH_";
    QTest::newRow("line break") << "a\r\nb"
                                << "a__b";
    QTest::newRow("all ten") << "\\/:*?\"<>|%"
                             << "__________";
    QTest::newRow("controls") << QString::fromUtf16(u"a\u0001\u001Fb\u007F")
                              << QString::fromUtf16(u"a__b\u007F");
    QTest::newRow("dots and shell kept") << "..$(rm)`x`;&"
                                         << "..$(rm)`x`;&";
    QTest::newRow("unicode kept") << QString::fromUtf16(u"\u202Eabc\u200B")
                                  << QString::fromUtf16(u"\u202Eabc\u200B");
}

void TestLogic::safeFileName() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(SafeFileName(title), expected);
    // Replacement never adds or removes characters, so the name is always as long as the title.
    QCOMPARE(SafeFileName(title).size(), title.size());
}

// A unit is used only when the value is strictly above 1024 of the unit below, and the count
// rounds half up: 1535 / 1024 = 1.499 gives "1 KB" and 1536 / 1024 = 1.5 gives "2 KB".
void TestLogic::formatByteSize_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1024") << 1024 << "1024 bytes";
    QTest::newRow("1025") << 1025 << "1 KB";
    QTest::newRow("1535") << 1535 << "1 KB";
    QTest::newRow("1536") << 1536 << "2 KB";
    QTest::newRow("1048575") << 1048575 << "1024 KB";
    // 1048576 is exactly 1024 KB, not more, so it stays in KB; one byte more gives "1 MB".
    QTest::newRow("1048576") << 1048576 << "1024 KB";
    QTest::newRow("1048577") << 1048577 << "1 MB";
    QTest::newRow("1073741824") << 1073741824 << "1024 MB";
    QTest::newRow("1073741825") << 1073741825 << "1 GB";
    // Zero prints no number before " bytes", and negative values stay in bytes.
    QTest::newRow("zero") << 0 << " bytes";
    QTest::newRow("negative") << -5 << "-5 bytes";
    QTest::newRow("max") << 2147483647 << "2 GB";
}

void TestLogic::formatByteSize() {
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(FormatByteSize(n), expected);
}

// The percentage comes from position over maximum and is cut, not rounded, while the sizes in
// brackets use FormatByteSize.
void TestLogic::progressText_data() {
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("expected");
    // 2,200,000 / 5,900,000 = 0.3729 gives 37%; 2,200,000 bytes is 2.10 MB, shown as 2, and
    // 5,900,000 is 5.63 MB, shown as 6.
    QTest::newRow("worked example") << 5900000 << 2200000 << 2200000 << qint64(5900000)
                                    << "37% [ 2 MB / 6 MB ]";
    // Two of three is 66.7%, cut to 66.
    QTest::newRow("two of three") << 3 << 2 << 2 << qint64(3) << "66% [ 2 bytes / 3 bytes ]";
    // At nothing done and at completion the text is the percentage alone, with no sizes in
    // brackets.
    QTest::newRow("nothing yet") << 100 << 0 << 0 << qint64(100) << "0%";
    QTest::newRow("zero length") << 0 << 0 << 0 << qint64(0) << "0%";
    QTest::newRow("full") << 100 << 100 << 100 << qint64(100) << "100%";
    // 100 / 100000 * 50000 lands just below 50 in extended precision, and the percentage truncates.
    QTest::newRow("unknown total") << 100000 << 50000 << 50000 << qint64(-1) << "49% [ 49 KB / ? ]";
}

void TestLogic::progressText() {
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, done);
    QFETCH(qint64, total);
    QFETCH(QString, expected);
    QCOMPARE(ProgressText(maximum, position, done, total), expected);
}

// Reads one key from an INI-style byte array: section and key names ignore case, values are
// trimmed and lose one pair of matching quotes, and a missing key gives the fallback trimmed.
void TestLogic::profileString_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    const QByteArray basic = "[Language]\r\nLabel1.Caption=Indirizzo:\r\nEmpty=\r\n";
    QTest::newRow("found") << basic << "Label1.Caption"
                           << "Indirizzo:";
    QTest::newRow("key case") << basic << "LABEL1.caption"
                              << "Indirizzo:";
    QTest::newRow("section case") << QByteArray("[LANGUAGE]\nk=v\n") << "k"
                                  << "v";
    QTest::newRow("empty value") << basic << "Empty"
                                 << "";
    QTest::newRow("missing key") << basic << "Other"
                                 << "fallback";
    QTest::newRow("other section") << QByteArray("[Other]\nk=v\n") << "k"
                                   << "fallback";
    QTest::newRow("blanks trimmed") << QByteArray("[Language]\n  k  =  v w  \n") << "k"
                                    << "v w";
    // The quotes are removed only after trimming, so blanks inside them survive.
    QTest::newRow("double quotes") << QByteArray("[Language]\nk=\" v \"\n") << "k"
                                   << " v ";
    QTest::newRow("single quotes") << QByteArray("[Language]\nk='v'\n") << "k"
                                   << "v";
    QTest::newRow("unpaired quote") << QByteArray("[Language]\nk=\"v\n") << "k"
                                    << "\"v";
    QTest::newRow("first key wins") << QByteArray("[Language]\nk=1\nk=2\n") << "k"
                                    << "1";
    QTest::newRow("equals in value") << QByteArray("[Language]\nk=a=b\n") << "k"
                                     << "a=b";
    // A 3000-character value comes back cut to 2047 characters.
    QTest::newRow("cut at 2047") << QByteArray("[Language]\nk=" + QByteArray(3000, 'x') + "\n") << "k"
                                 << QString(2047, u'x');
    // Bytes that are not UTF-8 are read as Windows-1252: FC is "ü", DF is "ß" and 80 is "€".
    QTest::newRow("Windows-1252") << QByteArray("[Language]\nk=Gr\xFC\xDF \x80\n") << "k"
                                  << QString::fromUtf16(u"Grüß €");
    QTest::newRow("UTF-8") << QByteArray("[Language]\nk=Grüß\n") << "k" << QString::fromUtf16(u"Grüß");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[Language]\nk=v\n") << "k"
                                << "v";
    QTest::newRow("text after the header's bracket") << QByteArray("[Language]x\nk=v\n") << "k" << "v";
    // A header missing its closing bracket starts no section, so the k=2 below it is not found,
    // and k=1 belongs to [Other].
    QTest::newRow("header without its bracket") << QByteArray("[Other]\nk=1\n[Language\nk=2\n") << "k"
                                                << "fallback";
    QTest::newRow("empty file") << QByteArray() << "k"
                                << "fallback";
}

void TestLogic::profileString() {
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The fallback has trailing blanks, so every fallback row also shows that it is trimmed.
    QCOMPARE(ProfileString(file, QStringLiteral("Language"), key, QStringLiteral("fallback  ")), expected);
}

// A UTF-16LE file is read only when it starts with the FF FE mark.
void TestLogic::profileStringEncodings() {
    const QString text = QStringLiteral("[Language]\r\nLabel1.Caption=Вставьте адрес:\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QCOMPARE(ProfileString(utf16, QStringLiteral("Language"), QStringLiteral("Label1.Caption"), QString()),
             QStringLiteral("Вставьте адрес:"));
    // Without its mark the same bytes are 8-bit text: the key is not found.
    QCOMPARE(ProfileString(utf16.mid(2), QStringLiteral("Language"), QStringLiteral("Label1.Caption"),
                           QStringLiteral("none")),
             QStringLiteral("none"));
    // A truncated UTF-16 file still reads what is whole.
    QCOMPARE(ProfileString(utf16.left(utf16.size() - 9), QStringLiteral("Language"),
                           QStringLiteral("Label1.Caption"), QString()),
             QStringLiteral("Вставьте адр"));
}

// Entries split on LF, CR LF or a lone CR; a UTF-8 mark or either UTF-16 mark is honoured, and
// other bytes fall back to Windows-1252.
void TestLogic::listFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    const QStringList ab{QStringLiteral("a b"), QStringLiteral("c")};
    QTest::newRow("LF") << QByteArray("a b\nc\n") << ab;
    QTest::newRow("CR LF") << QByteArray("a b\r\nc\r\n") << ab;
    QTest::newRow("CR") << QByteArray("a b\rc") << ab;
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                              "a b\nc")
                                << ab;
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // Each ASCII byte is widened to two bytes, low byte first for LE and high byte first for BE,
    // after the mark.
    for (char c : QByteArray("a b\r\nc")) {
        le.append(c).append('\0');
        be.append('\0').append(c);
    }
    QTest::newRow("UTF-16LE") << le << ab;
    QTest::newRow("UTF-16BE") << be << ab;
    // An empty line in the middle is kept, while the final line break adds no empty entry.
    QTest::newRow("empty lines") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    // The length 7 keeps the NUL in the array; reading stops there, so "c" and "d" are lost.
    QTest::newRow("NUL ends") << QByteArray("a\nb\0c\nd", 7) << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A file that is only a line break yields one empty entry, unlike an empty file, which yields
    // none.
    QTest::newRow("only a break") << QByteArray("\n") << QStringList{""};
    QTest::newRow("duplicates kept") << QByteArray("x\nx") << QStringList{"x", "x"};
    QTest::newRow("Windows-1252") << QByteArray("Vid\xE9o") << QStringList{QString::fromUtf16(u"Vidéo")};
}

void TestLogic::listFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QCOMPARE(ParseListFile(bytes), entries);
}

// Cuts the folder part at either "/" or "\" and then only the last extension; a dot inside a
// folder name is ignored.
void TestLogic::fileBaseName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "English.ini"
                           << "English";
    QTest::newRow("two dots") << "pt.BR.ini"
                              << "pt.BR";
    QTest::newRow("path") << "/opt/x/Langs/Deutsch.ini"
                          << "Deutsch";
    QTest::newRow("backslash path") << "C:\\x\\Italiano.ini"
                                    << "Italiano";
    QTest::newRow("no extension") << "README"
                                  << "README";
    QTest::newRow("hidden") << ".hidden.ini"
                            << ".hidden";
    QTest::newRow("dot in folder only") << "a.b/c"
                                        << "c";
}

void TestLogic::fileBaseName() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(FileBaseName(name), expected);
}

// The table holds 17 presets; lookup by name is case-sensitive.
void TestLogic::presetArguments() {
    QCOMPARE(int(PresetTable().size()), 17);
    const ConversionPreset *mp3 = FindPreset(QStringLiteral("MPEG Audio Layer 3 (MP3)"));
    QVERIFY(mp3);
    QVERIFY(!FindPreset(QStringLiteral("mpeg audio layer 3 (mp3)")));
    // The third argument is the output path without an extension; the preset adds ".mp3".
    const EncoderArguments arguments =
        PresetArguments(*mp3, QStringLiteral("/v/a b.flv"), QStringLiteral("/v/a b"));
    // The text form quotes paths containing blanks, while the list form passes them whole with a
    // "file:" prefix.
    QCOMPARE(arguments.text, QStringLiteral("-i \"/v/a b.flv\" -f mp3 -y \"/v/a b.mp3\""));
    QCOMPARE(arguments.list, (QStringList{"-i", "file:/v/a b.flv", "-f", "mp3", "-y", "file:/v/a b.mp3"}));
    const EncoderArguments custom =
        CustomArguments(QStringLiteral("/v/x.avi"), QStringLiteral("-f mp3 -y \"extracted-audio.mp3\""));
    QCOMPARE(custom.text, QStringLiteral("-i \"/v/x.avi\" -f mp3 -y \"extracted-audio.mp3\""));
    // In a custom preset the user's own output name stays as written, with no "file:" prefix; only
    // the input path gets one.
    QCOMPARE(custom.list, (QStringList{"-i", "file:/v/x.avi", "-f", "mp3", "-y", "extracted-audio.mp3"}));
}

// The rate comes first; the time left is added only when the total is known and not yet passed.
void TestLogic::rateTexts_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("line");
    // 60 MB at 1.4 MB/s leaves about 42.9 seconds, shown as "0:43".
    QTest::newRow("with a length") << 1.4 * 1024 * 1024 << qint64(0) << qint64(60) * 1024 * 1024
                                   << "1.4 MB/s, 0:43 left";
    QTest::newRow("length unknown") << 512.0 << qint64(100) << qint64(-1) << "512 bytes/s";
    // 3723 KB at 1 KB/s takes 3723 seconds, which is 1 hour, 2 minutes and 3 seconds, so hours
    // appear as "1:02:03".
    QTest::newRow("hours left") << 1024.0 << qint64(0) << qint64(3723) * 1024 << "1.0 KB/s, 1:02:03 left";
    // 5000 bytes received against an announced 10 leaves no time to show, so only the rate is
    // printed.
    QTest::newRow("past an announced length") << 2048.0 << qint64(5000) << qint64(10) << "2.0 KB/s";
}

void TestLogic::rateTexts() {
    QFETCH(double, speed);
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, line);
    QCOMPARE(RateLine(TransferRate::withRate(speed), received, total), line);
}

QTEST_GUILESS_MAIN(TestLogic)
#include "test_logic.moc"
