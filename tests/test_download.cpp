// The Download command through the real window: control states, messages, the six sites end to end
// (the loopback server stands in for the sites as their HTTP proxy), stops, errors and closing.
#include "FileChecks.h"
#include "SiteRoutes.h"
#include "WindowFixture.h"
#include "app/ProgressDisplay.h"
#include "app/QueueModel.h"
#include "jobs/DownloadQueue.h"
#include "net/HttpTransfer.h"
#include "resolve/SafeFileName.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QtTest>

namespace {

// Exercises the Download command of the main window through WindowFixture, with a TestServer made
// the HTTP proxy so that every site host in an address is answered by routes registered on it.
// initTestCase builds all shared routes once: the site routes, an ffmpeg-made clip, HTML pages for
// the extraction engine, and YouTube-style pages whose percent-encoded media address points back
// at the server's own loopback port. Each test then builds a fresh window, calls download, which
// returns only once the command has ended, and checks the recorded messages, error boxes, opened
// URLs, control states and the download folder. Timers fired inside that call press Stop, Escape,
// Close or other controls while a transfer runs. main re-runs this executable with a flag, so the
// parent can watch a child whose Exit ends the whole process.
QString hostileTitle() {
    return "../../etc/x; rm -rf ~ $(id) `echo hi` | \"q\" %s";
}

// The most memory this process has held so far (kB).
qint64 peakMemoryKiB() {
    // Reads VmHWM from the Linux status file, e.g. "VmHWM:\t  123456 kB": mid(6) and trimmed give
    // "123456 kB", the first word gives 123456.
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    // Without a VmHWM line, or with an unreadable file, the result is 0.
    return 0;
}

} // namespace

// Holds one proxy server and one temporary folder for the whole run, so every routed page and the
// generated clip are shared by all test functions.
class TestDownload : public QObject {
    Q_OBJECT
    TestServer *server = nullptr;
    // Holds the generated clip, the bin folder with the yt-dlp script and the marker file; it is
    // removed when the test object goes.
    QTemporaryDir work;

    // The file that the bin/yt-dlp script creates when run; init fails if it exists.
    QString engineMark() const { return work.filePath("engine-started"); }

