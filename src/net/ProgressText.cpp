/*
 * Builds the text shown over the progress bar: a truncated percentage plus the bytes done and the
 * total, each in the largest unit it exceeds.
 */
#include "ProgressText.h"

#include <cmath>

QString FormatByteSize(int32_t n) {
    double value = n;
    const char16_t *unit = u" bytes";
    // The boundaries are strict, so exactly 1048576 falls through to KB and gives "1024 KB".
    if (n > 1073741824) {
        value = n / 1073741824.0;
        unit = u" GB";
    } else if (n > 1048576) {
        value = n / 1048576.0;
        unit = u" MB";
    } else if (n > 1024) {
        value = n / 1024.0;
        unit = u" KB";
    }
    const double rounded = std::round(value); // half away from zero
    // A rounded value of zero prints no digits, so 0 gives just " bytes".
    const QString digits = rounded == 0 ? QString() : QString::number(static_cast<long long>(rounded));
    return digits + QString::fromUtf16(unit);
}

int ProgressPercent(int maximum, int position) {
    const long double step = 100.0L / static_cast<long double>(maximum);
    return static_cast<int>(std::trunc(step * static_cast<long double>(position)));
}

QString ProgressText(int maximum, int position, int32_t done, int64_t total) {
    // Testing maximum first means ProgressPercent never divides by zero.
    if (maximum == 0 || position == 0)
        return QStringLiteral("0%");
    if (maximum == position)
        return QStringLiteral("100%");
    const QString totalText =
        total < 0 ? QStringLiteral("?") : FormatByteSize(static_cast<int32_t>(static_cast<uint32_t>(total)));
    return QString::number(ProgressPercent(maximum, position)) + QStringLiteral("% [ ") +
           FormatByteSize(done) + QStringLiteral(" / ") + totalText + QStringLiteral(" ]");
}
