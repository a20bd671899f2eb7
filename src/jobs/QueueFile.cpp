/*
 * Stores the download queue as a JSON object whose "items" array holds one object per QueueItem,
 * and reads it back. toJson and fromJson mirror each other, and both state-name conversions walk
 * the single stateNames table. Live figures such as bytesPerSecond and connectionsInUse are not
 * stored, so they load at their defaults. Loading rejects the whole file if any item is bad.
 * Saving goes through QSaveFile, so the file on disk is replaced only when the write commits.
 */
#include "QueueFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A state added to the enum needs a name here; otherwise it saves as an empty name and loads as
// Waiting.
const QList<QPair<QueueItem::State, QString>> &stateNames() {
    static const QList<QPair<QueueItem::State, QString>> names = {
        {QueueItem::State::Waiting, QStringLiteral("waiting")},
        {QueueItem::State::Running, QStringLiteral("running")},
        {QueueItem::State::Converting, QStringLiteral("converting")},
        {QueueItem::State::Done, QStringLiteral("done")},
        {QueueItem::State::Failed, QStringLiteral("failed")},
        {QueueItem::State::Stopped, QStringLiteral("stopped")},
        {QueueItem::State::Interrupted, QStringLiteral("interrupted")}};
    return names;
}

QJsonObject toJson(const QueueItem &item) {
    return {{QStringLiteral("id"), item.id},
            {QStringLiteral("address"), item.address},
            {QStringLiteral("folder"), item.folderText},
            {QStringLiteral("conversion"), item.conversionChoice},
            {QStringLiteral("quality"), QualityToken(item.quality)},
            {QStringLiteral("connections"), item.connections},
            {QStringLiteral("useEngine"), item.useEngine},
            {QStringLiteral("deletePartialOnStop"), item.deletePartialOnStop},
            {QStringLiteral("state"), QueueStateName(item.state)},
            {QStringLiteral("title"), item.title},
            {QStringLiteral("files"), QJsonArray::fromStringList(item.files)},
            {QStringLiteral("bytes"), double(item.bytes)},
            {QStringLiteral("length"), double(item.length)},
            {QStringLiteral("message"), item.message}};
}

QueueItem fromJson(const QJsonObject &object) {
    QueueItem item;
    // A missing id reads as 0, which LoadQueueFile treats as damage.
    item.id = object.value(QStringLiteral("id")).toInt();
    item.address = object.value(QStringLiteral("address")).toString();
    item.folderText = object.value(QStringLiteral("folder")).toString();
    item.conversionChoice = object.value(QStringLiteral("conversion")).toString();
    // A missing or unknown quality token falls back to Best.
    item.quality = QualityFromToken(object.value(QStringLiteral("quality")).toString()).value_or(VideoQuality::Best);
    // A missing value gives 4, and any value is clamped to 1..16: 40 becomes 16, and 0 becomes 1.
    item.connections = qBound(1, object.value(QStringLiteral("connections")).toInt(4), 16);
    item.useEngine = object.value(QStringLiteral("useEngine")).toBool(true);
    item.deletePartialOnStop = object.value(QStringLiteral("deletePartialOnStop")).toBool(false);
    // An unknown name reads as Waiting, which the step below turns into Interrupted.
    item.state = QueueStateFromName(object.value(QStringLiteral("state")).toString());
    item.title = object.value(QStringLiteral("title")).toString();
    for (const QJsonValue &file : object.value(QStringLiteral("files")).toArray())
        item.files << file.toString();
    item.bytes = static_cast<int64_t>(object.value(QStringLiteral("bytes")).toDouble());
    // A missing length reads as -1, the unknown length.
    item.length = static_cast<int64_t>(object.value(QStringLiteral("length")).toDouble(-1));
    item.message = object.value(QStringLiteral("message")).toString();
    // What was under way when the program ended is taken up again by Start.
    if (item.state == QueueItem::State::Running || item.state == QueueItem::State::Converting ||
        item.state == QueueItem::State::Waiting)
        item.state = QueueItem::State::Interrupted;
    return item;
}

} // namespace

QString QueueStateName(QueueItem::State state) {
    for (const auto &[known, name] : stateNames()) {
        if (known == state)
            return name;
    }
    return QString();
}

QueueItem::State QueueStateFromName(const QString &name) {
    for (const auto &[state, known] : stateNames()) {
        if (known == name)
            return state;
    }
    return QueueItem::State::Waiting;
}

QString DefaultQueueFile() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data + QStringLiteral("/Plexwing/Clipharbor/queue.json");
}

QList<QueueItem> LoadQueueFile(const QString &path, bool *damaged) {
    if (damaged)
        *damaged = false;
    QFile file(path);
    if (!file.exists())
        return {};
    // A file that cannot be opened yields a null document, which is not an object, so it is set
    // aside as damaged.
    const QJsonDocument document = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll())
                                                                   : QJsonDocument();
    file.close();
    QList<QueueItem> items;
    bool valid = document.isObject() && document.object().value(QStringLiteral("items")).isArray();
    for (const QJsonValue &value : document.object().value(QStringLiteral("items")).toArray()) {
        // Converted before the object check, but a non-object gives an empty object with an empty
        // address, which fails below anyway.
        const QueueItem item = fromJson(value.toObject());
        // One bad item discards the whole queue. Duplicate ids are not checked.
        if (!value.isObject() || item.address.isEmpty() || item.id <= 0) {
            valid = false;
            break;
        }
        items << item;
    }
    if (!valid) {
        // Kept aside, not thrown away: the user (or a support request) can still read it.
        QFile::remove(path + QStringLiteral(".damaged"));
        QFile::rename(path, path + QStringLiteral(".damaged"));
        if (damaged)
            *damaged = true;
        return {};
    }
    return items;
}

bool SaveQueueFile(const QString &path, const QList<QueueItem> &items) {
    QJsonArray array;
    for (const QueueItem &item : items)
        array.append(toJson(item));
    // The result of mkpath is not checked; a missing folder shows up as a failed open below.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("items"), array}}).toJson(QJsonDocument::Indented));
    // commit returns false when any write failed, and then the previous file stays as it was.
    return file.commit();
}
