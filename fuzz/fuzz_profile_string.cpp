/*
 * Looks up four keys, the empty one among them, in arbitrary bytes read as a profile under the
 * section Language; any value other than the fallback must stay within 2047 characters.
 */
#include "FuzzInput.h"
#include "i18n/ProfileString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    for (const char *key : {"Label1.Caption", "TabSheet1.Caption", "URL_EMPTY", ""}) {
        const QString value = ProfileString(bytes, QStringLiteral("Language"), QString::fromLatin1(key),
                                            QStringLiteral("fallback"));
        if (value.size() > 2047 && value != QStringLiteral("fallback"))
            __builtin_trap();
    }
    return 0;
}
