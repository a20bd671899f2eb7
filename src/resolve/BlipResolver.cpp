#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "SiteHosts.h"
#include "platform/TextLines.h"
#include "platform/TextUtil.h"

// The last line that holds ".mp4" decides: its text up to and including the quote before the
// role marker, or nothing when that line has no marker. Without such a line, the whole feed.
static QString mediaCandidate(const QString &feed) {
    static const QString roleMarker = QStringLiteral("\" blip:role=");
    QString candidate = feed;
    for (const QString &line : splitTextLines(feed)) {
        if (!line.contains(QStringLiteral(".mp4"), Qt::CaseSensitive))
            continue;
        const qsizetype marker = line.indexOf(roleMarker, 0, Qt::CaseSensitive);
        candidate = marker < 0 ? QString() : line.left(marker + 1);
    }
    return candidate;
}

ResolvedMedia ResolveBlip(const QString &page, const PageFetcher &fetchFeed) {
    static const QString postIdPattern = QStringLiteral("data\\-posts\\-id=\\\"(.+?)\\\"");
    static const QString mediaPattern = QStringLiteral("\\<media\\:content\\surl=\\\"(.+?)\\.mp4");
    static const QString titlePattern =
        QStringLiteral("\\<meta\\sproperty=\\\"og\\:title\\\"\\scontent=\\\"(.+?)\\\"\\/\\>");

    const QString postId = trimControl(RegexMatch(page, postIdPattern, 1));
    const QString feed =
        fetchFeed(QStringLiteral("http://") + BlipFeedHost() + QStringLiteral("/rss/flash/") + postId);
    ResolvedMedia media;
    const QString address = RegexMatch(mediaCandidate(feed), mediaPattern, 1);
    media.AddressFound = !address.isEmpty();
    media.MediaUrl = address + QStringLiteral(".mp4");
    media.Title = RegexMatch(page, titlePattern, 1);
    media.Extension = QStringLiteral(".mp4");
    return media;
}
