/*
 * Extracts a single file from a zip by memory-mapping the archive, then finding the entry through
 * the end-of-central-directory record and the central directory. The bytes after the entry's local
 * header are then copied or inflated. Size, CRC and method come from the central directory, and
 * the local header's name and extra lengths serve only to find where the data starts. Output is
 * written as it is produced and removed again when the size or CRC-32 does not match.
 */
#include "ZipEntry.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace {

// Little-endian reads with no bounds check; each caller first keeps the two or four bytes inside
// the mapping.
quint16 u16(const uchar *at) {
    return qFromLittleEndian<quint16>(at);
}
quint32 u32(const uchar *at) {
    return qFromLittleEndian<quint32>(at);
}

// method 0 means stored and 8 deflated; localHeader is the offset of the entry's local header from
// the start of the archive.
struct Entry {
    quint16 method = 0;
    quint32 crc = 0;
    qint64 compressedSize = 0, size = 0, localHeader = 0;
};

// The entry named `name` in the central directory, found from the end-of-directory record.
bool findEntry(const uchar *zip, qint64 length, const QString &name, Entry *entry) {
    // The record is 22 bytes but may be followed by an archive comment, so the search walks
    // backward from the last place a full record fits; an archive shorter than 22 bytes finds
    // none.
    qint64 end = length - 22;
    while (end >= 0 && u32(zip + end) != 0x06054b50u)
        --end;
    if (end < 0)
        return false;
    // Offset 10 holds the total entry count and offset 16 the directory's start. Each directory
    // record is 46 fixed bytes followed by its name, extra field and comment.
    const quint16 count = u16(zip + end + 10);
    qint64 at = u32(zip + end + 16);
    for (quint16 i = 0; i < count; ++i) {
        if (at + 46 > length || u32(zip + at) != 0x02014b50u)
            return false;
        const quint16 nameLength = u16(zip + at + 28), extra = u16(zip + at + 30), comment = u16(zip + at + 32);
        if (at + 46 + nameLength > length)
            return false;
        const QString entryName = QString::fromUtf8(reinterpret_cast<const char *>(zip + at + 46), nameLength);
        // Names are compared exactly, case included, with the directory's bytes read as UTF-8.
        if (entryName == name) {
            entry->method = u16(zip + at + 10);
            entry->crc = u32(zip + at + 16);
            entry->compressedSize = u32(zip + at + 20);
            entry->size = u32(zip + at + 24);
            entry->localHeader = u32(zip + at + 42);
            return true;
        }
        at += 46 + nameLength + extra + comment;
    }
    return false;
}

} // namespace

bool ExtractZipEntry(const QString &zipPath, const QString &entryName, const QString &outputPath, QString *reason) {
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly)) {
        *reason = archive.errorString();
        return false;
    }
    const qint64 length = archive.size();
    const uchar *zip = archive.map(0, length);
    Entry entry;
    if (!zip || !findEntry(zip, length, entryName, &entry)) {
        *reason = QStringLiteral("the archive holds no %1").arg(entryName);
        return false;
    }
    const qint64 header = entry.localHeader;
    if (header + 30 > length || u32(zip + header) != 0x04034b50u) {
        *reason = QStringLiteral("the archive is damaged");
        return false;
    }
    // The local header's own name and extra lengths decide where the data begins, since they may
    // differ from the directory's.
    const qint64 data = header + 30 + u16(zip + header + 26) + u16(zip + header + 28);
    if (data + entry.compressedSize > length || (entry.method != 0 && entry.method != 8)) {
        *reason = QStringLiteral("the archive is damaged or compressed in a way we cannot read");
        return false;
    }
    QFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *reason = output.errorString();
        return false;
    }
    // The CRC and byte count run over exactly what is written, so they can be compared with the
    // directory's values after the last write.
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 written = 0;
    auto write = [&](const uchar *bytes, qint64 count) {
        crc = crc32(crc, bytes, uInt(count));
        written += count;
        return output.write(reinterpret_cast<const char *>(bytes), count) == count;
    };
    bool ok = true;
    if (entry.method == 0) {
        ok = write(zip + data, entry.compressedSize);
    } else {
        z_stream stream{};
        // Negative window bits ask zlib for raw deflate, the form zip stores, with no zlib header
        // or trailer.
        ok = inflateInit2(&stream, -MAX_WBITS) == Z_OK;
        stream.next_in = const_cast<uchar *>(zip + data);
        stream.avail_in = uInt(entry.compressedSize);
        uchar buffer[1 << 16];
        int status = Z_OK;
        // Input that runs out before the stream's end makes inflate return a status other than
        // Z_OK or Z_STREAM_END, which ends the loop with ok false.
        while (ok && status != Z_STREAM_END) {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            status = inflate(&stream, Z_NO_FLUSH);
            ok = (status == Z_OK || status == Z_STREAM_END) && write(buffer, qint64(sizeof buffer - stream.avail_out));
        }
        inflateEnd(&stream);
    }
    // flush must succeed before the size and CRC are trusted; any failure deletes the partly
    // written file.
    ok = ok && output.flush() && written == entry.size && crc == entry.crc;
    if (!ok) {
        output.remove();
        *reason = QStringLiteral("the archive is damaged");
    }
    return ok;
}
