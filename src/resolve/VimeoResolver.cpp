/*
 * Builds a player redirect address from three values read from the page (the clip id, a signature
 * and a timestamp) plus fixed quality and codec parameters; the title comes from the Open Graph
 * tag.
 */
#include "OgTitle.h"
#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "SiteHosts.h"

ResolvedMedia ResolveVimeo(const QString &page) {
    // Lazy up to the first comma, so "\"id\":24681357," gives "24681357"; the quote before id
    // means "clip_id" does not match, and the first "id" key in the page wins.
    static const QString idPattern = QStringLiteral("\\\"id\\\"\\:(.+?)\\,");
    static const QString signaturePattern = QStringLiteral("\\\"signature\\\"\\:\\\"(.+?)\\\"\\,\\\"");
    static const QString timestampPattern = QStringLiteral("\\\"timestamp\\\"\\:(.+?)\\,\\\"");
    // The three values go into the address as found: not trimmed, not escaped.
    ResolvedMedia media;
    const QString clipId = RegexMatch(page, idPattern, 1);
    // Only the id decides AddressFound; a missing signature or time still leaves "&sig=&time=" in
    // the address.
    media.AddressFound = !clipId.isEmpty();
    media.MediaUrl = QStringLiteral("http://") + VimeoPlayerHost() +
                     QStringLiteral("/play_redirect?clip_id=") + clipId +
                     QStringLiteral("&sig=") + RegexMatch(page, signaturePattern, 1) +
                     QStringLiteral("&time=") + RegexMatch(page, timestampPattern, 1) +
                     QStringLiteral("&quality=hd&codecs=H264,VP8,VP6&type=moogaloop_local&embed_location=");
    media.Title = RegexMatch(page, OgTitleWithBlankPattern(), 1);
    media.Extension = QStringLiteral(".mp4");
    return media;
}
