#pragma once
#include <QElapsedTimer>
#include <QString>
#include <cstdint>

// The speed of a transfer and the time it has left, smoothed so that a display does not flicker: the
// speed is measured over windows of at least half a second and averaged with the earlier ones.
class TransferRate {
public:
    // Counts from now, with nothing received.
    void start();
    // Tells the rate how many bytes have arrived so far; true when that gave a new measurement (at most
    // twice a second), so a display need only be redrawn then.
    bool update(int64_t received);
    // Bytes per second; 0 until the first window has passed.
    double bytesPerSecond() const { return m_rate; }
    bool known() const { return m_rate > 0; }
    // A rate already measured (for showing a known speed).
    static TransferRate withRate(double bytesPerSecond) {
        TransferRate rate;
        rate.m_rate = bytesPerSecond;
        return rate;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_windowStartMs = 0;
    int64_t m_windowStartBytes = 0;
    double m_rate = 0;
    bool m_flowing = false;
};

// "512 bytes", "12.3 MB" (binary units, as the progress text uses them; one decimal below 100).
QString SizeText(double bytes);
// "1.4 MB/s".
QString SpeedText(double bytesPerSecond);
// "0:42", "12:05", "1:02:03".
QString DurationText(int64_t seconds);
// "1.4 MB/s, 0:42 left", or only the speed when the total is unknown (below zero) or the speed is not yet
// known; empty before the first measurement. `timeLeft` words the time left ("%1 left", as translated).
QString RateLine(const TransferRate &rate, int64_t received, int64_t total,
                 const QString &timeLeft = QStringLiteral("%1 left"));
