/*
 * Feeds arbitrary text to three name helpers: SafeFileName must keep the length and leave no
 * slash, backslash or NUL, FileBaseName must leave no slash, backslash or colon, and WithScheme is
 * only run so that a crash shows.
 */
#include "FuzzInput.h"
#include "i18n/LanguageFiles.h"
#include "resolve/AddressScheme.h"
#include "resolve/SafeFileName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = fuzzText(data, size);
    const QString safe = SafeFileName(text);
    if (safe.size() != text.size() || safe.contains(u'/') || safe.contains(u'\\') || safe.contains(QChar(0)))
        __builtin_trap();
    const QString base = FileBaseName(text);
    if (base.contains(u'/') || base.contains(u'\\') || base.contains(u':'))
        __builtin_trap();
    WithScheme(text);
    return 0;
}
