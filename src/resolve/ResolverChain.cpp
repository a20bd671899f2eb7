/*
 * Pairs each of the six site names with its resolver and picks resolvers for an address by a plain
 * substring test; only the blip entry passes the fetcher on, for its feed.
 */
#include "SiteResolvers.h"

const std::vector<SiteResolver> &SiteResolverChain() {
    // A function-local static, built once on the first call and shared by every later call.
    static const std::vector<SiteResolver> chain = {
        {QStringLiteral("youtube."),
         [](const QString &page, const PageFetcher &) { return ResolveYouTube(page); }},
        {QStringLiteral("metacafe."),
         [](const QString &page, const PageFetcher &) { return ResolveMetacafe(page); }},
        {QStringLiteral("facebook."),
         [](const QString &page, const PageFetcher &) { return ResolveFacebook(page); }},
        {QStringLiteral("dailymotion."),
         [](const QString &page, const PageFetcher &) { return ResolveDailymotion(page); }},
        {QStringLiteral("vimeo."),
         [](const QString &page, const PageFetcher &) { return ResolveVimeo(page); }},
        {QStringLiteral("blip."),
         [](const QString &page, const PageFetcher &fetch) { return ResolveBlip(page, fetch); }},
    };
    return chain;
}

bool ResolveAddress(const QString &address, const QString &page, const PageFetcher &fetch,
                    ResolvedMedia *media) {
    // *media is left untouched when no name matches, so the caller must not read it on false.
    bool ran = false;
    for (const SiteResolver &site : SiteResolverChain()) {
        if (address.contains(site.siteName, Qt::CaseSensitive)) {
            *media = site.resolve(page, fetch);
            // No break: for an address containing both "youtube." and "vimeo.", the Vimeo result
            // is what the caller gets.
            ran = true;
        }
    }
    return ran;
}
