/*
 * ORs flags over every UTF-16 unit with no branch or early exit. Masking with 0xF800 matches any
 * unit from 0xD800 to 0xDFFF.
 */
#include "TextScan.h"

TextScan scanText(const QString &text) {
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    unsigned nul = 0;
    unsigned surrogate = 0;
    for (qsizetype i = 0; i < size; ++i) {
        nul |= units[i] == 0;
        surrogate |= (units[i] & 0xF800u) == 0xD800u;
    }
    return {nul != 0, surrogate != 0};
}
