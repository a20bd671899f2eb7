/*
 * Sets every caption of the main window from the chosen language and keeps that choice.
 * LoadLanguageList fills cbLang and selects the stored language or English. cbLangChange runs when
 * the selection changes: it stores the choice, points LangFile at that language's file and calls
 * SetLanguage. SetLanguage sets each caption again through SetLanguageVar or Text, refills the
 * quality and preset lists, and asks the queue's model to read its titles again.
 */
#include "PlainText.h"
#include "Unit1.h"
#include "i18n/LanguageFiles.h"
#include "i18n/LanguageText.h"
#include "QueueModel.h"
#include "i18n/MessageKeys.h"
#include "platform/AppDir.h"
#include "settings/uSaveReg.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

void TForm1::SetLanguage() {
    // Finds a tab by its page rather than its position, and pads its title with two spaces on each
    // side.
    auto tab = [this](QWidget *page, const char *key, const char *fallback) {
        const QString text = SetLanguageVar(QString::fromLatin1(key), QString::fromLatin1(fallback));
        PageControl1->setTabText(PageControl1->indexOf(page),
                                 QStringLiteral("  ") + text + QStringLiteral("  "));
    };
    auto text = [this](const char *key, const char *fallback) {
        return SetLanguageVar(QString::fromLatin1(key), QString::fromLatin1(fallback));
    };
    // In this order; four defaults are Italian, as the program has always shipped them.
    tab(TabSheet1, "TabSheet1.Caption", "Download");
    tab(TabSheet2, "TabSheet2.Caption", "Settings");
    tab(TabSheet4, "TabSheet4.Caption", "Language");
    Label1->setText(text("Label1.Caption", "Insert URL:"));
    lblHeader->setText(Text(TEXT_HEADER_LINE));
    Label3->setText(Text(TEXT_EXAMPLE_LABEL));
    // The label is sized first, so the width used on the next line fits the new word.
    Label3->adjustSize();
    // With Label3 at x 10 and 60 wide, the link moves to x 74. A short word still leaves the link
    // at x 36 at least.
    Label4->move(qMax(36, Label3->x() + Label3->width() + 4), Label4->y()); // the link follows a longer word
    btnDownload->setText(text("btnDownload.Caption", "Download"));
    btnStop->setText(text("btnStop.Caption", "Stop"));
    Label2->setText(text("Label2.Caption", "Save videos in:"));
    btnOpen->setText(text("btnOpen.Caption", "Open"));
    CheckBox1->setText(text("CheckBox1.Caption", "Open videos path when the download is finished"));
    CheckBox2->setText(text("CheckBox2.Caption", "Delete video file if the download is stopped"));
    CheckBox4->setText(text("CheckBox4.Caption", "Do not show successfull messages"));
    CheckBox5->setText(Text(TEXT_USE_ENGINE));
    CheckBox6->setText(Text(TEXT_ENGINE_CHECK_AT_START));
    btnUpdateEngine->setText(Text(TEXT_ENGINE_UPDATE_BUTTON));
    UpdateEngine1->setText(Text(TEXT_ENGINE_UPDATE_MENU));
    lblQuality->setText(Text(TEXT_QUALITY_LABEL));
    lblConnections->setText(Text(TEXT_CONNECTIONS_LABEL));
    lblLanguage->setText(Text(TEXT_LANGUAGE_LABEL));
    lblSimultaneous->setText(Text(TEXT_SIMULTANEOUS_LABEL));
    CheckBox7->setText(Text(TEXT_QUEUE_NOTIFY));
    tab(TabSheet5, "TabSheet5.Caption", "Queue");
    lblAddresses->setText(Text(TEXT_QUEUE_ADDRESSES));
    lblQueueConvert->setText(Label7->text());
    lblQueueQuality->setText(Text(TEXT_QUALITY_LABEL));
    FillQualityList(cbQueueQuality);
    btnAdd->setText(Text(TEXT_QUEUE_ADD));
    btnQueueStart->setText(Text(TEXT_QUEUE_START));
    btnQueueStop->setText(Text(TEXT_QUEUE_STOP));
    btnQueueResume->setText(Text(TEXT_QUEUE_RESUME));
    btnQueueRemove->setText(Text(TEXT_QUEUE_REMOVE));
    btnQueueOpenFolder->setText(Text(TEXT_QUEUE_OPEN_FOLDER));
    btnQueueClear->setText(Text(TEXT_QUEUE_CLEAR));
    // Each queue action copies the text of its button, so this has to run after the buttons are
    // set above.
    for (const auto &[action, button] : std::as_const(m_queueActions))
        action->setText(button->text());
    // The column titles and state words are read again, so the queue list changes language without
    // being refilled.
    m_queueModel->retranslate();
    FillQualityList(cbQuality);
    Label7->setText(text("Label7.Caption", "Converti il video in:"));
    Label8->setText(text("Label8.Caption", "Seleziona un file video da convertire:"));
    Label9->setText(text("Label9.Caption", "Converti il video in:"));
    Button2->setText(text("Button2.Caption", "Inizia"));
    tab(TabSheet3, "TabSheet3.Caption", "Converter");
    SupportedSites1->setText(text("SupportedSites1.Caption", "Help File"));
    // Alt and the first letter open a menu, whatever the language calls it.
    Help1->setTitle(u'&' + text("Help1.Caption", "Help"));
    Menu1->setTitle(u'&' + text("Menu1.Caption", "Menu"));
    Exit1->setText(text("Exit1.Caption", "Exit"));
    Label10->setText(text("Label10.Caption", "Converting video..."));
    Label11->setText(text("Label11.Caption", "Video size:"));
    Changelog1->setText(text("Changelog1.Caption", "Changelog"));
    About1->setText(text("About1.Caption", "About"));
    // One text serves two uses: the tool tip shows it as plain text, and screen readers get it as
    // the picture's name.
    const QString shareHint = text("Image2.Hint", "Share on Facebook!");
    Image2->setToolTip(plainToolTip(shareHint));
    Image2->setAccessibleName(shareHint);
    // This runs last because the preset lists hold the translated "Do not convert" and "Custom"
    // entries. It also puts their selections back to their defaults.
    FillPresetLists();
}

void TForm1::LoadLanguageList(const QString &folder) {
    // English is always there to choose: its texts are the built-in ones when it has no file.
    QStringList names = LanguageNames(folder);
    // The check keeps a file named English from adding a second English entry.
    if (!names.contains(QStringLiteral("English")))
        names << QStringLiteral("English");
    // In the order a reader looks for a name: by the shown name, letter case aside.
    QCollator collator;
    // QCollator compares by the current locale's rules rather than by character codes.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    cbLang->addItems(names);
    // The stored language when its file is still there; else English.
    const QString stored = RegTryReadString(QStringLiteral("Lang")).value_or(QString());
    // findText needs the whole text to match. A stored name with no entry, or nothing stored,
    // gives -1 and falls back to English, which the list always holds because of the check above.
    const int index = stored.isEmpty() ? -1 : cbLang->findText(stored);
    cbLang->setCurrentIndex(index >= 0 ? index : cbLang->findText(QStringLiteral("English")));
}

void TForm1::cbLangChange() {
    const QString language = cbLang->currentText();
    // The choice is stored at once so the next start opens in this language. The file path is set
    // before SetLanguage fills the captions again.
    RegWriteString(QStringLiteral("Lang"), language);
    LangFile = LanguageFilePath(language);
    SetLanguage();
}
