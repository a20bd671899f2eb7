/*
 * Downloads and installs updates for the extraction engine and for the Deno runtime from their
 * release feeds. Both go through Update::run, which reads the feed, stops when the installed
 * version is already at least the release's, and finds the platform's asset and a writable folder.
 * It then obtains the expected SHA-256, downloads into a temporary file, checks the digest,
 * unpacks a zip entry when needed, marks the file executable, and confirms it reports the
 * release's version before it replaces the installed file. The two Package values differ only in
 * how the digest is vouched for and how a version is read.
 */
#include "EngineUpdater.h"

#include "EngineLocation.h"
#include "EngineVersion.h"
#include "JavaScriptRuntime.h"
#include "ReleaseVerification.h"
#include "ZipEntry.h"
#include "net/HttpRequest.h"
#include "platform/AppDir.h"
#include "platform/EventPump.h"
#include "platform/FileReplace.h"
#include "settings/uSaveReg.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace {

// 16 * 1024 * 1024 = 16,777,216 bytes; a reply that grows past this is aborted, and the abort
// makes it count as a failure.
constexpr qint64 SmallFileLimit = 16 * 1024 * 1024; // a feed, a checksums file or a signature

using Fetched = std::function<void(bool ok, const QByteArray &body)>;

// A GET for a small file, answered asynchronously on `context`'s thread: ok only for a success status
// with a body within the limit. GitHub's API asks for its media type and a User-Agent.
void fetchSmall(const QString &url, QObject *context, const Fetched &done) {
    // The manager is a child of context, so it is deleted along with context even when the reply
    // never finishes; the finished handler also schedules its deletion.
    auto *manager = new QNetworkAccessManager(context);
    QNetworkRequest request = MakeHttpRequest(QUrl(url), PageInactivityMs());
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Clipharbor/1.4.0.0"));
    QNetworkReply *reply = manager->get(request);
    // Aborting makes the reply finish with an error, so ok becomes false and the body is dropped.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > SmallFileLimit)
            reply->abort();
    });
    // The handler runs in context's thread and is disconnected if context is destroyed first, so
    // done is never called after its context has gone.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, manager, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A success needs both no network error and a 2xx status; e.g. a 404 reply with a body
        // still gives ok false and an empty body.
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
        const QByteArray body = ok ? reply->readAll() : QByteArray();
        manager->deleteLater();
        done(ok, body);
    });
}

// The same, waited for while events go through.
bool fetchSmallNow(const QString &url, QByteArray *body) {
    // A stack object serves as the context, and it outlives the request because the loop below
    // returns only after the callback has run.
    QObject context;
    bool finished = false, ok = false;
    fetchSmall(url, &context, [&](bool fetched, const QByteArray &bytes) {
        finished = true;
        ok = fetched;
        *body = bytes;
    });
    // Only the callback ends this loop, so the wait lasts until the reply finishes in one way or
    // another.
    while (!finished)
        waitForEvents();
    return ok;
}

bool saveFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write counts as a failure: every byte must be written and the buffer must flush.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// What an update installs: the engine itself, or the JavaScript runtime beside it.
struct Package {
    QString name;           // as the messages call it
    QString fileName;       // as it is installed in the engine folder
    QString assetName;      // the release's file for this platform
    QString zipEntry;       // when the release's file is a zip: the file in it that is installed
    QString currentVersion; // of the one in use; empty when there is none
    // The asset's SHA-256 as the release vouches for it, or a reason why it cannot be trusted.
    std::function<QString(const Release &, const ReleaseAsset &, QString *expected)> expectedDigest;
    // The version a program reports ("--version"), as the release names it.
    std::function<QString(const QString &program)> versionOf;
};

