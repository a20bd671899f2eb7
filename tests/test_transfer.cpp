// HTTP transfer against the loopback server: pages, downloads, stops, errors and early ends.
#include "FileChecks.h"
#include "TestServer.h"
#include "net/HttpTransfer.h"

#include <QTcpServer>
#include <QtTest>

namespace {

class RecordingObserver : public TransferObserver {
public:
    int64_t announced = -2;
    QList<uint32_t> counts;
    int stopAfterReads = -1; // raise Stop once this many reads have happened
    bool stop = false;
    bool deleteOnStop = false;

    void contentLengthKnown(int64_t length) override { announced = length; }
    void bytesRead(int64_t, uint32_t runningCount, int64_t) override {
        counts << runningCount;
        if (stopAfterReads >= 0 && counts.size() >= stopAfterReads)
            stop = true;
    }
    bool stopRequested() const override { return stop; }
    bool deletePartialFile() const override { return deleteOnStop; }
};

quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when `probe` goes
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private:
    TestServer *server = nullptr;
    QTemporaryDir folder;
    QString target() const { return folder.filePath(QStringLiteral("video.flv")); }
    QString partial() const { return target() + QStringLiteral(".part"); }

private slots:
    void initTestCase() {
        server = new TestServer;
        setInactivityTimeout(1500);
        setRetryDelayBaseForTesting(20);
    }
    void cleanupTestCase() { delete server; }
    void init() { QFile::remove(target()); }

    void fetchJoinsChunksAsBytes() {
        // "é" is two bytes; the first of them is the 1024th byte of the body.
        const QByteArray page = QByteArray(1023, 'a') + "\xC3\xA9" + QByteArray(2000, 'b');
        server->addRoute(QString(), "/split", page);
        const QString text = QString::fromUtf8(FetchPage(server->url("/split")));
        QCOMPARE(text.size(), 1023 + 1 + 2000);
        QCOMPARE(text.at(1023), QChar(0xE9));
    }

