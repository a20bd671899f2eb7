#include "ResetAwareReply.h"

#include <QNetworkProxyFactory>

#ifdef __linux__
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif
#include <cstring>
#include <unistd.h>

namespace {

constexpr qsizetype HeldBytes = 1 << 20; // read ahead of the reader, at most
constexpr qsizetype LongestHead = 64 * 1024;

// After Qt has closed its own descriptor, the spare one still holds the socket: a connection the server
// closed waits in CLOSE_WAIT for our side; one it reset is already CLOSED.
bool endedByReset(int descriptor) {
#ifdef __linux__
    tcp_info info{};
    socklen_t size = sizeof info;
    if (descriptor < 0 || getsockopt(descriptor, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
        return false;
    return info.tcpi_state == TCP_CLOSE;
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}

} // namespace

ResetAwareReply::ResetAwareReply(const QNetworkRequest &request, const QNetworkProxy &proxy, QObject *parent)
    : QNetworkReply(parent), m_proxy(proxy) {
    setRequest(request);
    setUrl(request.url());
    setOperation(QNetworkAccessManager::GetOperation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_socket.setProxy(QNetworkProxy::NoProxy); // the proxy, if any, is spoken to directly below
    m_socket.setReadBufferSize(HeldBytes);
    connect(&m_socket, &QTcpSocket::connected, this, &ResetAwareReply::sendRequest);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ResetAwareReply::pull);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ResetAwareReply::onClosed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            return; // the end of the connection: `disconnected` follows and tells which end it was
        fail(error == QAbstractSocket::HostNotFoundError ? HostNotFoundError : ConnectionRefusedError,
             m_socket.errorString());
    });
    const bool viaProxy = m_proxy.type() == QNetworkProxy::HttpProxy;
    const QUrl url = request.url();
    m_socket.connectToHost(viaProxy ? m_proxy.hostName() : url.host(),
                           viaProxy ? m_proxy.port() : quint16(url.port(80)));
}

ResetAwareReply::~ResetAwareReply() {
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_spare >= 0)
        ::close(m_spare);
}

bool ResetAwareReply::canAsk(const QUrl &url, QNetworkProxy *proxy) {
    if (url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0)
        return false;
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    const QNetworkProxy first = proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    if (first.type() == QNetworkProxy::NoProxy || first.type() == QNetworkProxy::DefaultProxy) {
        *proxy = QNetworkProxy(QNetworkProxy::NoProxy);
        return true;
    }
    if (first.type() == QNetworkProxy::HttpProxy && first.user().isEmpty()) {
        *proxy = first;
        return true;
    }
    return false; // a SOCKS proxy or one that wants a login: left to Qt's client
}

void ResetAwareReply::sendRequest() {
    m_spare = ::dup(int(m_socket.socketDescriptor()));
    QUrl url = request().url();
    url.setUserInfo(QString());
    QByteArray target = m_proxy.type() == QNetworkProxy::HttpProxy
                            ? url.toEncoded(QUrl::RemoveFragment)
                            : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray head = "GET " + target + " HTTP/1.1\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    for (const QByteArray &name : request().rawHeaderList())
        head += name + ": " + request().rawHeader(name) + "\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket.write(head);
}

// Moves what the socket holds into the body, ahead of the reader by at most HeldBytes.
void ResetAwareReply::pull() {
    bool arrived = false;
    while (!isFinished() && m_socket.bytesAvailable() > 0 && m_body.size() < HeldBytes)
        arrived = take(m_socket.read(HeldBytes - m_body.size())) || arrived;
    if (arrived)
        emit readyRead();
    if (m_headDone && m_length >= 0 && m_received >= m_length)
        end();
}

// Bytes from the socket: to the head while it is not whole, then to the body. True when body bytes came.
bool ResetAwareReply::take(const QByteArray &chunk) {
    if (m_headDone) {
        keep(chunk);
        return true;
    }
    m_head += chunk;
    return takeHead();
}

