// The download of one file: one connection, or several writing their parts of one partial file; retries,
// stalls and resuming from the state file beside the partial file.
#include "ByteRanges.h"
#include "HttpRequest.h"
#include "HttpTransfer.h"
#include "OpenAnswer.h"
#include "PartialState.h"
#include "ResetAwareReply.h"
#include "platform/EventPump.h"
#include "platform/FileReplace.h"
#include "settings/uSaveReg.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int &retryDelayBase() {
    static int milliseconds = 1000;
    return milliseconds;
}

constexpr int Retries = 5;
constexpr int64_t SplitThreshold = 4 * 1024 * 1024; // smaller files come over one connection
constexpr int64_t SmallestPart = 1024 * 1024;        // no part is split below this
constexpr qint64 BlockSize = 64 * 1024;
constexpr int StateSaveIntervalMs = 1000;

// Writes all of `data`: a short write (a disk that just filled up) is followed by another, which then
// fails with the system's reason.
bool writeAll(QFile &file, const char *data, qint64 size) {
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool isChunked(const QNetworkReply &reply) {
    return reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

// "bytes START-END/TOTAL" of a 206 answer; false when the header is not that.
bool parseContentRange(const QByteArray &header, int64_t *start, int64_t *end, int64_t *total) {
    static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d+)-(\\d+)/(\\d+|\\*)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header).trimmed());
    if (!match.hasMatch())
        return false;
    *start = match.captured(1).toLongLong();
    *end = match.captured(2).toLongLong() + 1;
    *total = match.captured(3) == QStringLiteral("*") ? -1 : match.captured(3).toLongLong();
    return *end > *start;
}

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

Validators SegmentedDownload::validatorsOf(const QNetworkReply &reply) const {
    Validators validators;
    validators.etag = reply.rawHeader("ETag");
    validators.lastModified = reply.rawHeader("Last-Modified");
    int64_t start, end, total;
    if (parseContentRange(reply.rawHeader("Content-Range"), &start, &end, &total))
        validators.length = total;
    else if (reply.header(QNetworkRequest::ContentLengthHeader).isValid())
        validators.length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    return validators;
}

void SegmentedDownload::request(Connection &connection, int64_t from, int64_t to, bool ranged) {
    connection.drop();
    const QString url = m_state.finalAddress.isEmpty() ? m_url : m_state.finalAddress;
    QNetworkRequest request = MakeHttpRequest(QUrl(url), 0); // stalls are ours to detect: they are retried
    if (ranged) {
        const QByteArray last = to < 0 ? QByteArray() : QByteArray::number(to - 1);
        request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + '-' + last);
        // A file that changed since is answered whole instead of spliced onto the old bytes.
        if (!m_state.ifRange().isEmpty())
            request.setRawHeader("If-Range", m_state.ifRange());
    }
    QNetworkProxy proxy;
    if (m_bodyEndsWithConnection && ResetAwareReply::canAsk(request.url(), &proxy))
        connection.reply = std::make_unique<ResetAwareReply>(request, proxy);
    else
        connection.reply.reset(connection.manager->get(request));
    // Bounded, so that a fast server cannot fill memory while the window is busy elsewhere.
    connection.reply->setReadBufferSize(1 << 20);
    connection.state = Connection::State::Requesting;
    connection.next = from;
    connection.end = to;
    connection.bodyOffset = from;
    connection.ranged = ranged;
    connection.quiet.start();
}

