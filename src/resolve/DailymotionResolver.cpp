/*
 * Finds the percent-encoded sdURL value in the page, decodes it and restores the "http" prefix the
 * pattern consumed. Backslashes are then removed from the address, and the title comes from the
 * og:title pattern.
 */
#include "OgTitle.h"
#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "UrlDecode.h"

ResolvedMedia ResolveDailymotion(const QString &page) {
    static const QString sourcePattern = QStringLiteral("\\%22sdURL\\%22\\%3A\\%22http(.+?)\\%22\\%2C\\%22");
    ResolvedMedia media;
    const QString address = RegexMatch(page, sourcePattern, 1);
    media.AddressFound = !address.isEmpty();
    media.MediaUrl = QStringLiteral("http") + UrlDecode(address);
    media.MediaUrl.remove(u'\\');
    media.Title = RegexMatch(page, OgTitleWithBlankPattern(), 1);
    media.Extension = QStringLiteral(".mp4");
    return media;
}
