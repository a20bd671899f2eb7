#pragma once
#include <QString>

// Removes every leading and trailing character up to and including U+0020 (blanks and control
// characters). QString::trimmed() differs: it keeps most control characters and drops Unicode spaces.
inline QString trimControl(const QString &text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}
