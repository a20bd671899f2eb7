#include "ConvertAfterDownload.h"

#include "ConversionPresets.h"
#include "app/Unit1.h"

#include <QFileInfo>

QString ConversionOutputBase(const QString &inputPath, const QString &outputBase, const QString &extension) {
    const QString output = QFileInfo(outputBase + extension).absoluteFilePath();
    if (output == QFileInfo(inputPath).absoluteFilePath())
        return outputBase + QStringLiteral(" (converted)");
    return outputBase;
}

EncoderOutcome ConvertAfterDownload(TForm1 &form, const QString &listText, const QString &targetPath,
                                    const QString &folderText, const QString &titleName) {
    const ConversionPreset *preset = FindPreset(listText);
    if (!preset) {
        EncoderOutcome nothingToDo;
        nothingToDo.started = true;
        nothingToDo.exitCode = 0;
        return nothingToDo;
    }
    const QString outputBase =
        ConversionOutputBase(targetPath, folderText + titleName, preset->OutputExtension);
    return form.RunEncoder(PresetArguments(*preset, targetPath, outputBase), 1);
}
