#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The quality a user asks for: the best there is, the best at or below a height, or the sound alone.
enum class VideoQuality { Best, P2160, P1440, P1080, P720, P480, P360, AudioOnly };

// Every quality, in the order the lists show them.
QList<VideoQuality> AllVideoQualities();

// The stored and command-line name: "best", "2160p" ... "360p", "audio".
QString QualityToken(VideoQuality quality);
// The quality a token names (case-insensitive), or nothing.
std::optional<VideoQuality> QualityFromToken(const QString &token);

// The most lines a picture may have at this quality; 0 for Best and Audio only.
int QualityHeight(VideoQuality quality);

// The engine's format selection for `quality`. With an encoder, separate video and sound are merged;
// without one only formats that come as one file can be taken.
QStringList EngineFormatArguments(VideoQuality quality, bool haveEncoder);

// The setting `Quality` (a token as above), Best when it is absent or names none.
VideoQuality StoredVideoQuality();
