#pragma once
#include "ResolvedMedia.h"

#include <QString>
#include <functional>
#include <vector>

// Fetches a document (the blip feed) and gives its text; empty when nothing could be fetched.
using PageFetcher = std::function<QString(const QString &url)>;

// Rewrites a short link into a watch-page address; other addresses come back unchanged.
QString RewriteShortLink(const QString &address);

ResolvedMedia ResolveYouTube(const QString &page);
ResolvedMedia ResolveMetacafe(const QString &page);
ResolvedMedia ResolveFacebook(const QString &page);
ResolvedMedia ResolveDailymotion(const QString &page);
ResolvedMedia ResolveVimeo(const QString &page);
ResolvedMedia ResolveBlip(const QString &page, const PageFetcher &fetchFeed);

// One entry of the resolver chain: the site name an address must contain (exact case) and the
// resolver run on the page when it does.
struct SiteResolver {
    QString siteName;
    std::function<ResolvedMedia(const QString &page, const PageFetcher &fetch)> resolve;
};

// The six sites in the order the Download command tries them.
const std::vector<SiteResolver> &SiteResolverChain();

// Runs every resolver whose site name occurs in the address, in chain order; the last one that ran
// decides. Returns false when none ran.
bool ResolveAddress(const QString &address, const QString &page, const PageFetcher &fetch,
                    ResolvedMedia *media);
