/*
 * Registers on a test server a saved page for each of the six sites, plus a generated media body
 * at the address that page leads to, and supplies matching data rows so that each end-to-end test
 * downloads from every site and checks the saved file's name and size.
 */
#pragma once
#include "TestServer.h"

#include <QFile>
#include <QtTest>

// The six sites on their real host names (the server is their proxy), each with its saved page and its
// media file, shared by the window's and the command line's end-to-end tests.

inline QByteArray fixtureBytes(const QString &name) {
    // TEST_DATA_DIR is a string literal joined to the path at compile time; a missing fixture
    // gives an empty body here rather than a failure.
    QFile file(QStringLiteral(TEST_DATA_DIR "/sites/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void addSiteRoutes(TestServer &server) {
    server.addRoute("www.youtube.com", "/watch?v=bbb", fixtureBytes("youtube.html"));
    // The 150000 here equals the size the two youtube rows expect, so the two must change
    // together, as for every site below.
    server.addGenerated("r1.ytcache.test", "/videoplayback?id=42&itag=34", 150000);
    server.addRoute("www.metacafe.com", "/watch/1/cat/", fixtureBytes("metacafe.html"));
    server.addGenerated("cdn.mcstatic.test", "/videos/cat.mp4?__gda__=k3y9", 70000);
    server.addRoute("www.facebook.com", "/video/video.php?v=9", fixtureBytes("facebook.html"));
    server.addGenerated("video.fbcdn.test", "/hv/clip.mp4?oh=1&oe=2", 90000);
    server.addRoute("www.dailymotion.com", "/video/xsurf", fixtureBytes("dailymotion.html"));
    server.addGenerated("www.dmcdn.test", "/cdn/surf.mp4?auth=abc", 60000);
    server.addRoute("vimeo.com", "/24681357", fixtureBytes("vimeo.html"));
    // Vimeo takes a second hop: the page leads to this player address, which answers 302 to the
    // media host. The path must equal, character for character, the address ResolveVimeo builds
    // from the fixture's id, signature and timestamp.
    server.addRoute(
        "player.vimeo.com",
        "/play_redirect?clip_id=24681357&sig=5f1e0a9c&time=1318000000&quality=hd&codecs=H264,VP8,VP6&"
        "type=moogaloop_local&embed_location=",
        QByteArray(), 302, {{"Location", "http://av.vimeocdn.test/timelapse.mp4"}});
    server.addGenerated("av.vimeocdn.test", "/timelapse.mp4", 80000);
    // Blip needs two fetches: this episode page, then the feed below, which the blip resolver
    // reads through its fetcher.
    server.addRoute("blip.tv", "/episode-7", fixtureBytes("blip.html"));
    server.addRoute("blip.tv", "/rss/flash/5151234", fixtureBytes("blip-feed.xml"));
    server.addGenerated("j1.bliptv.test", "/show-web.mp4", 50000);
}

// The rows of an end-to-end table over the six sites: the address, the file it saves, and its size.
inline void siteRows() {
    // Tests read the columns back by these names and types.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("size");
    // Sent without a scheme; the expected name keeps the page's "&amp;" undecoded, because titles
    // are taken exactly as the page holds them, and shows forbidden characters as "_".
    QTest::newRow("youtube, no scheme") << "www.youtube.com/watch?v=bbb"
                                        << "Big Buck Bunny &amp; friends_ trailer_.flv" << 150000;
    // The short link is rewritten to the watch page of id "bbb", so it saves the same file as the
    // row above.
    QTest::newRow("youtube short link") << "http://youtu.be/bbb?feature=share"
                                        << "Big Buck Bunny &amp; friends_ trailer_.flv" << 150000;
    QTest::newRow("metacafe") << "http://www.metacafe.com/watch/1/cat/"
                              << "Metacafe_ funny cat.mp4" << 70000;
    QTest::newRow("facebook") << "http://www.facebook.com/video/video.php?v=9"
                              << "My holiday clip.mp4" << 90000;
    QTest::newRow("dailymotion") << "http://www.dailymotion.com/video/xsurf"
                                 << "Daily surf session.mp4" << 60000;
    QTest::newRow("vimeo via player redirect") << "http://vimeo.com/24681357"
                                               << "Vimeo timelapse.mp4" << 80000;
    // Upper-case scheme: only the "blip." part must match case, so this address still reaches the
    // blip resolver.
    QTest::newRow("blip via its feed") << "HTTP://blip.tv/episode-7"
                                       << "Blip episode 7.mp4" << 50000;
}
