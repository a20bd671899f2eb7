#pragma once
// The sites' service hosts the resolvers build addresses with, fixed when the program is built, so that a
// site that moves is mended in one place.
#include <QString>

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
