#pragma once
#include "EncoderRunner.h"

#include <QString>
#include <functional>

// What a conversion after a download did: nothing (the list's text names no preset), or a run of the
// encoder into `outputPath`.
struct ConversionAfterDownload {
    bool ran = false;
    QString outputPath;
    EncoderOutcome encoder;

    bool succeeded() const { return !ran || encoder.succeeded(); }
};

// When `listText` names a preset, converts `targetPath` into folderText + titleName + the preset's
// extension; each chunk of the encoder's output goes to `onChunk`, and `mustEnd` ends the encoder early.
// An output that would be the downloaded file itself gets " (converted)" before its extension.
ConversionAfterDownload ConvertAfterDownload(const QString &listText, const QString &targetPath,
                                             const QString &folderText, const QString &titleName,
                                             const std::function<void(const QString &chunk)> &onChunk,
                                             const std::function<bool()> &mustEnd);

// The output base for a conversion of `inputPath` to `extension`, moved aside when it would overwrite the
// input.
QString ConversionOutputBase(const QString &inputPath, const QString &outputBase, const QString &extension);
