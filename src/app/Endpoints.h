#pragma once
// Addresses fixed when the program is built: the sites' service hosts and the maker's pages.
// They live together so that a site that moves is mended in one place.

// The video sites.
#define CH_WATCH_PAGE_HOST "www.youtube.com" // must contain "youtube." (the Download command's test)
#define CH_SHORT_LINK_HOST "youtu.be"
#define CH_VIMEO_PLAYER_HOST "player.vimeo.com"
#define CH_BLIP_FEED_HOST "blip.tv"

// The maker's pages and the share link.
#define CH_HOME_PAGE_ADDRESS "http://www.plexwing.com/"
#define CH_HOME_PAGE_HOST "www.plexwing.com"
#define CH_SOCIAL_PAGE_ADDRESS "http://twitter.com/plexwing"
#define CH_PRODUCT_PAGE_ADDRESS "http://www.plexwing.com/clipharbor/"
#define CH_FACEBOOK_SHARE_HOST "www.facebook.com"
#define CH_EXAMPLE_VIDEO_ADDRESS "http://www.youtube.com/watch?v=jNQXAC9IVRw"

#include <QString>

inline QString WatchPageHost() {
    return QStringLiteral(CH_WATCH_PAGE_HOST);
}
inline QString ShortLinkHost() {
    return QStringLiteral(CH_SHORT_LINK_HOST);
}
inline QString VimeoPlayerHost() {
    return QStringLiteral(CH_VIMEO_PLAYER_HOST);
}
inline QString BlipFeedHost() {
    return QStringLiteral(CH_BLIP_FEED_HOST);
}
inline QString HomePageAddress() {
    return QStringLiteral(CH_HOME_PAGE_ADDRESS);
}
inline QString HomePageHost() {
    return QStringLiteral(CH_HOME_PAGE_HOST);
}
inline QString SocialPageAddress() {
    return QStringLiteral(CH_SOCIAL_PAGE_ADDRESS);
}
inline QString ProductPageAddress() {
    return QStringLiteral(CH_PRODUCT_PAGE_ADDRESS);
}
inline QString FacebookShareHost() {
    return QStringLiteral(CH_FACEBOOK_SHARE_HOST);
}
inline QString ExampleVideoAddress() {
    return QStringLiteral(CH_EXAMPLE_VIDEO_ADDRESS);
}
