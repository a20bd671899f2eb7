#pragma once
#include "convert/EncoderProgress.h"
#include "net/HttpTransfer.h"

#include <QElapsedTimer>

#include <QString>
#include <QStringList>

// What a conversion reports to its front end, and asks of it, while the encoder runs.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    // After every chunk of the encoder's output: the output's size as the encoder shows it ("512kB"),
    // empty when the chunk holds none.
    virtual void encoderSize(const QString &size) { Q_UNUSED(size); }
    // How far the encoder has come (0 to 1) and the seconds it may still take (below zero while unknown).
    virtual void encoderProgress(double fraction, double secondsLeft) { Q_UNUSED(fraction); Q_UNUSED(secondsLeft); }
    // Asked while the encoder runs: true ends it at once (the front end is going away, or was told to stop).
    virtual bool encoderMustEnd() const { return false; }
};

// What a download reports to its front end, and asks of it, from the page fetch to the conversion.
class DownloadObserver : public TransferObserver, public ConversionObserver {
public:
    // The page is read and the media transfer begins.
    virtual void transferStarting() {}
    // The download is complete and a conversion was asked for: `downloaded` are the files it saved.
    virtual void conversionStarting(const QStringList &downloaded) { Q_UNUSED(downloaded); }
    // True when the front end is going away (the window is closing): the command ends at its next step,
    // quietly.
    virtual bool abandoned() const { return false; }

    // TransferObserver: nothing to show by default.
    void contentLengthKnown(int64_t) override {}
    void bytesRead(int64_t, uint32_t, int64_t) override {}
};

// Turns the encoder's output into the observer's size and progress reports.
class EncoderReports {
public:
    explicit EncoderReports(ConversionObserver &observer) : m_observer(observer) { m_clock.start(); }
    void operator()(const QString &chunk);

private:
    ConversionObserver &m_observer;
    EncoderProgress m_progress;
    QElapsedTimer m_clock;
};
