#pragma once
#include "net/HttpTransfer.h"

#include <QString>

// What a conversion reports to its front end, and asks of it, while the encoder runs.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    // After every chunk of the encoder's output: the output's size as the encoder shows it ("512kB"),
    // empty when the chunk holds none.
    virtual void encoderSize(const QString &size) { Q_UNUSED(size); }
    // Asked while the encoder runs: true ends it at once (the front end is going away, or was told to stop).
    virtual bool encoderMustEnd() const { return false; }
};

// What a download reports to its front end, and asks of it, from the page fetch to the conversion.
class DownloadObserver : public TransferObserver, public ConversionObserver {
public:
    // The page is read and the media transfer begins.
    virtual void transferStarting() {}
    // The download is complete and a conversion was asked for.
    virtual void conversionStarting() {}
    // True when the front end is going away (the window is closing): the command ends at its next step,
    // quietly.
    virtual bool abandoned() const { return false; }

    // TransferObserver: nothing to show by default.
    void contentLengthKnown(int64_t) override {}
    void bytesRead(int64_t, uint32_t, int64_t) override {}
};