    // A failed QVERIFY here only returns from this helper, but it marks initTestCase failed, and
    // QtTest then runs no test functions.
    void addEnginePages() {
        const QString clip = work.filePath("clip.mp4");
        QProcess encoder;
        // Encodes a two-second 160x120 test picture with a sine tone into H.264/AAC; -y overwrites
        // an old clip, and ffmpeg must be on PATH.
        encoder.start("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=2", "-f",
                                 "lavfi", "-i", "sine=duration=2", "-c:v", "libx264", "-c:a", "aac", "-shortest",
                                 "-y", clip});
        // Waits up to 60 s; a timeout and a non-zero exit code both fail the setup.
        QVERIFY(encoder.waitForFinished(60000) && encoder.exitCode() == 0);
        const QMap<QString, QString> mp4{{"Content-Type", "video/mp4"}};
        // The same clip is served at two hosts: through a page that names it and as a plain media
        // address.
        server->addRoute("media.example.test", "/clip.mp4", readFile(clip), 200, mp4);
        server->addRoute("clips.example.test", "/files/direct.mp4", readFile(clip), 200, mp4);
        // 1 << 30 bytes is 1,073,741,824 (1 GiB), downloaded by directMediaKeepsMemoryFlat to
        // check that memory stays flat.
        server->addGenerated("clips.example.test", "/files/big.mp4", qint64(1) << 30);
        // Only the title is HTML-escaped; the source address goes into the attribute as given.
        auto page = [](const QString &title, const QString &source) {
            return ("<html><head><title>" + title.toHtmlEscaped() + "</title></head><body><video controls><source src=\"" +
                    source + "\" type=\"video/mp4\"></video></body></html>").toUtf8();
        };
        // A page whose only video is an HTML5 source element; the engine rows expect the file
        // "Source clip.mp4".
        server->addRoute("clips.example.test", "/source", page("Source clip", "http://media.example.test/clip.mp4"));
        // A page that names its video only through Open Graph meta tags.
        server->addRoute("clips.example.test", "/og",
                         "<html><head><meta property=\"og:title\" content=\"Graph clip\">"
                         "<meta property=\"og:video\" content=\"http://media.example.test/clip.mp4\">"
                         "<meta property=\"og:video:type\" content=\"video/mp4\"></head><body>x</body></html>");
        // A page with a title but no video, for the "No video was found" row.
        server->addRoute("clips.example.test", "/nothing", "<html><head><title>Words</title></head><body>x</body></html>");
        // No route is added here for gone.mp4; the engine row for this page expects a message
        // starting "The download failed: ".
        server->addRoute("clips.example.test", "/broken", page("Broken", "http://media.example.test/gone.mp4"));
        // The title holds path climbing, shell substitution, a pipe, quotes and a format sign; the
        // expected file name is whatever SafeFileName makes of it, plus ".mp4".
        server->addRoute("clips.example.test", "/hostile", page(hostileTitle(), "http://media.example.test/clip.mp4"));
        // A 300-character title; the engine row expects it cut to 227 characters before ".mp4".
        server->addRoute("clips.example.test", "/long", page(QString(300, 'x'), "http://media.example.test/clip.mp4"));
        // Points at a paced body of 5,000,000 bytes, long enough for stopEndsTheEngine to stop it
        // while bytes still flow.
        server->addRoute("clips.example.test", "/slow",
                         page("Slow clip", server->url("/paced/5000000?piece=1448&delay=0.01")));
        // A stand-in engine first on PATH while the six sites run: it only leaves its mark.
        QDir(work.path()).mkdir("bin");
        // The script goes first on PATH only in sitesEndToEnd, where it records any start of the
        // engine by creating engineMark and failing with exit code 1.
        QFile standIn(work.filePath("bin/yt-dlp"));
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.write("#!/bin/sh\ntouch '" + engineMark().toUtf8() + "'\nexit 1\n");
        standIn.close();
        // Owner-only read, write and execute, so the shell can run it through the PATH lookup.
        standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    // Every host below resolves through this one loopback server once it becomes the proxy.
    void initTestCase() {
        server = new TestServer;
        server->becomeProxy();
        // Both settings are set once here, so they hold for every test in this process.
        setInactivityTimeout(2000);
        setRetryDelayBaseForTesting(20);
        addSiteRoutes(*server);
        addEnginePages();
        // Failures.
        server->addRoute(
            "www.youtube.com", "/watch?v=gone",
            "x: \"url=http%3A%2F%2Fmedia.test%2Fstatus%2F403\\u0026quality=hd <meta name=\"title\" "
            "content=\"Gone\">");
        // The body "forbidden" must never reach the download folder.
        server->addRoute("media.test", "/status/403", "forbidden", 403);
        server->addRoute(
            "www.youtube.com", "/watch?v=slow",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fslow%2F5000%3Fdelay%3D0.01\\u0026quality=hd <meta name=\"title\" content=\"Slow\">");
        // A shorter, quicker body of 3000 bytes that still runs long enough for
        // otherCommandsWaitForADownload to inspect the controls at 300 ms.
        server->addRoute(
            "www.youtube.com", "/watch?v=paced",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fslow%2F3000%3Fdelay%3D0.0003\\u0026quality=hd <meta name=\"title\" content=\"Paced\">");
        // Used by earlyEndIsNoSuccess, which expects the transfer to end before the whole file
        // arrives and the .part file to stay.
        server->addRoute(
            "www.youtube.com", "/watch?v=short",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fshort%2F3000%3Fannounce%3D9000\\u0026quality=hd <meta name=\"title\" content=\"Short\">");
        // The title "a/b:c?" becomes the file name "a_b_c_.flv": '/', ':' and '?' each turn into
        // '_'.
        server->addRoute("www.youtube.com", "/watch?v=exact",
                         "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                             "%2Fbytes%2F8000\\u0026quality=hd <meta name=\"title\" content=\"a/b:c?\">");
        // An empty page, which the command reports as "Failed to connect.".
        server->addRoute("www.youtube.com", "/watch?v=empty", "");
    }
    // Runs once after the last test; the temporary folder goes with the test object.
    void cleanupTestCase() { delete server; }
    void init() {
        // The built-in sites never start the engine: a stand-in first on PATH would leave its mark.
        QVERIFY(!QFile::exists(engineMark()));
    }

    // Before any download the label keeps its object name as text, sits inside the progress bar's
    // rectangle as its child, and is hidden.
    void progressTextStartsOverTheBar() {
        WindowFixture window;
        QLabel *info = window.form->stProgressInfo;
        QCOMPARE(info->parentWidget(), window.form->ProgressBar1);
        QVERIFY(window.form->ProgressBar1->rect().contains(info->geometry()));
        QCOMPARE(info->text(), QString("stProgressInfo"));
        QVERIFY(!info->isVisible());
    }

    // An address of only spaces and a tab counts as empty: one warning, and the controls come back
    // as before.
    void blankAddressWarns() {
        WindowFixture window;
        window.download("   \t ");
        QCOMPARE(window.ui.messageTexts(), QStringList{"URL field is empty."});
        QCOMPARE(window.ui.messages.first().kind, MessageKind::Warning);
        QVERIFY(window.controlsRestored());
    }

