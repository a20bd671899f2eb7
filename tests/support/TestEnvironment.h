#pragma once
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// A settings store and a user data folder (where the queue is kept) of its own for each test, so no test
// sees another's (or the user's).
class IsolatedSettings {
public:
    IsolatedSettings() : m_dataHome(qgetenv("XDG_DATA_HOME")) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    }
    ~IsolatedSettings() { qputenv("XDG_DATA_HOME", m_dataHome); }
    QString file() const { return m_dir.filePath(QStringLiteral("Plexwing/Clipharbor.conf")); }
    QString queueFile() const { return m_dir.filePath(QStringLiteral("data/Plexwing/Clipharbor/queue.json")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_dataHome;
};

// The folder the build copies the program's data files into.
inline QString builtProgramDir() {
    return QStringLiteral(CLIPHARBOR_PROGRAM_DIR);
}
