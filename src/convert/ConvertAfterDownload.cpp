/*
 * Runs a preset conversion after a download, but only when the list's text names a preset, and
 * picks an output base that never names the downloaded file itself; the result records whether the
 * encoder ran, where its output goes and how it ended.
 */
#include "ConvertAfterDownload.h"

#include "ConversionPresets.h"

#include <QFileInfo>

// Absolute paths are compared so that two spellings of one file match; e.g. a download to
// /d/Clip.mp4 with a ".mp4" preset and base /d/Clip gives the base "/d/Clip (converted)", whose
// output is "/d/Clip (converted).mp4".
QString ConversionOutputBase(const QString &inputPath, const QString &outputBase, const QString &extension) {
    const QString output = QFileInfo(outputBase + extension).absoluteFilePath();
    if (output == QFileInfo(inputPath).absoluteFilePath())
        return outputBase + QStringLiteral(" (converted)");
    return outputBase;
}

ConversionAfterDownload ConvertAfterDownload(const QString &listText, const QString &targetPath,
                                             const QString &folderText, const QString &titleName,
                                             const std::function<void(const QString &chunk)> &onChunk,
                                             const std::function<bool()> &mustEnd) {
    ConversionAfterDownload conversion;
    const ConversionPreset *preset = FindPreset(listText);
    // With no preset, ran stays false, so succeeded() answers true although nothing ran.
    if (!preset)
        return conversion;
    const QString outputBase =
        ConversionOutputBase(targetPath, folderText + titleName, preset->OutputExtension);
    conversion.ran = true;
    // The output path is set before the run, so a caller has it even when the encoder fails.
    conversion.outputPath = outputBase + preset->OutputExtension;
    conversion.encoder = RunPresetConversion(*preset, targetPath, outputBase, onChunk, mustEnd);
    return conversion;
}
