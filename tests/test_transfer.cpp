// HTTP transfer against the loopback server: pages, downloads, stops, errors and early ends.
#include "FileChecks.h"
#include "TestServer.h"
#include "net/HttpTransfer.h"

#include <QTcpServer>
#include <QtTest>
#include <csignal>

namespace {

// Stands in for the download's caller: it keeps what DownloadFile reports through
// contentLengthKnown and bytesRead, and answers its stop and delete questions from plain fields
// that a test or a timer can set at any moment.
class RecordingObserver : public TransferObserver {
public:
    // Starts at -2 so a test can tell it from any real announcement, 0 included; the rows for
    // bodies without a length expect -2 here.
    int64_t announced = -2;
    // One entry per bytesRead call, each the running total after that read, so neighbouring
    // entries give read sizes and last() gives the total counted.
    QList<uint32_t> counts;
    int stopAfterReads = -1; // raise Stop once this many reads have happened
    bool stop = false;
    bool deleteOnStop = false;

    void contentLengthKnown(int64_t length) override { announced = length; }
    // The stop is raised after the count is appended, so with stopAfterReads = 3 the third read
    // sets it; stopDuringTransfer then expects exactly three entries, so no further read may
    // follow. -1 never stops, 0 stops on the first read.
    void bytesRead(int64_t, uint32_t runningCount, int64_t) override {
        counts << runningCount;
        if (stopAfterReads >= 0 && counts.size() >= stopAfterReads)
            stop = true;
    }
    // Read back from the field on every call, which lets stopUnblocksAStalledServer flip it from a
    // timer while DownloadFile is running.
    bool stopRequested() const override { return stop; }
    bool deletePartialFile() const override { return deleteOnStop; }
};

// The test server's pattern as a file that changed `version` times has it: byte i is (i + version) % 256.
QByteArray patternOfVersion(qint64 size, int version) {
    // Uninitialized is enough because the loop below writes every byte. Example: with version 1,
    // byte 0 is 1 and byte 255 is 0.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i + version) % 256);
    return bytes;
}

// Also false for an empty string, which QStringList::value returns past the end, so a download
// that sent no later request fails the check.
bool startsPastZero(const QString &range) {
    return range.startsWith("bytes=") && !range.startsWith("bytes=0-");
}

// Gives a port that the system handed out a moment ago and that nothing listens on once this
// returns, so connecting to it is refused.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort(); // closed again when `probe` goes
}

} // namespace

