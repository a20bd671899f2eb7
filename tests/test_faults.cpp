// Faults and hostile input against the real window and the loopback servers: every row must leave the
// program running with its controls back, show the expected message (or stay quiet where quiet is the
// rule), touch no file outside the download folder and lose no completed file or setting.

#include "TestServer.h"
#include "WindowFixture.h"
#include "net/HttpTransfer.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QtTest>
#include <sys/mount.h>

namespace {

// Asks the system for a free loopback port by listening on port zero, then lets the server close
// as it goes out of scope; nothing listens on the returned port afterwards, so rows that connect
// there expect a refusal.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// A page that the YouTube resolver reads as pointing at `media` (an http:// address) with `title`.
QByteArray youtubePage(const QString &media, const QString &title = "clip") {
    const QByteArray rest = QUrl::toPercentEncoding(media.mid(7));
    return "x: \"url=http%3A%2F%2F" + rest + "\\u0026quality=hd <meta name=\"title\" content=\"" +
           title.toUtf8() + "\">";
}

// A page that the Facebook resolver reads as pointing at any address.
QByteArray facebookPage(const QString &media) {
    // The media address goes in unencoded, so the Facebook rows can point at https addresses on
    // the other servers.
    return "<title>clip | Facebook</title>[\"video_src\",\"" + media.toUtf8() + "\"]";
}

// Makes a self-signed certificate and an unencrypted key for "localhost" in the given folder, and
// reports whether openssl exited with status zero.
bool makeCertificate(const QString &folder, const QString &name) {
    return QProcess::execute("openssl",
                             {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                              "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                              folder + "/" + name + ".key", "-out", folder + "/" + name + ".pem"}) == 0;
}

// Hidden entries are listed too, so a stray dot-file in the download folder also fails the
// comparison; QDir sorts the names by default.
QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Three loopback servers share one certificate folder: plain HTTP, HTTPS with a certificate the
// test makes trusted, and HTTPS with one that is never trusted.
class TestFaults : public QObject {
    Q_OBJECT
    QTemporaryDir certificates;
    TestServer *plain = nullptr;
    TestServer *trusted = nullptr;
    TestServer *selfSigned = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(makeCertificate(certificates.path(), "trusted"));
        QVERIFY(makeCertificate(certificates.path(), "stranger"));
        // The program verifies peers against the system's authorities; the test adds one of its own.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Only "trusted.pem" joins the authorities; "stranger.pem" stays unknown, so every request
        // to the selfSigned server must fail verification.
        tls.addCaCertificates(QSslCertificate::fromPath(certificates.filePath("trusted.pem")));
        // The default configuration is replaced before any server or window exists, so every
        // connection opened later starts from it.
        QSslConfiguration::setDefaultConfiguration(tls);
        plain = new TestServer;
        trusted = new TestServer(certificates.filePath("trusted.pem"), certificates.filePath("trusted.key"));
        selfSigned =
            new TestServer(certificates.filePath("stranger.pem"), certificates.filePath("stranger.key"));
        // Both settings are made once for the whole run, before the first row, so every row sees
        // the same values.
        setInactivityTimeout(1500);
        setRetryDelayBaseForTesting(20);
        // An empty body with status 404 for the "page: 404 with nothing in it" row, whose message
        // differs from the /status/404 row.
        plain->addRoute(QString(), "/p/empty404?youtube.", QByteArray(), 404);
    }
    void cleanupTestCase() {
        delete plain;
        delete trusted;
        delete selfSigned;
    }

    // Each row names the address typed into the window, an optional page body served at that
    // address, the messages expected and the single file expected in the download folder.
    void faultTable_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("messages"); // a text ending in "*" is matched as a prefix
        QTest::addColumn<QString>("file");         // the file left in the download folder, if any
        const QString failed = "Failed to connect.";
        const QString done = "Video downloaded successfully.";
        const QString early = "The download ended before the whole file arrived*";
        // The resolver found no address in these pages, so the extraction engine was asked, and found nothing.
        const QString nothing = "No video was found at this address (*";
        // Media addresses always point at the plain server; the TLS cases put the https part into
        // the page or redirect instead.
        auto media = [this](const QString &path) { return plain->url(path); };
        auto row = [](const char *name, const QString &address, const QByteArray &page,
                      const QStringList &messages, const QString &file = QString()) {
            QTest::newRow(name) << address << page << messages << file;
        };

        // The page.
        row("page: refused", QString("http://127.0.0.1:%1/watch?youtube.").arg(closedPort()), {}, {failed});
        row("page: host does not resolve", "http://no-such-host.invalid/watch?youtube.", {}, {failed});
        row("page: 404", plain->url("/status/404?youtube."), {}, {nothing});
        row("page: 403", plain->url("/status/403?youtube."), {}, {nothing});
        row("page: 500", plain->url("/status/500?youtube."), {}, {nothing});
        row("page: redirect loop", plain->url("/redirect-loop?youtube."), {}, {failed});
        row("page: https to http redirect",
            trusted->url("/redirect?to=") + plain->url("/p/plainpage?youtube."), {}, {failed});
        row("page: self-signed certificate", selfSigned->url("/p/anything?youtube."), {}, {failed});
        row("page: body ends early", plain->url("/short/3000?announce=9000&youtube."), {},
            {"The download failed: Got error: Downloaded 3000 bytes, expected 9000 bytes*"});
        row("page: 404 with nothing in it", plain->url("/p/empty404?youtube."), {},
            {"The server answered with HTTP status 404. No file was saved."});
        row("page: nothing arrives", plain->url("/stall-headers?seconds=5&youtube."), {}, {"No data arrived for *"});
        row("page: stalls mid-body", plain->url("/stall/100?seconds=5&youtube."), {}, {"No data arrived for *"});
        row("page: compressed although not asked", plain->url("/gzip?youtube."), {}, {done}, "gzip.unknown_video");
        // 50 << 20 is 52,428,800 bytes of filler in front of the page, so the resolver has to find
        // its pattern at the very end of a large body.
        row("page: 50 MB", plain->url("/p/big?youtube."),
            QByteArray(50 << 20, 'x') + youtubePage(media("/bytes/4000"), "big"), {done}, "big.flv");
        // The length 8 is given because the literal starts with NUL, which would otherwise end it
        // at once. The two invalid title bytes each turn into U+FFFD in the saved name.
        row("page: NUL and invalid UTF-8", plain->url("/p/nul?youtube."),
            youtubePage(media("/bytes/4000"), "nul \xff\xfe") + QByteArray("\0\xc3\x28 rest", 8), {done},
            QString::fromUtf8("nul \uFFFD\uFFFD.flv"));
        row("page: trusted https", trusted->url("/p/tlspage?youtube."),
            youtubePage(media("/bytes/3000"), "tls"), {done}, "tls.flv");

        // The media file.
        row("media: 404", plain->url("/p/m404?youtube."), youtubePage(media("/status/404")),
            {"The server answered with HTTP status 404. No file was saved."});
        row("media: 403", plain->url("/p/m403?youtube."), youtubePage(media("/status/403")),
            {"The server answered with HTTP status 403. No file was saved."});
        row("media: 500", plain->url("/p/m500?youtube."), youtubePage(media("/status/500")),
            {"The server answered with HTTP status 500. No file was saved."});
        row("media: refused", plain->url("/p/mrefused?youtube."),
            youtubePage(QString("http://127.0.0.1:%1/x").arg(closedPort())), {});
        row("media: redirect loop", plain->url("/p/mloop?youtube."), youtubePage(media("/redirect-loop")),
            {});
        row("media: https to http redirect", plain->url("/p/mdown?facebook."),
            facebookPage(trusted->url("/redirect?to=") + media("/bytes/100")), {});
        row("media: self-signed certificate", plain->url("/p/mself?facebook."),
            facebookPage(selfSigned->url("/bytes/100")), {});
        row("media: shorter than its length", plain->url("/p/mshort?youtube."),
            youtubePage(media("/short/3000?announce=9000")), {early}, "clip.flv.part");
        row("media: connection reset", plain->url("/p/mreset?youtube."), youtubePage(media("/reset/30000")),
            {early}, "clip.flv.part");
        row("media: stalls after the headers", plain->url("/p/mstall?youtube."),
            youtubePage(media("/stall/3000?seconds=20")), {early}, "clip.flv.part");
        row("media: one byte per 100 ms", plain->url("/p/mslow?youtube."),
            youtubePage(media("/slow/15?delay=0.1")), {done}, "clip.flv");
        row("media: length beyond 2 GiB", plain->url("/p/mhuge?youtube."),
            youtubePage(media("/huge-length/5000")), {early}, "clip.flv.part");
        row("media: no length", plain->url("/p/mchunked?youtube."), youtubePage(media("/nolength/300000")),
            {done}, "clip.flv");
        row("media: compressed although not asked", plain->url("/p/mgzip?youtube."),
            youtubePage(media("/gzip")), {done}, "clip.flv");
    }
    // Registers the row's page under its own path and query, then runs one download in a fresh
    // window and checks messages, errors, folder contents and controls.
    void faultTable() {
        QFETCH(QString, address);
        QFETCH(QByteArray, page);
        QFETCH(QStringList, messages);
        QFETCH(QString, file);
        if (!page.isEmpty()) {
            // An https address must be served by the trusted server, since it is the only one with
            // a certificate the program accepts.
            const QUrl url(address);
            (url.scheme() == "https" ? trusted : plain)
                ->addRoute(QString(), url.path() + "?" + url.query(), page);
        }
        WindowFixture window;
        // The maximum is set to a known value first, so the row with a length past 2 GiB can check
        // that the bar kept it.
        window.form->ProgressBar1->setMaximum(100);
        window.download(address);
        const QString mismatch = window.ui.messagesDifferFrom(messages);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(window.ui.errors, QStringList());
        QStringList left = file.isEmpty() ? QStringList() : QStringList{file};
        if (file.endsWith(".part"))
            left << file + ".state"; // a kept partial file keeps the state that lets it be continued
        // Sorting by name puts "clip.flv.part" before "clip.flv.part.state", the same order as the
        // list built above.
        QCOMPARE(filesIn(window.downloads.path()), left);
        QVERIFY(window.controlsRestored());
        if (QTest::currentDataTag() == QString("media: length beyond 2 GiB"))
            QCOMPARE(window.form->ProgressBar1->maximum(), 100);
    }

    // Each title is served on a page whose media exists, and the second column is the exact name
    // expected in the download folder.
    void hostileTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file"); // empty: the error box, and no file
        QTest::newRow("every replaced character") << "a\\b/c:d*e?f\"g<h>i|j%k\tl"
                                                  << "a_b_c_d_e_f_g_h_i_j_k_l.flv";
        QTest::newRow("shell syntax") << "$(touch PWNED); `id` && rm -rf ~ | cat"
                                      << "$(touch PWNED); `id` && rm -rf ~ _ cat.flv";
        QTest::newRow("dot dot") << ".."
                                 << "...flv";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << ".._.._etc_passwd.flv";
        QTest::newRow("right-to-left and zero-width") << QString::fromUtf16(u"clip\u202Evlf.exe\u200B")
                                                      << QString::fromUtf16(u"clip\u202Evlf.exe\u200B.flv");
        QTest::newRow("empty") << ""
                               << ".flv";
        // Cut to what a file name may hold, with room for what is added on the way.
        QTest::newRow("300 characters") << QString(300, 'x') << QString(227, 'x') + ".flv";
    }
    void hostileTitles() {
        QFETCH(QString, title);
        QFETCH(QString, file);
        // The first character's code of the row tag plus the title's hash gives each row its own
        // route; for "dot dot" the prefix is "/p/title100".
        const QString path =
            "/p/title" + QString::number(QTest::currentDataTag()[0]) + QString::number(qHash(title));
        // The HTML escaping and the replacements that follow it cancel out for these titles, so
        // the raw characters, quotes and angle brackets included, reach the meta content
        // attribute.
        plain->addRoute(QString(), path + "?youtube.",
                        youtubePage(plain->url("/bytes/5000"), title.toHtmlEscaped()
                                                                   .replace("&quot;", "\"")
                                                                   .replace("&amp;", "&")
                                                                   .replace("&lt;", "<")
                                                                   .replace("&gt;", ">")));
        QTemporaryDir outside;
        WindowFixture window;
        // The download folder is a subfolder of a temporary folder, so a name that climbs out with
        // ".." would leave a file one level up, where the next check looks.
        window.form->Edit2->setText(outside.path() + "/downloads/");
        QDir().mkpath(outside.path() + "/downloads");
        window.download(plain->url(path + "?youtube."));
        // filesIn counts files only, so the "downloads" folder itself does not appear here.
        QCOMPARE(filesIn(outside.path()), QStringList()); // nothing beside the download folder
        if (file.isEmpty()) {
            QCOMPARE(window.ui.errors.size(), 1);
            QCOMPARE(filesIn(outside.path() + "/downloads"), QStringList());
        } else {
            QCOMPARE(window.ui.errors, QStringList());
            QCOMPARE(filesIn(outside.path() + "/downloads"), QStringList{file});
        }
        // A relative path is checked in the working directory, where a shell that ran the title
        // would have created it.
        QVERIFY(!QFile::exists("PWNED"));
        QVERIFY(window.controlsRestored());
    }

