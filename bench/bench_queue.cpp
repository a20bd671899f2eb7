// The queue: three 10 MB files from a server that gives each connection 5 MB/s, with the command line's
// --jobs 3 against --jobs 1; and the window's responsiveness (the lateness of a 10 ms timer on the
// interface thread) while four downloads run in its queue.
#include "TestServer.h"
#include "WindowFixture.h"
#include "jobs/DownloadQueue.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// Runs the built command-line program with its output thrown away and returns wall seconds, or -1
// when it has not finished within 300000 ms or exits with a code other than 0.
static double timeCli(const QStringList &arguments) {
    QElapsedTimer clock;
    clock.start();
    QProcess cli;
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.setStandardErrorFile(QProcess::nullDevice());
    cli.start(builtProgramDir() + "/clipharbor-cli", arguments);
    const bool ok = cli.waitForFinished(300000) && cli.exitCode() == 0;
    return ok ? clock.nsecsElapsed() / 1e9 : -1;
}

static void jobs(TestServer &server) {
    // For each connection count, run 0 uses --jobs 1 and run 1 uses --jobs 3, each in a fresh
    // temporary folder that is removed when the run ends.
    for (const QString &connections : {QString("1"), QString("4")}) {
        double seconds[2];
        for (int run = 0; run < 2; ++run) {
            const QString jobs = run == 0 ? "1" : "3";
            QTemporaryDir folder;
            QStringList arguments{"download", "--to", folder.path(), "--jobs", jobs, "--connections", connections};
            for (int i = 1; i <= 3; ++i)
                arguments << server.url(QString("/ranged/10000000/file%1.mp4?rate=5000000&c=%2&j=%3").arg(i).arg(connections, jobs));
            seconds[run] = timeCli(arguments);
        }
        // With one connection, each 10 MB file takes about 2 s at 5 MB/s, so --jobs 1 needs about
        // 6 s and --jobs 3 about 2 s, a ratio near 0.33.
        std::printf("three 10 MB files, 5 MB/s per connection, %s connection(s) a file: --jobs 1 %.2f s, --jobs 3 %.2f s, "
                    "ratio %.2f (goal: at most 0.4)\n",
                    qPrintable(connections), seconds[0], seconds[1], seconds[1] / seconds[0]);
    }
}

static void responsiveness(TestServer &server) {
    WindowFixture window;
    TForm1 &form = *window.form;
    // Four at once, so all four addresses below run together.
    form.spinSimultaneous->setValue(4);
    QStringList addresses;
    for (int i = 1; i <= 4; ++i)
        addresses << server.url(QString("/ranged/40000000/window%1.mp4?rate=5000000").arg(i));
    form.memoAddresses->setPlainText(addresses.join("\n"));
    QList<double> lateness;
    QElapsedTimer clock;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    // Each tick records how many milliseconds past 10 have gone by since the previous tick: a gap
    // of 13.2 ms records 3.2. The first tick only starts the clock.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (clock.isValid())
            lateness << clock.nsecsElapsed() / 1e6 - 10;
        clock.start();
    });
    timer.start(10);
    QElapsedTimer total;
    total.start();
    form.btnAdd->click();
    // Events are pumped here, waiting at most 50 ms for more, so the timer's ticks are served by
    // the same loop as the queue.
    while (!form.queue().idle())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    timer.stop();
    std::sort(lateness.begin(), lateness.end());
    // Takes the sorted sample at index share × count, capped at the last: with 200 samples p50 is
    // index 100 and p99 index 198.
    auto at = [&](double share) { return lateness.isEmpty() ? 0 : lateness[qMin(lateness.size() - 1, qsizetype(share * lateness.size()))]; };
    std::printf("window, four 40 MB downloads in the queue (%.1f s): 10 ms timer late by p50 %.2f ms, p99 %.2f ms, "
                "max %.2f ms (goal: p99 under 50 ms)\n",
                total.nsecsElapsed() / 1e9, at(0.5), at(0.99), lateness.isEmpty() ? 0 : lateness.last());
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestServer server;
    jobs(server);
    responsiveness(server);
    return 0;
}