    // siteRows supplies the address, fileName and size columns read below.
    void sitesEndToEnd_data() { siteRows(); }
    // Each site must finish without starting the engine, leave exactly one complete file with the
    // server's pattern bytes, and open the folder named in Edit2.
    void sitesEndToEnd() {
        QFETCH(QString, address);
        QFETCH(QString, fileName);
        QFETCH(int, size);
        WindowFixture window;
        window.form->CheckBox1->setChecked(true);
        const QByteArray path = qgetenv("PATH");
        // The bin folder goes first on PATH only for this call and is restored right after,
        // because download returns only when the command has ended.
        qputenv("PATH", QFile::encodeName(work.filePath("bin")) + ":" + path);
        window.download(address);
        qputenv("PATH", path);
        QVERIFY(!QFile::exists(engineMark()));
        QCOMPARE(window.ui.errors, QStringList());
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        QCOMPARE(readFile(window.downloadPath(fileName)), TestServer::patternBytes(size));
        // The named file is the only file left, so no .part or temporary file remains.
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files), QStringList{fileName});
        QCOMPARE(window.ui.openedUrls, QList<QUrl>{QUrl::fromLocalFile(window.form->Edit2->text())});
        QVERIFY(window.controlsRestored());
        QCOMPARE(window.form->Edit1->text(), address); // the field keeps what the user typed
    }

    // Rows that end with a message or silence but never with a file.
    void quietEnds_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("messages");
        // The resolvers' site names match in their exact case: no resolver applies, and with the engine
        // switched off the command says that nothing was found.
        QTest::newRow("site name in capitals")
            << "http://WWW.YOUTUBE.COM/watch?v=bbb" << QStringList{"No video was found at this address."};
        // Loopback port 1 gives "Failed to connect." rather than a resolver result.
        QTest::newRow("unknown site") << "http://127.0.0.1:1/" << QStringList{"Failed to connect."};
        QTest::newRow("empty page") << "http://www.youtube.com/watch?v=empty"
                                    << QStringList{"Failed to connect."};
        // The https form of the bbb address, which reaches the server in
        // missingFolderShowsTheErrorBox over http, here ends as a failed connection, so it is not
        // rewritten to http.
        QTest::newRow("secure address kept secure")
            << "https://www.youtube.com/watch?v=bbb" << QStringList{"Failed to connect."};
    }
    void quietEnds() {
        QFETCH(QString, address);
        QFETCH(QStringList, messages);
        WindowFixture window;
        // CheckBox5 off keeps the extraction engine out, as engineSwitchedOff also shows.
        window.form->CheckBox5->setChecked(false);
        window.download(address);
        QCOMPARE(window.ui.messageTexts(), messages);
        QVERIFY(window.controlsRestored());
        // Checked for every row: none of these ends may leave a file behind.
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files), QStringList());
    }

    // Only the status message is shown, and the 403 body must never be saved as Gone.flv.
    void httpErrorOnTheMedia() {
        WindowFixture window;
        window.download("http://www.youtube.com/watch?v=gone");
        QCOMPARE(window.ui.messageTexts(),
                 QStringList{"The server answered with HTTP status 403. No file was saved."});
        QVERIFY(!QFile::exists(window.downloadPath("Gone.flv")));
        QVERIFY(window.controlsRestored());
    }

    // Exactly one message, and no success message with it.
    void earlyEndIsNoSuccess() {
        WindowFixture window;
        window.download("http://www.youtube.com/watch?v=short");
        QCOMPARE(window.ui.messages.size(), 1);
        QVERIFY(
            window.ui.messages.first().text.startsWith("The download ended before the whole file arrived"));
        // CheckBox2, the delete-on-stop option that statesWhileRunningAndStop switches, is off by
        // default here.
        QVERIFY(QFile::exists(window.downloadPath("Short.flv.part"))); // kept: the option to delete is off
        QVERIFY(!QFile::exists(window.downloadPath("Short.flv")));
        QVERIFY(window.controlsRestored());
    }

    // The same stop is run once with the partial file kept and once with it deleted.
    void statesWhileRunningAndStop_data() {
        QTest::addColumn<bool>("deleteStopped");
        QTest::newRow("partial file kept") << false;
        QTest::newRow("partial file deleted") << true;
    }
    // The timer fires inside download's wait: at 600 ms it records the running state of the
    // controls and then presses Stop.
    void statesWhileRunningAndStop() {
        QFETCH(bool, deleteStopped);
        WindowFixture window;
        window.form->CheckBox2->setChecked(deleteStopped);
        // Stays false if the timer never fires before download returns, which fails the test.
        bool checked = false;
        QTimer::singleShot(600, [&] {
            TForm1 &f = *window.form;
            checked = !f.Edit1->isEnabled() && !f.btnDownload->isEnabled() && f.btnStop->isEnabled() &&
                      !f.cbConvert->isEnabled() && f.stProgressInfo->isVisible() && f.lblSpeed->isVisible();
            f.btnStop->click();
        });
        window.download("www.youtube.com/watch?v=slow");
        QVERIFY(checked);
        QCOMPARE(window.ui.messageTexts(), QStringList()); // a stop says nothing
        // The .part file exists exactly when deletion is off; a complete Slow.flv never appears.
        QCOMPARE(QFile::exists(window.downloadPath("Slow.flv.part")), !deleteStopped);
        QVERIFY(!QFile::exists(window.downloadPath("Slow.flv")));
        QVERIFY(window.controlsRestored());
    }

    // Each row gives the media path, the bar's expected maximum and the label's text once the
    // download ends.
    void progressTextAndNames_data() {
        QTest::addColumn<QString>("media");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("text");
        QTest::newRow("with its length") << "%2Fbytes%2F8000" << 8000 << "100%";
        // The first download without a length keeps the bar's first maximum, 100: full after the first read.
        QTest::newRow("first download without a length") << "%2Fnolength%2F8000" << 100 << "100%";
        // A length of 0 leaves the range at 0 to 0 and the text at "0%".
        QTest::newRow("a length of 0") << "%2Fbytes%2F0" << 0 << "0%";
    }
    void progressTextAndNames() {
        QFETCH(QString, media);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        // The page address includes the row's media path, so each row adds its own route and never
        // replaces another row's.
        server->addRoute("www.youtube.com", "/watch?v=progress" + media,
                         "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                             media.toUtf8() + "\\u0026quality=hd <meta name=\"title\" content=\"a/b:c?\">");
        WindowFixture window;
        // CheckBox4 switches the success message off, as the empty message list below shows.
        window.form->CheckBox4->setChecked(true);
        window.download("http://www.youtube.com/watch?v=progress" + media);
        QCOMPARE(window.ui.messageTexts(), QStringList()); // the success message is switched off
        QVERIFY(QFile::exists(window.downloadPath("a_b_c_.flv")));
        QCOMPARE(window.form->stProgressInfo->text(), text);
        QCOMPARE(window.form->ProgressBar1->maximum(), maximum);
        // An empty range is drawn as an empty bar that stands still, not as a busy indicator.
        QProgressBar *bar = window.form->ProgressBar1;
        // Qt draws a bar with minimum and maximum both 0 as a moving busy indicator, so two grabs
        // 300 ms apart must match pixel for pixel.
        const QImage first = bar->grab().toImage();
        QTest::qWait(300);
        QCOMPARE(bar->grab().toImage(), first);
    }

    // A folder that does not exist gives exactly one error box and no message box.
    void missingFolderShowsTheErrorBox() {
        WindowFixture window;
        // downloadPath("not/there/") names a folder inside the download folder that was never
        // created; the trailing separator marks it as a folder.
        window.form->Edit2->setText(window.downloadPath("not/there/"));
        window.download("http://www.youtube.com/watch?v=bbb");
        QCOMPARE(window.ui.errors.size(), 1);
        QCOMPARE(window.ui.messageTexts(), QStringList());
        QVERIFY(window.controlsRestored());
    }

    // At 300 ms each starter control must be disabled, and a click on Button2 must start nothing
    // inside the running download.
    void otherCommandsWaitForADownload() {
        WindowFixture window;
        QTemporaryDir clips;
        const QString clip = clips.filePath("clip.avi");
        // An empty clip.avi in Edit3 gives Button2 an input, so its click would have work if it
        // were enabled.
        QFile(clip).open(QIODevice::WriteOnly);
        window.form->Edit3->setText(clip);
        QStringList enabledWhileRunning;
        QTimer::singleShot(300, [&] {
            TForm1 &f = *window.form;
            for (QWidget *starter : QList<QWidget *>{f.btnDownload, f.Button1, f.Button2, f.cbLang, f.cbConvert,
                                                     f.ComboBox1}) {
                if (starter->isEnabled())
                    enabledWhileRunning << starter->objectName();
            }
            f.Button2->click(); // disabled: nothing starts inside the running download
        });
        window.download("www.youtube.com/watch?v=paced");
        QCOMPARE(enabledWhileRunning, QStringList());
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        QCOMPARE(readFile(window.downloadPath("Paced.flv")), TestServer::patternBytes(3000));
        QVERIFY(window.controlsRestored());
        // Once the download ends, the other commands are enabled again.
        QVERIFY(window.form->Button2->isEnabled() && window.form->cbLang->isEnabled());
        QVERIFY(!window.form->lblSpeed->isVisible()); // the speed line shows only while a download runs
    }

    // The child must end with code 0 and normal exit status; exitDuringADownloadChild returns 3
    // only if Exit failed to end the process.
    void exitDuringADownload() {
        // Exit ends the process, so the window runs in a child: this test program started again.
        QTemporaryDir folder;
        QProcess child;
        // This same executable with the flag and a folder; main sends it to
        // exitDuringADownloadChild.
        child.start(QCoreApplication::applicationFilePath(), {"--exit-during-download", folder.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        // The child checks CheckBox2, so its partial file must be gone when Exit ends the process.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        // The child's stderr line proves the timer fired while the download ran, not before or
        // after it.
        QVERIFY2(child.readAllStandardError().contains("download started"), "the download ran");
    }

    // Pages that none of the six resolvers knows, read by the real yt-dlp through the same proxy.
    void extractionEngine_data() {
        // These rows run the yt-dlp found on the normal PATH, not the script in bin.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("convert");
        QTest::addColumn<QStringList>("messages"); // a trailing "*" compares the beginning only
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("errorBox");
        const QString done = "Video downloaded successfully.";
        // The engine numbers the videos of a page, "(1)" even for a lone one: a lone video goes without it.
        QTest::newRow("html5 video source") << "http://clips.example.test/source" << "" << QStringList{done}
                                            << QStringList{"Source clip.mp4"} << false;
        QTest::newRow("open graph video") << "clips.example.test/og" << "" << QStringList{done}
                                          << QStringList{"Graph clip.mp4"} << false;
        QTest::newRow("direct media address") << "http://clips.example.test/files/direct.mp4" << ""
                                              << QStringList{done} << QStringList{"direct.mp4"} << false;
        QTest::newRow("no video on the page")
            << "http://clips.example.test/nothing" << "" << QStringList{"No video was found at this address.*"}
            << QStringList() << false;
        QTest::newRow("media answers 404") << "http://clips.example.test/broken" << ""
                                           << QStringList{"The download failed: *"} << QStringList() << false;
        QTest::newRow("hostile title") << "http://clips.example.test/hostile" << "" << QStringList{done}
                                       << QStringList{SafeFileName(hostileTitle()) + ".mp4"} << false;
        // 300 'x' characters are cut to 227, so the expected name is 231 characters with ".mp4".
        QTest::newRow("300-character title") << "http://clips.example.test/long" << "" << QStringList{done}
                                             << QStringList{QString(227, 'x') + ".mp4"} << false;
        // The conversion writes the MP3 next to the downloaded MP4 and keeps both.
        QTest::newRow("converted after it arrives")
            << "http://clips.example.test/source" << "MPEG Audio Layer 3 (MP3)" << QStringList{done}
            << QStringList{"Source clip.mp3", "Source clip.mp4"} << false;
    }
    // Compares messages through messagesDifferFrom, which returns an empty string on a match and
    // otherwise the reason, printed by QVERIFY2.
    void extractionEngine() {
        QFETCH(QString, address);
        QFETCH(QString, convert);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, files);
        QFETCH(bool, errorBox);
        WindowFixture window;
        if (!convert.isEmpty())
            QVERIFY(chooseIn(window.form->cbConvert, convert));
        window.download(address);
        const QString mismatch = window.ui.messagesDifferFrom(messages);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(window.ui.errors.size(), errorBox ? 1 : 0);
        QDir folder(window.downloads.path());
        // Hidden files are listed too and sorted by name, so a leftover working file would break
        // the comparison.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        for (const QString &file : files) {
            if (!file.startsWith("direct"))
                QVERIFY2(probeReads(folder.filePath(file)), qPrintable(file));
        }
        QVERIFY(window.controlsRestored());
    }

    void stopEndsTheEngine_data() {
        QTest::addColumn<bool>("deleteStopped");
        QTest::newRow("partial file kept") << false;
        QTest::newRow("partial file deleted") << true;
    }
    // Stops the engine mid-transfer and checks that its process is gone at once, that the bar and
    // speed line followed its progress, and what is left of the partial file.
    void stopEndsTheEngine() {
        QFETCH(bool, deleteStopped);
        WindowFixture window;
        window.form->CheckBox2->setChecked(deleteStopped);
        // -1 and 0 are values the checks below reject, so a poll that never fires fails the test.
        int enginesWhenStopped = -1;
        int barWhenStopped = 0;
        QString speedWhenStopped;
        // Stop once the bytes flow and the speed is known (or after 30 s, which fails below).
        QElapsedTimer sinceStart, sinceStop;
        sinceStart.start();
        QTimer poll;
        // Each 50 ms tick returns until the speed line has text or 30 s have passed, then stops
        // polling, records the state and presses Stop once.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TForm1 &f = *window.form;
            if (f.lblSpeed->text().isEmpty() && sinceStart.elapsed() < 30000)
                return;
            poll.stop();
            // Counts processes whose command line names the download folder, i.e. the running
            // engine.
            enginesWhenStopped = processesNaming(window.downloads.path());
            barWhenStopped = f.ProgressBar1->value();
            speedWhenStopped = f.lblSpeed->isVisible() ? f.lblSpeed->text() : "hidden";
            sinceStop.start();
            f.btnStop->click();
        });
        poll.start(50);
        window.download("http://clips.example.test/slow");
        // sinceStop is valid only if the poll fired, and Stop must end the download within 5 s.
        QVERIFY(sinceStop.isValid() && sinceStop.elapsed() < 5000); // the slow body would take far longer
        QCOMPARE(enginesWhenStopped, 1);
        QVERIFY(barWhenStopped > 0); // the bar follows the engine's progress lines
        // Matches a speed line such as "1.4 MB/s, 0:03 left"; "hidden" fails the pattern and is
        // printed.
        QVERIFY2(speedWhenStopped.contains(QRegularExpression("^[0-9.]+ (bytes|KB|MB)/s, [0-9:]+ left$")),
                 qPrintable(speedWhenStopped));
        QCOMPARE(processesNaming(window.downloads.path()), 0); // gone at once, not left to finish
        QCOMPARE(window.ui.messageTexts(), QStringList());
        const QStringList left = QDir(window.downloads.path()).entryList(QDir::Files | QDir::Hidden);
        // Kept, the engine's partial file keeps its working name, which the next download continues.
        if (deleteStopped)
            QCOMPARE(left, QStringList());
        else
            QVERIFY2(left.size() == 1 && left.first().startsWith(".clipharbor-") && left.first().endsWith(".part"),
                     qPrintable(left.join(", ")));
        QVERIFY(window.controlsRestored());
    }

    // With PATH set to a folder that does not exist, yt-dlp cannot be found, so the page ends with
    // the install hint and no file.
    void engineAbsent() {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        WindowFixture window;
        window.download("http://clips.example.test/source");
        // Restored only after download returns, since the engine is looked for during the command.
        qputenv("PATH", path);
        QCOMPARE(window.ui.messageTexts(),
                 QStringList{"No built-in resolver can read this page. Installing yt-dlp lets the program "
                             "download from most video sites."});
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // With CheckBox5 off the same page that the engine reads in extractionEngine gives only "No
    // video was found at this address.".
    void engineSwitchedOff() {
        WindowFixture window;
        window.form->CheckBox5->setChecked(false);
        window.download("http://clips.example.test/source");
        QCOMPARE(window.ui.messageTexts(), QStringList{"No video was found at this address."});
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // VmHWM only grows, so the difference from this first reading is the rise in peak memory
    // caused by the 1 GiB download.
    void directMediaKeepsMemoryFlat() {
        const qint64 before = peakMemoryKiB();
        WindowFixture window;
        window.download("http://clips.example.test/files/big.mp4");
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        QCOMPARE(QFileInfo(window.downloadPath("big.mp4")).size(), qint64(1) << 30);
#ifndef __SANITIZE_ADDRESS__ // the sanitizer keeps freed memory in quarantine: its peak says nothing here
        // 48 * 1024 kB is 49,152 kB (48 MiB), far below the 1,048,576 kB the file would take if it
        // were held in memory.
        QVERIFY2(peakMemoryKiB() - before < 48 * 1024, qPrintable(QString::number(peakMemoryKiB() - before)));
#endif
    }

    // Several addresses pasted into the Queue page give as many rows and files; the keys work on the list;
    // a user looking elsewhere is told when the queue is done; a restart brings the list back.
    void queuePage() {
        // Four queued addresses must give four rows and four files; the keys, the notification and
        // a restart with an interrupted item are then checked in turn.
        WindowFixture window;
        TForm1 &f = *window.form;
        f.PageControl1->setCurrentWidget(f.TabSheet5);
        QStringList addresses;
        for (int i = 1; i <= 4; ++i)
            addresses << server->url(QString("/ranged/300000/queued%1.mp4?rate=600000").arg(i));
        // The blank and whitespace-only lines after the four addresses must add no rows.
        f.memoAddresses->setPlainText(addresses.join("\n") + "\n\n  \n");
        f.btnAdd->click();
        QCOMPARE(f.memoAddresses->toPlainText(), QString());
        QCOMPARE(f.lvQueue->model()->rowCount(), 4);
        // Waits up to 30 s for the queue to finish all four.
        QTRY_VERIFY_WITH_TIMEOUT(f.queue().idle(), 30000);
        QStringList files;
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(f.lvQueue->model()->index(row, QueueModel::State).data().toString(), QString("Done"));
            // The title column shows the file name without its extension, e.g. queued1 for
            // queued1.mp4.
            QCOMPARE(f.lvQueue->model()->index(row, QueueModel::Title).data().toString(), QString("queued%1").arg(row + 1));
            files << QString("queued%1.mp4").arg(row + 1);
        }
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
        // One notification only when the window is not active, e.g. with another window in front;
        // none when it is.
        QCOMPARE(window.ui.notifications.size(), f.isActiveWindow() ? 0 : 1);
        // Enter opens the file; Delete removes the row and never the file.
        f.lvQueue->setFocus();
        f.lvQueue->selectRow(0);
        // Enter on the selected first row opens queued1.mp4 itself.
        QTest::keyClick(f.lvQueue, Qt::Key_Return);
        QCOMPARE(window.ui.openedUrls, QList<QUrl>{QUrl::fromLocalFile(window.downloadPath("queued1.mp4"))});
        // Delete drops the row but leaves queued1.mp4 on disk.
        QTest::keyClick(f.lvQueue, Qt::Key_Delete);
        QCOMPARE(f.lvQueue->model()->rowCount(), 3);
        QVERIFY(QFile::exists(window.downloadPath("queued1.mp4")));
        // A slow one left running when the window goes comes back interrupted.
        f.memoAddresses->setPlainText(server->url("/ranged/4000000/later.mp4?rate=300000"));
        f.btnAdd->click();
        // QTRY_VERIFY waits with its default timeout until the new item has received some bytes,
        // so it is mid-transfer when the window goes.
        QTRY_VERIFY(f.queue().items().last().bytes > 0);
        // Destroying the window during the transfer and building a new one must restore the saved
        // list: three remaining rows plus the interrupted one.
        window.form.reset();
        window.form = std::make_unique<TForm1>();
        QCOMPARE(window.form->queue().items().size(), 4);
        QCOMPARE(window.form->queue().items().last().state, QueueItem::State::Interrupted);
        // Clear removes the three finished rows and keeps the interrupted one.
        window.form->btnQueueClear->click();
        QCOMPARE(window.form->queue().items().size(), 1);
        // Start resumes the interrupted item, which must end with all 4,000,000 pattern bytes.
        window.form->btnQueueStart->click();
        QTRY_VERIFY_WITH_TIMEOUT(window.form->queue().idle(), 30000);
        QVERIFY(readFile(window.downloadPath("later.mp4")) == TestServer::patternBytes(4000000));
    }

    // Direct media without a usable name is named "video" (or its path) with its type's extension; a
    // second file of the same name, here or through the engine, is numbered instead of replacing the first.
    void namesThatNeverReplace() {
        // Each address must give a distinct file with its own bytes, so the readFile checks below
        // prove no file replaced another.
        const QMap<QString, QString> mp4{{"Content-Type", "video/mp4"}};
        // The path "/get/" ends in a slash, so it gives no file name and the file is called
        // "video.mp4".
        server->addRoute("names.example.test", "/get/", TestServer::patternBytes(1000), 200, mp4);
        server->addRoute("names.example.test", "/watch?v=abc", TestServer::patternBytes(2000), 200, mp4);
        // Same "watch" name but a WebM type, so "watch.webm" does not collide with "watch.mp4".
        server->addRoute("names.example.test", "/watch?v=def", TestServer::patternBytes(3000), 200,
                         {{"Content-Type", "video/webm"}});
        // The second "watch" of type MP4 becomes "watch (2).mp4".
        server->addRoute("names.example.test", "/watch?v=ghi", TestServer::patternBytes(4000), 200, mp4);
        WindowFixture window;
        for (const QString &address : QStringList{"http://names.example.test/get/", "http://names.example.test/watch?v=abc",
                                       "http://names.example.test/watch?v=def", "http://names.example.test/watch?v=ghi",
                                       "http://clips.example.test/source", "http://clips.example.test/source"})
            window.download(address);
        QCOMPARE(window.ui.messageTexts(), QStringList(6, "Video downloaded successfully."));
        // Sorted by name, "Source clip (2).mp4" comes before "Source clip.mp4" because a space
        // (0x20) sorts before '.' (0x2E).
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"Source clip (2).mp4", "Source clip.mp4", "video.mp4", "watch (2).mp4", "watch.mp4",
                              "watch.webm"}));
        QCOMPARE(readFile(window.downloadPath("video.mp4")), TestServer::patternBytes(1000));
        QCOMPARE(readFile(window.downloadPath("watch.mp4")), TestServer::patternBytes(2000));
        QCOMPARE(readFile(window.downloadPath("watch.webm")), TestServer::patternBytes(3000));
        QCOMPARE(readFile(window.downloadPath("watch (2).mp4")), TestServer::patternBytes(4000));
    }

    // Stop ends a page that trickles in at once, quietly; the next download's text starts empty and the
    // speed line is gone before any message.
    void stopWhileThePageComesIn() {
        // Stop at 400 ms must end the trickling page within 2 s and without a message; the next
        // download's speed line and label text are then checked.
        server->addRoute("trickle.example.test", "/page", "x");
        WindowFixture window;
        QElapsedTimer clock;
        QTimer::singleShot(400, [&] {
            clock.start();
            window.form->btnStop->click();
        });
        // The page comes through the proxy at its loopback address, one byte every 200 ms.
        window.download(server->url("/slow/200?delay=0.2")); // a page of one byte every 200 ms
        QVERIFY(clock.isValid() && clock.elapsed() < 2000);
        QCOMPARE(window.ui.messageTexts(), QStringList());
        QVERIFY(window.controlsRestored());
        bool speedShown = true;
        // Records whether the speed line was still visible at the moment a message box was raised.
        window.ui.onMessage = [&](const UiRecorder::Message &) { speedShown = window.form->lblSpeed->isVisible(); };
        window.download("www.youtube.com/watch?v=exact");
        QVERIFY(!speedShown);
        QVERIFY(!window.form->stProgressInfo->text().isEmpty());
        // A new transfer start must clear the label text that the finished download left behind.
        WindowTransferObserver observer(*window.form);
        observer.transferStarting();
        QCOMPARE(window.form->stProgressInfo->text(), QString());
    }

    // The keys of the window: the address field has the first focus and Enter downloads; Escape stops;
    // F1 is the help; the menus open with Alt and their first letter; the language list is labelled.
    void keys() {
        // Each key is sent to the real window, which must first become active so that focus and
        // shortcuts apply.
        WindowFixture window;
        TForm1 &f = *window.form;
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.focusWidget(), f.Edit1);
        f.Edit1->setText("www.youtube.com/watch?v=exact");
        // Enter in the address field runs the download to its end before keyClick returns.
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        // Clears the recorded messages so the Escape check below sees only what the stopped
        // download shows.
        window.ui.clear();
        QElapsedTimer clock;
        QTimer::singleShot(500, [&] {
            clock.start();
            QTest::keyClick(&f, Qt::Key_Escape);
        });
        f.Edit1->setText("www.youtube.com/watch?v=slow");
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        // The clock runs only if the timer fired during the download, and Escape must end it
        // within 3 s.
        QVERIFY(clock.isValid() && clock.elapsed() < 3000); // stopped, long before the slow body's end
        QCOMPARE(window.ui.messageTexts(), QStringList());
        QTest::keyClick(&f, Qt::Key_F1);
        QCOMPARE(window.ui.openedTextFiles.size(), 1);
        QVERIFY(window.ui.openedTextFiles.first().endsWith("Usage.txt"));
        // The '&' marks the Alt mnemonic letter of each menu.
        QCOMPARE(f.Menu1->title(), QString("&Menu"));
        QCOMPARE(f.Help1->title(), QString("&Help"));
        QCOMPARE(f.lblLanguage->buddy(), f.cbLang);
    }

    // Closing the window mid-download with CheckBox2 on must hide it, leave no complete file and
    // show no message.
    void closingDuringADownload() {
        WindowFixture window;
        window.form->CheckBox2->setChecked(true);
        QTimer::singleShot(500, [&] { window.form->close(); });
        window.download("www.youtube.com/watch?v=slow");
        QTRY_VERIFY(!window.form->isVisible());
        QVERIFY(!QFile::exists(window.downloadPath("Slow.flv")));
        QCOMPARE(window.ui.messageTexts(), QStringList());
    }
};

