#include "HttpTransfer.h"
#include "HttpRequest.h"
#include "OpenAnswer.h"
#include "platform/EventPump.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {

struct Timeouts {
    int pageMs = 30000;
    int stallMs = 20000;
};

Timeouts &timeouts() {
    static Timeouts values;
    return values;
}

const QByteArray UserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-GB; rv:1.9.2.25) Gecko/20111212 Firefox/3.6.25";

// Lets events through until bytes are waiting, the answer is complete, or `stop` says to stop.
void waitForData(const QNetworkReply &reply, const std::function<bool()> &stop) {
    while (reply.bytesAvailable() == 0 && !reply.isFinished() && !(stop && stop()))
        waitForEvents();
}

} // namespace

QNetworkRequest MakeHttpRequest(const QUrl &url, int inactivityMs) {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
    // Asking for identity keeps the client from decompressing on its own: the bytes are the server's.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(inactivityMs);
    return request;
}

int PageInactivityMs() {
    return timeouts().pageMs;
}

int TransferStallMs() {
    return timeouts().stallMs;
}

void setInactivityTimeout(int milliseconds) {
    timeouts().pageMs = milliseconds;
    timeouts().stallMs = milliseconds;
}

namespace {

bool hasMediaExtension(const QUrl &address) {
    static const QStringList mediaExtensions = {
        QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("webm"), QStringLiteral("mkv"),
        QStringLiteral("flv"), QStringLiteral("mov"), QStringLiteral("avi"),  QStringLiteral("wmv"),
        QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("ts"),  QStringLiteral("3gp"),
        QStringLiteral("ogv"), QStringLiteral("ogg"), QStringLiteral("mp3"),  QStringLiteral("m4a"),
        QStringLiteral("opus"), QStringLiteral("wav"), QStringLiteral("flac")};
    const QString name = address.fileName();
    const QString extension = name.contains(u'.') ? name.section(u'.', -1).toLower() : QString();
    return mediaExtensions.contains(extension);
}

} // namespace

bool IsMediaAnswer(const QString &contentType, const QUrl &address) {
    const QString type = contentType.section(u';', 0, 0).trimmed().toLower();
    if (type.startsWith(QStringLiteral("video/")) || type.startsWith(QStringLiteral("audio/")))
        return true;
    return type == QStringLiteral("application/octet-stream") && hasMediaExtension(address);
}

bool LooksLikeMedia(const QByteArray &start) {
    static const QList<QByteArray> signatures = {
        QByteArrayLiteral("\x1A\x45\xDF\xA3"), // Matroska, WebM
        QByteArrayLiteral("FLV"),  QByteArrayLiteral("OggS"), QByteArrayLiteral("RIFF"), QByteArrayLiteral("ID3"),
        QByteArrayLiteral("fLaC"), QByteArrayLiteral("\x30\x26\xB2\x75"), // ASF, WMV
        QByteArrayLiteral("\x00\x00\x01\xBA"), QByteArrayLiteral("\x00\x00\x01\xB3")}; // MPEG
    for (const QByteArray &signature : signatures) {
        if (start.startsWith(signature))
            return true;
    }
    if (start.mid(4, 4) == "ftyp") // the MP4 family
        return true;
    if (start.size() >= 189 && start[0] == 0x47 && start[188] == 0x47) // MPEG transport stream packets
        return true;
    // Text has no NUL and few control bytes; a page never starts with them.
    const QByteArray head = start.left(512);
    qsizetype control = 0;
    for (const char byte : head) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0)
            return true;
        if (value < 0x20 && value != '\t' && value != '\n' && value != '\r' && value != '\f')
            ++control;
    }
    return control * 10 > head.size();
}

PageAnswer FetchPageOrMedia(const QString &url, const std::function<bool()> &stop) {
    PageAnswer answer;
    if (url.isEmpty())
        return answer;
    auto session = std::make_shared<OpenAnswer>();
    session->manager = std::make_unique<QNetworkAccessManager>();
    session->reply.reset(session->manager->get(MakeHttpRequest(QUrl(url), PageInactivityMs())));
    // Bounded, so that a fast server cannot fill memory while the window is busy elsewhere.
    session->reply->setReadBufferSize(1 << 20);
    QNetworkReply &reply = *session->reply;
    // A media answer is handed on open, for the download to continue: the address is asked once.
    auto media = [&](const QByteArray &alreadyRead) {
        answer.isMedia = true;
        answer.mediaUrl = reply.url().toString();
        answer.mediaType =
            reply.header(QNetworkRequest::ContentTypeHeader).toString().section(u';', 0, 0).trimmed().toLower();
        session->alreadyRead = alreadyRead;
        answer.open = session;
        return answer;
    };
    char chunk[1024];
    bool headersLookedAt = false;
    ThrottledEventPump events;
    for (;;) {
        events.pump();
        waitForData(reply, stop);
        if (stop && stop()) {
            reply.abort();
            PageAnswer stopped;
            stopped.stopped = true;
            return stopped;
        }
        if (!headersLookedAt && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            headersLookedAt = true;
            const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            answer.status = status;
            // A media file is not read as a page: the caller downloads it as what it is.
            if (status >= 200 && status < 300 &&
                IsMediaAnswer(reply.header(QNetworkRequest::ContentTypeHeader).toString(), reply.url()))
                return media(QByteArray());
        }
        const qint64 n = reply.isOpen() ? reply.read(chunk, sizeof chunk) : 0;
        if (n <= 0)
            break;
        // A media file served as a page (a wrong Content-Type) shows what it is in its first bytes.
        if (answer.body.isEmpty() && hasMediaExtension(reply.url()) && LooksLikeMedia(QByteArray(chunk, n)))
            return media(QByteArray(chunk, n));
        if (answer.body.size() + n > PageSizeLimit) {
            answer.body.clear();
            answer.tooLarge = true;
            break;
        }
        answer.body.append(chunk, n);
    }
    // Our inactivity limit is the only thing that cancels a page fetch.
    answer.stalled = reply.error() == QNetworkReply::OperationCanceledError ||
                     reply.error() == QNetworkReply::TimeoutError;
    if (answer.stalled)
        answer.body.clear();
    return answer;
}

QByteArray FetchPage(const QString &url) {
    const PageAnswer answer = FetchPageOrMedia(url);
    return answer.isMedia ? QByteArray() : answer.body;
}

QString PartialFileName(const QString &fileName) {
    return fileName + QStringLiteral(".part");
}

