/*
 * Turns a PartialState into a compact JSON object and back, and picks the validator it sends with
 * If-Range. SavePartialState writes through QSaveFile, so the file on disk changes only when the
 * commit succeeds. LoadPartialState rebuilds the state field by field and refuses the whole file
 * on any bad entry rather than keeping part of it.
 */
#include "PartialState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

QByteArray PartialState::ifRange() const {
    // A weak ETag (prefixed "W/") cannot be used with If-Range, so Last-Modified is sent instead,
    // even when it is empty.
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return lastModified;
}

QString StateFileName(const QString &partialFile) {
    return partialFile + QStringLiteral(".state");
}

std::optional<PartialState> LoadPartialState(const QString &path) {
    QFile file(path);
    // A state file larger than 1 MiB is not read at all.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    PartialState state;
    state.address = object.value(QStringLiteral("address")).toString();
    state.finalAddress = object.value(QStringLiteral("finalAddress")).toString();
    // A missing or non-numeric length reads as -1, which the check after the loop refuses.
    state.length = static_cast<int64_t>(object.value(QStringLiteral("length")).toDouble(-1));
    state.etag = object.value(QStringLiteral("etag")).toString().toLatin1();
    state.lastModified = object.value(QStringLiteral("lastModified")).toString().toLatin1();
    for (const QJsonValue &value : object.value(QStringLiteral("finished")).toArray()) {
        const QJsonArray pair = value.toArray();
        const auto start = static_cast<int64_t>(pair.at(0).toDouble(-1));
        const auto end = static_cast<int64_t>(pair.at(1).toDouble(-1));
        // Missing members read as -1, so a short pair fails here. With length 10000, [0, 4096] is
        // kept but [0, 20000] refuses the file.
        if (pair.size() != 2 || start < 0 || end < start || (state.length >= 0 && end > state.length))
            return std::nullopt;
        state.finished.add(start, end);
    }
    if (state.address.isEmpty() || state.length < 0)
        return std::nullopt;
    return state;
}

bool SavePartialState(const QString &path, const PartialState &state) {
    QJsonArray finished;
    for (const ByteRange &range : state.finished.ranges())
        finished.append(QJsonArray{double(range.start), double(range.end)});
    const QJsonObject object{{QStringLiteral("address"), state.address},
                             {QStringLiteral("finalAddress"), state.finalAddress},
                             {QStringLiteral("length"), double(state.length)},
                             {QStringLiteral("etag"), QString::fromLatin1(state.etag)},
                             {QStringLiteral("lastModified"), QString::fromLatin1(state.lastModified)},
                             {QStringLiteral("finished"), finished}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // When the write or the commit fails, this returns false and the earlier file stays as it was.
    return file.commit();
}
