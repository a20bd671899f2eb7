/*
 * Reads the page's video source and title with fixed patterns; the address capture leaves out its
 * leading "http", which is put back after the script escapes are undone.
 */
#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "UrlDecode.h"

ResolvedMedia ResolveFacebook(const QString &page) {
    static const QString sourcePattern = QStringLiteral("\\[\"video_src\"\\,\"http(.+?)\"\\]");
    static const QString titlePattern = QStringLiteral("<title>(.+?) \\| Facebook</title>");
    ResolvedMedia media;
    const QString address = RegexMatch(page, sourcePattern, 1);
    media.AddressFound = !address.isEmpty();
    // With no match the address is just "http", so only AddressFound marks the failure.
    media.MediaUrl = QStringLiteral("http") + UnescapeUrlChars(address);
    media.Title = RegexMatch(page, titlePattern, 1);
    media.Extension = QStringLiteral(".mp4");
    return media;
}