// Each private slot is a test run by QTest::qExec; the _data slots add rows that the slot of the
// same name reads with QFETCH.
class TestTransfer : public QObject {
    Q_OBJECT
private:
    // Made once in initTestCase and shared by every test; the ranged paths differ in their n=
    // query, which keeps the paths passed to rangesAsked apart between tests.
    TestServer *server = nullptr;
    // Holds target, partial and state files, and is removed with its contents when the test object
    // goes.
    QTemporaryDir folder;
    QString target() const { return folder.filePath(QStringLiteral("video.flv")); }
    // The state file sits beside this one as partial() + ".state".
    QString partial() const { return target() + QStringLiteral(".part"); }

private slots:
    void initTestCase() {
        server = new TestServer;
        // Answers 206 with a Content-Range although the request asked for no range;
        // partNobodyAskedFor uses it.
        server->addRoute("", "/p/unasked206", QByteArray(100, 'x'), 206, {{"Content-Range", "bytes 100-199/1000"}});
        // The stall routes stay silent for 4 to 30 seconds, so with this limit the stalled
        // transfers must end well inside the 20000 ms the timing checks allow.
        setInactivityTimeout(1500);
        // Kept short so the rows that drop connections or answer 429 can retry without slowing the
        // run.
        setRetryDelayBaseForTesting(20);
    }
    void cleanupTestCase() { delete server; }
    void init() {
        // Runs before every test and every row, so none starts with a target, partial or state
        // file left by another; the tests that need such files write their own.
        for (const QString &file : QStringList{target(), partial(), partial() + ".state"})
            QFile::remove(file);
    }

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
        // Error pages and redirects still yield their bodies; a short or length-less body yields
        // what arrived; an empty body and a redirect loop yield nothing.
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
        // The gzip row's expected value goes unused: only the two leading bytes of a gzip stream
        // are checked.
        if (path == "/gzip")
            QVERIFY(page.startsWith("\x1F\x8B")); // not decompressed behind our back
        else
            QCOMPARE(page, expected);
    }

    void fetchSendsOurHeaders() {
        // The route sends back the request's headers as its body, so the checks look for whole
        // header lines.
        const QByteArray headers = FetchPage(server->url("/echo-headers"));
        QVERIFY(headers.contains("User-Agent: Mozilla/5.0 (Windows; U; Windows NT 5.1; en-GB; rv:1.9.2.25) "
                                 "Gecko/20111212 Firefox/3.6.25"));
        QVERIFY(headers.contains("Accept-Encoding: identity"));
    }

    void fetchUnreachable() {
        // A refused port, an unknown host, a bare scheme and an empty address all give an empty
        // page rather than an error.
        QVERIFY(FetchPage(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())).isEmpty());
        QVERIFY(FetchPage(QStringLiteral("http://host.invalid/")).isEmpty());
        QVERIFY(FetchPage(QStringLiteral("http://")).isEmpty());
        QVERIFY(FetchPage(QString()).isEmpty());
    }

    void downloadComplete_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        QTest::addColumn<qint64>("announced");
        // -2 means no length reached the observer: the rows without Content-Length and the chunked
        // one expect it.
        QTest::newRow("with length") << "/bytes/300000" << 300000 << qint64(300000);
        QTest::newRow("without length") << "/nolength/300000" << 300000 << qint64(-2);
        QTest::newRow("in chunks") << "/chunked/300000" << 300000 << qint64(-2); // Qt's reader, not asked again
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
        // The last running count is the whole body; for the empty body it is 0, from a single
        // read.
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
            // Counts only grow, so the unsigned difference is each read's size and cannot wrap.
            QVERIFY(count - previous <= 2050);
            previous = count;
        }
    }

    // The 50000 bytes already there exceed the 100 that arrive, so the byte compare fails unless
    // the old file is replaced rather than written over in place.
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
        // Each status must come back as HttpError carrying that same number.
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
        // Only the redirect loop row names a server path; ".mp4" does not start with '/' and stays
        // relative.
        if (url.startsWith('/'))
            url = server->url(url);
        RecordingObserver observer;
        QCOMPARE(DownloadFile(url, target(), observer).outcome, DownloadResult::Outcome::NotOpened);
        // None of these addresses may leave a target file behind.
        QVERIFY(!QFile::exists(target()));
    }

    void earlyEnds_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("deletePartial");
        QTest::newRow("shorter than announced, kept") << "/short/30000?announce=90000" << false;
        QTest::newRow("shorter than announced, deleted") << "/short/30000?announce=90000" << true;
        QTest::newRow("connection reset") << "/reset/30000" << false;
        // The server resets without having sent a length, and the test expects that not to be
        // taken as the end of the body.
        QTest::newRow("reset without a length") << "/nolength-reset/300000" << false; // not its end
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
        // The partial file is kept exactly when the observer asks not to delete it.
        QCOMPARE(QFile::exists(partial()), !deletePartial);
        QCOMPARE(readFile(target()), QByteArray("complete"));
        QFile::remove(target());
    }

    void partNobodyAskedFor() {
        RecordingObserver observer;
        const DownloadResult result = DownloadFile(server->url("/p/unasked206"), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Incomplete);
        QCOMPARE(result.reason, QString("the server sent part of the file without being asked"));
        // Nothing is kept, although deleteOnStop is false here.
        QVERIFY(!QFile::exists(target()) && !QFile::exists(partial()));
    }

    void stalledBeforeHeaders() {
        RecordingObserver observer;
        QElapsedTimer clock;
        clock.start();
        const DownloadResult result =
            DownloadFile(server->url("/stall-headers?seconds=30"), target(), observer);
        QVERIFY(!result.succeeded());
        QVERIFY(!QFile::exists(target()));
        // The route would hold back its headers for 30 seconds; ending under 20000 ms shows the
        // inactivity limit cut it.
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
        // The stop is raised on the third read, long before the 1000000 bytes are in.
        observer.stopAfterReads = 3;
        observer.deleteOnStop = deletePartial;
        const DownloadResult result = DownloadFile(server->url("/bytes/1000000"), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Stopped);
        QCOMPARE(observer.counts.size(), 3);
        QCOMPARE(QFile::exists(partial()), !deletePartial);
        // The state file is kept or deleted together with the partial file.
        QCOMPARE(QFile::exists(partial() + ".state"), !deletePartial);
        QVERIFY(!QFile::exists(target()));
        if (!deletePartial)
            QCOMPARE(readFile(partial()), TestServer::patternBytes(observer.counts.last()));
        QFile::remove(partial());
    }

    void progressTextRhythm_data() {
        QTest::addColumn<QString>("path");
        // 1448 and 16384 bytes per piece, neither a multiple of 2050, so the rhythm checked below
        // depends on how reads are cut, not on the pieces.
        QTest::newRow("network-sized pieces") << "/paced/2000000?piece=1448&delay=0.0002";
        QTest::newRow("16 KiB pieces") << "/paced/2000000?piece=16384&delay=0.001";
    }
    // 2050 and 4000 share a factor of 50, so a count of 2050·k is a multiple of 4000 only when k
    // is a multiple of 80.
    void progressTextRhythm() {
        // The text is refreshed when the count lands on a multiple of 4000: every 164,000 bytes of full
        // 2050-byte reads, whatever sizes the network delivers.
        QFETCH(QString, path);
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url(path), target(), observer).succeeded());
        int refreshes = 0;
        for (uint32_t count : observer.counts)
            refreshes += count < 2000000 && count % 4000 == 0; // the body's end refreshes it anyway
        // 2000000 / 164000 is 12 in integer division, the twelve multiples of 164000 below the
        // end.
        QCOMPARE(refreshes, 2000000 / 164000);
        QCOMPARE(observer.counts.last(), 2000000u);
    }

    void stopRaisedBeforeTheDownload() {
        // Stop pressed while the page was fetched: exactly one chunk is read and written.
        RecordingObserver observer;
        // Set before the call, so the first stop check already sees it.
        observer.stop = true;
        const DownloadResult result = DownloadFile(server->url("/bytes/100000"), target(), observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Stopped);
        QCOMPARE(observer.counts.size(), 1);
        // One full read of 2050 bytes, matched by 2050 bytes in the partial file.
        QCOMPARE(observer.counts.first(), 2050u);
        QCOMPARE(readFile(partial()).size(), 2050);
        QFile::remove(partial());
    }

    void stopBeforeTheFinalEmptyRead() {
        // The whole body is in, yet a Stop before the final read still counts as a stop.
        RecordingObserver observer;
        observer.stopAfterReads = 3; // 4100 bytes arrive in two full reads and one of 0
        observer.deleteOnStop = true;
        // Stopped, not Completed, although all 4100 bytes were counted; with deleteOnStop set no
        // target remains.
        QCOMPARE(DownloadFile(server->url("/bytes/4100"), target(), observer).outcome,
                 DownloadResult::Outcome::Stopped);
        QVERIFY(!QFile::exists(target()));
    }

    void stopUnblocksAStalledServer() {
        RecordingObserver observer;
        // The timer can only fire while DownloadFile runs the event loop, since this thread is
        // inside that call for the whole transfer.
        QTimer::singleShot(300, [&] { observer.stop = true; });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(DownloadFile(server->url("/stall/1000?seconds=30"), target(), observer).outcome,
                 DownloadResult::Outcome::Stopped);
        QVERIFY(clock.elapsed() < 20000); // long before the server would have gone on
    }

    void unwritableTargetIsAFileError() {
        RecordingObserver observer;
        // The folders under the temporary folder do not exist, and the test expects them not to be
        // created.
        const QString missing = folder.filePath(QStringLiteral("no/such/folder/video.flv"));
        const DownloadResult result = DownloadFile(server->url("/bytes/10"), missing, observer);
        QCOMPARE(result.outcome, DownloadResult::Outcome::FileError);
        // The reason must end with the target path.
        QVERIFY(result.reason.endsWith(missing));
        QVERIFY(!QFile::exists(missing));
    }

    // Several connections against a server that takes ranges, and each way such a server can misbehave:
    // the file must come out byte-exact or the download must say why not.
    void connections_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("connections");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("version"); // of the file that must arrive
        // A lower bound, since retries and taken-over parts may add requests.
        QTest::addColumn<int>("rangedRequests"); // at least this many requests asked a range
        const int done = int(DownloadResult::Outcome::Completed);
        // Columns: path, connections, outcome as an int, version of the file that must arrive, and
        // least number of ranged requests.
        QTest::newRow("split and joined") << "/ranged/12000000?n=split" << 4 << done << 0 << 3;
        QTest::newRow("eight connections, parts taken over") << "/ranged/9000000?n=eight" << 8 << done << 0 << 7;
        QTest::newRow("server without ranges") << "/ranged/6000000?ranges=0" << 4 << done << 0 << 0;
        QTest::newRow("200 to a ranged request") << "/ranged/6000000?ranges=ignore" << 4 << done << 0 << 1;
        QTest::newRow("429 beyond one connection") << "/ranged/6000000?max=1" << 4 << done << 0 << 1;
        QTest::newRow("a connection dropped twice") << "/ranged/6000000?drop=2" << 4 << done << 0 << 3;
        QTest::newRow("one connection dropped twice") << "/ranged/3000000?drop=2" << 1 << done << 0 << 2;
        QTest::newRow("a stall") << "/ranged/6000000?stall=1&seconds=4" << 4 << done << 0 << 3;
        // Version 1: after one change the download starts over and must deliver the changed file.
        QTest::newRow("changed mid-way: started over") << "/ranged/6000000?change=1" << 4 << done << 1 << 3;
        QTest::newRow("changing all the time") << "/ranged/6000000?change=always" << 4
                                               << int(DownloadResult::Outcome::Incomplete) << 0 << 0;
    }
    void connections() {
        QFETCH(QString, path);
        QFETCH(int, connections);
        QFETCH(int, outcome);
        QFETCH(int, version);
        QFETCH(int, rangedRequests);
        // The size is the last path segment, without the query: "/ranged/12000000?n=split" gives
        // 12000000.
        const qint64 size = QUrl(path).path().section('/', -1).toLongLong();
        RecordingObserver observer;
        const DownloadResult result = DownloadFile(server->url(path), target(), observer, {connections});
        QCOMPARE(int(result.outcome), outcome);
        int ranged = 0;
        // Counts the requests whose recorded range starts with "bytes=".
        for (const QString &range : server->rangesAsked(path))
            ranged += range.startsWith("bytes=");
        // On failure prints every range the server saw for this path.
        QVERIFY2(ranged >= rangedRequests, qPrintable(server->rangesAsked(path).join(", ")));
        if (result.outcome != DownloadResult::Outcome::Completed) {
            // Reached only by the row whose file changes all the time.
            QCOMPARE(result.reason, QString("the file changed on the server while it was downloaded"));
            return;
        }
        QVERIFY(readFile(target()) == patternOfVersion(size, version));
        QCOMPARE(observer.counts.last(), uint32_t(size));
        // A completed download leaves neither the partial file nor its state.
        QVERIFY(!QFile::exists(partial()) && !QFile::exists(partial() + ".state"));
    }

    // A direct media address is asked once: the answer that showed it is media is the download (a
    // single-use link answers a second request with 403).
    void mediaAskedOnce() {
        // The answer that showed the address is media is handed to DownloadFile as it is, so the
        // route needs only one request.
        const PageAnswer answer = FetchPageOrMedia(server->url("/once/300000?n=1"));
        QVERIFY(answer.isMedia);
        RecordingObserver observer;
        QVERIFY(DownloadFile(answer, target(), observer).succeeded());
        QVERIFY(readFile(target()) == TestServer::patternBytes(300000));
    }

    // A kept partial file is continued with a byte range: after Stop, and after the process was killed.
    void resumeAfterStop() {
        const QString path = "/ranged/6000000?rate=2000000&n=stop";
        RecordingObserver first;
        // Three hundred reads cover at most 615000 of the 6000000 bytes, leaving most of the file
        // for the second run.
        first.stopAfterReads = 300;
        QCOMPARE(DownloadFile(server->url(path), target(), first, {4}).outcome, DownloadResult::Outcome::Stopped);
        QVERIFY(QFile::exists(partial()) && QFile::exists(partial() + ".state"));
        // Requests seen so far; the next one recorded belongs to the second download.
        const int asked = server->rangesAsked(path).size();
        RecordingObserver second;
        QVERIFY(DownloadFile(server->url(path), target(), second, {4}).succeeded());
        QVERIFY(readFile(target()) == patternOfVersion(6000000, 0));
        // value(asked) is the second download's first request, and it must ask a range past byte
        // 0.
        QVERIFY(startsPastZero(server->rangesAsked(path).value(asked)));
        // Larger than one full read, so the count starts from what was already on disk.
        QVERIFY(second.counts.first() > 2050u); // the count goes on from what was there
        QCOMPARE(second.counts.last(), 6000000u);
    }

    void resumeAfterKill() {
        const QString path = "/ranged/8000000?rate=400000&n=kill"; // ten seconds over four connections
        QProcess child;
        // Runs this same binary; main sees --download and goes to downloadChild instead of the
        // tests.
        child.start(QCoreApplication::applicationFilePath(), {"--download", server->url(path), target()});
        // Waits up to 20000 ms for the child to have written a state file with content.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(partial() + ".state").size() > 0, 20000);
        QTest::qWait(1200); // some more bytes, and a later state
        QVERIFY(child.state() == QProcess::Running && child.processId() > 0);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(5000);
        // Requests before the resume; the next one recorded belongs to the resumed download.
        const int asked = server->rangesAsked(path).size();
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url(path), target(), observer, {4}).succeeded());
        QVERIFY(readFile(target()) == patternOfVersion(8000000, 0));
        QVERIFY(startsPastZero(server->rangesAsked(path).value(asked)));
    }

    // A partial file is trusted only with a state file that names its download; one that is already whole
    // is answered 416 and completes.
    void partialFileOnDisk_data() {
        QTest::addColumn<QString>("stateAddress"); // "" for no state file
        QTest::addColumn<qint64>("have");
        QTest::addColumn<QString>("firstRange"); // what the download asked first
        // Columns: the state file's address ("SAME" for the test's own path), bytes already in the
        // partial file, and the first range asked ("" for a request without one).
        QTest::newRow("no state file") << "" << qint64(1000000) << "";
        QTest::newRow("state of another address") << "/ranged/5000000?n=other" << qint64(1000000) << "";
        QTest::newRow("continued") << "SAME" << qint64(1000000) << "bytes=1000000-";
        // The whole file is on disk, so the first request asks from its end.
        QTest::newRow("already complete") << "SAME" << qint64(5000000) << "bytes=5000000-";
        // A server that answers the range with the whole file: started over, and whole.
        QTest::newRow("not continued by the server") << "SAME" << qint64(1000000) << "bytes=1000000-";
    }
    void partialFileOnDisk() {
        QFETCH(QString, stateAddress);
        QFETCH(qint64, have);
        QFETCH(QString, firstRange);
        // Each row gets its own path, so rangesAsked(path).first() is that row's first request;
        // "no state file" gives "/ranged/5000000?n=disk-no-state-file", and the last row adds
        // "&ranges=0".
        const QString path = "/ranged/5000000?n=disk-" + QString(QTest::currentDataTag()).replace(' ', '-') +
                             (QString(QTest::currentDataTag()).startsWith("not continued") ? "&ranges=0" : "");
        QFile part(partial());
        QVERIFY(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The rows with no state file or one for another address hold bytes that differ from the
        // pattern, so trusting them would fail the byte compare below.
        part.write(stateAddress.isEmpty() || stateAddress == "SAME" ? patternOfVersion(have, 0) : QByteArray(have, 'x'));
        part.close();
        if (!stateAddress.isEmpty()) {
            QFile state(partial() + ".state");
            QVERIFY(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QString address = server->url(stateAddress == "SAME" ? path : stateAddress);
            // The state names the address, a length of 5000000 and one finished span from 0 to
            // have.
            const QString json = "{\"address\":\"%1\",\"finalAddress\":\"%1\",\"length\":5000000,"
                                 "\"etag\":\"\\\"v0\\\"\",\"lastModified\":\"\",\"finished\":[[0,%2]]}";
            // The first arg fills both %1 with the address, the second fills %2 with have.
            state.write(json.arg(address).arg(have).toUtf8());
        }
        RecordingObserver observer;
        QVERIFY(DownloadFile(server->url(path), target(), observer, {4}).succeeded());
        QVERIFY(readFile(target()) == patternOfVersion(5000000, 0));
        // For the rows expecting "", the download ignored the partial file and asked no range
        // first.
        QCOMPARE(server->rangesAsked(path).first(), firstRange);
        // Finishing removes the state file in every row.
        QVERIFY(!QFile::exists(partial() + ".state"));
    }

    // Stop ends every connection at once; a deleted partial file takes its state with it.
    void stopWithEightConnections() {
        const QString path = "/ranged/40000000?rate=2000000&n=stop8";
        RecordingObserver observer;
        observer.stopAfterReads = 200;
        observer.deleteOnStop = true;
        int most = 0;
        QTimer poll;
        // Samples the server's open transfers every 20 ms, which happens only while DownloadFile
        // runs the event loop.
        QObject::connect(&poll, &QTimer::timeout, [&] { most = qMax(most, server->openTransfers()); });
        poll.start(20);
        QCOMPARE(DownloadFile(server->url(path), target(), observer, {8}).outcome, DownloadResult::Outcome::Stopped);
        poll.stop();
        // More than one connection was open at once, so Stop really had several to end.
        QVERIFY2(most > 1, qPrintable(QString::number(most)));
        // Every connection must be gone on the server's side within 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(server->openTransfers(), 0, 3000);
        QVERIFY(!QFile::exists(partial()) && !QFile::exists(partial() + ".state"));
    }

    void hugeLengthLeavesTheBarAlone() {
        RecordingObserver observer;
        const DownloadResult result = DownloadFile(server->url("/huge-length/5000"), target(), observer);
        // 3 GiB, 3221225472, is above 2147483647 and comes through intact only as a 64-bit value;
        // the body holds 5000 bytes, far short of it, hence Incomplete.
        QCOMPARE(observer.announced, qint64(3) * 1024 * 1024 * 1024);
        QCOMPARE(result.outcome, DownloadResult::Outcome::Incomplete);
    }
};

// The child of resumeAfterKill: downloads over four connections until it is killed.
static int downloadChild(const QString &url, const QString &file) {
    // Exit code 0 for a finished download, 1 otherwise; resumeAfterKill ends it before either.
    RecordingObserver observer;
    return DownloadFile(url, file, observer, {4}).succeeded() ? 0 : 1;
}

// The --download check comes first, so the child process runs no tests; any other command line
// goes to QTest::qExec.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--download")
        return downloadChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestTransfer test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_transfer.moc"
