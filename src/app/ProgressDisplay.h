#pragma once
#include "jobs/JobObserver.h"
#include "net/TransferRate.h"

class QLabel;
class QProgressBar;
class TForm1;

// Puts the progress text on the bar: the percentage from the bar, the counts in the bracket.
void UpdateProgress(QProgressBar *bar, QLabel *label, int32_t done, int64_t total);

// Drives the download page while a download runs: the bar moves on every read, the text whenever the
// running count lands on a multiple of 4000; Stop and "Delete video file if the download is stopped" are
// read at the moment they matter; the encoder's size shows over the bar.
class WindowTransferObserver : public DownloadObserver {
public:
    explicit WindowTransferObserver(TForm1 &form) : m_form(form) {}
    void contentLengthKnown(int64_t length) override;
    void bytesRead(int64_t bytes, uint32_t runningCount, int64_t total) override;
    bool stopRequested() const override;
    bool deletePartialFile() const override;
    void transferStarting() override;
    void itemStarting(int index, int count) override;
    void resumedAt(int64_t bytes) override;
    void conversionStarting(const QStringList &downloaded) override;
    void encoderSize(const QString &size) override;
    void encoderProgress(double fraction, double secondsLeft) override;
    bool encoderMustEnd() const override;
    bool abandoned() const override;

private:
    // The bar's position as the reads move it. The bar itself is told when that moves it by a visible step
    // (a thousandth of its length) and whenever the text is refreshed: at every read it would repaint
    // for a change too small to see, which costs more than the transfer.
    int64_t m_position = -1;
    void showRate(int64_t total);

    TransferRate m_rate;
    int64_t m_received = 0;     // since the transfer (or its resumption) began
    int64_t m_resumedFrom = 0;  // bytes the partial file already held
    QString m_item; // "video 2 of 5, " while the videos of a page come in
    TForm1 &m_form;
};