    // Each row mounts a small tmpfs; the second column says whether a partial file should remain.
    void unwritableDownloadFolders_data() {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("partialKept");
        // Read-only: no file can be created at all, so no partial file is expected.
        QTest::newRow("read-only") << "ro,size=1m" << false;
        // 64 KiB cannot hold the 400,000-byte media, so writing fails partway and the bytes
        // already written stay as the partial file.
        QTest::newRow("full") << "size=64k" << true;
    }
    void unwritableDownloadFolders() {
        QFETCH(QString, options);
        QFETCH(bool, partialKept);
        QTemporaryDir mountPoint;
        // Mounting needs privileges the test may not have, so a failure skips the row rather than
        // failing it.
        if (mount("tmpfs", QFile::encodeName(mountPoint.path()).constData(), "tmpfs", 0,
                  options.toLatin1().constData()) != 0)
            QSKIP("this machine does not let the test mount a small file system");
        plain->addRoute(QString(), "/p/big-media?youtube.", youtubePage(plain->url("/bytes/400000"), "big"));
        {
            // The window lives in its own block so it is destroyed and closes its files before
            // umount, which fails on a file system still in use.
            WindowFixture window;
            window.form->Edit2->setText(mountPoint.path() + "/");
            window.download(plain->url("/p/big-media?youtube."));
            QCOMPARE(window.ui.errors.size(), 1);
            // A write failure shows exactly one error box and no message box.
            QCOMPARE(window.ui.messageTexts(), QStringList());
            QVERIFY(window.controlsRestored());
            // What was written stays as the partial file; no broken file takes the target's name.
            QCOMPARE(QFile::exists(mountPoint.path() + "/big.flv.part"), partialKept);
            QVERIFY(!QFile::exists(mountPoint.path() + "/big.flv"));
        }
        umount(QFile::encodeName(mountPoint.path()).constData());
    }

