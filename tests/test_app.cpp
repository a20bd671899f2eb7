// The licence gate, the rich-text reader, menus, links and the About dialog; and the real program's start.
#include "SiteRoutes.h"
#include "WindowFixture.h"
#include "app/RichTextDocument.h"
#include "app/uFrmAbout.h"
#include "app/uFrmEULA.h"
#include "convert/EncoderRunner.h"

#include <QAccessible>
#include <QAbstractSpinBox>
#include <QAction>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <unistd.h>

namespace {

// Acts on the modal dialog as soon as it is shown.
void whenModal(std::function<void(QWidget *)> act) {
    // The zero timer fires inside the event loop of the modal dialog that the caller opens next.
    // QTRY_VERIFY polls until that dialog is active, and on failure it returns from this lambda
    // only.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        act(QApplication::activeModalWidget());
    });
}

// A fresh QSettings on the isolated file reads what the code under test wrote to disk.
QVariant stored(const IsolatedSettings &settings, const QString &name) {
    QSettings file(settings.file(), QSettings::IniFormat);
    return file.value(name);
}

// A cursor's charFormat is that of the character before its position, so a position one past the
// start of the match gives the format of the match's first character.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text) {
    QTextCursor found = document.find(text);
    // The const_cast is needed because QTextCursor takes a non-const document; this cursor only
    // reads.
    QTextCursor at(const_cast<QTextDocument *>(&document));
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

// The controls under `root` that a screen reader user could not use: no accessible name, or a link that Tab
// never reaches. A control is what takes the focus from Tab, a progress bar, or a link.
QStringList accessibilityProblems(QWidget *root) {
    // Each descendant widget that counts as a control and belongs to root's own window is checked
    // for two problems: an empty accessible name, and a pointing-hand label that Tab cannot reach.
    QStringList problems;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // A link is a label or picture that shows the hand over it.
        const bool link = qobject_cast<QLabel *>(widget) && widget->cursor().shape() == Qt::PointingHandCursor;
        // A plain QLabel with the arrow cursor and no Tab focus is not a control, so captions are
        // never reported.
        const bool control = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QProgressBar *>(widget) || link;
        // Parts of a composite control speak through it (a list's text field, a page bar's buttons).
        if (!control || widget->window() != root || qobject_cast<QComboBox *>(widget->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) ||
            widget->inherits("QToolButton") ||
            widget->inherits("QScrollBar") || widget->inherits("QTabBar"))
            continue;
        // A widget without an accessibility interface gets an empty name and is therefore reported
        // as unnamed.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        const QString name = face ? face->text(QAccessible::Name) : QString();
        // The id gives root, widget name and class, so a failure message points at one control,
        // e.g. "Form1/Edit1 (QLineEdit)".
        const QString id = root->objectName() + "/" + widget->objectName() + " (" + widget->metaObject()->className() + ")";
        // A name made only of spaces, or the bare text "...", counts as missing.
        if (name.trimmed().isEmpty() || name == "...")
            problems << id + ": no name";
        // Only links get this check; for other controls Tab focus is already part of what makes
        // them controls.
        if (link && !(widget->focusPolicy() & Qt::TabFocus))
            problems << id + ": not reachable with Tab";
    }
    return problems;
}