// One update: each step either passes or ends it with a reason; the temporary files never outlive it.
class Update {
public:
    Update(const Package &package, EngineUpdateObserver &observer) : m_package(package), m_observer(observer) {}
    // Runs on every return from run, so each temporary, and the partial name PartialFileName gives
    // for it, is removed whichever step ended the update.
    ~Update() {
        for (const QString &file : std::as_const(m_temporaries)) {
            QFile::remove(file);
            QFile::remove(PartialFileName(file));
        }
    }

    EngineUpdateResult run(const QString &feedUrl) {
        m_observer.stage(EngineUpdateObserver::Stage::Checking, QString());
        QByteArray feed;
        if (!fetchSmallNow(feedUrl, &feed))
            return failed(QStringLiteral("the release feed %1 could not be read").arg(feedUrl));
        const std::optional<Release> release = ParseReleaseFeed(feed);
        if (!release)
            return failed(QStringLiteral("the release feed does not describe a release"));
        const QString &current = m_package.currentVersion;
        // An empty current version, meaning nothing is installed, always goes ahead; a comparison
        // of 0 or more means the installed one is at least as new as the release.
        if (!current.isEmpty() && CompareVersions(current, release->version) >= 0)
            return {EngineUpdateResult::Outcome::AlreadyCurrent, current, QString(), QString()};
        // An empty asset name is treated the same as a release that lacks the asset.
        const ReleaseAsset *asset = m_package.assetName.isEmpty() ? nullptr : release->asset(m_package.assetName);
        if (!asset)
            return failed(QStringLiteral("release %1 has no %2 for this platform").arg(release->version, m_package.name));
        // The folder is settled before anything is downloaded, so the update never fetches a file
        // it has no place to put.
        const QString folder = EngineInstallFolder();
        if (folder.isEmpty())
            return failed(QStringLiteral("no folder for %1 can be written").arg(m_package.name));

        m_observer.stage(EngineUpdateObserver::Stage::Verifying, release->version);
        QString expected;
        // The digest is settled before the asset is downloaded, so a release that cannot be
        // vouched for is never fetched.
        if (const QString why = m_package.expectedDigest(*release, *asset, &expected); !why.isEmpty())
            return failed(why);

        m_observer.stage(EngineUpdateObserver::Stage::Downloading, release->version);
        // The temporary file sits in the install folder itself, so it and the target share one
        // folder.
        const QString download = temporary(folder);
        const DownloadResult transfer = DownloadFile(asset->url, download, m_observer);
        if (transfer.outcome == DownloadResult::Outcome::Stopped)
            return failed(QStringLiteral("the update was stopped"));
        if (!transfer.succeeded())
            return failed(QStringLiteral("the download of %1 failed (%2)")
                              .arg(asset->name, transfer.reason.isEmpty()
                                                    ? QStringLiteral("HTTP status %1").arg(transfer.httpStatus)
                                                    : transfer.reason));
        m_observer.stage(EngineUpdateObserver::Stage::Verifying, release->version);
        // The file is hashed after the download and must equal the digest that was vouched for
        // before it.
        if (Sha256OfFile(download) != expected)
            return failed(QStringLiteral("the downloaded file does not match its checksum"));
        QString candidate = download;
        if (!m_package.zipEntry.isEmpty()) {
            // The entry is unpacked into a second temporary file, which the destructor cleans up
            // as well.
            candidate = temporary(folder);
            QString reason;
            if (!ExtractZipEntry(download, m_package.zipEntry, candidate, &reason))
                return failed(reason);
        }
        QFile::setPermissions(candidate, QFile::permissions(candidate) | QFile::ExeOwner | QFile::ExeGroup |
                                             QFile::ExeOther | QFile::ReadOwner);
        // Running the candidate shows that it starts here and is the release: an empty or
        // different answer fails before the installed file is touched.
        const QString answered = m_package.versionOf(candidate);
        if (answered != release->version)
            return failed(QStringLiteral("the new %1 does not run here (it answered \"%2\" instead of %3)")
                              .arg(m_package.name, answered, release->version));
        const QString target = folder + m_package.fileName;
        QString reason;
        // Only this step touches the installed file, after every check has passed.
        if (!ReplaceFile(candidate, target, &reason))
            return failed(reason);
        return {EngineUpdateResult::Outcome::Updated, release->version, target, QString()};
    }

private:
    EngineUpdateResult failed(const QString &reason) const {
        return {EngineUpdateResult::Outcome::Failed, QString(), QString(), reason};
    }
    QString temporary(const QString &folder) {
        // The name has a leading dot and a 128-bit UUID written as 32 hex digits, so it differs on
        // each call; it is recorded for the destructor before the file exists.
        m_temporaries << folder + QStringLiteral(".update-") + QUuid::createUuid().toString(QUuid::Id128);
        return m_temporaries.last();
    }

