#include "LanguageFiles.h"
#include "app/Unit1.h"
#include "platform/AppDir.h"
#include "settings/uSaveReg.h"

#include <QComboBox>
#include <QDir>

void TForm1::LoadLanguageList(const QString &folder) {
    // Adding the first items would put the first name into the text field; the text stays as it was.
    const QString text = cbLang->currentText();
    cbLang->addItems(LanguageNames(folder));
    cbLang->setEditText(text);
}

void TForm1::cbLangChange() {
    const QString language = cbLang->currentText();
    RegWriteString(QStringLiteral("Lang"), language);
    LangFile = GetAppDir() + QStringLiteral("Langs") + QDir::separator() + language + QStringLiteral(".ini");
    SetLanguage();
}
