#include "EngineUpdater.h"

#include "EngineLocation.h"
#include "EngineVersion.h"
#include "ReleaseVerification.h"
#include "platform/AppDir.h"
#include "platform/EventPump.h"
#include "platform/FileReplace.h"
#include "settings/uSaveReg.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace {

constexpr qint64 SmallFileLimit = 16 * 1024 * 1024; // a feed, a checksums file or a signature

using Fetched = std::function<void(bool ok, const QByteArray &body)>;

// A GET for a small file, answered asynchronously on `context`'s thread: ok only for a success status
// with a body within the limit. GitHub's API asks for its media type and a User-Agent.
void fetchSmall(const QString &url, QObject *context, const Fetched &done) {
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    auto *manager = new QNetworkAccessManager(context);
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Clipharbor/1.4.0.0"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(30000);
    QNetworkReply *reply = manager->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > SmallFileLimit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, manager, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QByteArray body = ok ? reply->readAll() : QByteArray();
        manager->deleteLater();
        done(ok, body);
    });
}

// The same, waited for while events go through.
bool fetchSmallNow(const QString &url, QByteArray *body) {
    QObject context;
    bool finished = false, ok = false;
    fetchSmall(url, &context, [&](bool fetched, const QByteArray &bytes) {
        finished = true;
        ok = fetched;
        *body = bytes;
    });
    while (!finished)
        waitForEvents();
    return ok;
}

bool saveFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// One update: each step either passes or ends it with a reason; the temporary engine never outlives it.
class Update {
public:
    Update(const EngineUpdateSource &source, EngineUpdateObserver &observer) : m_source(source), m_observer(observer) {}
    ~Update() {
        if (!m_candidate.isEmpty()) {
            QFile::remove(m_candidate);
            QFile::remove(PartialFileName(m_candidate));
        }
    }

    EngineUpdateResult run() {
        m_observer.stage(EngineUpdateObserver::Stage::Checking, QString());
        const QString current = ExtractionEngineProgram();
        const QString currentVersion = current.isEmpty() ? QString() : ReadProgramVersion(current);
        QByteArray feed;
        if (!fetchSmallNow(m_source.feedUrl, &feed))
            return failed(QStringLiteral("the release feed %1 could not be read").arg(m_source.feedUrl));
        const std::optional<Release> release = ParseReleaseFeed(feed);
        if (!release)
            return failed(QStringLiteral("the release feed does not describe a release"));
        if (!currentVersion.isEmpty() && CompareVersions(currentVersion, release->version) >= 0)
            return {EngineUpdateResult::Outcome::AlreadyCurrent, currentVersion, current, QString()};
        const ReleaseAsset *engine = release->asset(EngineAssetName());
        if (EngineAssetName().isEmpty() || !engine)
            return failed(QStringLiteral("release %1 has no yt-dlp for this platform").arg(release->version));
        const ReleaseAsset *sums = release->asset(QStringLiteral("SHA2-256SUMS"));
        const ReleaseAsset *signature = release->asset(QStringLiteral("SHA2-256SUMS.sig"));
        if (!sums || !signature)
            return failed(QStringLiteral("release %1 carries no signed checksums").arg(release->version));
        const QString folder = EngineInstallFolder();
        if (folder.isEmpty())
            return failed(QStringLiteral("no folder for yt-dlp can be written"));

        m_observer.stage(EngineUpdateObserver::Stage::Verifying, release->version);
        QString expected;
        if (const QString why = verifiedDigest(*release, *engine, *sums, *signature, &expected); !why.isEmpty())
            return failed(why);

        m_observer.stage(EngineUpdateObserver::Stage::Downloading, release->version);
        m_candidate = folder + QStringLiteral(".yt-dlp-update-") + QUuid::createUuid().toString(QUuid::Id128);
        const DownloadResult download = DownloadFile(engine->url, m_candidate, m_observer);
        if (download.outcome == DownloadResult::Outcome::Stopped)
            return failed(QStringLiteral("the update was stopped"));
        if (!download.succeeded())
            return failed(QStringLiteral("the download of %1 failed (%2)")
                              .arg(engine->name, download.reason.isEmpty() ? QStringLiteral("HTTP status %1")
                                                                                     .arg(download.httpStatus)
                                                                               : download.reason));
        m_observer.stage(EngineUpdateObserver::Stage::Verifying, release->version);
        if (Sha256OfFile(m_candidate) != expected)
            return failed(QStringLiteral("the downloaded file does not match its signed checksum"));
        QFile::setPermissions(m_candidate, QFile::permissions(m_candidate) | QFile::ExeOwner | QFile::ExeGroup |
                                               QFile::ExeOther | QFile::ReadOwner);
        const QString answered = ReadProgramVersion(m_candidate);
        if (answered != release->version)
            return failed(QStringLiteral("the new yt-dlp does not run here (it answered \"%1\" instead of %2)")
                              .arg(answered, release->version));
        const QString target = folder + EngineFileName();
        QString reason;
        if (!ReplaceFile(m_candidate, target, &reason))
            return failed(reason);
        m_candidate.clear();
        return {EngineUpdateResult::Outcome::Updated, release->version, target, QString()};
    }

private:
    EngineUpdateResult failed(const QString &reason) const {
        return {EngineUpdateResult::Outcome::Failed, QString(), QString(), reason};
    }

