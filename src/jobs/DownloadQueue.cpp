/*
 * Keeps the list of items on the interface thread and runs each started item's download job on a
 * QThread of its own. A Run, owned by m_runs, carries the item's id and the atomic stop and
 * closing flags that the worker reads through QueueObserver. Each report comes back as a queued
 * call that finds the item by id, so reports for a removed item are dropped. schedule starts
 * waiting items in list order up to m_limit, and onFinished joins the thread, sets the final
 * state, schedules again and emits queueDone once nothing runs or waits.
 */
#include "DownloadQueue.h"

#include "DownloadJob.h"
#include "JobMessages.h"
#include "QueueFile.h"
#include "i18n/MessageKeys.h"
#include "net/TransferRate.h"
#include "settings/uSaveReg.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

// What the interface thread and a worker share about one running item.
struct DownloadQueue::Run {
    // Matches QueueItem::id; reports find their item by id rather than by index, because indexes
    // shift when items are removed.
    int id = 0;
    QThread *thread = nullptr;
    // Set on the interface thread, read on the worker through stopRequested and encoderMustEnd.
    std::atomic<bool> stop{false};
    std::atomic<bool> closing{false}; // the queue is going away: the item is interrupted, not stopped

    // Wakes the worker's event loop so that it sees the flags at once.
    void wake() {
        // The check skips the wake when the worker's thread has no dispatcher to wake.
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread))
            dispatcher->wakeUp();
    }
};

// A running item's observer, on its worker thread: every report is posted to the queue's thread, where
// the item lives. Progress goes at most four times a second.
class QueueObserver : public DownloadObserver {
public:
    QueueObserver(DownloadQueue &queue, DownloadQueue::Run &run, bool deletePartial)
        : m_queue(queue), m_run(run), m_deletePartial(deletePartial) {}

    // Counters start again at each transfer; itemStarting reuses this so each video of a page is
    // measured from zero.
    void transferStarting() override {
        m_rate.start();
        m_received = 0;
        m_resumedFrom = 0;
    }
    void itemStarting(int, int) override { transferStarting(); }
    void titleKnown(const QString &title) override {
        post([title](DownloadQueue &queue, int id) { queue.onTitle(id, title); });
    }
    void contentLengthKnown(int64_t length) override { m_length = length; }
    // Bytes already on disk are kept apart from the rate: resumed at 10 MB with 2 MB received
    // since, progress shows 12 MB while speed is worked from the 2 MB.
    void resumedAt(int64_t bytes) override {
        m_resumedFrom = bytes;
        m_received = 0;
        m_rate.start();
    }
    void connectionsInUse(int count) override { m_connections = count; }
    void bytesRead(int64_t bytes, uint32_t, int64_t) override {
        m_received += bytes;
        m_rate.update(m_received);
        // At most one post per 250 ms; the first call always posts because the timer is not yet
        // valid, and bytes read between posts are still counted.
        if (m_sincePost.isValid() && m_sincePost.elapsed() < 250)
            return;
        m_sincePost.start();
        // Copies taken on the worker so the queued lambda carries values, not members of this
        // observer.
        const int64_t have = m_resumedFrom + m_received, length = m_length;
        const double speed = m_rate.bytesPerSecond();
        const int connections = m_connections;
        post([=](DownloadQueue &queue, int id) { queue.onProgress(id, have, length, speed, connections); });
    }
    bool stopRequested() const override { return m_run.stop; }
    // Deletion is asked only for a stop by the user; when the queue is closing the item is marked
    // interrupted instead.
    bool deletePartialFile() const override { return m_deletePartial && !m_run.closing; }
    void conversionStarting(const QStringList &downloaded) override {
        post([downloaded](DownloadQueue &queue, int id) { queue.onConverting(id, downloaded); });
    }
    bool encoderMustEnd() const override { return m_run.stop; }
    bool abandoned() const override { return m_run.closing; }

    // The report runs later on the queue's thread with the queue and this run's id, captured by
    // value here.
    template <typename Report> void post(Report report) {
        DownloadQueue *queue = &m_queue;
        const int id = m_run.id;
        QMetaObject::invokeMethod(queue, [queue, id, report] { report(*queue, id); }, Qt::QueuedConnection);
    }

private:
    DownloadQueue &m_queue;
    DownloadQueue::Run &m_run;
    const bool m_deletePartial;
    TransferRate m_rate;
    QElapsedTimer m_sincePost;
    int64_t m_received = 0, m_resumedFrom = 0, m_length = -1;
    int m_connections = 0;
};

