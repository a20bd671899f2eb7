/*
 * Parses arbitrary bytes as RTF and, when a document results, extracts its plain text.
 */
#include "FuzzInput.h"
#include "platform/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (const auto text = ReadRtf(fuzzBytes(data, size)))
        text->plainText();
    return 0;
}
