/*
 * Turns a release feed's JSON into a version and its downloadable assets, picks the asset names
 * built for this system and processor, and pulls SHA-256 values out of a checksums listing.
 * ParseReleaseFeed builds the Release that asset() searches by name, and Sha256SumFor gives an
 * asset's expected hash through FirstSha256Token.
 */
#include "ReleaseFeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>

const ReleaseAsset *Release::asset(const QString &name) const {
    // The pointer aims into assets and is valid only while this Release lives and its list is
    // unchanged. With duplicate names the first wins.
    for (const ReleaseAsset &candidate : assets) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

std::optional<Release> ParseReleaseFeed(const QByteArray &json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject feed = document.object();
    Release release;
    release.version = feed.value(QStringLiteral("tag_name")).toString().trimmed();
    // Only one leading "v" is dropped, so a tag of just "v" ends up empty and gives no release.
    if (release.version.startsWith(u'v'))
        release.version.remove(0, 1);
    if (release.version.isEmpty())
        return std::nullopt;
    for (const QJsonValue &value : feed.value(QStringLiteral("assets")).toArray()) {
        const QJsonObject object = value.toObject();
        ReleaseAsset asset;
        asset.name = object.value(QStringLiteral("name")).toString();
        asset.url = object.value(QStringLiteral("browser_download_url")).toString();
        const QString digest = object.value(QStringLiteral("digest")).toString();
        // A digest without the "sha256:" prefix leaves sha256 empty. A missing assets array gives
        // a release with no assets.
        if (digest.startsWith(QStringLiteral("sha256:")))
            asset.sha256 = digest.mid(7).trimmed().toLower();
        if (!asset.name.isEmpty() && !asset.url.isEmpty())
            release.assets << asset;
    }
    return release;
}

QString EngineAssetName() {
    const QString cpu = QSysInfo::currentCpuArchitecture();
#if defined(Q_OS_LINUX)
    // On Linux and Windows an unlisted processor falls through to an empty name.
    if (cpu == QStringLiteral("x86_64"))
        return QStringLiteral("yt-dlp_linux");
    if (cpu == QStringLiteral("arm64"))
        return QStringLiteral("yt-dlp_linux_aarch64");
#elif defined(Q_OS_WIN)
    if (cpu == QStringLiteral("x86_64"))
        return QStringLiteral("yt-dlp.exe");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("yt-dlp_macos"); // one universal build
#endif
    Q_UNUSED(cpu);
    return QString();
}

QString DenoAssetName() {
    const QString cpu = QSysInfo::currentCpuArchitecture();
    const QString prefix = cpu == QStringLiteral("x86_64") ? QStringLiteral("deno-x86_64-")
                           : cpu == QStringLiteral("arm64") ? QStringLiteral("deno-aarch64-")
                                                            : QString();
    if (prefix.isEmpty())
        return QString();
#if defined(Q_OS_LINUX)
    return prefix + QStringLiteral("unknown-linux-gnu.zip");
#elif defined(Q_OS_WIN)
    // Only x86_64 has a Windows name here, so arm64 Windows gets none.
    return cpu == QStringLiteral("x86_64") ? prefix + QStringLiteral("pc-windows-msvc.zip") : QString();
#elif defined(Q_OS_MACOS)
    return prefix + QStringLiteral("apple-darwin.zip");
#else
    return QString();
#endif
}

QString FirstSha256Token(const QString &text) {
    // A run of 65 or more hex digits gives no match, because every 64-digit stretch inside it
    // touches another hex digit.
    static const QRegularExpression token(QStringLiteral("(?<![0-9A-Fa-f])[0-9A-Fa-f]{64}(?![0-9A-Fa-f])"));
    return token.match(text).captured(0).toLower();
}

QString Sha256SumFor(const QString &sums, const QString &name) {
    for (const QString &line : sums.split(u'\n')) {
        const QString trimmed = line.trimmed();
        const qsizetype gap = trimmed.indexOf(u' ');
        // After trimming, a line must read "<64 characters> <name>", with an optional "*" before
        // the name. The first exact name match is used, and its hash is empty when those 64
        // characters are not all hex.
        if (gap != 64)
            continue;
        QString file = trimmed.mid(gap).trimmed();
        if (file.startsWith(u'*'))
            file.remove(0, 1);
        if (file == name)
            return FirstSha256Token(trimmed.left(64));
    }
    return QString();
}