// New ids start past the largest loaded one, so a saved id is never reused: loaded ids 3 and 7
// give 8.
DownloadQueue::DownloadQueue(const QString &savedFile, QObject *parent) : QObject(parent), m_savedFile(savedFile) {
    if (m_savedFile.isEmpty())
        return;
    m_items = LoadQueueFile(m_savedFile);
    for (const QueueItem &item : std::as_const(m_items))
        m_nextId = qMax(m_nextId, item.id + 1);
}

// Flags are raised and items marked Interrupted and saved before any wait, so the file already
// holds that state while threads finish.
DownloadQueue::~DownloadQueue() {
    m_closing = true;
    for (const auto &run : m_runs) {
        run->closing = true;
        run->stop = true;
        run->wake();
        const int index = indexOf(run->id);
        if (index >= 0)
            m_items[index].state = QueueItem::State::Interrupted;
    }
    save();
    for (const auto &run : m_runs) {
        run->thread->wait();
        delete run->thread;
    }
}

void DownloadQueue::setLimit(int limit) {
    // 0 becomes 1 and 20 becomes 16; a higher limit starts more waiting items at once, a lower one
    // stops nothing that runs.
    m_limit = qBound(1, limit, 16);
    schedule();
}

int DownloadQueue::indexOf(int id) const {
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return i;
    }
    return -1;
}

int DownloadQueue::add(QueueItem item) {
    item.id = m_nextId++;
    item.state = QueueItem::State::Waiting;
    m_items.append(item);
    emit itemsReset();
    save();
    schedule();
    return item.id;
}

void DownloadQueue::startAll() {
    for (int i = 0; i < m_items.size(); ++i) {
        // Items already waiting are skipped, so they cause no change report or save.
        if (m_items[i].startable() && m_items[i].state != QueueItem::State::Waiting) {
            m_items[i].state = QueueItem::State::Waiting;
            changed(i, true);
        }
    }
    schedule();
}

void DownloadQueue::stop(int id) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    QueueItem &item = m_items[index];
    // A waiting item has no thread and stops at once; a running one only gets its flag, and its
    // state changes when onFinished arrives.
    if (item.state == QueueItem::State::Waiting) {
        item.state = QueueItem::State::Stopped;
        changed(index, true);
        return;
    }
    for (const auto &run : m_runs) {
        if (run->id == id) {
            run->stop = true;
            run->wake();
        }
    }
}

void DownloadQueue::resume(int id) {
    const int index = indexOf(id);
    if (index < 0 || m_items[index].active() || m_items[index].state == QueueItem::State::Done)
        return;
    m_items[index].state = QueueItem::State::Waiting;
    m_items[index].message.clear();
    changed(index, true);
    schedule();
}

void DownloadQueue::remove(int id) {
    // The worker is told to stop, but the item goes at once; its later reports find no index and
    // are ignored.
    stop(id);
    const int index = indexOf(id);
    if (index < 0)
        return;
    m_items.removeAt(index); // a running one's end is not reported any more
    emit itemsReset();
    save();
}

void DownloadQueue::clearFinished() {
    const qsizetype before = m_items.size();
    m_items.removeIf([](const QueueItem &item) { return item.finished(); });
    // Nothing removed means nothing to report or save.
    if (m_items.size() == before)
        return;
    emit itemsReset();
    save();
}

bool DownloadQueue::idle() const {
    for (const QueueItem &item : m_items) {
        if (item.active() || item.state == QueueItem::State::Waiting)
            return false;
    }
    // A removed item that still runs keeps its Run until onFinished, so the queue is not idle
    // until then.
    return m_runs.empty();
}

void DownloadQueue::schedule() {
    // Set by the destructor: no thread is started while the queue goes away.
    if (m_closing)
        return;
    for (int i = 0; i < m_items.size() && int(m_runs.size()) < m_limit; ++i) {
        if (m_items[i].state == QueueItem::State::Waiting)
            startItem(m_items[i]);
    }
}

void DownloadQueue::startItem(QueueItem &item) {
    item.state = QueueItem::State::Running;
    item.message.clear();
    item.bytesPerSecond = 0;
    auto run = std::make_unique<Run>();
    run->id = item.id;
    // makeFolder keeps its default, so a queued download makes a missing folder first.
    const DownloadRequest request{item.address, item.folderText, item.conversionChoice, item.useEngine,
                                  item.quality, item.connections};
    // The worker holds a plain pointer: the Run stays in m_runs until its thread has been waited
    // for, in onFinished or the destructor.
    Run *shared = run.get();
    const bool deletePartial = item.deletePartialOnStop;
    run->thread = QThread::create([this, shared, request, deletePartial] {
        QueueObserver observer(*this, *shared, deletePartial);
        const DownloadJobResult result = RunDownloadJob(request, observer);
        // The last report, posted after the job returns, which lets onFinished wait on the thread.
        observer.post([result](DownloadQueue &queue, int id) { queue.onFinished(id, result); });
    });
    run->thread->start();
    m_runs.push_back(std::move(run));
    // The index is looked up again, since only a reference to the item was given.
    changed(indexOf(item.id), true);
}

