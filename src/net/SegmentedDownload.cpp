// The download of one file: one connection, or several writing their parts of one partial file; retries,
// stalls and resuming from the state file beside the partial file. This half: the first answer, the plan,
// the partial file and its state, and the end. The connections at work are in SegmentedConnections.cpp.
#include "SegmentedDownload.h"

#include "HttpRequest.h"
#include "ResetAwareReply.h"
#include "platform/EventPump.h"
#include "platform/FileReplace.h"
#include "settings/uSaveReg.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace segmented {

int &retryDelayBase() {
    static int milliseconds = 1000;
    return milliseconds;
}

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
    if (answered.length < 0 && !m_bodyEndsWithConnection && !isChunked(*probe.reply)) {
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

} // namespace segmented

using segmented::SegmentedDownload;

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
    segmented::retryDelayBase() = milliseconds;
}

