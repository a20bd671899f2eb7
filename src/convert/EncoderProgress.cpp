/*
 * Tracks the encoder's progress by scanning its output for the input's duration and for the
 * highest running time seen so far. It keeps a short tail of the text so that a field split across
 * two chunks still matches.
 */
#include "EncoderProgress.h"

#include <QRegularExpression>

namespace {

double seconds(const QRegularExpressionMatch &match) {
    // Converts h:mm:ss.ss to seconds; e.g. 00:01:02.50 gives 0*3600 + 1*60 + 2.5 = 62.5.
    return match.captured(1).toInt() * 3600.0 + match.captured(2).toInt() * 60.0 + match.captured(3).toDouble();
}

} // namespace

bool EncoderProgress::add(const QString &chunk) {
    static const QRegularExpression duration(QStringLiteral("Duration: (\\d+):(\\d{2}):(\\d{2}(?:\\.\\d+)?)[,\\s]"));
    static const QRegularExpression time(QStringLiteral("time=(\\d+):(\\d{2}):(\\d{2}(?:\\.\\d+)?)\\s"));
    const QString text = m_tail + chunk;
    // 48 characters of the joined text are kept. A field lying in the tail is matched again on the
    // next call, which changes nothing, because the duration is set only once and the time only
    // grows through qMax.
    m_tail = text.right(48);
    const double before = fraction();
    if (m_duration < 0) {
        const QRegularExpressionMatch match = duration.match(text);
        if (match.hasMatch())
            m_duration = seconds(match);
    }
    QRegularExpressionMatchIterator times = time.globalMatch(text);
    while (times.hasNext())
        m_time = qMax(m_time, seconds(times.next()));
    return fraction() != before;
}

double EncoderProgress::fraction() const {
    if (m_duration <= 0 || m_time < 0)
        return -1;
    return qMin(1.0, m_time / m_duration);
}