void DownloadQueue::onProgress(int id, int64_t bytes, int64_t length, double bytesPerSecond, int connections) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    QueueItem &item = m_items[index];
    item.bytes = bytes;
    item.length = length;
    item.bytesPerSecond = bytesPerSecond;
    item.connectionsInUse = connections;
    changed(index, false);
}

void DownloadQueue::onTitle(int id, const QString &title) {
    const int index = indexOf(id);
    if (index < 0 || title.isEmpty())
        return;
    m_items[index].title = title;
    changed(index, true);
}

void DownloadQueue::onConverting(int id, const QStringList &downloaded) {
    const int index = indexOf(id);
    if (index < 0)
        return;
    m_items[index].state = QueueItem::State::Converting;
    m_items[index].files = downloaded;
    changed(index, true);
}

void DownloadQueue::onFinished(int id, const DownloadJobResult &result) {
    bool stopAsked = false;
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it) {
        if ((*it)->id == id) {
            // Read before the Run is freed; it tells a conversion stopped by the user from one
            // that failed.
            stopAsked = (*it)->stop;
            (*it)->thread->wait(); // it has posted its last report: only its return is left
            delete (*it)->thread;
            m_runs.erase(it);
            break;
        }
    }
    const int index = indexOf(id);
    if (index >= 0) {
        QueueItem &item = m_items[index];
        item.bytesPerSecond = 0;
        item.connectionsInUse = 0;
        item.files.clear();
        for (const SavedFile &file : result.files) {
            item.files << file.path;
            // A converted file adds its output beside it: one video converted gives two paths.
            if (file.conversion.ran && file.conversion.succeeded())
                item.files << file.conversion.outputPath;
        }
        if (!item.files.isEmpty() && item.title.isEmpty())
            item.title = QFileInfo(item.files.first()).completeBaseName();
        // The order of these cases matters: a whole download whose conversion was stopped counts
        // as stopped, not failed.
        if (result.outcome == DownloadJobResult::Outcome::Stopped) {
            item.state = QueueItem::State::Stopped;
        } else if (result.saved() && result.failedConversion() && stopAsked) {
            // Stopped while converting: the download is whole and stays; only the conversion was stopped.
            item.state = QueueItem::State::Stopped;
            item.message = Text(TEXT_CONVERSION_STOPPED);
        } else if (!result.saved()) {
            item.state = QueueItem::State::Failed;
            item.message = DownloadFailureText(result);
            if (item.message.isEmpty())
                item.message = Text(TEXT_NOTHING_FOUND);
        } else if (const SavedFile *failed = result.failedConversion()) {
            item.state = QueueItem::State::Failed;
            item.message = ConversionFailureText(failed->conversion.encoder);
        } else {
            item.state = QueueItem::State::Done;
            // With a known length, Done shows the full size even if the last progress post was
            // throttled.
            item.bytes = item.length >= 0 ? item.length : item.bytes;
        }
        if (item.state == QueueItem::State::Done)
            ++m_doneInBatch;
        if (item.state == QueueItem::State::Failed)
            ++m_failedInBatch;
        changed(index, true);
        if (item.finished())
            emit itemFinished(id);
    }
    schedule();
    // Stopped items count in neither total; the totals are cleared when reported, so queueDone
    // comes once per busy stretch that ended at least one item as done or failed.
    if (idle() && m_doneInBatch + m_failedInBatch > 0) {
        const int done = std::exchange(m_doneInBatch, 0), failed = std::exchange(m_failedInBatch, 0);
        emit queueDone(done, failed);
    }
}

void DownloadQueue::changed(int index, bool stateChanged) {
    if (index < 0)
        return;
    emit itemChanged(index);
    // Progress is saved at most once a second; every change of state at once.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With progress every 250 ms, a save happens at most every fourth report.
    if (stateChanged || now - m_lastProgressSave >= 1000) {
        m_lastProgressSave = now;
        save();
    }
}

void DownloadQueue::save() {
    if (!m_savedFile.isEmpty())
        SaveQueueFile(m_savedFile, m_items);
}

int StoredSimultaneousDownloads() {
    return RegReadBoundedInt(QStringLiteral("SimultaneousDownloads"), 1, 4, 2);
}
