#pragma once
#include <QList>
#include <cstdint>

// A set of byte ranges [start, end) of a file, kept sorted and merged: what of a download is already in
// its partial file.
struct ByteRange {
    int64_t start = 0;
    int64_t end = 0; // one past the last byte

    int64_t size() const { return end - start; }
    bool operator==(const ByteRange &other) const { return start == other.start && end == other.end; }
};

class ByteRanges {
public:
    void add(int64_t start, int64_t end);
    void add(const ByteRanges &other);
    const QList<ByteRange> &ranges() const { return m_ranges; }
    int64_t covered() const;
    // True when any byte of [start, end) is in the set.
    bool intersects(int64_t start, int64_t end) const;
    // The ranges of [0, length) that are not in the set, in order.
    QList<ByteRange> missing(int64_t length) const;
    bool isEmpty() const { return m_ranges.isEmpty(); }

private:
    QList<ByteRange> m_ranges;
};
