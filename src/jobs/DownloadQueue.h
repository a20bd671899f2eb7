#pragma once
#include "QueueItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class QThread;
struct DownloadJobResult;

// Several downloads at once. Each running item runs the download job of the Download page on a thread of
// its own (its own network managers, encoder and stop flag) and reports through queued calls, so the
// queue and whoever shows it live on one thread and the window stays responsive. One failure never stops
// the others. The queue is saved on every change of state (progress at most once a second), so a restart
// or a crash brings it back.
class DownloadQueue : public QObject {
    Q_OBJECT
public:
    // `savedFile` empty: the queue is kept in memory only.
    explicit DownloadQueue(const QString &savedFile = QString(), QObject *parent = nullptr);
    // Ends every running item at once; they come back as interrupted at the next start.
    ~DownloadQueue() override;

    // At most this many items run at once (1 to 16; the window offers 1 to 4).
    void setLimit(int limit);
    int limit() const { return m_limit; }

    const QList<QueueItem> &items() const { return m_items; }
    int indexOf(int id) const;

    // Queues `item` (its address, folder, conversion, quality ...) as waiting and starts it when a place is
    // free; returns its id.
    int add(QueueItem item);
    // Every waiting, interrupted or stopped item is started as places come free.
    void startAll();
    void stop(int id);
    // Takes up a stopped, interrupted or failed item again.
    void resume(int id);
    // Stops it if it runs, and forgets it. Its files stay where they are.
    void remove(int id);
    // Forgets the items that are done or failed; never deletes a file.
    void clearFinished();
    // Nothing runs and nothing waits.
    bool idle() const;

signals:
    // The list changed as a whole (items added or removed): a view reads it again.
    void itemsReset();
    // One item's state or progress changed.
    void itemChanged(int index);
    // An item is done or has failed.
    void itemFinished(int id);
    // The last running item ended and nothing waits: how many of those runs were done and failed.
    void queueDone(int done, int failed);

private:
    friend class QueueObserver;
    struct Run;
    void schedule();
    void startItem(QueueItem &item);
    void onProgress(int id, int64_t bytes, int64_t length, double bytesPerSecond, int connections);
    void onTitle(int id, const QString &title);
    void onConverting(int id, const QStringList &downloaded);
    void onFinished(int id, const DownloadJobResult &result);
    void changed(int index, bool stateChanged);
    void save();

    QString m_savedFile;
    QList<QueueItem> m_items;
    std::vector<std::unique_ptr<Run>> m_runs;
    int m_limit = 2;
    int m_nextId = 1;
    int m_doneInBatch = 0, m_failedInBatch = 0;
    qint64 m_lastProgressSave = 0;
    bool m_closing = false;
};

// The SimultaneousDownloads setting, within 1 to 4 (2 when it is not set).
int StoredSimultaneousDownloads();
