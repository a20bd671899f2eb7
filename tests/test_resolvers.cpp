// The six site resolvers over fixture pages written from their patterns, and the resolver chain.
#include "resolve/SiteResolvers.h"

#include <QtTest>

namespace {

// Tests the six site resolvers, the short-link rewrite and ResolveAddress as data-driven Qt tests:
// each _data slot lists pages with the expected media address and title, and its matching slot
// feeds every row to one resolver. Fixture pages come from the sites folder under TEST_DATA_DIR;
// the other rows are minimal strings that pin edge cases of the text matching, such as missing
// markers, letter case, spacing and which of several matches wins. checkExpected reads the current
// row's mediaUrl and title, so it works only inside a slot whose _data added them through
// addExpected.
QString fixture(const QString &name) {
    QFile file(QStringLiteral(TEST_DATA_DIR "/sites/") + name);
    // qFatal aborts the whole test run, not just the current row.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

QString encoded(const QString &text) {
    // Percent-encodes the text as a URL component, the form in which the metacafe rows embed their
    // description.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void addExpected() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("mediaUrl");
    QTest::addColumn<QString>("title");
}

// Uses QFETCH, so it must be called from a test slot whose rows include mediaUrl and title; the
// extension is fixed per resolver by the caller.
void checkExpected(const ResolvedMedia &media, const QString &extension) {
    QFETCH(QString, mediaUrl);
    QFETCH(QString, title);
    QCOMPARE(media.MediaUrl, mediaUrl);
    QCOMPARE(media.Title, title);
    QCOMPARE(media.Extension, extension);
}

} // namespace

class TestResolvers : public QObject {
    Q_OBJECT
private slots:
    void shortLink_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        // Per these rows the id is the text between youtu.be/ and the next question mark, trimmed
        // of blanks; with no question mark it comes out empty, an upper-case host is left
        // untouched, and the match may sit inside another address.
        QTest::newRow("with parameters") << "http://youtu.be/abc123?t=30&x=1"
                                         << "http://www.youtube.com/watch?v=abc123";
        QTest::newRow("without question mark") << "http://youtu.be/abc123"
                                               << "http://www.youtube.com/watch?v=";
        QTest::newRow("blanks around id") << "http://youtu.be/ abc ?t=1"
                                          << "http://www.youtube.com/watch?v=abc";
        QTest::newRow("capitals not rewritten") << "http://YOUTU.BE/abc?x"
                                                << "http://YOUTU.BE/abc?x";
        QTest::newRow("inside another address") << "http://vimeo.com/x?u=youtu.be/id9?z"
                                                << "http://www.youtube.com/watch?v=id9";
        QTest::newRow("other site") << "http://vimeo.com/123"
                                    << "http://vimeo.com/123";
    }
    void shortLink() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(RewriteShortLink(address), expected);
    }

    void youtube_data() {
        addExpected();
        const QString stream = "\"map\": \"url=http%3A%2F%2Fr.test%2Fv%3Fid%3D1\\u0026quality=hd\"";
        QTest::newRow("normal page") << fixture("youtube.html")
                                     << "http://r1.ytcache.test/videoplayback?id=42&itag=34"
                                     << "Big Buck Bunny &amp; friends: trailer?";
        QTest::newRow("no stream") << "<meta name=\"title\" content=\"T\">"
                                   << "http://"
                                   << "T";
        QTest::newRow("no title") << stream << "http://r.test/v?id=1"
                                  << "";
        // An empty content value does not give an empty title: the title runs on to the following
        // quote and bracket, as the expected text pins down.
        QTest::newRow("empty title runs on")
            << "<meta name=\"title\" content=\"\"><b class=\"x\">" + stream << "http://r.test/v?id=1"
            << "\"><b class=\"x";
        // Title matching ignores letter case but not spacing: capitals still give Loud, while two
        // blanks give nothing.
        QTest::newRow("title in capitals") << "<META NAME=\"TITLE\" CONTENT=\"Loud\">"
                                           << "http://"
                                           << "Loud";
        QTest::newRow("two blanks no title") << "<meta  name=\"title\" content=\"T\">"
                                             << "http://"
                                             << "";
        // Only one round of percent-decoding is applied, so %2541 ends as %41.
        QTest::newRow("twice-encoded stays") << "x: \"url=http%3A%2F%2Fa.test%2F%2541\\u0026quality=1"
                                             << "http://a.test/%41"
                                             << "";
    }
    void youtube() {
        QFETCH(QString, page);
        checkExpected(ResolveYouTube(page), ".flv");
    }

    void metacafe_data() {
        addExpected();
        // Builds a page whose percent-encoded description holds the given text, then optional
        // extra text, then a title tag with a blank before />.
        auto page = [](const QString &description, const QString &extra = QString()) -> QString {
            return "mediaURL%22%3A%22" + encoded(description) + "%22%7D%2C%22" + extra +
                   "<meta name=\"title\" content=\"Clip\" />";
        };
        QTest::newRow("normal page") << fixture("metacafe.html")
                                     << "http://cdn.mcstatic.test/videos/cat.mp4?__gda__=k3y9"
                                     << "Metacafe: funny cat";
        // With no description and no key the joined pieces still appear, giving http:?__gda__=.
        QTest::newRow("no description") << "<meta name=\"title\" content=\"Clip\" />"
                                        << "http:?__gda__="
                                        << "Clip";
        QTest::newRow("no key member")
            << page("http:\\/\\/m.test\\/a.mp4\",\"other\":\"v") << "http://m.test/a.mp4?__gda__="
            << "Clip";
        // A key found after the description's end is not used.
        QTest::newRow("key only outside")
            << page("http:\\/\\/m.test\\/a.mp4\",\"x\":\"v", "\"key\":\"outside\"")
            << "http://m.test/a.mp4?__gda__="
            << "Clip";
        // When the description holds two key members, the first one is taken.
        QTest::newRow("first key wins") << page("http://m.test/a.mp4\",\"key\":\"one\",\"key\":\"two")
                                        << "http://m.test/a.mp4?__gda__=one"
                                        << "Clip";
        // The title is found only when a blank precedes />.
        QTest::newRow("title without blank") << "<meta name=\"title\" content=\"Clip\"/>"
                                             << "http:?__gda__="
                                             << "";
    }
    void metacafe() {
        QFETCH(QString, page);
        checkExpected(ResolveMetacafe(page), ".mp4");
    }

    void facebook_data() {
        addExpected();
        QTest::newRow("normal page") << fixture("facebook.html")
                                     << "http://video.fbcdn.test/hv/clip.mp4?oh=1&oe=2"
                                     << "My holiday clip";
        // Without a video source only http remains; the title loses its trailing " | Facebook".
        QTest::newRow("no source") << "<title>A | Facebook</title>"
                                   << "http"
                                   << "A";
        // Without that suffix the title is empty rather than the whole title text.
        QTest::newRow("no suffix") << "<title>A clip</title>[\"video_src\",\"http://v.test/a.mp4\"]"
                                   << "http://v.test/a.mp4"
                                   << "";
        // HTML entities in the title are kept as written.
        QTest::newRow("escaped ampersand kept") << "<title>Tom &amp; Jerry | Facebook</title>"
                                                << "http"
                                                << "Tom &amp; Jerry";
    }
    void facebook() {
        QFETCH(QString, page);
        checkExpected(ResolveFacebook(page), ".mp4");
    }

    void dailymotion_data() {
        addExpected();
        QTest::newRow("normal page") << fixture("dailymotion.html")
                                     << "http://www.dmcdn.test/cdn/surf.mp4?auth=abc"
                                     << "Daily surf session";
        QTest::newRow("no source") << "<meta property=\"og:title\" content=\"D\" />"
                                   << "http"
                                   << "D";
        // As with metacafe, og:title is found only with a blank before />.
        QTest::newRow("title without blank") << "<meta property=\"og:title\" content=\"D\"/>"
                                             << "http"
                                             << "";
    }
    void dailymotion() {
        QFETCH(QString, page);
        checkExpected(ResolveDailymotion(page), ".mp4");
    }

    void vimeo_data() {
        addExpected();
        // Every expected address is base + clip id + &sig= + signature + &time= + timestamp + this
        // tail, each part empty when missing; the first-id row gives 7, s and 5.
        const QString tail = "&quality=hd&codecs=H264,VP8,VP6&type=moogaloop_local&embed_location=";
        const QString base = "http://player.vimeo.com/play_redirect?clip_id=";
        QTest::newRow("normal page") << fixture("vimeo.html")
                                     << base + "24681357&sig=5f1e0a9c&time=1318000000" + tail
                                     << "Vimeo timelapse";
        // The first "id" in the page wins, even when it belongs to the nested owner object.
        QTest::newRow("first id wins")
            << "{\"owner\":{\"id\":7,\"name\":\"x\"},\"id\":99,\"signature\":\"s\",\"timestamp\":5,\"a\""
            << base + "7&sig=s&time=5" + tail << "";
        // The value after the colon is taken as written, so the blank before 99 stays in the
        // address.
        QTest::newRow("blank after colon kept") << "\"id\": 99,\"signature\":\"s\",\"timestamp\":5,\"a\""
                                                << base + " 99&sig=s&time=5" + tail << "";
        QTest::newRow("no signature")
            << "\"id\":99,\"timestamp\":5,\"a\"" << base + "99&sig=&time=5" + tail << "";
        QTest::newRow("nothing") << "<p>nothing</p>" << base + "&sig=&time=" + tail << "";
    }
    void vimeo() {
        QFETCH(QString, page);
        checkExpected(ResolveVimeo(page), ".mp4");
    }

    void blip_data() {
        addExpected();
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("feedUrl");
        const QString page = "<div data-posts-id=\"77\"></div><meta property=\"og:title\" content=\"B\"/>";
        const QString feedUrl = "http://blip.tv/rss/flash/77";
        QTest::newRow("normal page") << fixture("blip.html") << "http://j1.bliptv.test/show-web.mp4"
                                     << "Blip episode 7" << fixture("blip-feed.xml")
                                     << "http://blip.tv/rss/flash/5151234";
        // Of the feed lines holding media:content with a blip:role marker, the last one gives the
        // address.
        QTest::newRow("last qualifying line")
            << page << "http://b.test/second.mp4"
            << "B"
            << "<media:content url=\"http://b.test/first.mp4\" blip:role=\"a\"/>\r\n"
               "<media:content url=\"http://b.test/second.mp4\" blip:role=\"b\"/>\r\n"
            << feedUrl;
        // When the last media line lacks blip:role, the address shrinks to the bare .mp4.
        QTest::newRow("last line lacks the role marker")
            << page << ".mp4"
            << "B"
            << "<media:content url=\"http://b.test/first.mp4\" blip:role=\"a\"/>\n"
               "<media:content url=\"http://b.test/second.mp4\" type=\"v\"/>\n"
            << feedUrl;
        // The extension is matched without regard to case and comes out as lower-case .mp4.
        QTest::newRow("upper-case extension in the whole feed")
            << page << "http://b.test/LOUD.mp4"
            << "B"
            << "<media:content url=\"http://b.test/LOUD.MP4\" blip:role=\"a\"/>" << feedUrl;
        // An empty feed, as from a failed fetch, also gives the bare .mp4.
        QTest::newRow("feed cannot be fetched") << page << ".mp4"
                                                << "B"
                                                << "" << feedUrl;
        // Unlike the dailymotion rule, this resolver finds og:title only without a blank before
        // />, so the title is empty; the feed is still asked for at the prefix alone.
        QTest::newRow("no post id") << "<meta property=\"og:title\" content=\"B\" />"
                                    << ".mp4"
                                    << ""
                                    << ""
                                    << "http://blip.tv/rss/flash/";
    }
    void blip() {
        QFETCH(QString, page);
        QFETCH(QString, feed);
        QFETCH(QString, feedUrl);
        QStringList asked;
        // The callback records each address asked for and returns the row's feed, so the test sees
        // exactly one fetch per resolve.
        const ResolvedMedia media = ResolveBlip(page, [&](const QString &url) {
            asked << url;
            return feed;
        });
        QCOMPARE(asked, QStringList{feedUrl});
        checkExpected(media, ".mp4");
    }

    void chain_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("extension");
        QTest::newRow("youtube") << "http://www.youtube.com/watch?v=1" << true << ".flv";
        // An address naming two sites ends with the facebook resolver's .mp4, as the row name says
        // the later site decides.
        QTest::newRow("two sites, later decides")
            << "http://www.facebook.com/v?u=www.youtube.com/x" << true << ".mp4";
        // Site detection is case-sensitive, so a capitalised host runs no resolver and
        // ResolveAddress returns false.
        QTest::newRow("capitals run none") << "http://WWW.YOUTUBE.COM/watch?v=1" << false << "";
        QTest::newRow("unknown site") << "http://example.org/" << false << "";
    }
    void chain() {
        QFETCH(QString, address);
        QFETCH(bool, ran);
        QFETCH(QString, extension);
        ResolvedMedia media;
        // Every row gets the facebook fixture and a fetch that returns an empty feed; only the
        // extension, and for facebook addresses the title, tell which resolver ran.
        QCOMPARE(ResolveAddress(
                     address, fixture("facebook.html"), [](const QString &) { return QString(); }, &media),
                 ran);
        QCOMPARE(media.Extension, extension);
        if (address.contains("facebook."))
            QCOMPARE(media.Title, QString("My holiday clip"));
    }
};

QTEST_GUILESS_MAIN(TestResolvers)
#include "test_resolvers.moc"