    void fetchAnswers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("error page body") << "/status/404" << QByteArray("error page 404");
        QTest::newRow("server error body") << "/status/500" << QByteArray("error page 500");
        QTest::newRow("redirect followed") << "/redirect?to=/status/200" << QByteArray("error page 200");
        QTest::newRow("no length") << "/nolength/5000" << TestServer::patternBytes(5000);
        QTest::newRow("ends early: what came")
            << "/short/3000?announce=9000" << TestServer::patternBytes(3000);
        QTest::newRow("compressed as sent") << "/gzip" << QByteArray();
        QTest::newRow("empty") << "/empty" << QByteArray();
        QTest::newRow("redirect loop") << "/redirect-loop" << QByteArray();
    }
    void fetchAnswers() {
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        const QByteArray page = FetchPage(server->url(path));
        if (path == "/gzip")
            QVERIFY(page.startsWith("\x1F\x8B")); // not decompressed behind our back
        else
            QCOMPARE(page, expected);
    }

    void fetchSendsOurHeaders() {
        const QByteArray headers = FetchPage(server->url("/echo-headers"));
        QVERIFY(headers.contains("User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-GB; rv:1.9.2.25) "
                                 "Gecko/20111212 Firefox/3.6.25"));
        QVERIFY(headers.contains("Accept-Encoding: identity"));
    }

    void fetchUnreachable() {
        QVERIFY(FetchPage(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())).isEmpty());
        QVERIFY(FetchPage(QStringLiteral("http://host.invalid/")).isEmpty());
        QVERIFY(FetchPage(QStringLiteral("http://")).isEmpty());
        QVERIFY(FetchPage(QString()).isEmpty());
    }

    void downloadComplete_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("announced");
        QTest::newRow("with length") << "/bytes/300000" << 300000 << qint64(300000);
        QTest::newRow("without length") << "/nolength/300000" << 300000 << qint64(-2);
        QTest::newRow("redirected") << "/redirect?to=/bytes/5000" << 5000 << qint64(5000);
        QTest::newRow("empty body") << "/bytes/0" << 0 << qint64(0);
    }
    void downloadComplete() {
        QFETCH(QString, path);
        QFETCH(int, size);
        QFETCH(qint64, announced);
        RecordingObserver observer;
        const DownloadResult result = DownloadFile(server->url(path), target(), observer);
        QVERIFY(result.succeeded());
        QCOMPARE(readFile(target()), TestServer::patternBytes(size));
        QCOMPARE(observer.announced, announced);
        QCOMPARE(observer.counts.last(), uint32_t(size));
        if (size == 0)
            QCOMPARE(observer.counts,
                     QList<uint32_t>{0u}); // one empty read, which counts as a multiple of 4000
    }

    void readsAreAtMost2050Bytes() {
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url("/bytes/100000"), target(), observer).succeeded());
        uint32_t previous = 0;
        for (uint32_t count : observer.counts) {
            QVERIFY(count - previous <= 2050);
            previous = count;
        }
    }

    void existingTargetReplaced() {
        QFile old(target());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(50000, 'x'));
        old.close();
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url("/bytes/100"), target(), observer).succeeded());
        QCOMPARE(readFile(target()), TestServer::patternBytes(100));
    }

    void errorStatusSavesNothing_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        QTest::newRow("403") << 403;
        QTest::newRow("500") << 500;
    }
    void errorStatusSavesNothing() {
        QFETCH(int, status);
        QFile keep(target());
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write("a finished video");
        keep.close();
        RecordingObserver observer;
        const DownloadResult result =
            DownloadFile(server->url(QStringLiteral("/status/%1").arg(status)), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::HttpError);
        QCOMPARE(result.httpStatus, status);
        QCOMPARE(readFile(target()), QByteArray("a finished video")); // the earlier file is untouched
    }

    void notOpened_data() {
        QTest::addColumn<QString>("url");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
        QTest::newRow("no such host") << QStringLiteral("http://host.invalid/x");
        QTest::newRow("scheme alone") << QStringLiteral("http://");
        QTest::newRow("relative") << QStringLiteral(".mp4");
        QTest::newRow("redirect loop") << QStringLiteral("/redirect-loop");
        QTest::newRow("empty") << QString();
    }
    void notOpened() {
        QFETCH(QString, url);
        if (url.startsWith('/'))
            url = server->url(url);
        RecordingObserver observer;
        QCOMPARE(DownloadFile(url, target(), observer).outcome, DownloadResult::Outcome::NotOpened);
        QVERIFY(!QFile::exists(target()));
    }

    void earlyEnds_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("deletePartial");
        QTest::newRow("shorter than announced, kept") << "/short/30000?announce=90000" << false;
        QTest::newRow("shorter than announced, deleted") << "/short/30000?announce=90000" << true;
        QTest::newRow("connection reset") << "/reset/30000" << false;
        QTest::newRow("stalled after headers") << "/stall/30000?seconds=5" << false;
    }
    void earlyEnds() {
        QFETCH(QString, path);
        QFETCH(bool, deletePartial);
        RecordingObserver observer;
        observer.deleteOnStop = deletePartial;
        // A complete file of the same name from before is never replaced by a broken one.
        QFile earlier(target());
        QVERIFY(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("complete");
        earlier.close();
        const DownloadResult result = DownloadFile(server->url(path), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Incomplete);
        QCOMPARE(QFile::exists(partial()), !deletePartial);
        QCOMPARE(readFile(target()), QByteArray("complete"));
        QFile::remove(target());
    }

    void stalledBeforeHeaders() {
        RecordingObserver observer;
        QElapsedTimer clock;
        clock.start();
        const DownloadResult result =
            DownloadFile(server->url("/stall-headers?seconds=30"), target(), observer);
        QVERIFY(!result.succeeded());
        QVERIFY(!QFile::exists(target()));
        QVERIFY(clock.elapsed() < 20000); // ended by the inactivity limit, long before the server would
    }

    void stopDuringTransfer_data() {
        QTest::addColumn<bool>("deletePartial");
        QTest::newRow("kept") << false;
        QTest::newRow("deleted") << true;
    }
    void stopDuringTransfer() {
        QFETCH(bool, deletePartial);
        RecordingObserver observer;
        observer.stopAfterReads = 3;
        observer.deleteOnStop = deletePartial;
        const DownloadResult result = DownloadFile(server->url("/bytes/1000000"), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Stopped);
        QCOMPARE(observer.counts.size(), 3);
        QCOMPARE(QFile::exists(partial()), !deletePartial);
        QVERIFY(!QFile::exists(target()));
        if (!deletePartial)
            QCOMPARE(readFile(partial()), TestServer::patternBytes(observer.counts.last()));
        QFile::remove(partial());
    }

    void progressTextRhythm_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("network-sized pieces") << "/paced/2000000?piece=1448&delay=0.0002";
        QTest::newRow("16 KiB pieces") << "/paced/2000000?piece=16384&delay=0.001";
    }
    void progressTextRhythm() {
        // The text is refreshed when the count lands on a multiple of 4000: every 164,000 bytes of full
        // 2050-byte reads, whatever sizes the network delivers.
        QFETCH(QString, path);
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url(path), target(), observer).succeeded());
        int refreshes = 0;
        for (uint32_t count : observer.counts)
            refreshes += count < 2000000 && count % 4000 == 0; // the body's end refreshes it anyway
        QCOMPARE(refreshes, 2000000 / 164000);
        QCOMPARE(observer.counts.last(), 2000000u);
    }

    void stopRaisedBeforeTheDownload() {
        // Stop pressed while the page was fetched: exactly one chunk is read and written.
        RecordingObserver observer;
        observer.stop = true;
        const DownloadResult result = DownloadFile(server->url("/bytes/100000"), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Stopped);
        QCOMPARE(observer.counts.size(), 1);
        QCOMPARE(observer.counts.first(), 2050u);
        QCOMPARE(readFile(partial()).size(), 2050);
        QFile::remove(partial());
    }

    void stopBeforeTheFinalEmptyRead() {
        // The whole body is in, yet a Stop before the final read still counts as a stop.
        RecordingObserver observer;
        observer.stopAfterReads = 3; // 4100 bytes arrive in two full reads and one of 0
        observer.deleteOnStop = true;
        QCOMPARE(DownloadFile(server->url("/bytes/4100"), target(), observer).outcome,
                 DownloadResult::Outcome::Stopped);
        QVERIFY(!QFile::exists(target()));
    }

    void stopUnblocksAStalledServer() {
        RecordingObserver observer;
        QTimer::singleShot(300, [&] { observer.stop = true; });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(DownloadFile(server->url("/stall/1000?seconds=30"), target(), observer).outcome,
                 DownloadResult::Outcome::Stopped);
        QVERIFY(clock.elapsed() < 20000); // long before the server would have gone on
    }

    void unwritableTargetIsAFileError() {
        RecordingObserver observer;
        const QString missing = folder.filePath(QStringLiteral("no/such/folder/video.flv"));
        const DownloadResult result = DownloadFile(server->url("/bytes/10"), missing, observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::FileError);
        QVERIFY(result.reason.endsWith(missing));
        QVERIFY(!QFile::exists(missing));
    }

    void hugeLengthLeavesTheBarAlone() {
        RecordingObserver observer;
        const DownloadResult result = DownloadFile(server->url("/huge-length/5000"), target(), observer);
        QCOMPARE(observer.announced, qint64(3) * 1024 * 1024 * 1024);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Incomplete);
    }
};

QTEST_GUILESS_MAIN(TestTransfer)
#include "test_transfer.moc"
