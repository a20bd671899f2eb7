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
    const int rounds = 4;
    double runner = 0, direct = 0;
    int chunks = 0;
    auto throughRunner = [&] {
        QElapsedTimer clock;
        clock.start();
        chunks = 0;
        const EncoderOutcome outcome =
            RunCaptured(EncoderProgram(), arguments.list, folder.path(), [&](const QString &) { ++chunks; });
        runner += clock.nsecsElapsed() / 1e9;
        return outcome.succeeded();
    };
    auto alone = [&] {
        QElapsedTimer clock;
        clock.start();
        QProcess plain; // the encoder with its output thrown away, nothing read
        plain.setStandardOutputFile(QProcess::nullDevice());
        plain.setStandardErrorFile(QProcess::nullDevice());
        plain.start(EncoderProgram(), arguments.list);
        plain.waitForFinished(-1);
        direct += clock.nsecsElapsed() / 1e9;
    };
    // The order alternates, so that neither side always finds the input in the cache.
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            if (!throughRunner())
                return std::printf("runner failed\n"), 1;
            alone();
        } else {
            alone();
            if (!throughRunner())
                return std::printf("runner failed\n"), 1;
        }
    }
    std::printf("%d chunks of encoder output read per run\n", chunks);
    std::printf("preset: %s\n", qPrintable(preset.DisplayName));
    std::printf("RunCaptured: %.2f s per run; encoder alone: %.2f s per run; ratio %.3f\n", runner / rounds,
                direct / rounds, runner / direct);
    return 0;
}