    const Package &m_package;
    EngineUpdateObserver &m_observer;
    QStringList m_temporaries; // downloaded and unpacked files until one takes its name
};

// The engine's SHA-256 as its signed checksums file gives it, checked against GitHub's digest.
QString signedEngineDigest(const EngineUpdateSource &source, const Release &release, const ReleaseAsset &engine,
                           QString *expected) {
    const ReleaseAsset *sums = release.asset(QStringLiteral("SHA2-256SUMS"));
    const ReleaseAsset *signature = release.asset(QStringLiteral("SHA2-256SUMS.sig"));
    if (!sums || !signature)
        return QStringLiteral("release %1 carries no signed checksums").arg(release.version);
    // The checksums and the signature are written into a temporary folder that is removed together
    // with work, because verification works on files.
    QTemporaryDir work;
    QByteArray sumsBytes, signatureBytes;
    if (!fetchSmallNow(sums->url, &sumsBytes) || !fetchSmallNow(signature->url, &signatureBytes))
        return QStringLiteral("the checksums of release %1 could not be downloaded").arg(release.version);
    const QString sumsFile = work.filePath(QStringLiteral("SHA2-256SUMS"));
    const QString signatureFile = work.filePath(QStringLiteral("SHA2-256SUMS.sig"));
    if (!work.isValid() || !saveFile(sumsFile, sumsBytes) || !saveFile(signatureFile, signatureBytes))
        return QStringLiteral("no temporary folder for the checksums");
    // The key file named by the source checks the checksums file against its detached signature;
    // the listing is used only when the signature is valid.
    const SignatureCheck check = VerifyDetachedSignature(source.keyFile, sumsFile, signatureFile);
    if (!check.valid)
        return check.reason;
    *expected = Sha256SumFor(QString::fromUtf8(sumsBytes), engine.name);
    // The engine's asset name must appear in the signed listing, or the update fails.
    if (expected->isEmpty())
        return QStringLiteral("the signed checksums do not list %1").arg(engine.name);
    // GitHub's digest is optional: when it is present it must agree, and when it is empty the
    // signed value alone decides.
    if (!engine.sha256.isEmpty() && engine.sha256 != *expected)
        return QStringLiteral("GitHub's digest of %1 differs from the signed checksum").arg(engine.name);
    return QString();
}

// Deno signs nothing: its zip's SHA-256 must agree in the release's ".sha256sum" file and GitHub's digest.
QString publishedDenoDigest(const Release &release, const ReleaseAsset &zip, QString *expected) {
    // The checksum file's name is the zip's name plus ".sha256sum"; e.g. deno.zip gives
    // deno.zip.sha256sum.
    const ReleaseAsset *sumFile = release.asset(zip.name + QStringLiteral(".sha256sum"));
    QByteArray sum;
    if (!sumFile || !fetchSmallNow(sumFile->url, &sum))
        return QStringLiteral("release %1 carries no checksum for %2").arg(release.version, zip.name);
    *expected = FirstSha256Token(QString::fromUtf8(sum));
    // An empty token means the file held no digest at all.
    if (expected->isEmpty())
        return QStringLiteral("the checksum file of %1 holds no checksum").arg(zip.name);
    // As for the engine, GitHub's digest is checked only when the release gives one.
    if (!zip.sha256.isEmpty() && zip.sha256 != *expected)
        return QStringLiteral("GitHub's digest of %1 differs from its checksum file").arg(zip.name);
    return QString();
}

} // namespace

