// Runs each resolver on a realistic 2 MB page whose markers stand near its end; prints the time per call.
#include "resolve/SiteResolvers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

// Reads a fixture under TEST_DATA_DIR/sites; a file that cannot be opened gives an empty page, so
// that case times the padding alone.
static QString fixture(const QString &name) {
    QFile file(QStringLiteral(TEST_DATA_DIR "/sites/") + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// About 2 MB of markup and script of the kind video pages carry, without any of the markers.
static QString filler() {
    const QString block =
        "<div class=\"related-item\" data-id=\"v1234\"><a href=\"/watch?v=abcdefghijk\" "
        "title=\"Another video: with a title\">Another video</a><span class=\"count\">1,234 views"
        "</span></div>\n<script>var cfg = {\"key\": \"value\", \"list\": [1, 2, 3], \"url\": "
        "\"http%3A%2F%2Fexample.test%2Fpath\"};</script>\n";
    QString text;
    // Stops at the first block that reaches 2,000,000 UTF-16 characters, so the text overshoots by
    // less than one block.
    while (text.size() < 2 * 1000 * 1000)
        text += block;
    return text;
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString padding = filler();
    const QString feed = fixture("blip-feed.xml");
    struct Case {
        const char *name;
        QString page;
        // A std::function lets the plain resolvers and the blip lambda share one type.
        std::function<ResolvedMedia(const QString &)> run;
    } cases[] = {
        {"YouTube", padding + fixture("youtube.html"), ResolveYouTube},
        {"Metacafe", padding + fixture("metacafe.html"), ResolveMetacafe},
        {"Facebook", padding + fixture("facebook.html"), ResolveFacebook},
        {"Dailymotion", padding + fixture("dailymotion.html"), ResolveDailymotion},
        {"Vimeo", padding + fixture("vimeo.html"), ResolveVimeo},
        {"blip", padding + fixture("blip.html"),
         [&](const QString &page) { return ResolveBlip(page, [&](const QString &) { return feed; }); }},
    };
    double total = 0;
    // Each case runs 20 times and reports the mean per call; the total adds those means.
    for (const Case &c : cases) {
        const int rounds = 20;
        QElapsedTimer clock;
        clock.start();
        ResolvedMedia media;
        for (int i = 0; i < rounds; ++i)
            media = c.run(c.page);
        const double ms = clock.nsecsElapsed() / 1e6 / rounds;
        total += ms;
        // The size is the page's UTF-8 bytes in millions, and the first 50 characters of the last
        // call's MediaUrl show what that resolver found.
        std::printf("%-12s %7.2f ms per call on %.1f MB  (%s)\n", c.name, ms, c.page.toUtf8().size() / 1e6,
                    qPrintable(media.MediaUrl.left(50)));
    }
    std::printf("all six:     %7.2f ms\n", total);
    return 0;
}
