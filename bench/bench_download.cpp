// Downloads a 1 GiB body from the loopback server with DownloadFile (driving the real window's progress
// bar) and with curl from the same server; prints both throughputs, their ratio, and our resident memory
// as the file grows.
#include "TestServer.h"
#include "WindowFixture.h"
#include "net/HttpTransfer.h"
#include "app/ProgressDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

static long residentKiB() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// CPU seconds (user and system) of this process, or of its waited-for children.
static double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

static long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The window's observer, plus a note of resident memory at each quarter of the body.
class MeasuringObserver : public WindowTransferObserver {
public:
    using WindowTransferObserver::WindowTransferObserver;
    void bytesRead(int64_t bytes, uint32_t count, int64_t total) override {
        WindowTransferObserver::bytesRead(bytes, count, total);
        received += bytes;
        if (total > 0 && received >= nextMark * total / 4) {
            samples << QString("%1%: %2 MB").arg(nextMark * 25).arg(residentKiB() / 1024.0, 0, 'f', 1);
            ++nextMark;
        }
    }
    int64_t received = 0;
    int nextMark = 1;
    QStringList samples;
};

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 size = argc > 1 ? QByteArray(argv[1]).toLongLong() : qint64(1) << 30;
    TestServer server;
    server.addGenerated(QString(), "/big", size);
    const QString url = server.url("/big");
    QTemporaryDir folder;
    const QString target = folder.filePath("big.bin");

    WindowFixture window;
    const long before = residentKiB();
    MeasuringObserver observer(*window.form);
    if (qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        window.form->hide();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const DownloadResult result = DownloadFile(url, target, observer);
    const double ours = clock.nsecsElapsed() / 1e9;
    const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (!result.succeeded() || QFileInfo(target).size() != size) {
        std::printf("download failed\n");
        return 1;
    }
    QFile::remove(target);

    clock.restart();
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const int curl = QProcess::execute("curl", {"-s", "-o", target, url});
    const double theirs = clock.nsecsElapsed() / 1e9;
    const double curlCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
    if (curl != 0 || QFileInfo(target).size() != size) {
        std::printf("curl failed\n");
        return 1;
    }

    const double mib = size / 1048576.0;
    std::printf("body: %.0f MiB from the loopback server\n", mib);
    std::printf("DownloadFile: %.2f s, %.1f MiB/s\n", ours, mib / ours);
    std::printf("curl:         %.2f s, %.1f MiB/s\n", theirs, mib / theirs);
    std::printf("ratio (ours / curl throughput): %.2f\n", theirs / ours);
    const double gib = size / 1073741824.0;
    std::printf("CPU per GiB: ours %.2f s, curl %.2f s, ratio %.2f (goal: at most 1.3)\n", ourCpu / gib,
                curlCpu / gib, ourCpu / curlCpu);
    std::printf("resident before: %.1f MB; during: %s; peak: %.1f MB\n", before / 1024.0,
                qPrintable(observer.samples.join(", ")), peakKiB() / 1024.0);
    return 0;
}
