#pragma once
#include "QueueItem.h"

#include <QList>
#include <QString>

// The queue kept across restarts: a JSON file in the user's data folder, written whole to a temporary
// file and renamed, so a crash leaves the old queue or the new one.

// The queue's file: "queue.json" in the user's data folder for the program.
QString DefaultQueueFile();

// The items in `path`. Items that were running or waiting come back as interrupted. A missing file is an
// empty queue; a damaged one is an empty queue too, and is kept aside as "<path>.damaged" so nothing is
// lost (`damaged` says so).
QList<QueueItem> LoadQueueFile(const QString &path, bool *damaged = nullptr);

// False when the file could not be written.
bool SaveQueueFile(const QString &path, const QList<QueueItem> &items);
