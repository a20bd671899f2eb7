#pragma once
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>

// A GET over a socket of our own, for a server whose bodies end with the connection (no Content-Length,
// no chunks). Qt's HTTP client ends such a body at a connection reset exactly as at the server's normal
// close, so a body cut short would pass as the whole file. Here the socket's TCP state after the end tells
// the two apart: a reset is reported as RemoteHostClosedError, a close as the body's end.
//
// Plain http only, directly or through an HTTP proxy that asks for no login; no redirects are followed (it asks the address the first answer came from). Reads what comes
// whole: a Content-Length is honoured, chunks are refused as a protocol failure.
class ResetAwareReply : public QNetworkReply {
    Q_OBJECT
public:
    ResetAwareReply(const QNetworkRequest &request, const QNetworkProxy &proxy, QObject *parent = nullptr);
    ~ResetAwareReply() override;

    // True when `url` can be asked this way; `proxy` is the proxy to go through (NoProxy for none).
    static bool canAsk(const QUrl &url, QNetworkProxy *proxy);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void sendRequest();
    void pull();
    bool take(const QByteArray &chunk);
    void keep(const QByteArray &bytes);
    bool takeHead();
    void onClosed();
    void fail(NetworkError error, const QString &reason);
    void end();

    QTcpSocket m_socket;
    QNetworkProxy m_proxy;
    int m_spare = -1;      // a second descriptor of the socket, kept so its state can be read after the end
    QByteArray m_head;     // the answer's status line and headers while they come in
    QByteArray m_body;     // body bytes not yet read
    bool m_headDone = false;
    qint64 m_length = -1;  // the Content-Length, when there is one
    qint64 m_received = 0; // body bytes received
};
