#pragma once
#include "EncoderRunner.h"

#include <QString>
#include <functional>

// "Audio only" for a file that came with a picture: the encoder copies its sound into a file of its own
// and the video file goes away. The sound is copied, not encoded again.
struct SoundOnlyOutcome {
    EncoderOutcome encoder;
    QString audioPath; // the sound's file, when the encoder succeeded

    bool succeeded() const { return encoder.succeeded(); }
};

// The sound of `videoPath` into the same folder and name with an audio extension (".m4a" for the MP4
// family, ".mka" for any other container). The video file is removed only when the sound file is whole;
// a failure leaves the video as it was and no sound file.
SoundOnlyOutcome KeepSoundOnly(const QString &videoPath, const std::function<bool()> &mustEnd);
