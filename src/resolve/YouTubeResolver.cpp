#include "RegexMatch.h"
#include "SiteResolvers.h"
#include "UrlDecode.h"
#include "SiteHosts.h"
#include "platform/TextUtil.h"

QString RewriteShortLink(const QString &address) {
    const QString host = ShortLinkHost();
    if (!address.contains(host + u'/', Qt::CaseSensitive))
        return address;
    QString escapedHost = host;
    escapedHost.replace(u'.', QStringLiteral("\\."));
    // Dots are escaped so they match only a dot; the id runs from "youtu.be/" to the first "?", so
    // "youtu.be/bbb?feature=share" gives "bbb", and an address without "?" gives an empty id.
    const QString id = trimControl(RegexMatch(address, escapedHost + QStringLiteral("\\/(.+?)\\?"), 1));
    return QStringLiteral("http://") + WatchPageHost() + QStringLiteral("/watch?v=") + id;
}

ResolvedMedia ResolveYouTube(const QString &page) {
    static const QString mediaPattern =
        QStringLiteral("\\:\\s\\\"url\\=http\\%3A\\%2F\\%2F(.+?)\\\\u0026quality\\=");
    static const QString titlePattern =
        QStringLiteral("\\<meta\\sname\\=\\\"title\\\"\\scontent\\=\\\"(.+?)\\\"\\>");
    ResolvedMedia media;
    const QString address = RegexMatch(page, mediaPattern, 1);
    media.AddressFound = !address.isEmpty();
    media.MediaUrl = QStringLiteral("http://") + UrlDecode(address);
    media.Title = RegexMatch(page, titlePattern, 1);
    media.Extension = QStringLiteral(".flv");
    return media;
}
