// Conversion with Debian's real encoder: every preset from the Converter page, the custom entry, failures,
// hostile file names, and the conversion that follows a download.
#include "FileChecks.h"
#include "TestServer.h"
#include "WindowFixture.h"
#include "convert/ConversionPresets.h"
#include "convert/EncoderRunner.h"

#include "convert/EncoderProgress.h"

#include <QProgressBar>
#include <QtTest>

namespace {

// Makes a clip with the real encoder from its test sources (`sources` are the encoder's input options).
bool encodeClip(const QString &path, const QStringList &sources) {
    // Runs the encoder found on PATH with the test sources, overwriting any earlier file at path.
    // The clip counts as made only if the encoder finished within 120 s, did not crash and exited
    // with code 0, so a hung or failing encoder gives false.
    QProcess encoder;
    encoder.start("ffmpeg", QStringList{"-v", "error"} + sources + QStringList{"-y", path});
    return encoder.waitForFinished(120000) && encoder.exitStatus() == QProcess::NormalExit &&
           encoder.exitCode() == 0;
}

// Remembers every text a label shows while a command runs.
class LabelWatch {
public:
    // QLabel has no signal for text changes, so the label is polled every 2 ms. Polling only runs
    // while an event loop runs, such as the loop inside a conversion command. Only a repeat of the
    // last recorded text is dropped, so a text that comes back later is recorded again.
    explicit LabelWatch(QLabel *label) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, label] {
            if (m_seen.isEmpty() || m_seen.last() != label->text())
                m_seen << label->text();
        });
        m_timer.start(2);
    }
    const QStringList &seen() const { return m_seen; }

private:
    QTimer m_timer;
    QStringList m_seen;
};

} // namespace