class TestApp : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with the built program folder, and cleanup clears it again, so a test that
    // points elsewhere cannot affect the next one.
    void init() { setAppDirForTesting(builtProgramDir()); }
    void cleanup() { setAppDirForTesting(QString()); }

    // Columns per row: the EulaAccepted value stored beforehand (an invalid QVariant means no
    // key), how the dialog is ended, what Execute must return, and what must be stored afterwards.
    // The last row shows that a stored 0 asks again, just like a missing key.
    void licenceChoices_data() {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("first start, accept") << QVariant() << "accept" << true << QVariant("1");
        QTest::newRow("first start, decline") << QVariant() << "decline" << false << QVariant();
        QTest::newRow("close box declines") << QVariant() << "close" << false << QVariant();
        QTest::newRow("Enter on Accept") << QVariant() << "enter on accept" << true << QVariant("1");
        QTest::newRow("Enter on Decline") << QVariant() << "enter on decline" << false << QVariant();
        QTest::newRow("stored 0 asks again") << QVariant(0) << "accept" << true << QVariant("1");
    }
    void licenceChoices() {
        QFETCH(QVariant, before);
        QFETCH(QString, action);
        QFETCH(bool, accepted);
        QFETCH(QVariant, after);
        IsolatedSettings settings;
        // Only rows with a prior value write the key; the QSettings object goes out of scope and
        // writes it before the dialog runs.
        if (before.isValid()) {
            QSettings file(settings.file(), QSettings::IniFormat);
            file.setValue("EulaAccepted", before);
        }
        UiRecorder ui;
        bool shown = false;
        // The handler must be armed before Execute, because Execute blocks in the dialog until it
        // ends.
        whenModal([&](QWidget *dialog) {
            auto *eula = qobject_cast<TFrmEULA *>(dialog);
            QVERIFY(eula);
            shown = true;
            // Escape, a click on the link and Enter inside the text are tried first; the dialog
            // must survive all three before the row's real action ends it.
            QTest::keyClick(eula, Qt::Key_Escape); // Escape does not end it
            QVERIFY(eula->isVisible());
            QTest::mouseClick(eula->Label1, Qt::LeftButton); // the link leaves it open
            QVERIFY(eula->isVisible());
            QTest::keyClick(eula->RichEdit1, Qt::Key_Return); // nor Enter in the text
            QVERIFY(eula->isVisible());
            if (action == "accept")
                eula->Button1->click();
            else if (action.startsWith("enter on ")) {
                QPushButton *button = action.endsWith("accept") ? eula->Button1 : eula->Button2;
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Return); // Enter presses the focused button
            }
            else if (action == "decline")
                eula->Button2->click();
            else
                eula->close();
        });
        // Every row clicks Label1 exactly once, which is why the opened addresses must be exactly
        // one entry.
        QCOMPARE(TFrmEULA::Execute(), accepted);
        QVERIFY(shown);
        QCOMPARE(ui.openedUrls, QList<QUrl>{QUrl("http://www.plexwing.com/")});
        // Only acceptance stores the key, and the value is 1 even where a 0 was stored before.
        QCOMPARE(stored(settings, "EulaAccepted").isValid(), after.isValid());
        if (after.isValid())
            QCOMPARE(stored(settings, "EulaAccepted").toInt(), 1);
    }

    // With EulaAccepted already 1, Execute must return true without showing anything; no whenModal
    // handler is armed, so a dialog shown here would have nothing to close it.
    void acceptedOnceIsEnough() {
        IsolatedSettings settings;
        {
            QSettings file(settings.file(), QSettings::IniFormat);
            file.setValue("EulaAccepted", 1);
        }
        QVERIFY(TFrmEULA::Execute());
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
    }

    // The licence comes from the program folder set in init. The bold check shows that formatting
    // survived loading, and the absence of the font name shows the font table was skipped rather
    // than printed as text.
    void licenceTextShown() {
        TFrmEULA dialog;
        const QString text = dialog.RichEdit1->toPlainText();
        QVERIFY(text.startsWith("PLEXWING CLIPHARBOR 1.4"));
        QVERIFY(text.contains("is freeware"));
        QVERIFY(formatOf(*dialog.RichEdit1->document(), "END-USER LICENCE").fontWeight() == QFont::Bold);
        QVERIFY(!text.contains("Times New Roman")); // the font table is not text
    }

    // A folder without a licence file leaves the text empty, yet both buttons stay usable so the
    // user can still decide.
    void missingLicenceLeavesTheBoxEmpty() {
        QTemporaryDir empty;
        setAppDirForTesting(empty.path());
        TFrmEULA dialog;
        QVERIFY(dialog.RichEdit1->toPlainText().isEmpty());
        QVERIFY(dialog.Button1->isEnabled() && dialog.Button2->isEnabled());
    }

    // A file saved by a word processor must decode Cyrillic, Greek, Japanese, accented letters and
    // typographic quotes. The check for no "?" at all shows that the fallback characters after
    // Unicode escapes never leak into the text.
    void richTextFromAWordProcessor() {
        QFile file(TEST_DATA_DIR "/rtf/libreoffice-sample.rtf");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QVERIFY(LoadRtfDocument(file.readAll(), &document));
        const QString text = document.toPlainText();
        // QVERIFY2 prints the whole decoded text when the first paragraph is missing, so the
        // failure shows what was read.
        QVERIFY2(text.contains("Plain first paragraph.\n"), qPrintable(text));
        QVERIFY(text.contains("Русский текст и Ελληνικά и 日本語."));
        QVERIFY(text.contains("Café crème – “quoted”."));
        QVERIFY(!text.contains("?"));
        QCOMPARE(formatOf(document, "Bold words").fontWeight(), int(QFont::Bold));
        QVERIFY(formatOf(document, "italic words").fontItalic());
        QVERIFY(formatOf(document, "underlined").fontUnderline());
        // The word between the formatted runs must be normal weight, showing that bold ends where
        // its run ends.
        QCOMPARE(formatOf(document, "and").fontWeight(), int(QFont::Normal));
    }

    void richTextRules_data() {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        QTest::newRow("byte escape") << QByteArray("{\\rtf1\\ansi caf\\'e9}") << QString("café");
        QTest::newRow("unicode with fallback") << QByteArray("{\\rtf1 \\u1046?x}") << QString("Жx");
        QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
        QTest::newRow("longer fallback") << QByteArray("{\\rtf1 \\uc2\\u1046\\'3f\\'3fx}") << QString("Жx");
        QTest::newRow("no fallback") << QByteArray("{\\rtf1 \\uc0\\u1046 x}") << QString("Жx");
        QTest::newRow("skipped destinations")
            << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\unknown junk}{\\info{\\title T}}ok}")
            << QString("ok");
        QTest::newRow("unknown words ignored")
            << QByteArray("{\\rtf1\\frobnicate12 a \\b b \\b0 c}") << QString("a b c");
        QTest::newRow("escaped braces") << QByteArray("{\\rtf1 \\{x\\}\\\\}") << QString("{x}\\");
        QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\line three}")
                                    << QString("one\ntwo\nthree");
        QTest::newRow("unclosed") << QByteArray("{\\rtf1 {\\b open") << QString("open");
        QTest::newRow("stray closers") << QByteArray("{\\rtf1 a}}}b") << QString("ab");
    }
    void richTextRules() {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument document;
        QVERIFY(LoadRtfDocument(rtf, &document));
        QCOMPARE(document.toPlainText(), text);
    }

    // Input without the rich-text header, including empty input, is refused, and the document
    // stays empty.
    void notRichText() {
        QTextDocument document;
        QVERIFY(!LoadRtfDocument("just words", &document));
        QVERIFY(!LoadRtfDocument(QByteArray(), &document));
        QVERIFY(document.toPlainText().isEmpty());
    }

    // Each menu file is tried both present and absent in the program folder.
    void textFileMenus_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("present");
        QTest::newRow("help present") << "Usage.txt" << true;
        QTest::newRow("help missing") << "Usage.txt" << false;
        QTest::newRow("changelog present") << "Changelog.txt" << true;
        QTest::newRow("changelog missing") << "Changelog.txt" << false;
    }
    void textFileMenus() {
        QFETCH(QString, file);
        QFETCH(bool, present);
        QTemporaryDir program;
        // A fresh program folder receives only the converter options and, in present rows, the
        // menu file, so a missing file is really missing.
        QFile::copy(builtProgramDir() + "/ConverterOptions.db", program.filePath("ConverterOptions.db"));
        if (present)
            QFile::copy(builtProgramDir() + "/" + file, program.filePath(file));
        WindowFixture window(program.path());
        (file == "Usage.txt" ? window.form->SupportedSites1 : window.form->Changelog1)->trigger();
        // A present file is opened through its native-separator folder followed by "/" and the
        // name; an absent one opens nothing.
        const QStringList expected =
            present ? QStringList{QDir::toNativeSeparators(program.path()) + "/" + file} : QStringList();
        QCOMPARE(window.ui.openedTextFiles, expected);
    }

    // Each row names a clickable control by objectName and gives the exact encoded address it must
    // open.
    void links_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("example video")
            << "Label4" << QByteArray("http://www.youtube.com/watch?v=jNQXAC9IVRw");
        QTest::newRow("home page") << "Label5" << QByteArray("http://www.plexwing.com/");
        QTest::newRow("social page") << "Label6" << QByteArray("http://twitter.com/plexwing");
        QTest::newRow("share")
            << "Image2"
            << QByteArray("http://www.facebook.com/sharer.php?u=http://www.plexwing.com/clipharbor/"
                          "&t=Plexwing%20Clipharbor%20Freeware");
    }
    void links() {
        QFETCH(QString, control);
        QFETCH(QByteArray, address);
        WindowFixture window;
        window.form->Edit1->setText("typed");
        // findChild by objectName lets a data row name any widget on the form.
        QWidget *widget = window.form->findChild<QWidget *>(control);
        QVERIFY(widget);
        // TabSheet1 is made current so that the control is shown and the simulated click reaches
        // it.
        window.form->PageControl1->setCurrentWidget(window.form->TabSheet1);
        QTest::mouseClick(widget, Qt::LeftButton);
        QCOMPARE(window.ui.openedUrls.size(), 1);
        QCOMPARE(window.ui.openedUrls.first().toEncoded(), address);
        // Following a link must not change the address already typed in Edit1.
        QCOMPARE(window.form->Edit1->text(), QString("typed"));
    }

    // The About dialog is opened twice. Each time the handler records both labels and the length
    // of the credits text, clicks the link and closes the dialog; both visits must match.
    // Afterwards the credits are read through TFrmAbout::instance().
    void aboutOpensAgainAndAgain() {
        WindowFixture window;
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            // The handler is armed again before each trigger, because trigger blocks while the
            // dialog is modal.
            whenModal([&](QWidget *dialog) {
                auto *about = qobject_cast<TFrmAbout *>(dialog);
                QVERIFY(about);
                seen << about->Label1->text() + "|" + about->Label3->text() + "|" +
                            QString::number(about->Memo1->toPlainText().size());
                QTest::mouseClick(about->Label3, Qt::LeftButton);
                about->close();
            });
            window.form->About1->trigger();
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.first(), seen.last());
        QVERIFY(seen.first().startsWith("Plexwing Clipharbor v1.4|http://www.plexwing.com/|"));
        QVERIFY(TFrmAbout::instance().Memo1->toPlainText().contains("LGPL") ||
                TFrmAbout::instance().Memo1->toPlainText().contains("Lesser General Public License"));
        QCOMPARE(window.ui.openedUrls,
                 (QList<QUrl>{QUrl("http://www.plexwing.com/"), QUrl("http://www.plexwing.com/")}));
    }

    // Each run gets its own configuration folder through XDG_CONFIG_HOME and the offscreen
    // platform, so no real display or user settings are touched.
    void theProgramStartsBehindItsLicence() {
        // The real executable: without an accepted licence it waits in the dialog and no window exists
        // (the main window would store the download folder at once); once accepted it goes straight on.
        for (const bool accepted : {false, true}) {
            QTemporaryDir config;
            if (accepted) {
                // In the accepted case the licence key is written to the same file that the
                // program will read.
                QSettings file(config.filePath("Plexwing/Clipharbor.conf"), QSettings::IniFormat);
                file.setValue("EulaAccepted", 1);
            }
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_CONFIG_HOME", config.path());
            env.insert("QT_QPA_PLATFORM", "offscreen");
            program.setProcessEnvironment(env);
            program.start(builtProgramDir() + "/clipharbor");
            QVERIFY(program.waitForStarted());
            QSettings file(config.filePath("Plexwing/Clipharbor.conf"), QSettings::IniFormat);
            if (accepted) {
                // The comma expression makes every poll reread the file before looking for Lang,
                // for up to ten seconds.
                QTRY_VERIFY_WITH_TIMEOUT((file.sync(), file.contains("Lang")), 10000);
                QVERIFY(file.value("VideosPath").toString().endsWith("/Videos/"));
            } else {
                // In the declined case the test waits 1.5 seconds and expects VideosPath to be
                // still absent while the process keeps running, meaning it is still waiting in the
                // licence dialog.
                QTest::qWait(1500);
                file.sync();
                QVERIFY(!file.contains("VideosPath"));
            }
            // In both cases the program must still be alive when the test kills it.
            QCOMPARE(program.state(), QProcess::Running);
            program.kill();
            program.waitForFinished();
        }
    }

    // Installed under a prefix as a user would, and run by a user who cannot write the program folder.
    // The credits name what this copy really runs: the FFmpeg found, and yt-dlp.
    void creditsNameWhatRuns() {
        // The credits must name the encoder path that EncoderProgram reports, so they match what
        // this build really runs.
        const QString credits = AboutCreditsText();
        QVERIFY(credits.contains("yt-dlp"));
        QVERIFY(credits.contains("This copy runs the FFmpeg at " + EncoderProgram()));
    }

    // Without a display the window says where to go instead of aborting.
    void noDisplay() {
        // All three display variables are removed, so the window cannot open. The program must end
        // normally with status 1 and point to clipharbor-cli on standard error.
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        program.setProcessEnvironment(env);
        program.start(builtProgramDir() + "/clipharbor", QStringList());
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("clipharbor-cli"));
    }

    // The program is installed into a temporary prefix with cmake, and the expected binaries,
    // language file, desktop entry and icon must exist.
    void installedProgram() {
        QTemporaryDir prefix;
        QProcess install;
        install.start("cmake", {"--install", CLIPHARBOR_BUILD_DIR, "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000) && install.exitCode() == 0);
        for (const QString &path : QStringList{"bin/clipharbor", "bin/clipharbor-cli", "lib/clipharbor/Langs/English.ini",
                                    "share/applications/clipharbor.desktop", "share/icons/hicolor/64x64/apps/clipharbor.png"})
            QVERIFY2(QFile::exists(prefix.filePath(path)), qPrintable(path));
        // Other users get read and search access to the prefix so the unprivileged account can
        // reach the programs.
        QFile::setPermissions(prefix.path(), QFile::permissions(prefix.path()) | QFile::ExeOther | QFile::ReadOther);
        // Write access is removed from the data folder for everyone, so the programs must keep
        // their settings and downloads elsewhere.
        QVERIFY(QProcess::execute("chmod", {"-R", "a-w", prefix.filePath("lib/clipharbor")}) == 0);

        QTemporaryDir home;
        QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7777));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        // A local server with the site routes serves as the proxy, through the http_proxy entry
        // set just below.
        TestServer server;
        addSiteRoutes(server);
        env.insert("http_proxy", server.url(""));
        // Root writes anywhere: the programs run as an ordinary user then.
        auto start = [&](QProcess &process, const QString &program, const QStringList &arguments) {
            process.setProcessEnvironment(env);
            // When the tests run as root, setpriv runs each program as user and group 65534 with
            // no supplementary groups, because root could write into the read-only folder.
            if (::getuid() == 0)
                process.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups",
                                                     prefix.filePath(program)} + arguments);
            else
                process.start(prefix.filePath(program), arguments);
        };

        QProcess presets;
        start(presets, "bin/clipharbor-cli", {"presets"});
        QVERIFY(presets.waitForFinished(30000) && presets.exitCode() == 0);
        // Seventeen preset lines, the count presetsInListOrder also checks, show that the
        // installed program found its data files.
        QCOMPARE(presets.readAllStandardOutput().count('\n'), 17); // it found its data files

        // The download must land under the temporary HOME, in Videos/Clipharbor.
        const QString folder = home.filePath("Videos/Clipharbor/");
        QProcess download;
        start(download, "bin/clipharbor-cli", {"download", "http://www.dailymotion.com/video/xsurf"});
        QVERIFY(download.waitForFinished(60000));
        QVERIFY2(download.exitCode() == 0, download.readAllStandardError().constData());
        QVERIFY(QFile::exists(folder + "Daily surf session.mp4"));

        // The window shows the same folder, and stores it as it starts.
        QSettings stored(home.filePath(".config/Plexwing/Clipharbor.conf"), QSettings::IniFormat);
        // The licence is accepted beforehand so the window starts straight away; the files are
        // then opened up so the other user can read them.
        stored.setValue("EulaAccepted", 1);
        stored.sync();
        for (const QString &made : QStringList{".config", ".config/Plexwing", ".config/Plexwing/Clipharbor.conf"})
            QFile::setPermissions(home.filePath(made), QFileDevice::Permissions(0x7777));
        QProcess window;
        start(window, "bin/clipharbor", {});
        // The window must store the same folder that the command line used.
        QTRY_COMPARE_WITH_TIMEOUT(QSettings(stored.fileName(), QSettings::IniFormat).value("VideosPath").toString(),
                                  folder, 15000);
        window.kill();
        window.waitForFinished(5000);
    }

    // As a screen reader meets them: every control has a name, and every link is in the tab chain.
    void everyControlReachable() {
        // The main window, the licence dialog and the About dialog are each checked as their own
        // root.
        WindowFixture window;
        TFrmEULA licence;
        TFrmAbout &about = TFrmAbout::instance();
        QStringList problems;
        for (QWidget *root : QList<QWidget *>{window.form.get(), &licence, &about})
            problems << accessibilityProblems(root);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));

        // A link in the tab chain is activated from the keyboard, as a button is.
        window.form->Label5->setFocus();
        // Return on Label5 and Space on Label6 must open their addresses, in that order, as they
        // would on a button.
        QTest::keyClick(window.form->Label5, Qt::Key_Return);
        QTest::keyClick(window.form->Label6, Qt::Key_Space);
        QCOMPARE(window.ui.openedUrls,
                 (QList<QUrl>{QUrl("http://www.plexwing.com/"), QUrl("http://twitter.com/plexwing")}));
    }
};

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(TestApp)
#include "test_app.moc"
