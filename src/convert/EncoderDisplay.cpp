/*
 * Runs the encoder for the form and turns each chunk's size field into a display: mode 1 writes it
 * into the progress bar's text, mode 2 into Label12, and any other mode shows nothing.
 */
#include "app/Unit1.h"

#include <QLabel>
#include <QProgressBar>

EncoderOutcome TForm1::RunEncoder(const EncoderArguments &arguments, int mode) {
    auto showSize = [this, mode](const QString &chunk) {
        const QString size = EncoderSizeValue(chunk);
        if (mode == 1)
            ShowProgressInfo(ProgressBar1, stProgressInfo,
                             QStringLiteral("Converting video... File size is ") + size);
        else if (mode == 2)
            Label12->setText(size);
    };
    return RunCaptured(EncoderProgram(), arguments.list, EncoderFolder(), showSize);
}
