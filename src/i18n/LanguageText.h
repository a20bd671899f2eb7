#pragma once
#include <QString>

// The full path of the active language file; empty until the first language change.
extern QString LangFile;

// The interface text for `key` from the active language file (read anew at every call), or `fallback`
// when no language file is active or the file does not exist.
QString LanguageText(const QString &key, const QString &fallback);
