// The same file three ways from the loopback server: through the extraction engine's path of the download
// job, through the built-in transfer (the file's address given directly), and with yt-dlp alone. Prints the
// best of three times of each and our peak memory; nothing is asserted.
#include "TestServer.h"
#include "jobs/DownloadJob.h"
#include "engine/ExtractionEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

static long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Nothing shown, nothing stopped.
class QuietObserver : public DownloadObserver {
public:
    bool stopRequested() const override { return false; }
    bool deletePartialFile() const override { return true; }
};

static double timeJob(const QString &address, const QString &folder, QString *saved) {
    QuietObserver quiet;
    QElapsedTimer clock;
    clock.start();
    const DownloadJobResult result = RunDownloadJob({address, folder + "/", QString(), true}, quiet);
    *saved = result.files.isEmpty() ? QString() : result.files.first().path;
    return result.saved() ? clock.nsecsElapsed() / 1e9 : -1;
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const qint64 size = argc > 1 ? QByteArray(argv[1]).toLongLong() : qint64(500) * 1000 * 1000;
    TestServer server;
    server.becomeProxy();
    server.addGenerated("media.bench.test", "/big.mp4", size);
    server.addRoute("page.bench.test", "/watch",
                    "<html><head><title>Bench</title></head><body><video><source src=\"http://media.bench.test/big.mp4\" "
                    "type=\"video/mp4\"></video></body></html>");
    QTemporaryDir folder;
    QString saved;
    const long before = peakKiB();
    auto best = [](double a, double b) { return a < 0 ? b : std::min(a, b); };
    double engine = -1, builtIn = -1, engineAlone = -1;
    // Three rounds, the ways taken in turn, the best time of each kept: the disk and the server vary more
    // between runs than the ways differ.
    for (int round = 0; round < 3; ++round) {
        engine = best(engine, timeJob("http://page.bench.test/watch", folder.path(), &saved));
        QFile::remove(saved);
        builtIn = best(builtIn, timeJob("http://media.bench.test/big.mp4", folder.path(), &saved));
        QFile::remove(saved);
        QElapsedTimer clock;
        clock.start();
        const int alone = QProcess::execute(
            ExtractionEngineProgram(), {"--ignore-config", "--no-playlist", "-q", "-o",
                                        folder.filePath("alone.%(ext)s"), "--", "http://page.bench.test/watch"});
        if (alone == 0)
            engineAlone = best(engineAlone, clock.nsecsElapsed() / 1e9);
        QFile::remove(folder.filePath("alone.mp4"));
    }

    std::printf("file: %.0f MB from the loopback server (a time of -1 means that way failed)\n", size / 1e6);
    std::printf("engine path of the download job: %.2f s\n", engine);
    std::printf("built-in transfer:               %.2f s\n", builtIn);
    std::printf("yt-dlp alone:                    %.2f s\n", engineAlone);
    std::printf("engine path / yt-dlp alone: %.3f (goal: within 10%%)\n", engine / engineAlone);
    std::printf("our peak memory: %.1f MB before, %.1f MB after\n", before / 1024.0, peakKiB() / 1024.0);
    return 0;
}