    // The engine's SHA-256 as the signed checksums file gives it, checked against GitHub's digest; a
    // reason instead when any of it fails.
    QString verifiedDigest(const Release &release, const ReleaseAsset &engine, const ReleaseAsset &sums,
                           const ReleaseAsset &signature, QString *expected) const {
        QTemporaryDir work;
        QByteArray sumsBytes, signatureBytes;
        if (!fetchSmallNow(sums.url, &sumsBytes) || !fetchSmallNow(signature.url, &signatureBytes))
            return QStringLiteral("the checksums of release %1 could not be downloaded").arg(release.version);
        const QString sumsFile = work.filePath(QStringLiteral("SHA2-256SUMS"));
        const QString signatureFile = work.filePath(QStringLiteral("SHA2-256SUMS.sig"));
        if (!work.isValid() || !saveFile(sumsFile, sumsBytes) || !saveFile(signatureFile, signatureBytes))
            return QStringLiteral("no temporary folder for the checksums");
        const SignatureCheck check = VerifyDetachedSignature(m_source.keyFile, sumsFile, signatureFile);
        if (!check.valid)
            return check.reason;
        *expected = Sha256SumFor(QString::fromUtf8(sumsBytes), engine.name);
        if (expected->isEmpty())
            return QStringLiteral("the signed checksums do not list %1").arg(engine.name);
        if (!engine.sha256.isEmpty() && engine.sha256 != *expected)
            return QStringLiteral("GitHub's digest of %1 differs from the signed checksum").arg(engine.name);
        return QString();
    }

    const EngineUpdateSource &m_source;
    EngineUpdateObserver &m_observer;
    QString m_candidate; // the downloaded engine until it takes its name
};

} // namespace

EngineUpdateSource StoredEngineUpdateSource() {
    EngineUpdateSource source;
    source.feedUrl = RegTryReadString(QStringLiteral("EngineReleaseFeed"))
                         .value_or(QStringLiteral("https://api.github.com/repos/yt-dlp/yt-dlp/releases/latest"));
    source.keyFile = RegTryReadString(QStringLiteral("EngineSigningKey"))
                         .value_or(GetAppDir() + QStringLiteral("Keys") + QDir::separator() +
                                   QStringLiteral("yt-dlp-signing-key.asc"));
    return source;
}

EngineUpdateResult UpdateEngine(const EngineUpdateSource &source, EngineUpdateObserver &observer) {
    return Update(source, observer).run();
}

void FetchLatestEngineRelease(const QString &feedUrl, QObject *context,
                              const std::function<void(std::optional<Release>)> &done) {
    fetchSmall(feedUrl, context, [done](bool ok, const QByteArray &body) {
        done(ok ? ParseReleaseFeed(body) : std::nullopt);
    });
}
