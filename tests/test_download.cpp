// The Download command through the real window: control states, messages, the six sites end to end
// (the loopback server stands in for the sites as their HTTP proxy), stops, errors and closing.
#include "SiteRoutes.h"
#include "WindowFixture.h"
#include "net/HttpTransfer.h"

#include <QtTest>

namespace {

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDownload : public QObject {
    Q_OBJECT
    TestServer *server = nullptr;

private slots:
    void initTestCase() {
        server = new TestServer;
        server->becomeProxy();
        setInactivityTimeout(2000);
        addSiteRoutes(*server);
        // Failures.
        server->addRoute(
            "www.youtube.com", "/watch?v=gone",
            "x: \"url=http%3A%2F%2Fmedia.test%2Fstatus%2F403\\u0026quality=hd <meta name=\"title\" "
            "content=\"Gone\">");
        server->addRoute("media.test", "/status/403", "forbidden", 403);
        server->addRoute(
            "www.youtube.com", "/watch?v=slow",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fslow%2F5000%3Fdelay%3D0.01\\u0026quality=hd <meta name=\"title\" content=\"Slow\">");
        server->addRoute(
            "www.youtube.com", "/watch?v=paced",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fslow%2F3000%3Fdelay%3D0.0003\\u0026quality=hd <meta name=\"title\" content=\"Paced\">");
        server->addRoute(
            "www.youtube.com", "/watch?v=short",
            "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                "%2Fshort%2F3000%3Fannounce%3D9000\\u0026quality=hd <meta name=\"title\" content=\"Short\">");
        server->addRoute("www.youtube.com", "/watch?v=exact",
                         "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                             "%2Fbytes%2F8000\\u0026quality=hd <meta name=\"title\" content=\"a/b:c?\">");
        server->addRoute("www.youtube.com", "/watch?v=empty", "");
    }
    void cleanupTestCase() { delete server; }

    void blankAddressWarns() {
        WindowFixture window;
        window.download("   \t ");
        QCOMPARE(window.ui.messageTexts(), QStringList{"URL field is empty."});
        QCOMPARE(window.ui.messages.first().kind, MessageKind::Warning);
        QVERIFY(window.controlsRestored());
    }

    void sitesEndToEnd_data() { siteRows(); }
    void sitesEndToEnd() {
        QFETCH(QString, address);
        QFETCH(QString, fileName);
        QFETCH(int, size);
        WindowFixture window;
        window.form->CheckBox1->setChecked(true);
        window.download(address);
        QCOMPARE(window.ui.errors, QStringList());
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        QCOMPARE(readFile(window.downloadPath(fileName)), TestServer::patternBytes(size));
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files), QStringList{fileName});
        QCOMPARE(window.ui.openedUrls, QList<QUrl>{QUrl::fromLocalFile(window.form->Edit2->text())});
        QVERIFY(window.controlsRestored());
        QCOMPARE(window.form->Edit1->text(), address); // the field keeps what the user typed
    }

    void quietEnds_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("site name in capitals") << "http://WWW.YOUTUBE.COM/watch?v=bbb" << QStringList();
        QTest::newRow("unknown site") << "http://127.0.0.1:1/" << QStringList{"Failed to connect."};
        QTest::newRow("empty page") << "http://www.youtube.com/watch?v=empty"
                                    << QStringList{"Failed to connect."};
        QTest::newRow("secure address kept secure")
            << "https://www.youtube.com/watch?v=bbb" << QStringList{"Failed to connect."};
    }
    void quietEnds() {
        QFETCH(QString, address);
        QFETCH(QStringList, messages);
        WindowFixture window;
        window.download(address);
        QCOMPARE(window.ui.messageTexts(), messages);
        QVERIFY(window.controlsRestored());
        QCOMPARE(QDir(window.downloads.path()).entryList(QDir::Files), QStringList());
    }

    void httpErrorOnTheMedia() {
        WindowFixture window;
        window.download("http://www.youtube.com/watch?v=gone");
        QCOMPARE(window.ui.messageTexts(),
                 QStringList{"The server answered with HTTP status 403. No file was saved."});
        QVERIFY(!QFile::exists(window.downloadPath("Gone.flv")));
        QVERIFY(window.controlsRestored());
    }

    void earlyEndIsNoSuccess() {
        WindowFixture window;
        window.download("http://www.youtube.com/watch?v=short");
        QCOMPARE(window.ui.messages.size(), 1);
        QVERIFY(
            window.ui.messages.first().text.startsWith("The download ended before the whole file arrived"));
        QVERIFY(QFile::exists(window.downloadPath("Short.flv.part"))); // kept: the option to delete is off
        QVERIFY(!QFile::exists(window.downloadPath("Short.flv")));
        QVERIFY(window.controlsRestored());
    }

    void statesWhileRunningAndStop_data() {
        QTest::addColumn<bool>("deleteStopped");
        QTest::newRow("partial file kept") << false;
        QTest::newRow("partial file deleted") << true;
    }
    void statesWhileRunningAndStop() {
        QFETCH(bool, deleteStopped);
        WindowFixture window;
        window.form->CheckBox2->setChecked(deleteStopped);
        bool checked = false;
        QTimer::singleShot(600, [&] {
            TForm1 &f = *window.form;
            checked = !f.Edit1->isEnabled() && !f.btnDownload->isEnabled() && f.btnStop->isEnabled() &&
                      !f.cbConvert->isEnabled() && f.stProgressInfo->isVisible();
            f.btnStop->click();
        });
        window.download("www.youtube.com/watch?v=slow");
        QVERIFY(checked);
        QCOMPARE(window.ui.messageTexts(), QStringList()); // a stop says nothing
        QCOMPARE(QFile::exists(window.downloadPath("Slow.flv.part")), !deleteStopped);
        QVERIFY(!QFile::exists(window.downloadPath("Slow.flv")));
        QVERIFY(window.controlsRestored());
    }

    void progressTextAndNames_data() {
        QTest::addColumn<QString>("media");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("text");
        QTest::newRow("with its length") << "%2Fbytes%2F8000" << 8000 << "100%";
        // The first download without a length keeps the bar's first maximum, 100: full after the first read.
        QTest::newRow("first download without a length") << "%2Fnolength%2F8000" << 100 << "100%";
        QTest::newRow("a length of 0") << "%2Fbytes%2F0" << 0 << "0%";
    }
    void progressTextAndNames() {
        QFETCH(QString, media);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        server->addRoute("www.youtube.com", "/watch?v=progress" + media,
                         "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                             media.toUtf8() + "\\u0026quality=hd <meta name=\"title\" content=\"a/b:c?\">");
        WindowFixture window;
        window.form->CheckBox4->setChecked(true);
        window.download("http://www.youtube.com/watch?v=progress" + media);
        QCOMPARE(window.ui.messageTexts(), QStringList()); // the success message is switched off
        QVERIFY(QFile::exists(window.downloadPath("a_b_c_.flv")));
        QCOMPARE(window.form->stProgressInfo->text(), text);
        QCOMPARE(window.form->ProgressBar1->maximum(), maximum);
    }

    void missingFolderShowsTheErrorBox() {
        WindowFixture window;
        window.form->Edit2->setText(window.downloadPath("not/there/"));
        window.download("http://www.youtube.com/watch?v=bbb");
        QCOMPARE(window.ui.errors.size(), 1);
        QCOMPARE(window.ui.messageTexts(), QStringList());
        QVERIFY(window.controlsRestored());
    }

    void otherCommandsWaitForADownload() {
        WindowFixture window;
        QTemporaryDir clips;
        const QString clip = clips.filePath("clip.avi");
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
        QVERIFY(window.form->Button2->isEnabled() && window.form->cbLang->isEnabled());
    }

    void exitDuringADownload() {
        // Exit ends the process, so the window runs in a child: this test program started again.
        QTemporaryDir folder;
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--exit-during-download", folder.path()});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
        QVERIFY2(child.readAllStandardError().contains("download started"), "the download ran");
    }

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
    WindowFixture window;
    window.form->Edit2->setText(QDir::toNativeSeparators(folder) + QDir::separator());
    window.form->CheckBox2->setChecked(true);
    QTimer::singleShot(500, [&] {
        std::fprintf(stderr, "download started: %d\n", window.form->btnStop->isEnabled());
        window.form->Exit1->trigger();
    });
    window.download("www.youtube.com/watch?v=slow");
    return 3; // Exit should have ended the process before the command returned
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--exit-during-download")
        return exitDuringADownloadChild(QString::fromLocal8Bit(argv[2]));
    TestDownload test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_download.moc"
