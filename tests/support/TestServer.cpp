/*
 * Runs a Python test server script as a child process and talks to it over loopback HTTP, or over
 * TLS when built with a certificate and key. start launches the script and reads the listening
 * port from its first output line; the destructor closes the child's input and waits for it,
 * killing it after three seconds. Each helper opens a fresh socket through connectTo for a single
 * request: addRoute and addGenerated post compact JSON route specs to /__route, while
 * openTransfers and rangesAsked read the server's answers with GET. m_tls chooses both the scheme
 * that url builds and whether connectTo negotiates encryption.
 */
#include "TestServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>
#include <QUrl>
#include <stdexcept>

TestServer::TestServer() {
    start({});
}

TestServer::TestServer(const QString &certificate, const QString &key) : m_tls(true) {
    start({QStringLiteral("--tls"), certificate, key});
}

// The script path is fixed when the tests are built. The child's standard error goes straight to
// the test's own, so server messages show in the test log, while standard output stays readable
// for the port line.
void TestServer::start(const QStringList &arguments) {
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments(QStringList{QStringLiteral(TEST_SUPPORT_DIR "/test_server.py")} + arguments);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        throw std::runtime_error("cannot start the test server");
    // The loop waits for a whole line rather than any bytes, so a port that arrives in pieces is
    // never read half-written. Each wait is given ten seconds before the start counts as failed.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(10000))
            throw std::runtime_error("the test server did not report its port");
    }
    // A first line that is not a number makes toUInt return 0, so m_port becomes 0 here rather
    // than the constructor throwing.
    m_port = static_cast<quint16>(m_process.readLine().trimmed().toUInt());
}

TestServer::~TestServer() {
    // Closing the child's standard input comes first, giving it the chance to exit on its own;
    // kill is only the fallback after three seconds.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString TestServer::url(const QString &path) const {
    return (m_tls ? QStringLiteral("https://localhost:%1%2") : QStringLiteral("http://127.0.0.1:%1%2"))
        .arg(m_port)
        .arg(path);
}

void TestServer::addRoute(const QString &host, const QString &path, const QByteArray &body, int status,
                          const QMap<QString, QString> &headers, bool withLength) {
    // The body is sent as base64 so any bytes survive the JSON string, and nolength carries the
    // inverse of withLength.
    QJsonObject spec{{QStringLiteral("host"), host},
                     {QStringLiteral("path"), path},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("body"), QString::fromLatin1(body.toBase64())}};
    QJsonObject headerObject;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        headerObject.insert(it.key(), it.value());
    spec.insert(QStringLiteral("headers"), headerObject);
    spec.insert(QStringLiteral("nolength"), !withLength);
    post(QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

void TestServer::addGenerated(const QString &host, const QString &path, qint64 size) {
    QJsonObject spec{
        {QStringLiteral("host"), host}, {QStringLiteral("path"), path}, {QStringLiteral("generate"), size}};
    post(QJsonDocument(spec).toJson(QJsonDocument::Compact));
}

int TestServer::openTransfers() {
    return get(QStringLiteral("/__connections")).toInt();
}

// The path is percent-encoded to fit as a query value. Because the reply is split per line, an
// empty body still yields a list with one empty entry.
QStringList TestServer::rangesAsked(const QString &path) {
    const QString body = QString::fromLatin1(get(QStringLiteral("/__ranges?key=") +
                                                 QString::fromLatin1(QUrl::toPercentEncoding(path))));
    return body.split(u'\n');
}

void TestServer::connectTo(QSslSocket &socket) const {
    socket.setPeerVerifyMode(QSslSocket::VerifyNone); // our own test server
    if (m_tls)
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    else
        socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    if (!(m_tls ? socket.waitForEncrypted(5000) : socket.waitForConnected(5000)))
        throw std::runtime_error("cannot reach the test server");
}

QByteArray TestServer::get(const QString &path) {
    QSslSocket socket;
    connectTo(socket);
    socket.write("GET " + path.toLatin1() + " HTTP/1.0\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    // Reading stops when the server closes or stays silent for five seconds; the body is
    // everything after the first blank line.
    return answer.mid(answer.indexOf("\r\n\r\n") + 4);
}

void TestServer::post(const QByteArray &json) {
    QSslSocket socket;
    connectTo(socket);
    socket.write("POST /__route HTTP/1.0\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" +
                 json);
    // Waiting until the server replies or closes means the route is registered before the caller
    // goes on; the reply itself is discarded.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000)) {
    }
}

// Both spellings of the proxy variable point at this server, and both no-proxy lists are removed,
// so processes started later inherit the setting and send plain-HTTP requests here.
void TestServer::becomeProxy() const {
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(m_port);
    qputenv("http_proxy", proxy);
    qputenv("HTTP_PROXY", proxy);
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

// Byte i holds i modulo 256, so a size of 258 ends with bytes 0 and 1; a download compared against
// this shows that every offset landed in its place.
QByteArray TestServer::patternBytes(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}
