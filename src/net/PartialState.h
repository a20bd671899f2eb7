#pragma once
#include "ByteRanges.h"

#include <QByteArray>
#include <QString>
#include <optional>

// What makes a partial file trustworthy: the small state file beside it ("<name>.part.state", JSON) that
// says which download it belongs to and which of its bytes have arrived. A partial file without a state
// file that matches its download is never continued.
struct PartialState {
    QString address;      // the address the download was asked for
    QString finalAddress; // after redirects
    int64_t length = -1;  // the whole file's, as the first answer gave it
    QByteArray etag, lastModified;
    ByteRanges finished;

    // The validator to send with If-Range: the ETag when there is a strong one, else Last-Modified.
    QByteArray ifRange() const;
};

// The state file of a partial file.
QString StateFileName(const QString &partialFile);

// The state in `path`, or nothing when it is missing or not one.
std::optional<PartialState> LoadPartialState(const QString &path);

// Writes the state whole to a temporary file and renames it over `path`: a crash leaves the old state or
// the new one, never half of one. False when it could not be written.
bool SavePartialState(const QString &path, const PartialState &state);
