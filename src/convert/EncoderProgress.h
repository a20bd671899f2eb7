#pragma once
#include <QString>

// How far the encoder has come, read from its own output: the input's "Duration: 00:01:02.50" and the
// running "time=00:00:31.25". Output arrives in small chunks, so a field may be split between two.
class EncoderProgress {
public:
    // Reads one chunk; true when the fraction moved.
    bool add(const QString &chunk);
    // 0 to 1, or below zero while the duration or the time is unknown.
    double fraction() const;

private:
    QString m_tail; // the end of the last chunk, where a field may have begun
    double m_duration = -1, m_time = -1;
};