// The first answer decides everything: the file's length and validators, whether the partial file is
// continued, and whether the server takes ranges. An answer already open is that first answer, unless a
// partial file of the address is continued.
DownloadResult SegmentedDownload::run(OpenAnswer *open) {
    // One writer of a partial file at a time; a lock left by a process that died is taken over.
    m_lock = std::make_unique<QLockFile>(m_partial + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            // Not held by another: the folder cannot take files at all, which opening the file will tell.
            m_file.open(QIODevice::WriteOnly);
            return fileError();
        }
        m_result.outcome = DownloadResult::Outcome::Busy;
        m_result.reason = m_fileName;
        return m_result;
    }
    m_stopPending = m_observer.stopRequested();
    if (const auto saved = LoadPartialState(StateFileName(m_partial));
        saved && saved->address == m_url && QFile::exists(m_partial) && !saved->finished.isEmpty()) {
        m_state = *saved;
    }
    m_state.address = m_url;
    m_connections.resize(1);
    const QList<ByteRange> missing = m_state.finished.missing(m_state.length);
    const bool resuming = m_state.length >= 0 && !m_state.finished.isEmpty();
    Connection &probe = m_connections[0];
    if (resuming && !missing.isEmpty()) {
        request(probe, missing.first().start, -1, true);
    } else if (resuming) {
        request(probe, m_state.length, -1, true); // all there: the server confirms with 416
    } else if (open && open->reply) {
        probe.manager = std::move(open->manager);
        probe.reply = std::move(open->reply);
        probe.alreadyRead = open->alreadyRead;
        probe.state = Connection::State::Requesting;
        probe.quiet.start();
    } else {
        request(probe, 0, -1, false);
    }
    m_wake.start();
    return firstAnswer();
}

DownloadResult SegmentedDownload::firstAnswer() {
    Connection &probe = m_connections[0];
    for (;;) {
        const QVariant status = probe.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool redirectRefused = status.isValid() && status.toInt() >= 300 && status.toInt() < 400 &&
                                     probe.reply->isFinished() && probe.reply->error() != QNetworkReply::NoError;
        if (redirectRefused || (probe.reply->isFinished() && !status.isValid()))
            return m_result; // nothing answered: no file is created
        if (status.isValid() && (status.toInt() < 300 || status.toInt() >= 400))
            break;
        if (!m_stopPending && m_observer.stopRequested()) {
            m_result.outcome = DownloadResult::Outcome::Stopped;
            return m_result;
        }
        if (probe.quiet.elapsed() > TransferStallMs())
            return m_result; // a server that never answers: nothing was opened
        waitForEvents();
    }
    const int status = probe.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_result.httpStatus = status;
    const bool resuming = probe.ranged;
    if (status == 416 && resuming) {
        // Nothing beyond what is there: complete when the partial file holds the whole length.
        if (m_state.finished.covered() == m_state.length && QFileInfo(m_partial).size() >= m_state.length) {
            m_observer.contentLengthKnown(m_state.length);
            if (!openPartial(true))
                return fileError();
            m_counted = m_state.length;
            m_runningCount = static_cast<uint32_t>(m_counted);
            m_observer.resumedAt(m_counted);
            return finish(handOutReads(true));
        }
        restartFresh();
        return firstAnswer();
    }
    if (status >= 400) {
        m_result.outcome = DownloadResult::Outcome::HttpError;
        return m_result;
    }
    const Validators answered = validatorsOf(*probe.reply);
    int64_t rangeStart = 0, rangeEnd = -1, total = -1;
    const bool partialAnswer =
        status == 206 && parseContentRange(probe.reply->rawHeader("Content-Range"), &rangeStart, &rangeEnd, &total);
    if (resuming) {
        const bool continues = partialAnswer && rangeStart == probe.next && total == m_state.length &&
                               !answered.differsFrom({m_state.length, m_state.etag, m_state.lastModified});
        if (!continues) {
            // Another file, or a server that does not continue: the old bytes are not trusted.
            restartFresh();
            return firstAnswer();
        }
    } else if (status == 206 && (!partialAnswer || rangeStart != 0)) {
        // Part of a file nobody asked a part of, and not even its beginning: nothing to build on.
        m_result.outcome = DownloadResult::Outcome::Incomplete;
        m_result.reason = QStringLiteral("the server sent part of the file without being asked");
        return m_result;
    }
    if (answered.length < 0 && !m_bodyEndsWithConnection && !isChunked(*probe.reply) &&
        !probe.reply->url().isEmpty()) {
        // The body ends with the connection: Qt's client would take a reset for its end. Asked again over
        // a socket of our own, which tells the two apart (at the price of one more request).
        QNetworkProxy proxy;
        if (ResetAwareReply::canAsk(probe.reply->url(), &proxy)) {
            m_bodyEndsWithConnection = true;
            m_state.finalAddress = probe.reply->url().toString();
            request(probe, 0, -1, false);
            return firstAnswer();
        }
    }
    m_first = answered;
    m_state.length = answered.length;
    m_state.etag = answered.etag;
    m_state.lastModified = answered.lastModified;
    m_state.finalAddress = probe.reply->url().toString();
    m_rangesAccepted = partialAnswer || probe.reply->rawHeader("Accept-Ranges").trimmed() == "bytes";
    if (m_state.length >= 0)
        m_observer.contentLengthKnown(m_state.length);
    if (!openPartial(resuming))
        return fileError();
    if (resuming) {
        m_counted = m_state.finished.covered();
        m_runningCount = static_cast<uint32_t>(m_counted);
        m_observer.resumedAt(m_counted);
    }
    probe.state = Connection::State::Receiving;
    probe.quiet.start();
    if (partialAnswer)
        probe.end = rangeEnd; // the server's part: the rest is asked for separately
    plan();
    return finish(transfer());
}

