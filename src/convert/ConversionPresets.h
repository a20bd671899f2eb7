#pragma once
#include "EncoderRunner.h"

#include <QString>
#include <functional>
#include <vector>

struct ConversionPreset {
    QString DisplayName;     // shown in the lists, compared exactly; never translated
    QString Options;         // the encoder options between the input and the output file
    QString OutputExtension; // with its leading full stop
};

// The seventeen presets in the order a list's text is tested against them.
const std::vector<ConversionPreset> &PresetTable();

// The preset whose name equals `name` exactly (case-sensitive), or nullptr.
const ConversionPreset *FindPreset(const QString &name);

// -i "input" options "outputBase+extension", and the same as an argument list.
EncoderArguments PresetArguments(const ConversionPreset &preset, const QString &inputPath,
                                 const QString &outputBase);

// Converts `inputPath` with `preset` into outputBase + the preset's extension. The encoder writes to
// "<outputBase>.part<extension>" beside it (the extension stays last, as the encoder picks the format from
// it), which takes the final name only when the encoder succeeded; otherwise it is removed, so a failed or
// ended conversion never leaves a half-written file under the final name, nor touches an earlier one.
EncoderOutcome RunPresetConversion(const ConversionPreset &preset, const QString &inputPath,
                                   const QString &outputBase,
                                   const std::function<void(const QString &chunk)> &onChunk,
                                   const std::function<bool()> &mustEnd);

// -i "input" followed by the user's own arguments, split as a command line would be (quotes group,
// nothing is interpreted by a shell).
EncoderArguments CustomArguments(const QString &inputPath, const QString &customText);

// The argument a path becomes: absolute, and marked as a plain file so the encoder reads no option,
// protocol or device in its name.
QString EncoderPathArgument(const QString &path);
