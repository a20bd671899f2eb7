#include "FuzzInput.h"
#include "convert/ListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList entries = ParseListFile(fuzzBytes(data, size));
    for (const QString &entry : entries) {
        if (entry.contains(u'\n') || entry.contains(u'\r') || entry.contains(QChar(0)))
            __builtin_trap(); // an entry never holds a line break or a NUL
    }
    return 0;
}
