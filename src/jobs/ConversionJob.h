#pragma once
#include "JobObserver.h"
#include "convert/EncoderRunner.h"

#include <QString>

// What a front end asks of a conversion of a local file.
struct ConversionRequest {
    QString inputPath;       // the file to convert, trimmed
    QString choice;          // a preset name, or the custom entry's name for `customArguments`
    QString customArguments; // the user's own encoder arguments, used with the custom entry
    QString workingFolder;   // where the encoder runs (relative names in custom arguments land there)
};

struct ConversionJobResult {
    enum class Outcome {
        InputMissing, // the input is not a file: nothing ran
        NotChosen,    // the choice names neither a preset nor the custom entry: nothing ran
        Ran,          // the encoder ran (or could not start): see `encoder`
    };
    Outcome outcome = Outcome::InputMissing;
    EncoderOutcome encoder;
    QString outputPath; // for a preset: the file it writes; empty for custom arguments

    bool failed() const { return outcome == Outcome::Ran && !encoder.succeeded(); }
};

// The Converter page's pipeline: presets 1 to 12, then the custom entry, then presets 13 to 17 are tested
// against the choice; the first that matches runs, writing beside the input (input + the preset's extension).
ConversionJobResult RunConversionJob(const ConversionRequest &request, ConversionObserver &observer);
