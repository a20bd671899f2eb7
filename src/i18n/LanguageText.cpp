/*
 * Holds the active language-file path under a mutex and looks interface texts up in that file,
 * falling back to the built-in text.
 */
#include "LanguageText.h"

#include "ProfileString.h"

#include <QFileInfo>
#include <QMutexLocker>

ActiveLanguageFile LangFile;

ActiveLanguageFile &ActiveLanguageFile::operator=(const QString &path) {
    const QMutexLocker locked(&m_lock);
    m_path = path;
    return *this;
}

QString ActiveLanguageFile::path() const {
    const QMutexLocker locked(&m_lock);
    // Returned by value, so the caller's string stays valid after the lock is released.
    return m_path;
}

QString LanguageText(const QString &key, const QString &fallback) {
    const QString file = LangFile.path();
    // Checked at every call, so a path whose file is missing gives the fallback.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return fallback;
    return ReadProfileString(file, QStringLiteral("Language"), key, fallback);
}
