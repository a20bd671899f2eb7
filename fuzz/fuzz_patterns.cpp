#include "FuzzInput.h"
#include "convert/EncoderRunner.h"
#include "resolve/RegexMatch.h"

// The first line is a pattern of the fuzzer's own, the rest the text; the program's own patterns run on
// the text as well.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString input = fuzzText(data, size);
    const qsizetype cut = input.indexOf(u'\n');
    const QString pattern = cut < 0 ? input : input.left(cut);
    const QString text = cut < 0 ? QString() : input.mid(cut + 1);
    const int group = size > 0 ? data[0] % 17 - 1 : 0;
    RegexFind(text, pattern);
    RegexMatch(text, pattern, group);
    RegexFind(text, QStringLiteral("^https?\\:\\/\\/"));
    RegexMatch(text, QStringLiteral("\\<meta\\sname\\=\\\"title\\\"\\scontent\\=\\\"(.+?)\\\"\\>"), 1);
    EncoderSizeValue(text);
    return 0;
}
