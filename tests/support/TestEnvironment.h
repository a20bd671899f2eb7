#pragma once
#include <QDir>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// A settings store of its own for each test, so no test sees another's (or the user's) settings.
class IsolatedSettings {
public:
    IsolatedSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }
    QString file() const { return m_dir.filePath(QStringLiteral("Plexwing/Clipharbor.conf")); }

private:
    QTemporaryDir m_dir;
};

// The folder the build copies the program's data files into.
inline QString builtProgramDir() {
    return QStringLiteral(CLIPHARBOR_PROGRAM_DIR);
}
