#pragma once
#include <QMutex>
#include <QString>

// The full path of the active language file; empty until the first language change. The window's
// thread changes it while downloads in the queue read their texts on threads of their own, so it is
// held under a lock: assign and clear it as a text, read it with path().
class ActiveLanguageFile {
public:
    ActiveLanguageFile &operator=(const QString &path);
    void clear() { *this = QString(); }
    QString path() const;

private:
    mutable QMutex m_lock;
    QString m_path;
};
extern ActiveLanguageFile LangFile;

// The interface text for `key` from the active language file (read anew at every call), or `fallback`
// when no language file is active or the file does not exist.
QString LanguageText(const QString &key, const QString &fallback);
