/*
 * Turns a growing byte count into a smoothed speed and formats sizes, speeds and durations for a
 * progress line. update starts measuring at the first nonzero count, closes a window once at least
 * half a second has passed, and blends that window's rate into the earlier one. RateLine joins the
 * resulting speed with the time the remaining bytes need at that speed.
 */
#include "TransferRate.h"

#include <cmath>

namespace {
constexpr qint64 WindowMs = 500;
// The weight of the newest window: high enough to follow a real change within a few seconds.
constexpr double NewWeight = 0.3;
} // namespace

void TransferRate::start() {
    m_clock.start();
    m_windowStartMs = 0;
    m_windowStartBytes = 0;
    m_rate = 0;
    m_flowing = false;
}

bool TransferRate::update(int64_t received) {
    if (!m_clock.isValid())
        start();
    const qint64 now = m_clock.elapsed();
    if (!m_flowing) {
        // Measured from the first bytes: the wait for an answer (or for the engine to start) is no speed.
        if (received > 0) {
            m_flowing = true;
            m_windowStartMs = now;
            m_windowStartBytes = received;
        }
        return false;
    }
    const qint64 span = now - m_windowStartMs;
    if (span < WindowMs)
        return false;
    // Example: 600000 bytes in 600 ms is 1000000 B/s; blended with an earlier 500000 it becomes
    // 0.3·1000000 + 0.7·500000 = 650000. A zero earlier rate takes the window's rate as it stands.
    const double windowRate = double(received - m_windowStartBytes) * 1000.0 / double(span);
    m_rate = m_rate > 0 ? NewWeight * windowRate + (1 - NewWeight) * m_rate : windowRate;
    m_windowStartMs = now;
    m_windowStartBytes = received;
    return true;
}

QString SizeText(double bytes) {
    static const char16_t *units[] = {u" bytes", u" KB", u" MB", u" GB"};
    int unit = 0;
    double value = bytes;
    // Stops at GB, so larger sizes stay in GB; 1572864 bytes gives "1.5 MB", 150 KB gives "150
    // KB".
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    const int decimals = unit == 0 || value >= 100 ? 0 : 1;
    return QString::number(value, 'f', decimals) + QString::fromUtf16(units[unit]);
}

QString SpeedText(double bytesPerSecond) {
    return SizeText(bytesPerSecond) + QStringLiteral("/s");
}

QString DurationText(int64_t seconds) {
    const int64_t hours = seconds / 3600;
    // Example: 3723 seconds gives 1 hour, 2 minutes, 3 seconds, shown "1:02:03".
    const int64_t minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')) + secondsText;
    return QString::number(minutes) + u':' + secondsText;
}

QString RateLine(const TransferRate &rate, int64_t received, int64_t total, const QString &timeLeft) {
    if (!rate.known())
        return QString();
    QString line = SpeedText(rate.bytesPerSecond());
    if (total >= 0 && received <= total) {
        // Rounded up, so a last fraction of a second still shows as one second.
        const auto left = static_cast<int64_t>(std::ceil(double(total - received) / rate.bytesPerSecond()));
        line += QStringLiteral(", ") + timeLeft.arg(DurationText(left));
    }
    return line;
}
