#pragma once
#include <QString>
#include <QStringList>

// A file name or path without its folder part and without its last extension
// ("pt.BR.ini" gives "pt.BR"; a folder part ends at the last backslash, slash or colon).
QString FileBaseName(const QString &name);

// The file a language's texts are read from: "Langs/<language>.ini" in the program folder.
QString LanguageFilePath(const QString &language);

// Makes the language the window last chose (English when none is stored) the active one, for what is shown
// before the window's own language list exists (the licence dialog) and for the command line.
void UseStoredLanguage();

// The language names of the "*.ini" files in `folder` (that extension in lower case, as loaded) (hidden files included, folders skipped), in the
// order the file system gives them; nothing when the folder does not exist.
QStringList LanguageNames(const QString &folder);
