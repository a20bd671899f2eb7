#pragma once
// What the two halves of a file's download share: SegmentedDownload.cpp (the first answer, the plan, the
// partial file and the end) and SegmentedConnections.cpp (the connections at work). Used inside net/ only;
// the program calls DownloadFile (HttpTransfer.h).
#include "ByteRanges.h"
#include "HttpTransfer.h"
#include "OpenAnswer.h"
#include "PartialState.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <memory>
#include <vector>

namespace segmented {

// The first wait before a retry (milliseconds); each later one doubles it.
int &retryDelayBase();

inline constexpr int Retries = 5;
inline constexpr int64_t SplitThreshold = 4 * 1024 * 1024; // smaller files come over one connection
inline constexpr int64_t SmallestPart = 1024 * 1024;        // no part is split below this
inline constexpr qint64 BlockSize = 64 * 1024;
inline constexpr int StateSaveIntervalMs = 1000;

// Writes all of `data`: a short write (a disk that just filled up) is followed by another, which then
// fails with the system's reason.
bool writeAll(QFile &file, const char *data, qint64 size);

bool isChunked(const QNetworkReply &reply);

// "bytes START-END/TOTAL" of a 206 answer; false when the header is not that.
bool parseContentRange(const QByteArray &header, int64_t *start, int64_t *end, int64_t *total);

// What identifies one version of the file on the server.
struct Validators {
    int64_t length = -1;
    QByteArray etag, lastModified;

    // A later answer describes another file when a validator both sent differs.
    bool differsFrom(const Validators &first) const {
        return (length >= 0 && first.length >= 0 && length != first.length) ||
               (!etag.isEmpty() && !first.etag.isEmpty() && etag != first.etag) ||
               (!lastModified.isEmpty() && !first.lastModified.isEmpty() && lastModified != first.lastModified);
    }
};

// One connection: its own network manager (so its own TCP connection, past the six a manager opens to one
// host) and one request at a time for the bytes [next, end) of the file.
struct Connection {
    enum class State { Idle, Requesting, Receiving, Waiting };
    State state = State::Idle;
    std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<QNetworkAccessManager>();
    std::unique_ptr<QNetworkReply> reply;
    int64_t next = 0;       // the next byte of the file this connection writes
    int64_t end = -1;       // one past its last byte; -1 while the length is unknown
    int64_t bodyOffset = 0; // the file offset of the next byte its answer delivers
    bool ranged = false;    // its request asked for a range
    QByteArray alreadyRead; // body bytes read before the download took the answer over
    int failures = 0;       // in a row, without a byte between them
    QString lastError;
    QElapsedTimer quiet;    // since the last byte, or the request
    QElapsedTimer waiting;  // since the failure it waits to retry
    int waitMs = 0;

    int64_t remaining() const { return end < 0 ? -1 : end - next; }
    bool busy() const { return state != State::Idle; }
    void drop() {
        if (reply) {
            reply->disconnect();
            reply->abort();
            reply.reset();
        }
        alreadyRead.clear();
        state = State::Idle;
    }
};

class SegmentedDownload {
public:
    SegmentedDownload(const QString &url, const QString &fileName, TransferObserver &observer,
                      const TransferOptions &options)
        : m_url(url), m_fileName(fileName), m_partial(PartialFileName(fileName)), m_observer(observer),
          m_maxConnections(qBound(1, options.connections, 16)), m_file(m_partial) {
        m_wake.setInterval(100); // deadlines (stalls, retry waits) are looked at even when nothing arrives
    }
    ~SegmentedDownload() {
        for (Connection &connection : m_connections)
            connection.drop();
    }

    DownloadResult run(OpenAnswer *open);

private:
    enum class Step { Continue, Done, Stopped, Failed, Restart };

    DownloadResult firstAnswer();
    Step transfer();
    Step serviceConnection(Connection &connection);
    Step onHeaders(Connection &connection);
    Step readBody(Connection &connection);
    Step connectionFailed(Connection &connection, const QString &reason, bool refused = false);
    Step handOutReads(bool bodyComplete);
    void handBack(Connection &connection);
    void request(Connection &connection, int64_t from, int64_t to, bool ranged);
    void plan();
    void assignWork(Connection &connection);
    bool allDone() const;
    int busyConnections() const;
    bool openPartial(bool keep);
    void restartFresh();
    void saveState(bool now);
    DownloadResult finish(Step step);
    DownloadResult fileError();
    Validators validatorsOf(const QNetworkReply &reply) const;

    const QString m_url, m_fileName, m_partial;
    TransferObserver &m_observer;
    int m_maxConnections;
    QFile m_file;
    QTimer m_wake;
    std::unique_ptr<QLockFile> m_lock; // held from the start to the final rename

    PartialState m_state;       // what the state file says; `finished` is every byte in the file
    Validators m_first;         // the file as the first answer described it
    QList<ByteRange> m_pool;    // bytes no connection has taken yet
    std::vector<Connection> m_connections;
    bool m_rangesAccepted = false;
    bool m_restarted = false;   // the file changed once already
    bool m_bodyEndsWithConnection = false; // answers are read over our own socket (see ResetAwareReply)
    bool m_stopPending = false; // a stop raised before the transfer began waits for the first read
    int64_t m_uncounted = 0;    // received but not yet handed to the observer as reads
    uint32_t m_runningCount = 0;
    int64_t m_counted = 0;
    int m_reportedConnections = 0;
    QElapsedTimer m_sinceStateSaved;
    DownloadResult m_result;
};

} // namespace segmented
