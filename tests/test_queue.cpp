// The download queue in the core against the loopback server: its limit, failures and stops among
// successes, its saved file, and items taken up again after the process was killed.
#include "FileChecks.h"
#include "TestServer.h"
#include "jobs/DownloadQueue.h"
#include "jobs/QueueFile.h"

#include <QtTest>
#include <csignal>

namespace {

// Drives DownloadQueue end to end against a TestServer that is made the proxy once for the whole
// class, so every address, including a built-in site's page, is answered by loopback routes. Each
// test builds items with itemFor, adds them, then polls waitUntilIdle until nothing runs or waits,
// and only then checks item states, saved files and the server's counters. The saved-file tests go
// through SaveQueueFile and LoadQueueFile or the DownloadQueue constructor that takes a path. The
// kill test starts this same executable with --queue, which main sends to queueChild instead of
// the test runner.
QueueItem itemFor(const QString &address, const QString &folder) {
    QueueItem item;
    item.address = address;
    item.folderText = folder + "/";
    // Items skip conversion and the engine, so these tests exercise only the plain transfer path.
    item.conversionChoice = "Do not convert video...";
    item.useEngine = false;
    return item;
}

// Lets the queue work until nothing runs or waits.
bool waitUntilIdle(DownloadQueue &queue, int milliseconds = 60000) {
    QElapsedTimer clock;
    clock.start();
    // The budget is wall-clock time, 60 seconds by default; qWait keeps the event loop turning, so
    // network replies and queue signals are handled between checks.
    while (!queue.idle() && clock.elapsed() < milliseconds)
        QTest::qWait(20);
    // Returns the final idle state rather than true, so a timeout surfaces as a failed QVERIFY at
    // the caller.
    return queue.idle();
}

} // namespace

class TestQueue : public QObject {
    Q_OBJECT
    TestServer *server = nullptr;

private slots:
    void initTestCase() {
        server = new TestServer;
        // As proxy, the server also receives addresses on other hosts, such as the youtube.com
        // page added in failureAndStopAmongOthers.
        server->becomeProxy();
    }
    // Runs once after all tests, so the server and every route added by any test are shared across
    // the class.
    void cleanupTestCase() { delete server; }

    // Five items, two places: never more than two transfers at once, and every file whole.
    void limitOfRunningItems() {
        QTemporaryDir folder;
        DownloadQueue queue;
        queue.setLimit(2);
        int most = 0;
        QTimer poll;
        // Sampling every 20 ms records the peak number of transfers open on the server at any one
        // time.
        QObject::connect(&poll, &QTimer::timeout, [&] { most = qMax(most, server->openTransfers()); });
        poll.start(20);
        QSignalSpy done(&queue, &DownloadQueue::queueDone);
        for (int i = 1; i <= 5; ++i)
            queue.add(itemFor(server->url(QString("/ranged/600000/limit%1.mp4?rate=1000000").arg(i)), folder.path()));
        QVERIFY(waitUntilIdle(queue));
        poll.stop();
        // Exactly two: fewer means the limit was never filled, more means it was exceeded.
        QCOMPARE(most, 2);
        QCOMPARE(done.size(), 1);
        // queueDone is emitted once for the whole batch, and its first argument is 5 here, one per
        // added item.
        QCOMPARE(done.first().value(0).toInt(), 5);
        for (int i = 1; i <= 5; ++i) {
            // items() keeps the order of adding, so index i - 1 holds limit<i>.mp4.
            const QueueItem &item = queue.items()[i - 1];
            QCOMPARE(item.state, QueueItem::State::Done);
            QCOMPARE(item.files, QStringList{folder.filePath(QString("limit%1.mp4").arg(i))});
            // Each file is compared with the server's pattern bytes, so a truncated or reordered
            // file fails.
            QVERIFY(readFile(item.files.first()) == TestServer::patternBytes(600000));
        }
    }

