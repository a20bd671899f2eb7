#include "LanguageText.h"

#include "ProfileString.h"

#include <QFileInfo>

QString LangFile;

QString LanguageText(const QString &key, const QString &fallback) {
    if (LangFile.isEmpty() || !QFileInfo(LangFile).isFile())
        return fallback;
    return ReadProfileString(LangFile, QStringLiteral("Language"), key, fallback);
}
