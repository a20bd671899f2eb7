/*
 * Builds language-file paths, picks the stored language at start-up and lists the languages a
 * folder offers. LanguageNames uses FileBaseName, so each listed name is the one LanguageFilePath
 * turns back into its file.
 */
#include "LanguageFiles.h"

#include "LanguageText.h"
#include "platform/AppDir.h"
#include "settings/uSaveReg.h"

#include <QDir>
#include <QDirIterator>

QString LanguageFilePath(const QString &language) {
    // GetAppDir's result is used as it stands, with no separator added before "Langs".
    return GetAppDir() + QStringLiteral("Langs") + QDir::separator() + language + QStringLiteral(".ini");
}

void UseStoredLanguage() {
    QString language = RegReadString(QStringLiteral("Lang"));
    if (language.isEmpty())
        language = QStringLiteral("English");
    LangFile = LanguageFilePath(language);
}

QString FileBaseName(const QString &name) {
    qsizetype cut = -1;
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        // "Langs/pt.BR.ini" is cut after the last slash, giving "pt.BR.ini"; with no separator cut
        // stays -1 and the whole name is kept.
        if (c == u'\\' || c == u'/' || c == u':') {
            cut = i;
            break;
        }
    }
    QString base = name.mid(cut + 1);
    // Only the last extension goes; a name without a dot is kept whole, and ".ini" alone gives an
    // empty name.
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    return base;
}

QStringList LanguageNames(const QString &folder) {
    QStringList names;
    if (!QFileInfo(folder).isDir())
        return names;
    // Case-sensitive: a language is loaded as "<name>.ini", so "<name>.INI" could not be.
    QDirIterator files(folder, {QStringLiteral("*.ini")},
                       QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    while (files.hasNext())
        names << FileBaseName(files.next());
    return names;
}
