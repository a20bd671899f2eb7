// Converts the same input with one preset through the encoder runner and with the encoder run directly,
// and prints both times and their ratio.
#include "convert/ConversionPresets.h"
#include "convert/EncoderRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString input = folder.filePath("input.avi");
    QProcess::execute("ffmpeg",
                      {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=20", "-f",
                       "lavfi", "-i", "sine=frequency=440:duration=20", "-c:v", "mpeg4", "-c:a", "libmp3lame",
                       "-shortest", "-y", input});
    const ConversionPreset &preset =
        *FindPreset(argc > 1 ? QString::fromLocal8Bit(argv[1]) : "XVid Video (AVI)");
    const EncoderArguments arguments = PresetArguments(preset, input, folder.filePath("out"));
    const int rounds = 3;
    double runner = 0, direct = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        int chunks = 0;
        const EncoderOutcome outcome =
            RunCaptured(EncoderProgram(), arguments.list, folder.path(), [&](const QString &) { ++chunks; });
        runner += clock.nsecsElapsed() / 1e9;
        if (!outcome.succeeded())
            return std::printf("runner failed: %s\n", qPrintable(outcome.lastLine)), 1;

        clock.restart();
        QProcess plain;
        plain.setProcessChannelMode(QProcess::MergedChannels);
        plain.start(EncoderProgram(), arguments.list);
        plain.waitForFinished(-1);
        direct += clock.nsecsElapsed() / 1e9;
        if (i == 0)
            std::printf("%d chunks of encoder output read per run\n", chunks);
    }
    std::printf("preset: %s\n", qPrintable(preset.DisplayName));
    std::printf("RunCaptured: %.2f s per run; encoder alone: %.2f s per run; ratio %.3f\n", runner / rounds,
                direct / rounds, runner / direct);
    return 0;
}