    // A failure and a stop among successes: the others go on.
    void failureAndStopAmongOthers() {
        QTemporaryDir folder;
        // A page of a built-in site whose media answers 404.
        server->addRoute("www.youtube.com", "/watch?v=queue404",
                         "x: \"url=http%3A%2F%2F127.0.0.1%3A" + QByteArray::number(server->port()) +
                             "%2Fstatus%2F404\\u0026quality=hd <meta name=\"title\" content=\"Gone\">");
        DownloadQueue queue;
        // A limit of three lets all three items run together, so the stop and the failure happen
        // while the others are still active.
        queue.setLimit(3);
        // add returns an id, not a position; positions are looked up through indexOf at each use
        // because clearFinished and remove shift them.
        const int slow = queue.add(itemFor(server->url("/ranged/5000000/slow.mp4?rate=200000"), folder.path()));
        const int gone = queue.add(itemFor("http://www.youtube.com/watch?v=queue404", folder.path()));
        const int fine = queue.add(itemFor(server->url("/ranged/300000/fine.mp4"), folder.path()));
        // Stopping only after bytes have arrived leaves a partial file for resume to continue
        // from.
        QTRY_VERIFY(queue.items()[queue.indexOf(slow)].bytes > 0);
        queue.stop(slow);
        QVERIFY(waitUntilIdle(queue));
        QCOMPARE(queue.items()[queue.indexOf(slow)].state, QueueItem::State::Stopped);
        QCOMPARE(queue.items()[queue.indexOf(gone)].state, QueueItem::State::Failed);
        QCOMPARE(queue.items()[queue.indexOf(gone)].message,
                 QString("The server answered with HTTP status 404. No file was saved."));
        QCOMPARE(queue.items()[queue.indexOf(fine)].state, QueueItem::State::Done);
        QVERIFY(readFile(folder.filePath("fine.mp4")) == TestServer::patternBytes(300000));
        // Clearing forgets the finished items, never their files.
        queue.clearFinished();
        // Only the stopped item remains, so both Done and Failed items count as finished.
        QCOMPARE(queue.items().size(), 1);
        QVERIFY(QFile::exists(folder.filePath("fine.mp4")));
        // The stopped one goes on from its partial file.
        queue.resume(slow);
        QTRY_VERIFY(queue.items()[queue.indexOf(slow)].bytes > 0);
        // remove takes the item out of items() at once, even while it runs; waitUntilIdle then
        // confirms its transfer has wound down.
        queue.remove(slow);
        QCOMPARE(queue.items().size(), 0);
        QVERIFY(waitUntilIdle(queue));
    }

    // Saves one item per state and loads them back; states that were in progress return as
    // Interrupted, the final ones unchanged.
    void savedFileRoundTrip() {
        QTemporaryDir dir;
        const QString file = dir.filePath("queue.json");
        QList<QueueItem> items;
        const QList<QueueItem::State> states = {QueueItem::State::Waiting, QueueItem::State::Running,
                                                QueueItem::State::Converting, QueueItem::State::Done,
                                                QueueItem::State::Failed, QueueItem::State::Stopped,
                                                QueueItem::State::Interrupted};
        for (QueueItem::State state : states) {
            // Each address carries its state's name, so items can be told apart after loading.
            QueueItem item = itemFor("http://example.test/" + QueueStateName(state), "/videos");
            item.id = items.size() + 1;
            item.state = state;
            // Quotes and a non-ASCII letter check that escaping and text encoding survive the
            // round trip.
            item.title = "Title \"" + QueueStateName(state) + "\" ü";
            item.quality = VideoQuality::P720;
            item.files = {"/videos/a.mp4"};
            // 5000000000 is beyond the 32-bit range, so bytes must be written and read back as a
            // 64-bit number.
            item.bytes = 5000000000;
            items << item;
        }
        QVERIFY(SaveQueueFile(file, items));
        // Starts true so the test proves LoadQueueFile clears the flag instead of leaving it
        // untouched.
        bool damaged = true;
        const QList<QueueItem> loaded = LoadQueueFile(file, &damaged);
        QVERIFY(!damaged);
        QCOMPARE(loaded.size(), items.size());
        // Waiting, Running and Converting all load as Interrupted, as does Interrupted itself;
        // Done, Failed and Stopped keep their state.
        const QList<QueueItem::State> expected = {QueueItem::State::Interrupted, QueueItem::State::Interrupted,
                                                  QueueItem::State::Interrupted, QueueItem::State::Done,
                                                  QueueItem::State::Failed, QueueItem::State::Stopped,
                                                  QueueItem::State::Interrupted};
        for (int i = 0; i < items.size(); ++i) {
            QCOMPARE(loaded[i].state, expected[i]);
            QCOMPARE(loaded[i].address, items[i].address);
            QCOMPARE(loaded[i].title, items[i].title);
            QCOMPARE(loaded[i].quality, VideoQuality::P720);
            QCOMPARE(loaded[i].files, items[i].files);
            QCOMPARE(loaded[i].bytes, qint64(5000000000));
        }
    }