// The bytes still missing go to a pool; the first connection keeps the part its answer delivers, cut to
// a fair share when others will help.
void SegmentedDownload::plan() {
    Connection &probe = m_connections[0];
    if (m_state.length < 0) {
        probe.end = -1; // a body without a length: one connection to its end
        return;
    }
    m_pool = m_state.finished.missing(m_state.length);
    const int64_t missing = m_state.length - m_state.finished.covered();
    const bool split = m_rangesAccepted && m_maxConnections > 1 && m_state.length >= SplitThreshold;
    const int64_t share = split ? qMax(SmallestPart, (missing + m_maxConnections - 1) / m_maxConnections) : missing;
    // The probe's answer runs from its start to the end of the file (or of the server's part).
    int64_t end = probe.end < 0 ? m_state.length : probe.end;
    for (const ByteRange &range : std::as_const(m_pool)) {
        if (range.start <= probe.next && probe.next < range.end) {
            end = qMin(end, range.end);
            break;
        }
    }
    probe.end = qMin(end, probe.next + share);
    // What the probe took leaves the pool.
    QList<ByteRange> rest;
    for (const ByteRange &range : std::as_const(m_pool)) {
        if (range.end <= probe.next || range.start >= probe.end) {
            rest.append(range);
            continue;
        }
        if (range.start < probe.next)
            rest.append({range.start, probe.next});
        if (range.end > probe.end)
            rest.append({probe.end, range.end});
    }
    m_pool = rest;
    if (split) {
        m_connections.resize(m_maxConnections);
        for (size_t i = 1; i < m_connections.size(); ++i)
            assignWork(m_connections[i]);
    }
}

// Gives an idle connection a part: the next one of the pool, at most a fair share, or else half of the
// largest part another connection still has (never below the smallest part).
void SegmentedDownload::assignWork(Connection &connection) {
    if (!m_rangesAccepted || busyConnections() >= m_maxConnections)
        return;
    if (!m_pool.isEmpty()) {
        const int64_t missing = m_state.length - m_state.finished.covered();
        const int64_t share = qMax(SmallestPart, (missing + m_maxConnections - 1) / m_maxConnections);
        ByteRange &range = m_pool.first();
        const int64_t end = qMin(range.end, range.start + share);
        request(connection, range.start, end, true);
        range.start = end;
        if (range.size() <= 0)
            m_pool.removeFirst();
        return;
    }
    Connection *largest = nullptr;
    for (Connection &other : m_connections) {
        if (other.state == Connection::State::Receiving && (!largest || other.remaining() > largest->remaining()))
            largest = &other;
    }
    if (!largest || largest->remaining() / 2 < SmallestPart)
        return;
    const int64_t middle = largest->next + largest->remaining() / 2;
    const int64_t end = largest->end;
    largest->end = middle;
    request(connection, middle, end, true);
}

int SegmentedDownload::busyConnections() const {
    int busy = 0;
    for (const Connection &connection : m_connections)
        busy += connection.busy();
    return busy;
}

bool SegmentedDownload::allDone() const {
    if (busyConnections() > 0 || !m_pool.isEmpty())
        return false;
    return m_state.length < 0 || m_state.finished.covered() >= m_state.length;
}

