#pragma once
#include "engine/VideoQuality.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// One address in the download queue: what to do with it, and how far it has come.
struct QueueItem {
    enum class State { Waiting, Running, Converting, Done, Failed, Stopped, Interrupted };

    int id = 0; // unique within one queue, kept across restarts
    // What the item asks for: everything its download job needs, so a worker reads no settings.
    QString address;
    QString folderText;
    QString conversionChoice;
    VideoQuality quality = VideoQuality::Best;
    int connections = 4;
    bool useEngine = true;
    bool deletePartialOnStop = false;
    // How far it has come.
    State state = State::Waiting;
    QString title;     // once known
    QStringList files; // what it saved (and converted)
    int64_t bytes = 0;
    int64_t length = -1;
    double bytesPerSecond = 0;
    int connectionsInUse = 0;
    QString message; // why it failed, in the active language

    bool finished() const { return state == State::Done || state == State::Failed; }
    bool active() const { return state == State::Running || state == State::Converting; }
    // Start takes it up again (a failed item is taken up by Resume).
    bool startable() const {
        return state == State::Waiting || state == State::Stopped || state == State::Interrupted;
    }
};

// The state's stored name ("waiting", "running" ...), and back (Waiting for a name that is none).
QString QueueStateName(QueueItem::State state);
QueueItem::State QueueStateFromName(const QString &name);