    // Three unreadable files: JSON cut off midway, JSON whose top level is an array, and an item
    // lacking its address.
    void damagedFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("{\"items\": [ {\"id\": 1,");
        QTest::newRow("not a queue") << QByteArray("[1, 2, 3]");
        QTest::newRow("an item without address") << QByteArray("{\"items\": [{\"id\": 1}]}");
    }
    void damagedFile() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath("queue.json");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        // Constructing the queue on a path loads it; a damaged file gives an empty queue and is
        // kept byte for byte beside it under the .damaged suffix.
        DownloadQueue queue(file);
        QCOMPARE(queue.items().size(), 0);
        QCOMPARE(readFile(file + ".damaged"), content);
    }

    // The process is killed mid-download; at the next start the item is interrupted, and Start continues
    // it with a byte range.
    void interruptedItemContinues() {
        QTemporaryDir dir, folder;
        const QString file = dir.filePath("queue.json");
        const QString path = "/ranged/6000000/killed.mp4?rate=500000";
        QProcess child;
        // The child is this test binary: main sees --queue with four arguments and runs
        // queueChild, which keeps its queue in file.
        child.start(QCoreApplication::applicationFilePath(), {"--queue", file, server->url(path), folder.path()});
        // The .part.state file beside the partial download shows the child has started saving
        // progress; the further 1.5 s lets more bytes arrive before the kill.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("killed.mp4.part.state")), 20000);
        QTest::qWait(1500);
        QVERIFY(child.state() == QProcess::Running && child.processId() > 0);
        ::kill(pid_t(child.processId()), SIGKILL);
        // SIGKILL gives the child no chance to update its saved queue, so the file still describes
        // the item as it was mid-transfer.
        child.waitForFinished(5000);
        // Counts the ranges asked so far, so only requests made by this process are inspected
        // below.
        const int asked = server->rangesAsked(path).size();
        DownloadQueue queue(file);
        QCOMPARE(queue.items().size(), 1);
        QCOMPARE(queue.items().first().state, QueueItem::State::Interrupted);
        QVERIFY(queue.items().first().bytes > 0);
        queue.startAll();
        QVERIFY(waitUntilIdle(queue));
        QCOMPARE(queue.items().first().state, QueueItem::State::Done);
        QVERIFY(readFile(folder.filePath("killed.mp4")) == TestServer::patternBytes(6000000));
        bool continued = false;
        // A Range such as bytes=1500000- counts as continuing, while bytes=0- or no range at all
        // would mean the transfer started over.
        for (const QString &range : server->rangesAsked(path).mid(asked))
            continued = continued || (range.startsWith("bytes=") && !range.startsWith("bytes=0-"));
        QVERIFY(continued);
    }
};

// The child of interruptedItemContinues: queues one address and runs until it is killed.
static int queueChild(const QString &file, const QString &address, const QString &folder) {
    // The queue is built on file so the added item is saved there; the loop only ends on idle,
    // which the parent's kill is timed to precede.
    DownloadQueue queue(file);
    queue.add(itemFor(address, folder));
    while (!queue.idle())
        QTest::qWait(50);
    return 0;
}

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Exactly five arguments, the program name, --queue, queue file, address and folder, select
    // the child; anything else runs the test class.
    if (argc == 5 && QByteArray(argv[1]) == "--queue")
        return queueChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                          QString::fromLocal8Bit(argv[4]));
    TestQueue test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_queue.moc"