    void hostileDataFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<int>("presetEntries"); // entries of the converter list, the custom entry included
        // 64 KiB of random bytes, different on each run, serve as both a binary language file and
        // a binary preset list.
        QByteArray random(64 * 1024, Qt::Uninitialized);
        for (char &c : random)
            c = char(QRandomGenerator::global()->bounded(256));
        // The language file keeps growing until it holds at least 12 << 20 = 12,582,912 bytes;
        // only its first key matters for the label.
        QByteArray huge = "[Language]\r\nLabel1.Caption=Huge\r\n";
        while (huge.size() < (12 << 20))
            huge += "Filler.Caption=" + QByteArray(100, 'f') + "\r\n";
        QByteArray truncated("\xFF\xFE");
        const QString text = "[Language]\r\nLabel1.Caption=Truncated";
        // A UTF-16LE byte-order mark, then the text with its last byte cut off, so the final "d"
        // is half a character and the label reads "Truncate".
        truncated.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2 - 1);
        QByteArray manyPresets;
        for (int i = 0; i < 5000; ++i)
            manyPresets += "Entry " + QByteArray::number(i) + "\n";
        // 18 is the 17 presets that PresetTable holds plus the custom entry; with 5000 listed
        // entries it becomes 5001.
        QTest::newRow("huge language file") << "Langs/English.ini" << huge << "Huge" << 18;
        QTest::newRow("binary language file") << "Langs/English.ini" << random << "Insert URL:" << 18;
        QTest::newRow("truncated UTF-16 language file")
            << "Langs/English.ini" << truncated << "Truncate" << 18;
        // -1 turns off the count check, because the count for random bytes cannot be predicted.
        QTest::newRow("binary preset list") << "ConverterOptions.db" << random << "Insert URL:" << -1;
        QTest::newRow("long preset list") << "ConverterOptions.db" << manyPresets << "Insert URL:" << 5001;
    }
    void hostileDataFiles() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label1);
        QFETCH(int, presetEntries);
        QTemporaryDir program;
        QDir(program.path()).mkpath("Langs");
        // Every row starts from the shipped preset list; the row's file is removed and written
        // afresh, so for the preset rows it replaces that copy.
        QFile::copy(builtProgramDir() + "/ConverterOptions.db", program.filePath("ConverterOptions.db"));
        QFile::remove(program.filePath(file));
        QFile out(program.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        // The window reads its data files from the temporary program folder; an unreadable
        // language file falls back to the built-in caption "Insert URL:".
        WindowFixture window(program.path());
        QCOMPARE(window.ui.errors, QStringList());
        QCOMPARE(window.form->Label1->text(), label1);
        if (presetEntries > 0)
            QCOMPARE(window.form->ComboBox1->count(), presetEntries);
        // A blank address must still produce exactly one message, which shows the window still
        // responds after loading the hostile file.
        window.download(" ");
        QCOMPARE(window.ui.messages.size(), 1); // still answering
    }
};

QTEST_MAIN(TestFaults)
#include "test_faults.moc"