// The child of exitDuringADownload: downloads slowly into the folder given, with "Delete video file if the
// download is stopped" checked, and chooses Exit while the bytes come in.
static int exitDuringADownloadChild(const QString &folder) {
    // Runs in the child process that exitDuringADownload starts; it never reaches its return if
    // Exit ends the process.
    WindowFixture window;
    // The folder gets native separators and a trailing separator, the form used for Edit2
    // elsewhere.
    window.form->Edit2->setText(QDir::toNativeSeparators(folder) + QDir::separator());
    window.form->CheckBox2->setChecked(true);
    QTimer::singleShot(500, [&] {
        // Prints Stop's enabled state as 1 or 0; the parent checks only for "download started".
        std::fprintf(stderr, "download started: %d\n", window.form->btnStop->isEnabled());
        window.form->Exit1->trigger();
    });
    window.download("www.youtube.com/watch?v=slow");
    // 3 differs from the 0 the parent expects, so reaching this line fails exitDuringADownload.
    return 3; // Exit should have ended the process before the command returned
}

// One executable serves both roles: with "--exit-during-download" and a folder it is the child,
// otherwise it runs the tests.
int main(int argc, char *argv[]) {
    // The tests build real widgets, so a QApplication must exist before either role starts.
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--exit-during-download")
        return exitDuringADownloadChild(QString::fromLocal8Bit(argv[2]));
    TestDownload test;
    // The arguments go to QtTest unchanged, so its own options, such as choosing test functions,
    // still work.
    return QTest::qExec(&test, argc, argv);
}
#include "test_download.moc"
