#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// A release as GitHub's release API describes it: the tag, and the files attached to it.

struct ReleaseAsset {
    QString name;
    QString url;    // browser_download_url
    QString sha256; // from the "digest" field ("sha256:<hex>"), lower case; empty when none was given
};

struct Release {
    QString version; // the tag, without a leading "v"
    QList<ReleaseAsset> assets;

    const ReleaseAsset *asset(const QString &name) const;
};

// The release in a feed's JSON answer, or nothing when the answer is not one.
std::optional<Release> ParseReleaseFeed(const QByteArray &json);

// The standalone engine built for this platform, or empty where the engine's releases carry none.
QString EngineAssetName();

// Deno's zip for this platform, or empty where Deno publishes none.
QString DenoAssetName();

// The first 64-hex-digit token of `text` (a sums line, or PowerShell's table), lower case; empty if none.
QString FirstSha256Token(const QString &text);

// The digest a "SHA2-256SUMS" file gives for `name` (lines "<64 hex>  <name>", a "*" before the name
// for binary mode), lower case; empty when the file has no line for it.
QString Sha256SumFor(const QString &sums, const QString &name);