SegmentedDownload::Step SegmentedDownload::transfer() {
    ThrottledEventPump events;
    m_sinceStateSaved.start();
    for (;;) {
        events.pump();
        bool idle = true;
        for (Connection &connection : m_connections) {
            if (connection.reply && (connection.reply->bytesAvailable() > 0 || !connection.alreadyRead.isEmpty()))
                idle = false;
        }
        if (idle && !allDone()) {
            waitForEvents();
            if (!m_stopPending && m_observer.stopRequested())
                return Step::Stopped;
        }
        for (Connection &connection : m_connections) {
            const Step step = serviceConnection(connection);
            if (step != Step::Continue)
                return step;
        }
        const Step reads = handOutReads(allDone());
        if (reads != Step::Continue)
            return reads;
        const int busy = busyConnections();
        if (busy != m_reportedConnections) {
            m_reportedConnections = busy;
            m_observer.connectionsInUse(busy);
        }
        saveState(false);
    }
}

SegmentedDownload::Step SegmentedDownload::serviceConnection(Connection &connection) {
    switch (connection.state) {
    case Connection::State::Idle:
        assignWork(connection);
        return Step::Continue;
    case Connection::State::Waiting:
        if (connection.waiting.elapsed() >= connection.waitMs) {
            const bool ranged = m_rangesAccepted || connection.next > 0;
            request(connection, connection.next, connection.end, ranged);
        }
        return Step::Continue;
    case Connection::State::Requesting:
        if (connection.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() &&
            (connection.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() < 300 ||
             connection.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400))
            return onHeaders(connection);
        if (connection.reply->isFinished())
            return connectionFailed(connection, connection.reply->errorString());
        if (connection.quiet.elapsed() > TransferStallMs())
            return connectionFailed(connection, QStringLiteral("no data arrived for %1 seconds").arg(TransferStallMs() / 1000));
        return Step::Continue;
    case Connection::State::Receiving:
        return readBody(connection);
    }
    return Step::Continue;
}

// A later connection's answer: the part asked for, the whole file from a server that ignores ranges, a
// refusal, or another file.
SegmentedDownload::Step SegmentedDownload::onHeaders(Connection &connection) {
    QNetworkReply &reply = *connection.reply;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 429 || status == 503)
        return connectionFailed(connection, QStringLiteral("the server answered %1").arg(status), true);
    if (status >= 500)
        return connectionFailed(connection, QStringLiteral("the server answered %1").arg(status));
    if (status >= 400) {
        m_result.httpStatus = status;
        return connectionFailed(connection, QStringLiteral("the server answered %1").arg(status));
    }
    const Validators answered = validatorsOf(reply);
    if (answered.differsFrom(m_first))
        return Step::Restart;
    int64_t start, end, total;
    if (status == 206) {
        if (!parseContentRange(reply.rawHeader("Content-Range"), &start, &end, &total) || start != connection.next ||
            (connection.end >= 0 && end < connection.end))
            return connectionFailed(connection, QStringLiteral("the server sent another part than was asked"));
        connection.bodyOffset = start;
    } else {
        // The whole file: a server that ignores ranges. Another connection is not worth its bytes; the only
        // one left reads from the start and keeps what is missing.
        if (busyConnections() > 1) {
            m_maxConnections = qMax(1, busyConnections() - 1);
            connection.drop();
            handBack(connection);
            return Step::Continue;
        }
        m_rangesAccepted = false;
        connection.bodyOffset = 0;
        if (m_state.length >= 0) {
            connection.end = m_state.length; // everything missing comes with this body
            m_pool.clear();
        }
    }
    connection.state = Connection::State::Receiving;
    connection.quiet.start();
    return readBody(connection);
}