EngineUpdateSource StoredEngineUpdateSource() {
    EngineUpdateSource source;
    // Each setting falls back to its built-in default when nothing is stored under its name.
    source.feedUrl = RegTryReadString(QStringLiteral("EngineReleaseFeed"))
                         .value_or(QStringLiteral("https://api.github.com/repos/yt-dlp/yt-dlp/releases/latest"));
    source.keyFile = RegTryReadString(QStringLiteral("EngineSigningKey"))
                         .value_or(GetAppDir() + QStringLiteral("Keys") + QDir::separator() +
                                   QStringLiteral("yt-dlp-signing-key.asc"));
    source.denoFeedUrl = RegTryReadString(QStringLiteral("DenoReleaseFeed"))
                             .value_or(QStringLiteral("https://api.github.com/repos/denoland/deno/releases/latest"));
    return source;
}

EngineUpdateResult UpdateEngine(const EngineUpdateSource &source, EngineUpdateObserver &observer) {
    const QString program = ExtractionEngineProgram();
    Package engine;
    engine.name = QStringLiteral("yt-dlp");
    engine.fileName = EngineFileName();
    engine.assetName = EngineAssetName();
    // With no engine found there is no current version, so any release counts as newer.
    engine.currentVersion = program.isEmpty() ? QString() : ReadProgramVersion(program);
    // The lambda holds source by reference, and it is used only inside this call, while source
    // still exists.
    engine.expectedDigest = [&source](const Release &release, const ReleaseAsset &asset, QString *expected) {
        return signedEngineDigest(source, release, asset, expected);
    };
    engine.versionOf = ReadProgramVersion;
    EngineUpdateResult result = Update(engine, observer).run(source.feedUrl);
    if (result.outcome == EngineUpdateResult::Outcome::AlreadyCurrent)
        result.path = program;
    return result;
}

EngineUpdateResult InstallDeno(const QString &feedUrl, EngineUpdateObserver &observer) {
    const JavaScriptRuntime runtime = FindJavaScriptRuntime();
    Package deno;
    deno.name = QStringLiteral("Deno");
#ifdef Q_OS_WIN
    deno.fileName = QStringLiteral("deno.exe");
#else
    deno.fileName = QStringLiteral("deno");
#endif
    deno.assetName = DenoAssetName();
    // The zip entry has the same name as the installed file.
    deno.zipEntry = deno.fileName;
    // Only a runtime found as Deno gives a current version; any other kind leaves it empty, so
    // Deno is installed.
    deno.currentVersion = runtime.kind == QStringLiteral("deno") ? runtime.version : QString();
    deno.expectedDigest = publishedDenoDigest;
    // Deno's --version output is reduced by RuntimeVersionNumber so it can be compared with the
    // release's version.
    deno.versionOf = [](const QString &program) { return RuntimeVersionNumber(ReadProgramVersion(program)); };
    EngineUpdateResult result = Update(deno, observer).run(feedUrl);
    if (result.outcome == EngineUpdateResult::Outcome::AlreadyCurrent)
        result.path = runtime.path;
    return result;
}

void FetchLatestEngineRelease(const QString &feedUrl, QObject *context,
                              const std::function<void(std::optional<Release>)> &done) {
    // A failed fetch and a feed that does not parse both reach done as nullopt, and done runs in
    // context's thread.
    fetchSmall(feedUrl, context, [done](bool ok, const QByteArray &body) {
        done(ok ? ParseReleaseFeed(body) : std::nullopt);
    });
}
