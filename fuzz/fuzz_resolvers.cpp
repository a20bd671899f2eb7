/*
 * Splits the input at its first "=====" line into a page and a feed, runs every site resolver on
 * the page with a fetcher that returns that feed for any address, then resolves an address built
 * from the page's first 200 characters; only crashes are checked.
 */
#include "FuzzInput.h"
#include "resolve/AddressScheme.h"
#include "resolve/SiteResolvers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QString page, feed;
    splitInput(fuzzText(data, size), &page, &feed);
    const PageFetcher fetchFeed = [&feed](const QString &) { return feed; };
    ResolveYouTube(page);
    ResolveMetacafe(page);
    ResolveFacebook(page);
    ResolveDailymotion(page);
    ResolveVimeo(page);
    ResolveBlip(page, fetchFeed);
    const QString address = RewriteShortLink(WithScheme(page.left(200)));
    ResolvedMedia media;
    ResolveAddress(address, page, fetchFeed, &media);
    return 0;
}