// Writes what a connection's answer has brought at its offset, keeping only bytes not yet in the file.
SegmentedDownload::Step SegmentedDownload::readBody(Connection &connection) {
    QNetworkReply &reply = *connection.reply;
    char buffer[BlockSize];
    while (reply.bytesAvailable() > 0 || !connection.alreadyRead.isEmpty()) {
        const int64_t wanted = connection.end < 0 ? BlockSize : qMin<int64_t>(BlockSize, connection.end - connection.bodyOffset);
        if (wanted <= 0)
            break;
        qint64 n;
        if (!connection.alreadyRead.isEmpty()) {
            n = qMin<qint64>(wanted, connection.alreadyRead.size());
            std::memcpy(buffer, connection.alreadyRead.constData(), size_t(n));
            connection.alreadyRead.remove(0, n);
        } else {
            n = reply.read(buffer, wanted);
        }
        if (n <= 0)
            break;
        connection.quiet.start();
        // Bytes the file already has (an answer from the start of the file) are passed over.
        const int64_t at = connection.bodyOffset;
        connection.bodyOffset += n;
        const QList<ByteRange> gaps = m_state.finished.intersects(at, connection.bodyOffset)
                                          ? m_state.finished.missing(connection.bodyOffset)
                                          : QList<ByteRange>{{at, connection.bodyOffset}};
        for (const ByteRange &gap : gaps) {
            const int64_t from = qMax(at, gap.start), to = qMin<int64_t>(connection.bodyOffset, gap.end);
            if (from >= to)
                continue;
            if ((m_file.pos() != from && !m_file.seek(from)) || !writeAll(m_file, buffer + (from - at), to - from))
                return Step::Failed;
            m_state.finished.add(from, to);
            m_uncounted += to - from;
            connection.failures = 0; // a retry that brings new bytes has worked
        }
        connection.next = connection.bodyOffset;
    }
    if (connection.end >= 0 && connection.next >= connection.end) {
        connection.drop(); // its part is in; the rest of its answer belongs to another connection
        assignWork(connection);
        return Step::Continue;
    }
    if (reply.isFinished() && reply.bytesAvailable() == 0 && connection.alreadyRead.isEmpty()) {
        if (reply.error() == QNetworkReply::NoError && connection.end < 0) {
            m_state.length = connection.next; // a body without a length ends with its connection
            connection.drop();
            return Step::Continue;
        }
        const QString reason = reply.error() != QNetworkReply::NoError
                                   ? reply.errorString()
                                   : QStringLiteral("the connection ended before the whole part arrived");
        return connectionFailed(connection, reason);
    }
    if (connection.quiet.elapsed() > TransferStallMs())
        return connectionFailed(connection, QStringLiteral("no data arrived for %1 seconds").arg(TransferStallMs() / 1000));
    return Step::Continue;
}

// A connection that dropped, stalled or was refused waits and tries again from where it stopped, with
// growing waits; after five failures in a row its part goes to the others, or, when it was the last one,
// the download fails. A refusal while others run (429, 503) means the server wants fewer connections.
SegmentedDownload::Step SegmentedDownload::connectionFailed(Connection &connection, const QString &reason,
                                                            bool refused) {
    connection.drop();
    m_result.reason = reason;
    const int others = busyConnections();
    if (refused && others > 0) {
        m_maxConnections = others;
        handBack(connection);
        return Step::Continue;
    }
    if (++connection.failures > Retries) {
        if (others == 0)
            return Step::Failed;
        handBack(connection);
        return Step::Continue;
    }
    connection.state = Connection::State::Waiting;
    connection.waitMs = retryDelayBase() << (connection.failures - 1);
    connection.waiting.start();
    return Step::Continue;
}

// A connection's part goes back to the pool, for another connection (or this one, later) to take.
void SegmentedDownload::handBack(Connection &connection) {
    m_pool.prepend({connection.next, connection.end < 0 ? m_state.length : connection.end});
    connection.failures = 0;
}

// Hands what arrived to the observer as the full 2050-byte reads of a blocking reader (only the body's
// last read is shorter, followed by a read of nothing), asking after each whether to stop.
SegmentedDownload::Step SegmentedDownload::handOutReads(bool bodyComplete) {
    auto read = [&](int64_t bytes) {
        m_uncounted -= bytes;
        m_counted += bytes;
        m_runningCount += static_cast<uint32_t>(bytes);
        m_observer.bytesRead(bytes, m_runningCount, m_state.length);
        m_stopPending = false;
        return m_observer.stopRequested();
    };
    while (m_uncounted >= FullReadSize) {
        if (read(FullReadSize))
            return Step::Stopped;
    }
    if (!bodyComplete)
        return Step::Continue;
    if (m_uncounted > 0 && read(m_uncounted))
        return Step::Stopped;
    return read(0) ? Step::Stopped : Step::Done;
}

bool SegmentedDownload::openPartial(bool keep) {
    if (!keep)
        QFile::remove(StateFileName(m_partial));
    // Unbuffered: every write is a whole block at its own offset.
    return m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | (keep ? QIODevice::NotOpen : QIODevice::Truncate));
}

