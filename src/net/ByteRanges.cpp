#include "ByteRanges.h"

#include <algorithm>

void ByteRanges::add(int64_t start, int64_t end) {
    if (end <= start)
        return;
    auto at = std::lower_bound(m_ranges.begin(), m_ranges.end(), start,
                               [](const ByteRange &range, int64_t value) { return range.end < value; });
    // `at` is the first range that ends at or after `start`: it and those after it that begin by `end`
    // are merged with the new one.
    auto last = at;
    while (last != m_ranges.end() && last->start <= end) {
        start = std::min(start, last->start);
        end = std::max(end, last->end);
        ++last;
    }
    if (last - at == 1) { // grows one range: the usual case of a stream that goes on
        *at = {start, end};
        return;
    }
    const qsizetype index = at - m_ranges.begin();
    m_ranges.erase(at, last);
    m_ranges.insert(index, {start, end});
}

bool ByteRanges::intersects(int64_t start, int64_t end) const {
    const auto at = std::upper_bound(m_ranges.begin(), m_ranges.end(), start,
                                     [](int64_t value, const ByteRange &range) { return value < range.end; });
    return at != m_ranges.end() && at->start < end;
}

void ByteRanges::add(const ByteRanges &other) {
    for (const ByteRange &range : other.m_ranges)
        add(range.start, range.end);
}

int64_t ByteRanges::covered() const {
    int64_t bytes = 0;
    for (const ByteRange &range : m_ranges)
        bytes += range.size();
    return bytes;
}

QList<ByteRange> ByteRanges::missing(int64_t length) const {
    QList<ByteRange> gaps;
    int64_t from = 0;
    for (const ByteRange &range : m_ranges) {
        if (range.start >= length)
            break;
        if (range.start > from)
            gaps.append({from, range.start});
        from = std::max(from, range.end);
    }
    if (from < length)
        gaps.append({from, length});
    return gaps;
}
