// Downloads a 1 GiB body from the loopback server with DownloadFile (driving the real window's progress
// bar) and with curl from the same server; prints both throughputs, their ratio, and our resident memory
// as the file grows.
#include "TestServer.h"
#include "WindowFixture.h"
#include "net/HttpTransfer.h"
#include "app/ProgressDisplay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <cstdio>
#include <sys/resource.h>

// Reads VmRSS from /proc/self/status, which Linux gives in kB: "VmRSS:   123456 kB" trims to
// "123456 kB" and its first token gives 123456. Returns 0 when no such line is read, for example
// when the file cannot be opened.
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
    // The microsecond parts are added before dividing, so 2 s 400000 µs user and 1 s 700000 µs
    // system give 3 + 1.1 = 4.1 s.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Highest resident size this process has reached; on Linux ru_maxrss is in kilobytes, which is why
// it is divided by 1024 for MB.
static long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The window's observer, plus a note of resident memory at each quarter of the body.
class MeasuringObserver : public WindowTransferObserver {
public:
    using WindowTransferObserver::WindowTransferObserver;
    // At most one sample per call: marks sit at quarters of the total, so for 1 GiB the first note
    // is taken once received reaches 268435456 bytes. A single read that crosses two marks records
    // one, and the next call catches up. After the fourth mark the threshold is five quarters of
    // the total, so no more samples follow.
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

// Seconds a command takes, or a negative number when it fails or leaves a file of another size.
static double timeCommand(const QString &program, const QStringList &arguments, const QString &file, qint64 size) {
    // Removing the file first keeps a leftover from an earlier run from passing the size check.
    QFile::remove(file);
    QElapsedTimer clock;
    clock.start();
    // QProcess::execute blocks until the program exits, so the time includes starting the process;
    // any exit code other than 0, including a failure to start, counts as failure.
    const int status = QProcess::execute(program, arguments);
    const double seconds = clock.nsecsElapsed() / 1e9;
    return status == 0 && QFileInfo(file).size() == size ? seconds : -1;
}

// A server that gives each connection 5 MB/s, as many CDNs do: our transfer over 8 connections against
// curl (one connection) and aria2c with 8.
static void throttledComparison(TestServer &server, TForm1 &form, const QString &folder) {
    const qint64 size = 100 * 1000 * 1000;
    const QString url = server.url("/ranged/100000000?rate=5000000");
    const QString target = folder + "/throttled.bin";
    MeasuringObserver observer(form);
    QElapsedTimer clock;
    clock.start();
    const bool ok = DownloadFile(url, target, observer, {8}).succeeded() && QFileInfo(target).size() == size;
    // A time of -1 marks failure, as timeCommand returns, so the ratios below are printed only
    // when both times are positive.
    const double ours = ok ? clock.nsecsElapsed() / 1e9 : -1;
    const double curl = timeCommand("curl", {"-s", "-o", target, url}, target, size);
    // aria2c is optional: when it is not on the path its time stays -1 and only a note is printed.
    const bool haveAria = !QStandardPaths::findExecutable("aria2c").isEmpty();
    const double aria = haveAria ? timeCommand("aria2c", {"-q", "-x8", "-s8", "-k1M", "--allow-overwrite=true",
                                                          "--file-allocation=none", "-d", folder, "-o",
                                                          "throttled.bin", url},
                                               target, size)
                                 : -1;
    QFile::remove(target);
    std::printf("\n100 MB, 5 MB/s per connection:\n");
    std::printf("DownloadFile, 8 connections: %.2f s\n", ours);
    std::printf("curl:                        %.2f s\n", curl);
    if (haveAria)
        std::printf("aria2c -x8 -s8 -k1M:         %.2f s\n", aria);
    else
        std::printf("aria2c: not installed\n");
    if (ours > 0 && curl > 0)
        std::printf("speed against curl: %.2f times (goal: at least 7)\n", curl / ours);
    if (ours > 0 && aria > 0)
        std::printf("speed against aria2c: %.2f (goal: at least 0.95)\n", aria / ours);
}

int main(int argc, char **argv) {
    // Set before QApplication is made, so the window runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Body size in bytes from the first argument, else 1 << 30 = 1073741824; an argument that is
    // not a number gives 0.
    const qint64 size = argc > 1 ? QByteArray(argv[1]).toLongLong() : qint64(1) << 30;
    TestServer server;
    server.addGenerated(QString(), "/big", size);
    const QString url = server.url("/big");
    QTemporaryDir folder;
    const QString target = folder.filePath("big.bin");

    WindowFixture window;
    // Taken after the window is built, so the baseline already includes the window.
    const long before = residentKiB();
    MeasuringObserver observer(*window.form);
    // With BENCH_HIDDEN set to anything the form is hidden, so the same download can be timed
    // without the window on screen.
    if (qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        window.form->hide();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    const DownloadResult result = DownloadFile(url, target, observer);
    const double ours = clock.nsecsElapsed() / 1e9;
    const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
    // The file must have exactly the body's size; otherwise the run ends with 1 before curl is
    // timed.
    if (!result.succeeded() || QFileInfo(target).size() != size) {
        std::printf("download failed\n");
        return 1;
    }
    // Removed so that curl writes a fresh file and both copies never take disk space at once.
    QFile::remove(target);

    clock.restart();
    // RUSAGE_CHILDREN covers only children that have been waited for, which execute does, so the
    // difference is curl's own CPU.
    const double childCpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    const int curl = QProcess::execute("curl", {"-s", "-o", target, url});
    const double theirs = clock.nsecsElapsed() / 1e9;
    const double curlCpu = cpuSeconds(RUSAGE_CHILDREN) - childCpuBefore;
    if (curl != 0 || QFileInfo(target).size() != size) {
        std::printf("curl failed\n");
        return 1;
    }

    // For 1 GiB this is 1024, so a 2 s download prints 512 MiB/s.
    const double mib = size / 1048576.0;
    std::printf("body: %.0f MiB from the loopback server\n", mib);
    std::printf("DownloadFile: %.2f s, %.1f MiB/s\n", ours, mib / ours);
    std::printf("curl:         %.2f s, %.1f MiB/s\n", theirs, mib / theirs);
    // Throughput ratio as time of curl over time of ours: above 1 means ours was faster.
    std::printf("ratio (ours / curl throughput): %.2f\n", theirs / ours);
    const double gib = size / 1073741824.0;
    std::printf("CPU per GiB: ours %.2f s, curl %.2f s, ratio %.2f (goal: at most 1.3)\n", ourCpu / gib,
                curlCpu / gib, ourCpu / curlCpu);
    std::printf("resident before: %.1f MB; during: %s; peak: %.1f MB\n", before / 1024.0,
                qPrintable(observer.samples.join(", ")), peakKiB() / 1024.0);
    // Runs after the main comparison on the same server and window, with an observer of its own.
    throttledComparison(server, *window.form, folder.path());
    return 0;
}
