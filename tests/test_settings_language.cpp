// The settings store and the language files through the real window, each test with its own settings
// store and (where it matters) its own program folder.
#include "TestServer.h"
#include "WindowFixture.h"
#include "app/uFrmAbout.h"
#include "app/uFrmEULA.h"
#include "i18n/LanguageText.h"
#include "i18n/MessageKeys.h"
#include "net/TransferRate.h"
#include "settings/uSaveReg.h"

#include <QAction>
#include <QtTest>

namespace {

// A program folder made for one test: the preset list and any language files it is given.
class ProgramFolder {
public:
    // Starts the main window TForm1 on an IsolatedSettings store and, where it matters, a
    // temporary program folder, then checks what the window shows and what it writes back to the
    // INI-format store. Start points the application folder at the given folder before making the
    // window, runs FormCreate and turns an AppError into an error recorded on its UiRecorder; its
    // destructor clears the folder override. ProgramFolder copies ConverterOptions.db from the
    // built program and writes language files into Langs. The stored and store helpers open the
    // same INI file, so values written before a Start act as an existing store.
    explicit ProgramFolder(bool withPresetList = true) {
        if (withPresetList)
            QFile::copy(builtProgramDir() + "/ConverterOptions.db", path("ConverterOptions.db"));
    }
    // An empty name gives the folder itself, which is what Start takes as the program folder.
    QString path(const QString &name = QString()) const {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }
    void writeLanguage(const QString &name, const QByteArray &bytes) const {
        // Langs is made only on demand, so a ProgramFolder given no language file has no Langs
        // folder, which noLanguageFolder relies on.
        QDir(m_dir.path()).mkpath("Langs");
        QFile file(path("Langs/" + name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

private:
    // Removed with the object, together with the copied presets and language files.
    QTemporaryDir m_dir;
};

// A window started on an existing settings store (WindowFixture starts on a fresh one).
struct Start {
    explicit Start(const QString &programDir) {
        // Set before the window is made, so FormCreate reads presets and languages from this
        // folder.
        setAppDirForTesting(programDir);
        form = std::make_unique<TForm1>();
        try {
            // An AppError thrown here ends creation early; missingPresetList observes that through
            // the recorded error.
            form->FormCreate();
        } catch (const AppError &error) {
            ui.showError(error.message());
        }
    }
    // Clears the override so later tests do not inherit this program folder.
    ~Start() { setAppDirForTesting(QString()); }
    UiRecorder ui;
    std::unique_ptr<TForm1> form;
};

QVariant stored(const IsolatedSettings &settings, const QString &name) {
    // Each call opens the file anew, so it reads what the window has already written.
    QSettings file(settings.file(), QSettings::IniFormat);
    return file.value(name);
}

void store(const IsolatedSettings &settings, const QString &name, const QVariant &value) {
    QSettings file(settings.file(), QSettings::IniFormat);
    // QSettings writes on destruction, so the value is on disk before the next Start reads it.
    file.setValue(name, value);
}

QString tab(TForm1 &form, QWidget *page) {
    return form.PageControl1->tabText(form.PageControl1->indexOf(page));
}

} // namespace

class TestSettingsLanguage : public QObject {
    Q_OBJECT
private slots:
    void firstStart() {
        IsolatedSettings settings;
        ProgramFolder program;
        Start start(program.path());
        TForm1 &f = *start.form;
        // The default is the program folder's Videos subfolder in native separators, with a
        // trailing separator.
        const QString expected =
            QDir::toNativeSeparators(program.path()) + QDir::separator() + "Videos" + QDir::separator();
        QCOMPARE(f.Edit2->text(), expected);
        QVERIFY(!QFileInfo::exists(expected)); // the default folder is not made at start
        QVERIFY(f.CheckBox1->isChecked() && !f.CheckBox2->isChecked() && !f.CheckBox4->isChecked());
        QVERIFY(f.CheckBox5->isChecked()); // the extraction engine is on until the user turns it off
        // The folder and language defaults are written at start, the four checkbox values only
        // once changed.
        QCOMPARE(stored(settings, "VideosPath").toString(), expected);
        QCOMPARE(stored(settings, "Lang").toString(), QString("English"));
        for (const char *name : {"OpenVideosPath", "DelFileStopped", "NoShowMex", "UseExtractionEngine"})
            QVERIFY(!stored(settings, name).isValid());
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);
        QCOMPARE(f.windowTitle(), QString("Plexwing Clipharbor v1.4.0.0"));
    }

    void storedValuesRestored_data() {
        QTest::addColumn<QVariant>("open");
        QTest::addColumn<QVariant>("remove");
        QTest::addColumn<bool>("openChecked");
        QTest::addColumn<bool>("removeChecked");
        // Nonzero numbers check a box and 0 clears it; by the last row, text checks the
        // OpenVideosPath box and leaves the DelFileStopped box clear.
        QTest::newRow("0 and 5") << QVariant(0) << QVariant(5) << false << true;
        QTest::newRow("1 and 0") << QVariant(1) << QVariant(0) << true << false;
        QTest::newRow("text where a number belongs") << QVariant("yes") << QVariant("x") << true << false;
    }
    void storedValuesRestored() {
        QFETCH(QVariant, open);
        QFETCH(QVariant, remove);
        QFETCH(bool, openChecked);
        QFETCH(bool, removeChecked);
        IsolatedSettings settings;
        store(settings, "OpenVideosPath", open);
        store(settings, "DelFileStopped", remove);
        ProgramFolder program;
        Start start(program.path());
        QCOMPARE(start.form->CheckBox1->isChecked(), openChecked);
        QCOMPARE(start.form->CheckBox2->isChecked(), removeChecked);
        // No stored value, number or text, leads to an error message.
        QCOMPARE(start.ui.errors, QStringList());
    }

    void storedFolder_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("madeAgain");
        QTemporaryDir base;
        QTest::newRow("deleted folder made again") << "/deleted/and/deeper/" << true;
        QTest::newRow("cannot be made") << "/proc/no/such/" << false;
    }
    void storedFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, madeAgain);
        IsolatedSettings settings;
        QTemporaryDir base;
        // Only the first row is placed in a temporary folder; /proc allows no new folders, which
        // gives the second row its failure.
        const QString path = madeAgain ? base.path() + folder : folder;
        store(settings, "VideosPath", path);
        ProgramFolder program;
        Start start(program.path());
        QCOMPARE(start.form->Edit2->text(), path);
        // A missing stored folder is made again at start when possible, and the stored text is
        // shown either way.
        QCOMPARE(QFileInfo(path).isDir(), madeAgain);
        QCOMPARE(start.ui.errors, QStringList());
    }

    void emptyStoredFolderReplaced() {
        IsolatedSettings settings;
        store(settings, "VideosPath", QString());
        ProgramFolder program;
        Start start(program.path());
        QVERIFY(start.form->Edit2->text().endsWith("Videos" + QString(QDir::separator())));
        // An empty stored folder is replaced by the default, and the default is written back.
        QCOMPARE(stored(settings, "VideosPath").toString(), start.form->Edit2->text());
    }

    void changesStoredAtOnceAndRestored() {
        IsolatedSettings settings;
        ProgramFolder program;
        QTemporaryDir chosen;
        {
            // This first window is destroyed at the end of the block, before the second is started
            // on the same store.
            Start start(program.path());
            start.form->CheckBox2->setChecked(true);
            // Each checkbox change is written at once, as 1 or 0.
            QCOMPARE(stored(settings, "DelFileStopped").toInt(), 1);
            start.form->CheckBox5->setChecked(false);
            QCOMPARE(stored(settings, "UseExtractionEngine").toInt(), 0);
            // The recorder answers the folder chooser with this path, made beforehand; the stored
            // value gains a trailing slash.
            start.ui.folderAnswer = chosen.filePath("new");
            QDir().mkpath(start.ui.folderAnswer);
            start.form->btnBrowse->click();
            QCOMPARE(start.ui.folderChooserTitle, QString("Select a folder"));
            QCOMPARE(stored(settings, "VideosPath").toString(), chosen.filePath("new") + "/");
        }
        Start again(program.path());
        QVERIFY(again.form->CheckBox2->isChecked());
        QVERIFY(!again.form->CheckBox5->isChecked());
        QCOMPARE(again.form->Edit2->text(), chosen.filePath("new") + "/");
    }

    void cancelledChooserStillMakesTheFolder() {
        IsolatedSettings settings;
        ProgramFolder program;
        Start start(program.path());
        const QString folder = start.form->Edit2->text();
        QVERIFY(!QFileInfo::exists(folder));
        start.form->btnBrowse->click(); // the recorder answers Cancel
        // Browse makes the shown folder even when the chooser is cancelled, and the text stays as
        // it was.
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(start.form->Edit2->text(), folder);
        // Open hands the folder to the recorder as a local-file URL.
        start.form->btnOpen->click();
        QCOMPARE(start.ui.openedUrls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    }

    void unusableSettingsStore_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("blocked");
        // In the blocked row the content is not used; the garbage row writes 30 bytes into the
        // store.
        QTest::newRow("cannot be written") << QByteArray() << true;
        QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\x01VideosPath\n=\n[General]\nLang=\xff\xfe",
                                               30)
                                 << false;
    }
    void unusableSettingsStore() {
        QFETCH(QByteArray, content);
        QFETCH(bool, blocked);
        IsolatedSettings settings;
        const QString folder = QFileInfo(settings.file()).path();
        // A plain file at the settings folder's path means the store can be neither made nor
        // written.
        if (blocked) {
            QFile block(folder); // a file where the settings folder belongs
            QVERIFY(block.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(folder);
            QFile file(settings.file());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        ProgramFolder program;
        Start start(program.path());
        // Either way the window falls back to its default folder without recording an error.
        QVERIFY(start.form->Edit2->text().endsWith("Videos" + QString(QDir::separator())));
        QCOMPARE(start.ui.errors, QStringList());
        start.form->CheckBox2->setChecked(true); // writing must not fail loudly either
        QVERIFY(start.form->CheckBox2->isChecked());
    }

    void noLanguageFolder() {
        IsolatedSettings settings;
        ProgramFolder program;
        Start start(program.path());
        TForm1 &f = *start.form;
        QCOMPARE(f.cbLang->count(), 1); // the built-in texts
        QCOMPARE(f.cbLang->currentText(), QString("English"));
        QCOMPARE(f.Label1->text(), QString("Insert URL:"));
        QCOMPARE(f.Label2->text(), QString("Save videos in:"));
        QCOMPARE(f.Label7->text(), QString("Converti il video in:"));
        QCOMPARE(f.Label8->text(), QString("Seleziona un file video da convertire:"));
        QCOMPARE(f.Label9->text(), QString("Converti il video in:"));
        QCOMPARE(f.Button2->text(), QString("Inizia"));
        QCOMPARE(f.Image2->toolTip(), QString("Share on Facebook!"));
        // Tab texts carry two blanks on each side.
        QCOMPARE(
            (QStringList{tab(f, f.TabSheet1), tab(f, f.TabSheet2), tab(f, f.TabSheet4), tab(f, f.TabSheet3)}),
            (QStringList{"  Download  ", "  Settings  ", "  Language  ", "  Converter  "}));
    }

    void languageFilesAndStoredChoice_data() {
        QTest::addColumn<QVariant>("storedLang");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label1");
        // A stored language with no file, or an empty one, falls back to English, and whatever is
        // shown is written back as Lang.
        QTest::newRow("nothing stored") << QVariant() << "English"
                                        << "Type the address:";
        QTest::newRow("other stored") << QVariant("Other") << "Other"
                                      << "Other address:";
        QTest::newRow("empty stored") << QVariant("") << "English"
                                      << "Type the address:";
        QTest::newRow("no such file") << QVariant("Klingon") << "English"
                                      << "Type the address:";
    }
    void languageFilesAndStoredChoice() {
        QFETCH(QVariant, storedLang);
        QFETCH(QString, shown);
        QFETCH(QString, label1);
        IsolatedSettings settings;
        if (storedLang.isValid())
            store(settings, "Lang", storedLang);
        ProgramFolder program;
        program.writeLanguage("English.ini", "[Language]\nLabel1.Caption=Type the address:\n");
        program.writeLanguage("Other.ini", "[Language]\nLabel1.Caption=Other address:\n");
        program.writeLanguage(".Hidden.ini", "[Language]\n");
        program.writeLanguage("dutch.ini", "[Language]\n");
        program.writeLanguage("Shouting.INI", "[Language]\n"); // would be looked for as "Shouting.ini"
        // A folder named like a language file is not listed, nor is the .INI file, while the
        // dot-prefixed and lower-case names are.
        QDir(program.path()).mkpath("Langs/Folder.ini");
        Start start(program.path());
        TForm1 &f = *start.form;
        QStringList items;
        for (int i = 0; i < f.cbLang->count(); ++i)
            items << f.cbLang->itemText(i);
        QCOMPARE(items, (QStringList{".Hidden", "dutch", "English", "Other"})); // by name, letter case aside
        QCOMPARE(f.cbLang->currentText(), shown);
        QCOMPARE(f.Label1->text(), label1);
        QCOMPARE(stored(settings, "Lang").toString(), shown);
    }

    void partialAndEmptyValues() {
        IsolatedSettings settings;
        ProgramFolder program;
        // Section and key names match without regard to case and values are trimmed before the tab
        // padding; an empty value blanks the label, and keys absent from the file keep the
        // built-in English.
        program.writeLanguage("English.ini", "[language]\nTABSHEET1.caption = Scarica \nLabel2.Caption=\n");
        Start start(program.path());
        TForm1 &f = *start.form;
        QCOMPARE(tab(f, f.TabSheet1), QString("  Scarica  "));
        QCOMPARE(tab(f, f.TabSheet2), QString("  Settings  "));
        QCOMPARE(f.Label2->text(), QString());
        QCOMPARE(f.Label1->text(), QString("Insert URL:"));
    }

    void messageKeyAddedWhileRunning() {
        IsolatedSettings settings;
        ProgramFolder program;
        program.writeLanguage("English.ini", "[Language]\n");
        WindowFixture window(program.path());
        // A blank address brings the empty-address message; the file is rewritten between the two
        // tries and the second message shows the new text, so messages read the language file at
        // each use.
        window.download(" ");
        program.writeLanguage("English.ini", "[Language]\nURL_EMPTY=Please type an address.\n");
        window.download(" ");
        QCOMPARE(window.ui.messageTexts(), (QStringList{"URL field is empty.", "Please type an address."}));
    }

    void shippedRussianFile() {
        IsolatedSettings settings;
        store(settings, "Lang", "Russian");
        // The built program folder supplies the shipped Langs files and presets.
        Start start(builtProgramDir());
        QCOMPARE(start.form->Label1->text(), QString("Вставьте адрес:"));
        QCOMPARE(start.form->cbConvert->currentText(), QString("Не преобразовывать видео..."));
        QCOMPARE(tab(*start.form, start.form->TabSheet3), QString("  Конвертер  "));
    }

    void shippedFilesCarryEveryKey() {
        const QStringList keys{"TabSheet1.Caption",    "Label1.Caption", "Image2.Hint",
                               "DO_NOT_CONVERT_VIDEO", "CUSTOM",         "URL_EMPTY",
                               "CONVERSION_FINISHED",  "DL_HTTP_ERROR",  "DL_INCOMPLETE",
                               "CONVERSION_FAILED",    "CheckBox5.Caption", "NOTHING_FOUND",
                               "NOTHING_FOUND_ENGINE", "ENGINE_ABSENT",  "ENGINE_FAILED",
                               "PAGE_TOO_LARGE",       "DL_STOPPED",     "SOUND_FAILED",
                               "ENGINE_STALE", "LabelQuality.Caption", "QUALITY_BEST", "QUALITY_AUDIO",
                               "VIDEO_N_OF", "ENGINE_IN_USE", "ENGINE_NONE", "btnUpdateEngine.Caption",
                               "UpdateEngine1.Caption", "CheckBox6.Caption", "JS_RUNTIME", "JS_RUNTIME_NONE",
                               "ENGINE_CHECKING", "ENGINE_DOWNLOADING", "ENGINE_VERIFYING", "ENGINE_UPDATED",
                               "ENGINE_CURRENT", "ENGINE_UPDATE_FAILED", "ENGINE_OFFER", "DENO_OFFER",
                               "DENO_INSTALLED", "DENO_FAILED", "lblConnections.Caption",
                               "CONNECTIONS_IN_USE", "PAGE_STALLED", "TabSheet5.Caption", "lblAddresses.Caption",
                               "btnAdd.Caption", "btnQueueStart.Caption", "btnQueueClear.Caption",
                               "QUEUE_COLUMN_TITLE", "QUEUE_INTERRUPTED", "QUEUE_DONE_NOTICE", "CheckBox7.Caption",
                               "lblSimultaneous.Caption", "ALREADY_DOWNLOADING", "ONLY_WEB_ADDRESSES",
                               "NOT_AN_ADDRESS", "CONVERSION_STOPPED", "FOLDER_NOT_MADE", "DISK_FULL", "ENGINE_HTTP_STATUS", "ENGINE_UNREACHABLE", "lblHeader.Caption", "Label3.Caption", "CAPTION_INFO", "CAPTION_WARNING", "SELECT_FOLDER", "FrmEULA.Caption", "FrmEULA.Button1.Caption", "FrmEULA.Button2.Caption", "FrmAbout.Label4.Caption", "ENCODER_FILE_SIZE", "QUEUE_SUMMARY", "lblLanguage.Caption", "TIME_LEFT"};
        const QStringList files = QDir(builtProgramDir() + "/Langs").entryList({"*.ini"});
        // At least six language files are expected among the shipped ones.
        QVERIFY(files.size() >= 6);
        for (const QString &file : files) {
            // LanguageText reads the file named by the global LangFile, which is set per file here
            // and cleared afterwards so other tests do not read it.
            LangFile = builtProgramDir() + "/Langs/" + file;
            for (const QString &key : keys)
                QVERIFY2(LanguageText(key, "MISSING") != "MISSING", qPrintable(file + " " + key));
        }
        LangFile.clear();
    }

    void customEntryTranslated() {
        IsolatedSettings settings;
        ProgramFolder program;
        program.writeLanguage("English.ini", "[Language]\nCUSTOM=My own options\n");
        Start start(program.path());
        TForm1 &f = *start.form;
        QVERIFY(f.ComboBox1->findText("My own options") >= 0);
        f.ComboBox1->setCurrentText("My own options");
        // The window reacts to textActivated, which setCurrentText does not emit, so the signal is
        // sent by hand; the custom entry then shows Edit4.
        emit f.ComboBox1->textActivated("My own options");
        QVERIFY(!f.Edit4->isHidden());
    }

    // Texts beyond the controls' captions follow the language too: the example label, the dialogs, the
    // speed line's words.
    void dialogsAndSmallTextsTranslated() {
        IsolatedSettings settings;
        Start start(builtProgramDir());
        TForm1 &f = *start.form;
        QVERIFY(chooseIn(f.cbLang, "German"));
        QCOMPARE(f.Label3->text(), QString("Bsp.:"));
        QCOMPARE(f.lblHeader->text(), QString("Videos herunterladen und umwandeln"));
        QVERIFY(f.Label4->x() >= f.Label3->x() + f.Label3->width()); // the link does not cover a longer word
        // The about form is a single instance, so retranslate is called to pick up the language
        // chosen above.
        TFrmAbout &about = TFrmAbout::instance();
        about.retranslate();
        QCOMPARE(about.Label4->text(), QString("Danksagungen:"));
        QCOMPARE(about.windowTitle(), f.About1->text());
        TFrmEULA licence;
        QCOMPARE(licence.windowTitle(), QString("Lizenzvertrag"));
        QCOMPARE(licence.Button1->text() + "|" + licence.Button2->text(), QString("Annehmen|Ablehnen"));
        // A rate of 1 MB/s with 2 MB to go gives two seconds, written 0:02 after the German
        // time-left word.
        QCOMPARE(RateLine(TransferRate::withRate(1024 * 1024), 0, 2 * 1024 * 1024, Text(TEXT_TIME_LEFT)),
                 QString("1.0 MB/s, noch 0:02"));
    }

    void languageChangeResetsTheLists() {
        IsolatedSettings settings;
        Start start(builtProgramDir());
        TForm1 &f = *start.form;
        QVERIFY(chooseIn(f.cbConvert, "Flash Video (FLV)"));
        QVERIFY(chooseIn(f.ComboBox1, "Flash Video (FLV)"));
        QVERIFY(chooseIn(f.cbLang, "German"));
        // Changing the language rebuilds both preset lists: cbConvert returns to its no-conversion
        // entry and ComboBox1 to MP3, each with 18 entries.
        QCOMPARE(f.cbConvert->currentText(), QString("Video nicht umwandeln..."));
        QCOMPARE(f.ComboBox1->currentText(), QString("MPEG Audio Layer 3 (MP3)"));
        QCOMPARE(f.cbConvert->count(), 18);
        QCOMPARE(f.ComboBox1->count(), 18);
        QCOMPARE(stored(settings, "Lang").toString(), QString("German"));
    }

    // The lists only choose (a typed name that is no preset converted nothing and reported success); the
    // keyboard still chooses, and the language changes at once.
    void listsOnlyChoose() {
        IsolatedSettings settings;
        ProgramFolder program;
        program.writeLanguage("English.ini", "[Language]\nLabel1.Caption=Type the address:\n");
        program.writeLanguage("Pig.ini", "[Language]\nLabel1.Caption=Insertway URLway:\n");
        Start start(program.path());
        TForm1 &f = *start.form;
        for (QComboBox *list : {f.cbLang, f.cbConvert, f.ComboBox1})
            QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
        f.show();
        // Key clicks reach the list only in a shown, active window with the Language tab current.
        QApplication::setActiveWindow(&f);
        f.PageControl1->setCurrentWidget(f.TabSheet4);
        f.cbLang->setFocus();
        // Down moves from English to the next item, Pig, since the list is sorted by name.
        QTest::keyClick(f.cbLang, Qt::Key_Down);
        QCOMPARE(f.cbLang->currentText(), QString("Pig"));
        QCOMPARE(f.Label1->text(), QString("Insertway URLway:"));
        QCOMPARE(stored(settings, "Lang").toString(), QString("Pig"));
    }

    void textsThatLookLikeMarkupStayPlain() {
        IsolatedSettings settings;
        ProgramFolder program;
        program.writeLanguage("English.ini",
                              "[Language]\nLabel1.Caption=<b>Insert</b> URL:\nImage2.Hint=<i>share</i>\n");
        Start start(program.path());
        TForm1 &f = *start.form;
        QCOMPARE(f.Label1->textFormat(), Qt::PlainText);
        QCOMPARE(f.Label1->text(), QString("<b>Insert</b> URL:"));
        // The hint shows its markup escaped, so the tags appear as text.
        QVERIFY2(f.Image2->toolTip().contains("&lt;i&gt;share&lt;/i&gt;"), qPrintable(f.Image2->toolTip()));
        for (QLabel *label : f.findChildren<QLabel *>())
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    }

    void qualityStoredAndRestored() {
        IsolatedSettings settings;
        {
            Start start(builtProgramDir());
            QComboBox *quality = start.form->cbQuality;
            QCOMPARE(quality->currentText(), QString("Best"));
            QCOMPARE(quality->count(), 8);
            // findData picks the entry by its data value audio; activated, which setCurrentIndex
            // does not emit, is what stores the choice.
            quality->setCurrentIndex(quality->findData("audio"));
            emit quality->activated(quality->currentIndex());
            QCOMPARE(stored(settings, "Quality").toString(), QString("audio"));
        }
        store(settings, "Lang", "German");
        Start again(builtProgramDir());
        // The stored value restores the same entry under German, where its text differs.
        QCOMPARE(again.form->cbQuality->currentText(), QString("Nur Ton"));
        QCOMPARE(again.form->lblQuality->text(), QString("Qualität:"));
    }

    // The Settings page names the engine in use; a newer release is offered once a day, never installed
    // unasked; a failed update says why.
    void engineOnTheSettingsPage() {
        IsolatedSettings settings;
        TestServer server;
        // The feed names a release tag far in the future, so it is newer than the installed engine
        // and the question appears.
        server.addRoute("", "/feed", R"({"tag_name": "2099.01.01", "assets": []})");
        store(settings, "EngineReleaseFeed", server.url("/feed"));
        Start start(builtProgramDir());
        TForm1 &f = *start.form;
        f.refreshEngineInfo();
        f.checkEngineAtStart();
        QTRY_COMPARE(start.ui.questions.size(), 1);
        QVERIFY(f.lblEngine->text().contains(QRegularExpression("^yt-dlp [0-9]{4}\\.[0-9]{2}\\.[0-9]{2}$")));
        QVERIFY(f.lblJsRuntime->text().startsWith("JavaScript runtime: "));
        QVERIFY2(start.ui.questions.first().startsWith("yt-dlp 2099.01.01 is available (you have "),
                 qPrintable(start.ui.questions.first()));
        QCOMPARE(start.ui.messageTexts(), QStringList()); // answered No: nothing happened
        // The stored check time is what keeps the window below from asking again the same day.
        QVERIFY(stored(settings, "LastEngineCheck").toDateTime().isValid());
        {   // The same day: no second question.
            Start later(builtProgramDir());
            later.form->refreshEngineInfo();
            later.form->checkEngineAtStart();
            QTest::qWait(500);
            QCOMPARE(later.ui.questions, QStringList());
        }
        // The later window installed its own recorder; this puts back the first window's, so the
        // next messages reach start.ui.
        UiSeam::install(&start.ui);
        // An update from a feed that does not answer.
        store(settings, "EngineReleaseFeed", server.url("/status/404"));
        f.UpdateEngine1->trigger();
        QCOMPARE(start.ui.messageTexts(), QStringList{"yt-dlp was not updated: the release feed " +
                                                      server.url("/status/404") + " could not be read"});
        QCOMPARE(f.lblEngineStatus->text(), start.ui.messageTexts().first());
        // After the failed update both buttons are enabled again.
        QVERIFY(f.btnUpdateEngine->isEnabled() && f.btnDownload->isEnabled());
    }

    void missingPresetList() {
        IsolatedSettings settings;
        ProgramFolder program(false);
        program.writeLanguage("English.ini", "[Language]\nLabel1.Caption=Address:\n");
        Start start(program.path());
        TForm1 &f = *start.form;
        QCOMPARE(start.ui.errors.size(), 1);
        QVERIFY(start.ui.errors.first().contains("ConverterOptions.db"));
        QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet3); // creation ended before its last step
        QCOMPARE(f.Label1->text(), QString("Address:"));
        QCOMPARE(f.cbConvert->count(), 0);
        emit f.cbLang->textActivated("English");
        // Choosing a language again reports the missing preset list a second time.
        QCOMPARE(start.ui.errors.size(), 2);
    }
};

QTEST_MAIN(TestSettingsLanguage)
#include "test_settings_language.moc"
