#pragma once
#include "EncoderRunner.h"

#include <QString>

class TForm1;

// The Download command's conversion: when `listText` names a preset, converts `targetPath` into
// folderText + titleName + the preset's extension, showing the size over the progress bar. An output that
// would be the downloaded file itself gets " (converted)" before its extension. Nothing runs for any other
// text; the outcome then counts as a success.
EncoderOutcome ConvertAfterDownload(TForm1 &form, const QString &listText, const QString &targetPath,
                                    const QString &folderText, const QString &titleName);

// The output base for a conversion of `inputPath` to `extension`, moved aside when it would overwrite the
// input.
QString ConversionOutputBase(const QString &inputPath, const QString &outputBase, const QString &extension);