// Each test builds its own window over the shared program folder and works on clips kept in work.
// Clips are made with the same encoder that the program under test calls.
class TestConversion : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    QTemporaryDir program; // a program folder of its own: the encoder folder is written into
    // The short clip with video and a sine audio track, made once in initTestCase and reused by
    // most tests.
    QString clip;

    // A clip that takes a few seconds to convert to DVD, made once.
    QString longClipPath() {
        // The 30 s 640x480 clip is encoded only if the file is missing, so every later test that
        // calls this reuses the first test's file.
        const QString longClip = work.filePath("long.avi");
        if (!QFile::exists(longClip))
            encodeClip(longClip,
                       {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25:duration=30", "-c:v", "mpeg4"});
        return longClip;
    }

    // Gives the window the options database from the built program and an empty ffmpeg folder,
    // which relative output names from the custom entry land in.
    void makeProgramFolder() {
        QVERIFY(
            QFile::copy(builtProgramDir() + "/ConverterOptions.db", program.filePath("ConverterOptions.db")));
        QVERIFY(QDir(program.path()).mkdir("ffmpeg"));
    }

private slots:
    void initTestCase() {
        makeProgramFolder();
        clip = work.filePath("clip.avi");
        // The sine track gives audio-only presets something to encode. hostileFileNames and
        // missingEncoder choose no preset and still expect an .mp3 beside the input.
        QVERIFY(encodeClip(clip, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=1", "-f",
                                  "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v", "mpeg4", "-c:a",
                                  "libmp3lame", "-shortest"}));
    }

    void everyPreset_data() {
        QTest::addColumn<QString>("preset");
        // One row per entry of the preset table, named by its display name, so a preset added to
        // the table is tested with no change here.
        for (const ConversionPreset &preset : PresetTable())
            QTest::newRow(qPrintable(preset.DisplayName)) << preset.DisplayName;
    }
    void everyPreset() {
        QFETCH(QString, preset);
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        const ConversionPreset *row = FindPreset(preset);
        // The output goes beside the input with the preset's extension appended, so DVD Video MPEG
        // (NTSC) turns clip.avi into clip.avi.mpeg. An old file of that name is removed so it
        // cannot pass the probe.
        const QString output = clip + row->OutputExtension;
        QFile::remove(output);
        f.Edit3->setText("  " + clip + " "); // blanks around the path are dropped
        QVERIFY(chooseIn(f.ComboBox1, preset));
        f.Button2->click();
        // Exactly one message is allowed, so any extra warning or error also fails the row.
        QCOMPARE(window.ui.messageTexts(), QStringList{"The conversion process has terminated."});
        QVERIFY2(probeReads(output), qPrintable(output));
        // After the command returns, the controls must be usable again and the size label hidden.
        QVERIFY(f.Button2->isEnabled() && f.Edit3->isEnabled() && f.ComboBox1->isEnabled() &&
                !f.Label12->isVisible());
    }

    void customEntry() {
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        QVERIFY(f.Edit4->isHidden());
        // setCurrentText alone does not emit textActivated, so the signal is emitted by hand, as a
        // user's pick would.
        f.ComboBox1->setCurrentText("Custom Parameters");
        emit f.ComboBox1->textActivated("Custom Parameters");
        QVERIFY(!f.Edit4->isHidden());
        QCOMPARE(f.Edit4->text(), QString("-f mp3 -y \"extracted-audio.mp3\""));
        const QString made = program.filePath("ffmpeg/extracted-audio.mp3");
        QFile::remove(made);
        f.Edit3->setText(clip);
        f.Button2->click();
        QCOMPARE(window.ui.messageTexts(), QStringList{"The conversion process has terminated."});
        // The default custom text names its output without a folder, so the file is looked for in
        // the program's ffmpeg folder.
        QVERIFY(probeReads(made)); // a relative output name lands in the encoder folder
        f.ComboBox1->setCurrentText("Flash Video (FLV)");
        emit f.ComboBox1->textActivated("Flash Video (FLV)");
        // Picking a preset again hides the custom text field.
        QVERIFY(f.Edit4->isHidden());
    }

    // The custom entry is tested after presets 1 to 12 and before 13 to 17: a translation that names it like
    // a preset wins over presets 13 to 17 and loses to presets 1 to 12.
    void customEntryBetweenPresets_data() {
        QTest::addColumn<QString>("customName");
        QTest::addColumn<QString>("made");
        QTest::newRow("named like preset 13") << "Flash Video (FLV)"
                                              << "ffmpeg/custom-out.wav";
        QTest::newRow("named like preset 12") << "DVD Video MPEG (NTSC)"
                                              << "clip.avi.mpeg";
    }
    void customEntryBetweenPresets() {
        QFETCH(QString, customName);
        QFETCH(QString, made);
        QDir(program.path()).mkpath("Langs");
        QFile language(program.filePath("Langs/English.ini"));
        QVERIFY(language.open(QIODevice::WriteOnly));
        // The language file gives the custom entry the same display name as a preset, so chooseIn
        // picks whichever entry the window finds first under that name.
        language.write("[Language]\nCUSTOM=" + customName.toUtf8() + "\n");
        language.close();
        // Row one expects the custom text's output in the ffmpeg folder. Row two expects the DVD
        // preset's output beside the clip.
        const QString output = made.startsWith("ffmpeg/") ? program.filePath(made) : work.filePath(made);
        QFile::remove(output);
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        f.Edit3->setText(clip);
        f.Edit4->setText("-f wav -y custom-out.wav");
        QVERIFY(chooseIn(f.ComboBox1, customName));
        f.Button2->click();
        // The language file is removed before the check, so a failing check does not leave it for
        // later windows.
        QFile::remove(program.filePath("Langs/English.ini"));
        QVERIFY(probeReads(output));
    }

    void closingDuringAConversion() {
        const QString longClip = longClipPath();
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        f.Edit3->setText(longClip);
        QVERIFY(chooseIn(f.ComboBox1, "DVD Video MPEG (NTSC)"));
        // The close fires 400 ms into the conversion, from inside the event loop that Button2's
        // command runs while the encoder works.
        QTimer::singleShot(400, [&] { f.close(); });
        f.Button2->click();
        QTRY_VERIFY(!f.isVisible());
        QCOMPARE(window.ui.messageTexts(), QStringList()); // the encoder was ended, and nothing is announced
        // Its half-written output is gone, and nothing took the final name.
        QVERIFY(!QFile::exists(longClip + ".mpeg"));
        // Output is written under a name with .part. in it first, so no such leftover may remain
        // either.
        QCOMPARE(QDir(work.path()).entryList({"*.part.*"}), QStringList());
    }

    void exitDuringAConversion() {
        // Exit ends the process, so the window runs in a child: this test program started again.
        const QString longClip = longClipPath();
        QProcess child;
        // The child is this same executable in its child mode (see main), given the long clip and
        // the program folder.
        child.start(QCoreApplication::applicationFilePath(), {"--exit-during-conversion", longClip, program.path()});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        // The child function returns 3 if the command ever returns, so exit code 0 shows that Exit
        // ended the process during the conversion.
        QCOMPARE(child.exitCode(), 0);
        const QByteArray childSaid = child.readAllStandardError();
        // The child prints 1 when Button2 was disabled at the moment of Exit, proving a conversion
        // was really running.
        QVERIFY2(childSaid.contains("converting: 1"), childSaid.constData());
        // No process naming the clip with a file: prefix may remain, so the encoder did not
        // outlive the program.
        QCOMPARE(processesNaming("file:" + longClip), 0);
    }

    void failuresAreReported_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QStringList>("messages");
        const QString finished = "The conversion process has terminated.";
        // "failed" is a marker rather than a literal text: it asks for a first message that starts
        // with "The conversion failed: " and carries the encoder's reason.
        QTest::newRow("not media") << "notmedia.txt"
                                   << "MPEG Audio Layer 3 (MP3)"
                                   << "" << QStringList{"failed", finished};
        QTest::newRow("bad custom text") << "clip.avi"
                                         << "Custom Parameters"
                                         << "-no-such-option 1 out.mp3" << QStringList{"failed", finished};
        // An empty field and a folder are both refused before any encoder runs, so only one
        // message is shown.
        QTest::newRow("no file") << ""
                                 << "MPEG Audio Layer 3 (MP3)"
                                 << "" << QStringList{"Video file not found."};
        QTest::newRow("a folder") << "."
                                  << "MPEG Audio Layer 3 (MP3)"
                                  << "" << QStringList{"Video file not found."};
    }
    void failuresAreReported() {
        QFETCH(QString, input);
        QFETCH(QString, choice);
        QFETCH(QString, custom);
        QFETCH(QStringList, messages);
        // The text file and an earlier .mp3 beside it are rewritten for every row, so each row
        // starts from the same files.
        QFile text(work.filePath("notmedia.txt"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is not a video");
        text.close();
        // An earlier output of that name is not replaced by a failed conversion.
        QFile earlier(work.filePath("notmedia.txt.mp3"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        // The empty row leaves the field truly empty instead of turning it into a path inside
        // work.
        f.Edit3->setText(input.isEmpty() ? QString() : work.filePath(input));
        QVERIFY(chooseIn(f.ComboBox1, choice));
        if (!custom.isEmpty())
            f.Edit4->setText(custom);
        f.Button2->click();
        const QStringList shown = window.ui.messageTexts();
        QCOMPARE(shown.size(), messages.size());
        if (messages.first() == "failed")
            QVERIFY2(shown.first().startsWith("The conversion failed: ") && shown.first().size() > 24 &&
                         !shown.first().endsWith("Conversion failed!"), // the encoder's reason, not its sign-off
                     qPrintable(shown.first()));
        QCOMPARE(shown.last(), messages.last());
        QVERIFY(f.Button2->isEnabled() && f.Edit3->isEnabled() && f.ComboBox1->isEnabled());
        // The earlier file still holds its own bytes, so a failed run never wrote over the final
        // name.
        QCOMPARE(readFile(work.filePath("notmedia.txt.mp3")), QByteArray("earlier"));
        QCOMPARE(QDir(work.path()).entryList({"*.part.*"}), QStringList());
    }

    void missingEncoder() {
        const QByteArray path = qgetenv("PATH");
        // The directory on PATH does not exist, so a name-only lookup of ffmpeg cannot succeed.
        qputenv("PATH", "/nonexistent");
        WindowFixture window(program.path());
        window.form->Edit3->setText(clip);
        window.form->Button2->click();
        // PATH is restored before any check, so a failing comparison cannot leave later tests
        // without the encoder.
        qputenv("PATH", path);
        QCOMPARE(window.ui.messageTexts(), (QStringList{"The conversion failed: ffmpeg was not found",
                                                        "The conversion process has terminated."}));
    }

    void hostileFileNames_data() {
        QTest::addColumn<QString>("name");
        // Each name carries shell syntax, quotes, a leading dash that looks like encoder options,
        // or a protocol-like prefix. A conversion that passed any of them to a shell or read them
        // as options would fail or create a PWNED file.
        QTest::newRow("command substitution") << "$(touch PWNED).avi";
        QTest::newRow("backticks and separators") << "`touch PWNED`; a & b | c.avi";
        QTest::newRow("quotes") << "it's \"quoted\".avi";
        QTest::newRow("leading dash") << "-y -f null.avi";
        QTest::newRow("protocol-like") << "concat:x.avi";
    }
    void hostileFileNames() {
        QFETCH(QString, name);
        const QString hostile = work.filePath(name);
        QFile::remove(hostile);
        // The hostile name is a copy of the working clip, so only the name differs from a normal
        // run.
        QVERIFY(QFile::copy(clip, hostile));
        WindowFixture window(program.path());
        window.form->Edit3->setText(hostile);
        window.form->Button2->click();
        QCOMPARE(window.ui.messageTexts(), QStringList{"The conversion process has terminated."});
        QVERIFY(probeReads(hostile + ".mp3"));
        // PWNED is looked for in every folder a stray command could have run in.
        for (const QString &folder :
             QStringList{work.path(), program.path() + "/ffmpeg", QDir::currentPath()})
            QVERIFY(!QFile::exists(folder + "/PWNED"));
    }

    void conversionAfterDownload_data() {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("output");
        // The downloaded video is named after the page title. The FLV preset would give the
        // download's own name, so its output takes a "(converted)" suffix instead.
        QTest::newRow("MP3 beside the video") << "MPEG Audio Layer 3 (MP3)"
                                              << "$(touch PWNED) & clip.mp3";
        QTest::newRow("same extension") << "Flash Video (FLV)"
                                        << "$(touch PWNED) & clip (converted).flv";
    }
    void conversionAfterDownload() {
        QFETCH(QString, preset);
        QFETCH(QString, output);
        TestServer server;
        server.becomeProxy();
        const QByteArray video = readFile(clip);
        // The fake watch page gives a percent-encoded media URL and a title that contains shell
        // syntax. The proxy routes both hosts to this server.
        server.addRoute("www.youtube.com", "/watch?v=conv",
                        "x: \"url=http%3A%2F%2Fmedia.test%2Fclip\\u0026quality=hd <meta name=\"title\" "
                        "content=\"$(touch PWNED) & clip\">");
        server.addRoute("media.test", "/clip", video);
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        // The conversion is chosen before the download starts, and runs when the download
        // finishes.
        QVERIFY(chooseIn(f.cbConvert, preset));
        window.download("http://www.youtube.com/watch?v=conv");
        QCOMPARE(window.ui.messageTexts(), QStringList{"Video downloaded successfully."});
        QCOMPARE(readFile(window.downloadPath("$(touch PWNED) & clip.flv")),
                 video); // the download is untouched
        QVERIFY(probeReads(window.downloadPath(output)));
        QVERIFY(!QFile::exists(window.downloads.path() + "/PWNED"));
        QVERIFY(window.controlsRestored());
    }

    // The encoder reports its output size twice a second; a clip that takes a few seconds to convert keeps
    // each report on screen long enough to be seen.
    void sizeShownWhileConverting_data() {
        QTest::addColumn<bool>("afterDownload");
        QTest::newRow("converter page, size label") << false;
        QTest::newRow("after a download, over the progress bar") << true;
    }
    void sizeShownWhileConverting() {
        QFETCH(bool, afterDownload);
        const QString longClip = longClipPath();
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        const QString preset = "DVD Video MPEG (PAL)";
        bool stopDisabled = false;
        // After a download the size appears in the progress text. On the Converter page it appears
        // in Label12.
        LabelWatch watch(afterDownload ? f.stProgressInfo : f.Label12);
        QTimer poll;
        // Records whether the download page's Stop button was disabled while its text said
        // Converting video.
        connect(&poll, &QTimer::timeout, [&] {
            if (f.stProgressInfo->text().startsWith("Converting video"))
                stopDisabled = !f.btnStop->isEnabled();
        });
        poll.start(2);
        if (afterDownload) {
            // The server lives only inside this branch, which holds the whole download and its
            // conversion.
            TestServer server;
            server.becomeProxy();
            server.addRoute("www.youtube.com", "/watch?v=long",
                            "x: \"url=http%3A%2F%2Fmedia.test%2Flong\\u0026quality=hd <meta name=\"title\" "
                            "content=\"long\">");
            server.addRoute("media.test", "/long", readFile(longClip));
            QVERIFY(chooseIn(f.cbConvert, preset));
            window.download("http://www.youtube.com/watch?v=long");
            QVERIFY(probeReads(window.downloadPath("long.mpeg")));
            QVERIFY(stopDisabled);
            // At least one seen text must be the full size message with a whole number of kB.
            QVERIFY(!watch.seen()
                         .filter(QRegularExpression("^Converting video\\.\\.\\. File size is \\d+kB$"))
                         .isEmpty());
        } else {
            f.Edit3->setText(longClip);
            QVERIFY(chooseIn(f.ComboBox1, preset));
            f.Button2->click();
            QVERIFY(probeReads(longClip + ".mpeg"));
            // On the Converter page the label shows only the number and kB.
            QVERIFY(!watch.seen().filter(QRegularExpression("^\\d+kB$")).isEmpty());
        }
    }

    // The bar follows the encoder's time= against the input's Duration:, on the Converter page and after a
    // download; the Converter page's Stop ends the encoder and leaves no partial output.
    void conversionProgressAndStop() {
        // Long enough that no machine converts it before the second progress report.
        const QString longClip = work.filePath("longer.avi");
        // A 240 s clip, so the conversion is still running when Stop is clicked.
        QVERIFY(encodeClip(longClip, {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=240", "-c:v", "mpeg4"}));
        WindowFixture window(program.path());
        TForm1 &f = *window.form;
        QList<int> values;
        QString left;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            // A value is recorded only while the bar is shown and only when it changes, together
            // with the remaining-time text at that moment.
            if (!f.pbConvert->isHidden() && (values.isEmpty() || values.last() != f.pbConvert->value())) {
                values << f.pbConvert->value();
                left = f.lblConvertLeft->text();
            }
            // Stop is clicked once two distinct progress values have been seen, and only while the
            // button is enabled.
            if (values.size() >= 2 && f.btnConvertStop->isEnabled())
                f.btnConvertStop->click();
        });
        poll.start(5);
        f.Edit3->setText(longClip);
        QVERIFY(chooseIn(f.ComboBox1, "DVD Video MPEG (PAL)"));
        f.Button2->click();
        poll.stop();
        // Values must never go back, and the last must lie strictly between 0 and 1000, which
        // shows the conversion was stopped partway through.
        QVERIFY2(values.size() >= 2 && values.last() > 0 && values.last() < 1000 &&
                     std::is_sorted(values.begin(), values.end()),
                 qPrintable(QString::number(values.size())));
        // The remaining text is a whole percentage, optionally followed by a time such as ", 0:03
        // left".
        QVERIFY2(left.contains(QRegularExpression("^\\d+%(, [0-9:]+ left)?$")), qPrintable(left));
        QCOMPARE(window.ui.messageTexts(), QStringList{"The conversion was stopped."});
        // After a stop, neither the final output nor a .part. file may remain, and the encoder
        // must not keep running.
        QVERIFY(!QFile::exists(longClip + ".mpeg"));
        QCOMPARE(QDir(work.path()).entryList({"*.part.*"}), QStringList());
        QCOMPARE(processesNaming("file:" + longClip), 0);
    }

    void encoderProgressFromItsOutput() {
        EncoderProgress progress;
        // Duration: is split across two chunks and still read. Until a time= arrives, fraction
        // stays at -1.
        QVERIFY(!progress.add("Input #0, avi, from 'x.avi':\n  Durat"));
        QVERIFY(!progress.add("ion: 00:00:30.00, start: 0.000000, bitrate: 1 kb/s\n"));
        QCOMPARE(progress.fraction(), -1.0);
        QVERIFY(!progress.add("frame=  10 fps=0.0 q=2.0 size=     512kB time=00:00:0"));
        // The time value is used only once its chunk completes it, when it is followed by a space
        // or a carriage return. 7.5 s of 30 s gives 0.25.
        QVERIFY(progress.add("7.50 bitrate= 1.0kbits/s speed=2x\r")); // the split time= is read once whole
        QCOMPARE(progress.fraction(), 0.25);
        // A time past the 30 s duration gives 1.0, not 31/30.
        QVERIFY(progress.add("frame= 900 size= 2kB time=00:00:31.00 bitrate="));
        QCOMPARE(progress.fraction(), 1.0);
    }

    void sizeValueFromStatusLines_data() {
        QTest::addColumn<QString>("chunk");
        QTest::addColumn<QString>("size");
        QTest::newRow("status line") << "frame=  10 fps=0.0 q=2.0 size=     512kB time=00:00:01.00 bitrate="
                                     << "512kB";
        // Of two status lines in one chunk, the size from the first is returned.
        QTest::newRow("two lines, first wins") << "size=  1kB time=0\rsize=  2kB time=1"
                                               << "1kB";
        QTest::newRow("banner") << "ffmpeg version 5.1 Copyright"
                                << "";
        // A size with no unit yet is treated as incomplete and gives an empty value.
        QTest::newRow("split line") << "size=  12"
                                    << "";
    }
    void sizeValueFromStatusLines() {
        QFETCH(QString, chunk);
        QFETCH(QString, size);
        QCOMPARE(EncoderSizeValue(chunk), size);
    }
};

// The child of exitDuringAConversion: converts a long clip and chooses Exit while the encoder runs.
static int exitDuringAConversionChild(const QString &clip, const QString &programDir) {
    WindowFixture window(programDir);
    TForm1 &f = *window.form;
    f.Edit3->setText(clip);
    chooseIn(f.ComboBox1, "DVD Video MPEG (NTSC)");
    // 800 ms after the command starts, the child prints whether Button2 is disabled (1 means
    // converting) and then triggers Exit.
    QTimer::singleShot(800, [&] {
        std::fprintf(stderr, "converting: %d\n", !f.Button2->isEnabled());
        f.Exit1->trigger();
    });
    f.Button2->click();
    // Reached only if the conversion command returns, which the parent test then sees as a wrong
    // exit code.
    return 3; // Exit should have ended the process before the command returned
}

int main(int argc, char *argv[]) {
    // A QApplication is needed for the widgets in both the test run and the child run.
    QApplication app(argc, argv);
    // Only the exact four-argument form with the flag starts child mode, and its arguments never
    // reach qExec.
    if (argc == 4 && QByteArray(argv[1]) == "--exit-during-conversion")
        return exitDuringAConversionChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestConversion test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_conversion.moc"
