#include "FuzzInput.h"
#include "resolve/UrlDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzzText(data, size);
    const QString decoded = UrlDecode(text);
    if (decoded.size() > text.size())
        __builtin_trap(); // one character per escape: never longer than the input
    UnescapeUrlChars(text);
    UnescapeUrlChars(decoded);
    return 0;
}