// The partial file is not continued: everything starts from nothing with a plain request.
void SegmentedDownload::restartFresh() {
    for (Connection &connection : m_connections)
        connection.drop();
    // New connections too: an aborted answer's connection is not asked again.
    m_connections.clear();
    m_connections.resize(1);
    m_pool.clear();
    m_state = PartialState();
    m_state.address = m_url;
    QFile::remove(StateFileName(m_partial));
    if (m_file.isOpen())
        m_file.resize(0);
    request(m_connections[0], 0, -1, false);
}

void SegmentedDownload::saveState(bool now) {
    if (!now && m_sinceStateSaved.elapsed() < StateSaveIntervalMs)
        return;
    m_sinceStateSaved.start();
    if (m_state.length < 0)
        return; // a body without a length cannot be continued
    if (m_file.isOpen())
        m_file.flush();
    SavePartialState(StateFileName(m_partial), m_state);
}

DownloadResult SegmentedDownload::fileError() {
    m_result.outcome = DownloadResult::Outcome::FileError;
    m_result.diskFull = m_file.error() == QFileDevice::ResourceError; // what Qt makes of ENOSPC
    m_result.reason = m_result.diskFull ? m_fileName : m_file.errorString() + QStringLiteral(": ") + m_fileName;
    return m_result;
}

DownloadResult SegmentedDownload::finish(Step step) {
    if (step == Step::Restart) {
        // The file changed on the server: once it is started over, twice is too much.
        if (!m_restarted) {
            m_restarted = true;
            m_counted = 0;
            m_uncounted = 0;
            m_runningCount = 0;
            m_observer.resumedAt(0);
            m_file.close();
            restartFresh();
            m_file.setFileName(m_partial);
            return firstAnswer();
        }
        step = Step::Failed;
        m_result.reason = QStringLiteral("the file changed on the server while it was downloaded");
    }
    for (Connection &connection : m_connections)
        connection.drop(); // every connection ends at once
    if (step == Step::Failed && m_file.error() != QFileDevice::NoError)
        return fileError();
    const QList<ByteRange> &held = m_state.finished.ranges();
    if (step == Step::Stopped && m_connections.size() == 1 && (held.isEmpty() || (held.size() == 1 && held[0].start == 0))) {
        // One stream from the start: the file holds what was counted, as a blocking reader's would.
        m_file.resize(m_counted);
        m_state.finished = ByteRanges();
        m_state.finished.add(0, m_counted);
    }
    if (!m_file.flush())
        return fileError();
    if (step == Step::Done) {
        m_file.close();
        QFile::remove(StateFileName(m_partial));
        if (!ReplaceFile(m_partial, m_fileName, &m_result.reason)) {
            m_result.outcome = DownloadResult::Outcome::FileError;
            return m_result;
        }
        m_result.outcome = DownloadResult::Outcome::Completed;
        m_result.reason.clear();
        return m_result;
    }
    m_result.outcome = step == Step::Stopped ? DownloadResult::Outcome::Stopped : DownloadResult::Outcome::Incomplete;
    if (step == Step::Stopped)
        m_result.reason.clear();
    m_file.close();
    if (m_observer.deletePartialFile()) {
        m_file.remove();
        QFile::remove(StateFileName(m_partial));
    } else {
        saveState(true);
    }
    return m_result;
}

} // namespace

DownloadResult DownloadFile(const QString &url, const QString &fileName, TransferObserver &observer,
                            const TransferOptions &options) {
    if (url.isEmpty() || fileName.isEmpty())
        return {};
    return SegmentedDownload(url, fileName, observer, options).run(nullptr);
}

DownloadResult DownloadFile(const PageAnswer &media, const QString &fileName, TransferObserver &observer,
                            const TransferOptions &options) {
    if (media.mediaUrl.isEmpty() || fileName.isEmpty())
        return {};
    return SegmentedDownload(media.mediaUrl, fileName, observer, options).run(media.open.get());
}

int StoredConnectionsPerDownload() {
    return RegReadBoundedInt(QStringLiteral("ConnectionsPerDownload"), 1, 16, 4);
}

void setRetryDelayBaseForTesting(int milliseconds) {
    retryDelayBase() = milliseconds;
}