// Adds to the body what the answer's length leaves room for (all of it without a length).
void ResetAwareReply::keep(const QByteArray &bytes) {
    const qsizetype kept = m_length < 0 ? bytes.size() : qMin<qint64>(bytes.size(), m_length - m_received);
    m_body += bytes.left(kept);
    m_received += kept;
}

// Reads the status line and the headers once they are all in; what follows them is the body's start.
bool ResetAwareReply::takeHead() {
    const qsizetype blank = m_head.indexOf("\r\n\r\n");
    if (blank < 0) {
        if (m_head.size() > LongestHead)
            fail(ProtocolFailure, QStringLiteral("the server's answer has no end of its headers"));
        return false;
    }
    const QList<QByteArray> lines = m_head.left(blank).split('\n');
    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    bool numeric = false;
    const int code = status.value(1).toInt(&numeric);
    if (!lines.value(0).startsWith("HTTP/1.") || !numeric) {
        fail(ProtocolFailure, QStringLiteral("the server's answer is not HTTP"));
        return false;
    }
    QByteArray rest = m_head.mid(blank + 4);
    m_head.clear();
    if (code >= 100 && code < 200) { // an interim answer: the real one follows
        m_head = rest;
        return takeHead();
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed(), value = lines[i].mid(colon + 1).trimmed();
        const QByteArray earlier = rawHeader(name);
        setRawHeader(name, earlier.isEmpty() ? value : earlier + ", " + value);
    }
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, code);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, lines.value(0).trimmed().split(' ').mid(2).join(' '));
    const QByteArray coding = rawHeader("Transfer-Encoding").trimmed().toLower();
    if (!coding.isEmpty() && coding != "identity") {
        fail(ProtocolFailure, QStringLiteral("the server switched to another transfer coding"));
        return false;
    }
    if (hasRawHeader("Content-Length"))
        m_length = rawHeader("Content-Length").trimmed().toLongLong();
    m_headDone = true;
    emit metaDataChanged();
    keep(rest);
    return true;
}

void ResetAwareReply::onClosed() {
    if (isFinished())
        return;
    // Everything that came before the end is read first (the socket keeps it after disconnecting).
    while (m_socket.bytesAvailable() > 0 && !isFinished()) {
        if (take(m_socket.readAll()))
            emit readyRead();
    }
    if (isFinished())
        return;
    if (!m_headDone)
        fail(RemoteHostClosedError, QStringLiteral("the server closed the connection without answering"));
    else if (m_length >= 0 && m_received < m_length)
        fail(RemoteHostClosedError, QStringLiteral("the connection ended before the whole answer arrived"));
    else if (endedByReset(m_spare))
        fail(RemoteHostClosedError, QStringLiteral("Connection reset by peer"));
    else
        end();
}

qint64 ResetAwareReply::bytesAvailable() const {
    return m_body.size() + QNetworkReply::bytesAvailable();
}

qint64 ResetAwareReply::readData(char *data, qint64 maxSize) {
    if (m_body.isEmpty()) {
        pull();
        if (m_body.isEmpty())
            return isFinished() ? -1 : 0;
    }
    const qint64 n = qMin<qint64>(maxSize, m_body.size());
    std::memcpy(data, m_body.constData(), size_t(n));
    m_body.remove(0, n);
    if (m_body.size() < HeldBytes / 2)
        pull(); // room again: take what waits in the socket
    return n;
}

void ResetAwareReply::fail(NetworkError error, const QString &reason) {
    if (isFinished())
        return;
    setError(error, reason);
    emit errorOccurred(error);
    end();
}

void ResetAwareReply::end() {
    if (isFinished())
        return;
    m_socket.disconnect(this);
    m_socket.abort();
    if (m_spare >= 0) {
        ::close(m_spare);
        m_spare = -1;
    }
    setFinished(true);
    emit finished();
}

void ResetAwareReply::abort() {
    if (!isFinished())
        fail(OperationCanceledError, QStringLiteral("Operation canceled"));
}
