// clipharbor-cli as a script runs it: no display, its own settings store, the loopback server as the
// sites' proxy, Debian's encoder.
#include "FileChecks.h"
#include "SiteRoutes.h"
#include "TestEnvironment.h"

#include <QtTest>
#include <csignal>

namespace {

QString youTubePage(quint16 port, const QByteArray &mediaPath, const QByteArray &title) {
    return "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QString::number(port) + mediaPath +
           "\\u0026quality=hd <meta name=\"title\" content=\"" + title + "\">";
}

} // namespace

// One server serves the whole class: initTestCase creates it and makes it the proxy, and
// cleanupTestCase deletes it. The temporary folders live as long as the test object.
class TestCli : public QObject {
    Q_OBJECT
    TestServer *server = nullptr;
    QTemporaryDir config;    // the settings store the command line reads
    QTemporaryDir downloads; // --to
    // work is the command's working directory and also holds the clips made with ffmpeg.
    QTemporaryDir work;

    // A status of -1 marks a run that timed out or did not exit normally; out and err stay empty
    // then.
    struct Run {
        int status = -1;
        QString out;
        QString err;
    };

    // systemEnvironment reads the current process environment, so the proxy set by becomeProxy
    // reaches every command started here.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM"); // it needs no display at all
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.insert("XDG_CONFIG_HOME", config.path());
        return env;
    }

    void start(QProcess &cli, const QStringList &arguments) const {
        cli.setProcessEnvironment(environment());
        cli.setWorkingDirectory(work.path());
        cli.start(builtProgramDir() + "/clipharbor-cli", arguments);
    }

    // Each run may take up to two minutes before it counts as failed.
    Run run(const QStringList &arguments) const {
        QProcess cli;
        start(cli, arguments);
        Run result;
        if (!cli.waitForFinished(120000) || cli.exitStatus() != QProcess::NormalExit)
            return result;
        result.status = cli.exitCode();
        result.out = QString::fromLocal8Bit(cli.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(cli.readAllStandardError());
        return result;
    }

    // The whole settings file is rewritten with a [General] section, so storeSettings("") clears
    // every stored option.
    void storeSettings(const QByteArray &lines) const {
        QDir(config.path()).mkpath("Plexwing");
        QFile file(config.filePath("Plexwing/Clipharbor.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + lines);
    }

    QString saved(const QString &name) const { return downloads.filePath(name); }

private slots:
    // Apart from the site routes, the gone page leads to a 403 answer and the slow page to a slow
    // route, both addressed on the loopback server.
    void initTestCase() {
        server = new TestServer;
        server->becomeProxy();
        addSiteRoutes(*server);
        server->addRoute("www.youtube.com", "/watch?v=gone",
                         youTubePage(server->port(), "%2Fstatus%2F403", "Gone").toUtf8());
        server->addRoute("www.youtube.com", "/watch?v=slow",
                         youTubePage(server->port(), "%2Fslow%2F20000%3Fdelay%3D0.001", "Slow").toUtf8());
        // ffmpeg makes a one-second 440 Hz tone as AVI; it backs the media routes and
        // convertLocalFiles.
        const QString clip = work.filePath("tone.avi");
        QProcess encoder;
        encoder.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-y", clip});
        QVERIFY(encoder.waitForFinished(60000) && encoder.exitCode() == 0);
        server->addRoute("media.test", "/tone.avi", readFile(clip));
        // A page none of the resolvers knows, for the extraction engine.
        server->addRoute("media.test", "/tone.mp4", readFile(clip), 200, {{"Content-Type", "video/mp4"}});
        server->addRoute("clips.example.test", "/tone",
                         "<html><head><title>Engine tone</title></head><body><video><source "
                         "src=\"http://media.test/tone.mp4\" type=\"video/mp4\"></video></body></html>");
        server->addRoute("www.youtube.com", "/watch?v=tone",
                         "x: \"url=http%3A%2F%2Fmedia.test%2Ftone.avi\\u0026quality=hd <meta name=\"title\" "
                         "content=\"Tone\">");
        // Every test starts from empty settings.
        storeSettings("");
    }
    void cleanupTestCase() { delete server; }

    // The rows come from siteRows: an address, the expected file name and the byte size.
    void sixSites_data() { siteRows(); }
    void sixSites() {
        QFETCH(QString, address);
        QFETCH(QString, fileName);
        QFETCH(int, size);
        QFile::remove(saved(fileName));
        const Run result = run({"download", "--to", downloads.path(), address});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, saved(fileName) + "\n");
        // The saved file must equal the server's pattern bytes of that size.
        QCOMPARE(readFile(saved(fileName)), TestServer::patternBytes(size));
    }

    void pageReadByTheEngine() {
        const Run result = run({"download", "--to", downloads.path(), "http://clips.example.test/tone"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, saved("Engine tone.mp4") + "\n");
        QVERIFY(probeReads(saved("Engine tone.mp4")));
    }

    // Without --to, the command uses the stored VideosPath.
    void storedFolderWithoutTo() {
        QTemporaryDir stored;
        storeSettings("VideosPath=" + stored.path().toUtf8() + "/\n");
        const Run result = run({"download", "http://www.dailymotion.com/video/xsurf"});
        // The settings are reset before the checks, because a failed QCOMPARE returns at once and
        // would leave the folder stored for later tests.
        storeSettings("");
        QCOMPARE(result.status, 0);
        QVERIFY(QFile::exists(stored.filePath("Daily surf session.mp4")));
    }

    // The first address fails with 403 and the second still downloads; status 1 reports the
    // failure, while standard output lists only the saved file.
    void queueGoesOnPastAFailure() {
        const Run result =
            run({"download", "--to", downloads.path(), "http://www.youtube.com/watch?v=gone", "vimeo.com/24681357"});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, saved("Vimeo timelapse.mp4") + "\n");
        QVERIFY2(result.err.contains("The server answered with HTTP status 403. No file was saved."),
                 qPrintable(result.err));
        QVERIFY(!QFile::exists(saved("Gone.flv")));
    }

    // Standard output lists the downloaded file and then the converted one, one per line.
    void convertAfterDownload() {
        const Run result = run({"download", "--to", downloads.path(), "--convert", "MPEG Audio Layer 3 (MP3)",
                                "www.youtube.com/watch?v=tone"});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, saved("Tone.flv") + "\n" + saved("Tone.mp3") + "\n");
        QVERIFY(probeReads(saved("Tone.mp3")));
    }

    // The downloaded file's path comes out before its conversion starts; Ctrl-C then stops the conversion,
    // keeps the download and leaves no partial output.
    void interruptDuringConversion() {
        // A two-minute clip makes the conversion last long enough to be interrupted.
        const QString clip = work.filePath("long.avi");
        QProcess encoder;
        encoder.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=120",
                                 "-c:v", "mpeg4", "-y", clip});
        QVERIFY(encoder.waitForFinished(120000) && encoder.exitCode() == 0);
        server->addRoute("media.test", "/long.avi", readFile(clip));
        server->addRoute("www.youtube.com", "/watch?v=long",
                         "x: \"url=http%3A%2F%2Fmedia.test%2Flong.avi\\u0026quality=hd <meta name=\"title\" "
                         "content=\"Long\">");
        QProcess cli;
        start(cli, {"download", "--to", downloads.path(), "--convert", "DVD Video MPEG (PAL)",
                    "www.youtube.com/watch?v=long"});
        // The first output is the downloaded path; bytesAvailable covers output that was already
        // buffered when the wait ended.
        QVERIFY(cli.waitForReadyRead(60000) || cli.bytesAvailable() > 0);
        QCOMPARE(cli.readAllStandardOutput(), (saved("Long.flv") + "\n").toUtf8());
        ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(cli.readAllStandardError().contains("The conversion was stopped."));
        QCOMPARE(cli.readAllStandardOutput(), QByteArray());
        // The interrupted conversion keeps the download complete, byte for byte as large as the
        // source clip.
        QCOMPARE(QFileInfo(saved("Long.flv")).size(), QFileInfo(clip).size());
        QVERIFY(!QFile::exists(saved("Long.mpeg")));
    }

    // The WAV output is named after the input plus ".wav". The missing second file is reported and
    // makes the status 1, while the first is still converted.
    void convertLocalFiles() {
        const QString clip = work.filePath("tone.avi");
        Run result = run({"convert", "--preset", "Waveform Audio File (WAV)", clip, work.filePath("missing.avi")});
        QCOMPARE(result.status, 1);
        QCOMPARE(result.out, clip + ".wav\n");
        QVERIFY(probeReads(clip + ".wav"));
        QVERIFY(result.err.contains("missing.avi: Video file not found."));

        // --args passes raw encoder arguments; the relative output name is resolved in work, the
        // working directory.
        result = run({"convert", "--args", "-f mp3 -y custom.mp3", clip});
        QCOMPARE(result.status, 0);
        QVERIFY(probeReads(work.filePath("custom.mp3"))); // relative names land where the command runs
    }

    void presetsInListOrder() {
        const Run result = run({"presets"});
        QCOMPARE(result.status, 0);
        const QStringList names = result.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(names.size(), 17);
        QCOMPARE(names.first(), "Cell Phone (H.263 3GP) (176x144)");
        QCOMPARE(names.last(), "XVid Video (AVI)");
    }

    // Every row is a usage error: a missing or unknown command, a bad option value, a preset that
    // differs only in case, both preset kinds at once, 0 or 17 connections, an engine given an
    // address, or an empty folder.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{"fetch", "x"};
        QTest::newRow("no address") << QStringList{"download"};
        QTest::newRow("unknown preset") << QStringList{"download", "--convert", "mp3", "x"};
        QTest::newRow("preset in lower case") << QStringList{"convert", "--preset", "mpeg audio layer 3 (mp3)", "f"};
        QTest::newRow("both preset and args") << QStringList{"convert", "--preset", "XVid Video (AVI)", "--args", "-y", "f"};
        QTest::newRow("unknown option") << QStringList{"download", "--fast", "x"};
        QTest::newRow("unknown quality") << QStringList{"download", "--quality", "4k", "x"};
        QTest::newRow("no connections") << QStringList{"download", "--connections", "0", "x"};
        QTest::newRow("too many connections") << QStringList{"download", "--connections", "17", "x"};
        QTest::newRow("engine takes no address") << QStringList{"engine", "x"};
        QTest::newRow("an empty folder") << QStringList{"download", "--to", "", "x"};
    }
    // Usage errors exit with 2 and print usage text on standard error only.
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const Run result = run(arguments);
        QCOMPARE(result.status, 2);
        QVERIFY(result.err.contains("Usage:"));
        QCOMPARE(result.out, QString());
    }

    // Each command has its own help, with an example and the exit statuses; an unknown one is a usage error.
    void helpPerCommand() {
        // The general help lists each command indented by two spaces.
        const Run general = run({"--help"});
        QCOMPARE(general.status, 0);
        for (const char *command : {"download", "convert", "presets", "engine"}) {
            QVERIFY(general.out.contains(QString("  ") + command + " "));
            // Both "command --help" and "help command" must give that command's usage, an example
            // and the exit statuses.
            for (const QStringList &asked : {QStringList{command, "--help"}, QStringList{"help", command}}) {
                const Run help = run(asked);
                QCOMPARE(help.status, 0);
                QVERIFY2(help.out.startsWith(QString("Usage: clipharbor-cli ") + command), qPrintable(help.out));
                QVERIFY(help.out.contains("Example:\n  clipharbor-cli " + QString(command)));
                QVERIFY(help.out.contains("Exit status:"));
            }
        }
        // The short -h form must list every download option.
        const QString download = run({"download", "-h"}).out;
        for (const char *option : {"--to", "--convert", "--quality", "--connections", "--jobs", "--batch-file"})
            QVERIFY2(download.contains(option), option);
        // Help for an unknown command is itself a usage error.
        QCOMPARE(run({"help", "fetch"}).status, 2);
    }

    // SIGTERM is tested with deletion on, to show that it follows the same setting as Ctrl-C.
    void interruptStopsLikeStop_data() {
        QTest::addColumn<bool>("deleteStopped");
        QTest::addColumn<int>("signal");
        QTest::newRow("partial file kept") << false << SIGINT;
        QTest::newRow("partial file deleted") << true << SIGINT;
        QTest::newRow("SIGTERM, as Ctrl-C") << true << SIGTERM;
    }
    void interruptStopsLikeStop() {
        QFETCH(bool, deleteStopped);
        QFETCH(int, signal);
        // DelFileStopped decides whether the partial file stays after an interruption.
        storeSettings(deleteStopped ? "DelFileStopped=1\n" : "DelFileStopped=0\n");
        // Leftovers from earlier rows are removed so the existence check reflects this row alone.
        QFile::remove(saved("Slow.flv.part"));
        QFile::remove(saved("Slow.flv.part.state"));
        QProcess cli;
        // One at a time: the second address waits behind the first, and Ctrl-C ends the queue there.
        start(cli, {"download", "--jobs", "1", "--to", downloads.path(), "www.youtube.com/watch?v=slow",
                    "vimeo.com/24681357"});
        // Progress goes to standard error, so the first bytes there show that the transfer has
        // started.
        cli.setReadChannel(QProcess::StandardError);
        QVERIFY(cli.waitForReadyRead(20000)); // the first progress line: the bytes are coming
        ::kill(static_cast<pid_t>(cli.processId()), signal);
        QVERIFY(cli.waitForFinished(20000));
        // The settings are reset before the checks, so a failed check cannot leave the option
        // stored.
        storeSettings("");
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(cli.readAllStandardError().contains("The download was stopped."));
        // An empty standard output shows that the second address never started after the signal.
        QCOMPARE(cli.readAllStandardOutput(), QByteArray()); // nothing saved, and the queue ended there
        QCOMPARE(QFile::exists(saved("Slow.flv.part")), !deleteStopped);
        QVERIFY(!QFile::exists(saved("Slow.flv")));
    }

    // Addresses from a list file and from standard input, mixed with arguments, several at once.
    void addressLists() {
        // Each address names a 200,000-byte ranged route with its own file name, list1.mp4 to
        // list4.mp4.
        auto address = [this](int n) { return server->url(QString("/ranged/200000/list%1.mp4?rate=400000").arg(n)); };
        const QString list = work.filePath("addresses.txt");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The list mixes comment lines, a blank line and padded spaces, which must be skipped or
        // trimmed.
        file.write(("# my videos\n\n" + address(1) + "\n   " + address(2) + "  \n# done\n").toUtf8());
        file.close();
        const Run result = run({"download", "--to", downloads.path(), "--jobs", "3", "-a", list, address(3)});
        QCOMPARE(result.status, 0);
        // The output is sorted because three parallel jobs can finish in any order.
        QStringList printed = result.out.split('\n', Qt::SkipEmptyParts);
        printed.sort();
        QCOMPARE(printed, (QStringList{saved("list1.mp4"), saved("list2.mp4"), saved("list3.mp4")}));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(readFile(saved(QString("list%1.mp4").arg(n))) == TestServer::patternBytes(200000));

        QProcess cli;
        // "-" reads the list from standard input; closing the write channel ends it.
        start(cli, {"download", "--to", downloads.path(), "--batch-file", "-"});
        cli.write(("# from a pipe\n" + address(4) + "\n").toUtf8());
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(cli.readAllStandardOutput()), saved("list4.mp4") + "\n");

        // A missing list file and zero jobs are both usage errors, with status 2.
        QCOMPARE(run({"download", "--to", downloads.path(), "-a", work.filePath("no-such-list.txt")}).status, 2);
        QCOMPARE(run({"download", "--jobs", "0", "x"}).status, 2);
    }

    // A stored folder without its final separator still gets the file inside it; what is not a web
    // address is said to be so, and nothing is asked of the network.
    void foldersAndAddresses() {
        QTemporaryDir stored;
        // The stored folder has no trailing separator.
        storeSettings("VideosPath=" + stored.filePath("vp1").toUtf8() + "\n");
        const Run saved = run({"download", "http://www.dailymotion.com/video/xsurf"});
        QCOMPARE(saved.status, 0);
        QVERIFY(QFile::exists(stored.filePath("vp1/Daily surf session.mp4")));
        // The file must land inside vp1, not beside it with the name glued on.
        QVERIFY(!QFile::exists(stored.filePath("vp1Daily surf session.mp4")));
        storeSettings("");
        // The file address, the ftp address and the bare path are each refused as not http or
        // https, three times in all; "hello world" is the one address called not a web address.
        const Run refused = run({"download", "--to", downloads.path(), "file:///etc/passwd", "ftp://files.example/a.mp4",
                                 "/home/me/clip.mp4", "hello world"});
        QCOMPARE(refused.status, 1);
        QCOMPARE(refused.out, QString());
        QCOMPARE(refused.err.count("Only http and https addresses can be downloaded."), 3);
        QCOMPARE(refused.err.count("This is not a web address."), 1);

        // A folder inside a file cannot be made: the message names it and the system's reason.
        const QString inFile = stored.filePath("plain-file/videos");
        QFile file(stored.filePath("plain-file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const Run noFolder = run({"download", "--to", inFile, "http://www.dailymotion.com/video/xsurf"});
        QCOMPARE(noFolder.status, 1);
        QVERIFY2(noFolder.err.contains("The folder " + inFile + " could not be created: Not a directory."),
                 qPrintable(noFolder.err));
    }

    // Two downloads of the same target at once: the second ends at once and touches nothing; the first
    // finishes whole.
    void sameTargetTwiceAtOnce() {
        // The first download uses a single connection on a 3,000,000-byte ranged route.
        const QString address = server->url("/ranged/3000000/twice.mp4?rate=1000000");
        QProcess first;
        start(first, {"download", "--to", downloads.path(), "--connections", "1", address});
        // The second run starts only once the first has created its .part file, so it meets a
        // download in progress.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved("twice.mp4.part")), 20000);
        const Run second = run({"download", "--to", downloads.path(), address});
        QCOMPARE(second.status, 1);
        QVERIFY2(second.err.contains("already being downloaded"), qPrintable(second.err));
        QCOMPARE(second.out, QString());
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(readFile(saved("twice.mp4")) == TestServer::patternBytes(3000000));
        // No lock file may remain once the first download has finished.
        QVERIFY(!QFile::exists(saved("twice.mp4.part.lock")));
    }

    // Two addresses that want the same name at the same moment: neither is refused, the second gets the next
    // free name, and each file is whole.
    void sameNameFromTwoAddressesAtOnce() {
        // The two addresses differ only in their query, so both want the name same.mp4.
        const QString first = server->url("/ranged/3000000/same.mp4?rate=1000000");
        const QString second = server->url("/ranged/3000000/same.mp4?rate=1000000&from=elsewhere");
        const Run both = run({"download", "--to", downloads.path(), "--jobs", "2", "--connections", "1", first, second});
        QCOMPARE(both.status, 0);
        QStringList paths = both.out.split('\n', Qt::SkipEmptyParts);
        paths.sort();
        // The second one to claim the name gets " (2)" before the extension.
        QCOMPARE(paths, (QStringList{saved("same (2).mp4"), saved("same.mp4")}));
        for (const QString &path : paths)
            QVERIFY(readFile(path) == TestServer::patternBytes(3000000));
        // No lock file may remain, hidden ones included.
        QCOMPARE(QDir(downloads.path()).entryList({"*.lock"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Several connections, shown in the progress; Ctrl-C keeps the partial file, and the same command
    // continues it with a byte range.
    void connectionsShownAndResumed() {
        // DelFileStopped=0 keeps the partial file and its state after the interrupt.
        storeSettings("DelFileStopped=0\n");
        const QString media = "/ranged/8000000/clip.mp4?rate=1000000&n=cli";
        QProcess cli;
        start(cli, {"download", "--to", downloads.path(), "--connections", "4", server->url(media)});
        cli.setReadChannel(QProcess::StandardError);
        QByteArray progress;
        // Standard error is read until the progress mentions four connections, or until twenty
        // seconds pass without output.
        while (!progress.contains("4 connections") && cli.waitForReadyRead(20000))
            progress += cli.readAll();
        QVERIFY2(progress.contains("4 connections"), progress.constData());
        ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 1);
        QVERIFY(QFile::exists(saved("clip.mp4.part")) && QFile::exists(saved("clip.mp4.part.state")));
        // The ranges asked so far are counted, so that only those from the resumed run are checked
        // later.
        const int asked = server->rangesAsked(media).size();
        const Run again = run({"download", "--to", downloads.path(), server->url(media)});
        storeSettings("");
        QCOMPARE(again.status, 0);
        QCOMPARE(again.out, saved("clip.mp4") + "\n");
        QVERIFY(readFile(saved("clip.mp4")) == TestServer::patternBytes(8000000));
        bool continued = false;
        // A continuation is a range request that does not start at byte 0, e.g. bytes=4000000-.
        for (const QString &range : server->rangesAsked(media).mid(asked))
            continued = continued || (range.startsWith("bytes=") && !range.startsWith("bytes=0-"));
        QVERIFY(continued);
        // The state file is removed once the download is complete.
        QVERIFY(!QFile::exists(saved("clip.mp4.part.state")));
    }
};

// QTEST_GUILESS_MAIN uses QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
