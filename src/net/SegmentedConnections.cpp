// The connections of one file's download at work: who asks for which bytes, what each answer brings, and
// retries. The first answer, the plan and the end are in SegmentedDownload.cpp.
#include "SegmentedDownload.h"

#include "HttpRequest.h"
#include "platform/EventPump.h"

#include <cstring>

namespace segmented {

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

} // namespace segmented
