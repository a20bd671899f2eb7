/*
 * Extracts a media address in two stages: a percent-encoded description is captured from the page
 * and decoded, then the address and its key are read from that decoded text and joined as a query
 * string, while the title is read from the page itself.
 */
#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "UrlDecode.h"

ResolvedMedia ResolveMetacafe(const QString &page) {
    // Matches the description still in percent-encoded form, so the capture needs decoding before
    // the address can be read from it.
    static const QString descriptionPattern =
        QStringLiteral("mediaURL\\%22\\%3A\\%22(.+?)\\%22\\%7D\\%2C\\%22");
    static const QString addressPattern = QStringLiteral("\\\"http\\:(.+?)\\\"\\,\\\"");
    static const QString keyPattern = QStringLiteral("\\\"key\\\"\\:\\\"(.+?)\\\"");
    static const QString titlePattern =
        QStringLiteral("\\<meta\\sname\\=\\\"title\\\"\\scontent\\=\\\"(.+?)\\\"\\s\\/\\>");

    // The address and the key are read from the decoded description only, never from the page.
    const QString description =
        QStringLiteral("mediaURL\":\"") + UrlDecode(RegexMatch(page, descriptionPattern, 1));
    ResolvedMedia media;
    // The address pattern needs a quote before "http:", which only the prepended "mediaURL":" text
    // supplies, since the capture began right after the encoded quote.
    const QString address = RegexMatch(description, addressPattern, 1);
    media.AddressFound = !address.isEmpty();
    // The "?__gda__=" suffix is appended even when no key was found, so MediaUrl is never empty.
    media.MediaUrl = QStringLiteral("http:") + address +
                     QStringLiteral("?__gda__=") + RegexMatch(description, keyPattern, 1);
    // Drops every backslash, so an escaped "\/" in the captured address becomes "/".
    media.MediaUrl.remove(u'\\');
    media.Title = RegexMatch(page, titlePattern, 1);
    media.Extension = QStringLiteral(".mp4");
    return media;
}
