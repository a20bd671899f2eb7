#pragma once
// The maker's pages, fixed when the program is built, in one place.
#include <QString>
#include <QUrl>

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
