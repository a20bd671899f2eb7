/*
 * Maps each quality choice to its token, its height and the engine's format-selection arguments,
 * and reads the stored choice. Tokens are derived from heights, and token lookup walks
 * AllVideoQualities. A new value must therefore be added to the enum, to that list and to the
 * height switch together.
 */
#include "VideoQuality.h"

#include "settings/uSaveReg.h"

#include <optional>

QList<VideoQuality> AllVideoQualities() {
    return {VideoQuality::Best, VideoQuality::P2160, VideoQuality::P1440, VideoQuality::P1080,
            VideoQuality::P720, VideoQuality::P480,  VideoQuality::P360,  VideoQuality::AudioOnly};
}

int QualityHeight(VideoQuality quality) {
    switch (quality) {
    case VideoQuality::P2160:
        return 2160;
    case VideoQuality::P1440:
        return 1440;
    case VideoQuality::P1080:
        return 1080;
    case VideoQuality::P720:
        return 720;
    case VideoQuality::P480:
        return 480;
    case VideoQuality::P360:
        return 360;
    // Best and AudioOnly carry no limit and report 0, which EngineFormatArguments treats as no
    // height filter.
    case VideoQuality::Best:
    case VideoQuality::AudioOnly:
        break;
    }
    return 0;
}

QString QualityToken(VideoQuality quality) {
    if (quality == VideoQuality::Best)
        return QStringLiteral("best");
    if (quality == VideoQuality::AudioOnly)
        return QStringLiteral("audio");
    // P720 gives "720p".
    return QString::number(QualityHeight(quality)) + u'p';
}

std::optional<VideoQuality> QualityFromToken(const QString &token) {
    for (VideoQuality quality : AllVideoQualities()) {
        // The token is trimmed and compared without case, so " 1080P " finds P1080; the first
        // match in list order wins.
        if (QualityToken(quality).compare(token.trimmed(), Qt::CaseInsensitive) == 0)
            return quality;
    }
    return std::nullopt;
}

QStringList EngineFormatArguments(VideoQuality quality, bool haveEncoder) {
    const QString f = QStringLiteral("-f");
    if (quality == VideoQuality::AudioOnly) {
        // The best sound alone; where a site has none apart, the best file, whose picture the encoder drops.
        if (!haveEncoder)
            return {f, QStringLiteral("ba/b")};
        return {f, QStringLiteral("ba/b"), QStringLiteral("--extract-audio")};
    }
    const int height = QualityHeight(quality);
    // For P720 the limit is "[height<=720]"; Best has none.
    const QString limit = height > 0 ? QStringLiteral("[height<=%1]").arg(height) : QString();
    // At or below the height when there is such a format, else the best there is.
    QString selection = haveEncoder ? QStringLiteral("bv*%1+ba/b%1").arg(limit) : QStringLiteral("b%1").arg(limit);
    // Only a limited height gets the unfiltered fallback. P720 with an encoder gives
    // "bv*[height<=720]+ba/b[height<=720]/bv*+ba/b", and without one "b[height<=720]/b"; Best
    // gives just "bv*+ba/b" or "b".
    if (height > 0)
        selection += haveEncoder ? QStringLiteral("/bv*+ba/b") : QStringLiteral("/b");
    QStringList arguments{f, selection};
    // Merged video and sound go into an mp4 container; without an encoder nothing is merged, so no
    // container is named.
    if (haveEncoder)
        arguments << QStringLiteral("--merge-output-format") << QStringLiteral("mp4");
    return arguments;
}

VideoQuality StoredVideoQuality() {
    // An absent setting reads as an empty token, which matches nothing and so gives Best.
    return QualityFromToken(RegReadString(QStringLiteral("Quality"))).value_or(VideoQuality::Best);
}
