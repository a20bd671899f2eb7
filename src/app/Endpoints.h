#pragma once
// Addresses fixed when the program is built: the sites' service hosts and the maker's pages.
// They live together so that a site that moves is mended in one place.
#include <QString>
#include <QUrl>

// The video sites.
inline QString WatchPageHost() {
    return QStringLiteral("www.youtube.com");
} // must contain "youtube."
inline QString ShortLinkHost() {
    return QStringLiteral("youtu.be");
}
inline QString VimeoPlayerHost() {
    return QStringLiteral("player.vimeo.com");
}
inline QString BlipFeedHost() {
    return QStringLiteral("blip.tv");
}

// The maker's pages and the share link.
inline QString HomePageAddress() {
    return QStringLiteral("http://www.plexwing.com/");
}
inline QString SocialPageAddress() {
    return QStringLiteral("http://twitter.com/plexwing");
}
inline QString ProductPageAddress() {
    return QStringLiteral("http://www.plexwing.com/clipharbor/");
}
inline QString FacebookShareHost() {
    return QStringLiteral("www.facebook.com");
}
inline QString ExampleVideoAddress() {
    return QStringLiteral("http://www.youtube.com/watch?v=jNQXAC9IVRw");
}

// The host name the link labels show for the home page.
inline QString HomePageHost() {
    return QUrl(HomePageAddress()).host();
}
