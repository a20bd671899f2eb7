// The extraction engine kept current and used well: verified updates from a release feed on the loopback
// server (signed with keys made here by gpg), versions, the JavaScript runtime, quality, every video of a
// page, and media served under the wrong type.
#include "FileChecks.h"
#include "TestEnvironment.h"
#include "TestServer.h"
#include "engine/EngineLocation.h"
#include "engine/EngineUpdater.h"
#include "engine/EngineVersion.h"
#include "engine/ExtractionEngine.h"
#include "engine/JavaScriptRuntime.h"
#include "engine/ReleaseFeed.h"
#include "jobs/DownloadJob.h"
#include "jobs/JobMessages.h"
#include "platform/AppDir.h"
#include "settings/uSaveReg.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

QByteArray sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString &path, const QByteArray &bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// An engine stand-in: answers --version with `version`; anything else goes to the real engine.
QByteArray engineScript(const QByteArray &version) {
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + version + "; exit 0; fi\nexec '" +
           QStandardPaths::findExecutable("yt-dlp").toUtf8() + "' \"$@\"\n";
}

// The width and height of a file's first video stream ("1280x720"), "none" without one.
QString videoSize(const QString &path) {
    // With csv=s=x:p=0 ffprobe prints just "WxH" with no section name. The "file:" prefix makes it
    // read the path as a local file. Empty output, from a file with no video stream or a probe
    // that failed, becomes "none", the value the audio-only checks expect.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of",
                            "csv=s=x:p=0", "file:" + path});
    probe.waitForFinished(60000);
    const QString size = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    return size.isEmpty() ? "none" : size;
}

// Looks only at the first audio stream and is true only when ffprobe names its codec type "audio";
// a missing stream or a failed probe gives false.
bool hasSound(const QString &path) {
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_type", "-of",
                            "csv=p=0", "file:" + path});
    probe.waitForFinished(60000);
    return probe.readAllStandardOutput().trimmed() == "audio";
}

// "-y" lets ffmpeg overwrite an output that already exists, and "-v error" keeps it quiet. False
// means the encoder ran past 120 seconds or exited with a non-zero code.
bool encode(const QStringList &arguments) {
    QProcess encoder;
    encoder.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
    return encoder.waitForFinished(120000) && encoder.exitCode() == 0;
}

// Never asks to stop and would discard a partial file. It records each itemStarting call as
// "index/count", so a test can check both the order and the total of the items a job reported.
class QuietObserver : public DownloadObserver {
public:
    bool stopRequested() const override { return false; }
    bool deletePartialFile() const override { return true; }
    void itemStarting(int index, int count) override { items << QString("%1/%2").arg(index).arg(count); }
    QStringList items;
};

// Stops once `stopAfter` bytes have come, keeping the partial file.
class StoppingObserver : public DownloadObserver {
public:
    // Adds up every chunk reported, so stopRequested turns true on the first check after the
    // running total reaches stopAfter. With the default stopAfter of 0 it asks to stop at once.
    void bytesRead(int64_t bytes, uint32_t, int64_t) override { received += bytes; }
    bool stopRequested() const override { return received >= stopAfter; }
    bool deletePartialFile() const override { return false; }
    int64_t received = 0, stopAfter = 0;
};

} // namespace

// Every test shares one loopback server and one work folder. Each release or page is registered
// under its own path or host name, so routes from different tests and data rows do not collide.
// cleanup resets the program folder after every test call.
class TestEngine : public QObject {
    Q_OBJECT
    TestServer *server = nullptr;
    // Lives for the whole run. It holds the gpg home, the signing scratch files, the exported key,
    // the encoded clips, the HLS renditions and the redirected user data folder.
    QTemporaryDir work;
    QString gpgHome;
    // The value is a file path, written in initTestCase. It is handed as is to UpdateEngine and
    // written into the command-line config.
    QString trustedKey; // the armored public key of the "release" signer

    // GNUPGHOME points at the private keyring, so the user's own keyring is neither read nor
    // changed. Batch mode, loopback pinentry and an empty passphrase keep key generation and
    // signing from ever prompting. Input goes to stdin, and the channel is closed so gpg sees end
    // of input. On failure only a warning is logged, and the caller still gets whatever stdout
    // held, possibly nothing.
    QString gpg(const QStringList &arguments, const QByteArray &input = {}) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GNUPGHOME", gpgHome);
        process.setProcessEnvironment(env);
        process.start("gpg", QStringList{"--batch", "--yes", "--pinentry-mode", "loopback", "--passphrase", ""} +
                                 arguments);
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            qWarning() << "gpg failed:" << process.readAllStandardError();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Makes a detached signature of `data` through fixed scratch paths. The old signature file is
    // removed first, so a failed signing returns empty bytes rather than the signature made for an
    // earlier release.
    QByteArray sign(const QString &signer, const QByteArray &data) {
        const QString in = work.filePath("to-sign"), out = work.filePath("to-sign.sig");
        writeFile(in, data);
        QFile::remove(out);
        gpg({"--local-user", signer, "--detach-sign", "--output", out, in});
        return readFile(out);
    }

    // A release of `version` on the loopback server under /releases/NAME/, as GitHub describes it.
    struct ReleaseSpec {
        QByteArray engine;        // the asset's bytes
        QByteArray listedSum;     // what SHA2-256SUMS says of it (default: its real digest)
        QString signer = "release@example.test";
        // When false, the .sig file is still served but is left out of the feed's asset list. The
        // updater then has to go by the feed, not guess the URL.
        bool withSignature = true;
        QByteArray digest;        // GitHub's digest field (default: the real one; "-" for none)
        // The name the engine is served and listed under, both in the feed and in the sums file. A
        // name meant for another platform makes the release have nothing for this one.
        QString assetName = "yt-dlp_linux";
    };
    // Serves the asset, a sums file and its signature, then a "latest" feed describing them, and
    // returns the feed's URL. The sums file always carries a second line, 64 'a's for yt-dlp.exe,
    // so the checksum must be picked by name, not by position.
    QString publishRelease(const QString &name, const QString &version, const ReleaseSpec &spec) {
        const QString base = "/releases/" + name + "/";
        const QByteArray realSum = sha256(spec.engine);
        const QByteArray sums = (spec.listedSum.isEmpty() ? realSum : spec.listedSum) + "  " +
                                spec.assetName.toUtf8() + "\n" + QByteArray(64, 'a') + "  yt-dlp.exe\n";
        server->addRoute("", base + spec.assetName, spec.engine);
        server->addRoute("", base + "SHA2-256SUMS", sums);
        server->addRoute("", base + "SHA2-256SUMS.sig", sign(spec.signer, sums));
        // An empty digest leaves the "digest" field out entirely; any other value is written as
        // "sha256:<hex>".
        auto asset = [&](const QString &file, const QByteArray &digest) {
            QJsonObject object{{"name", file}, {"browser_download_url", server->url(base + file)}};
            if (!digest.isEmpty())
                object.insert("digest", QString("sha256:" + digest));
            return object;
        };
        // The digest is chosen in three ways. "-" becomes empty, so there is no field. Empty
        // becomes the real hash. Anything else is used as given, which is how the "feed digest
        // differs" row gets a mismatch.
        QJsonArray assets{asset(spec.assetName, spec.digest == "-" ? QByteArray()
                                                : spec.digest.isEmpty() ? realSum
                                                                        : spec.digest),
                          asset("SHA2-256SUMS", sha256(sums))};
        if (spec.withSignature)
            assets.append(asset("SHA2-256SUMS.sig", QByteArray()));
        // The feed carries only tag_name and assets and is served as application/json.
        const QJsonObject feed{{"tag_name", version}, {"assets", assets}};
        server->addRoute("", base + "latest", QJsonDocument(feed).toJson(),
                         200, {{"Content-Type", "application/json"}});
        return server->url(base + "latest");
    }

    // A program folder of its own, holding an engine that says it is `version`.
    struct Program {
        // The folder is deleted when the Program goes out of scope, so each test gets a fresh
        // program folder.
        QTemporaryDir dir;
        QString engine() const { return dir.filePath("yt-dlp/yt-dlp"); }
        // Hidden files are listed too, so a leftover dot-named temporary or backup file beside the
        // engine would make the update checks fail.
        QStringList engineFolder() const { return QDir(dir.filePath("yt-dlp")).entryList(QDir::Files | QDir::Hidden); }
    };
    void installOld(Program &program, const QByteArray &version) {
        writeFile(program.engine(), engineScript(version), true);
        setAppDirForTesting(program.dir.path());
    }

private slots:
    // gpg warns about a home folder that others can read, so it is limited to the owner. Two
    // signing keys that never expire are made, but only the release key is exported as the trusted
    // one.
    void initTestCase() {
        server = new TestServer;
        gpgHome = work.filePath("gnupg");
        QDir().mkpath(gpgHome);
        QFile::setPermissions(gpgHome, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        gpg({"--quick-generate-key", "release@example.test", "rsa2048", "sign", "never"});
        gpg({"--quick-generate-key", "other@example.test", "rsa2048", "sign", "never"});
        trustedKey = work.filePath("trusted.asc");
        writeFile(trustedKey, gpg({"--armor", "--export", "release@example.test"}).toUtf8());
        // A failed export would leave an empty or non-armored file, and every signature row would
        // then fail for the wrong reason.
        QVERIFY(readFile(trustedKey).startsWith("-----BEGIN PGP PUBLIC KEY BLOCK-----"));
        // The user's data folder is ours too: no engine of the machine's user is found or replaced.
        qputenv("XDG_DATA_HOME", work.filePath("data-home").toUtf8());
    }
    // Runs after every test call, including each data row, so a program folder set by one row
    // never leaks into the next. An empty string resets it.
    void cleanup() { setAppDirForTesting(QString()); }

    // Each row is checked in both directions. "numbers, not text" matters because comparing text
    // would put "2026.9.30" after "2026.10.01", since '9' is greater than '1'. Comparing the parts
    // as numbers gives 10 > 9, so the result is 1.
    void versions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("point release is newer") << "2026.03.17" << "2026.03.17.1" << -1;
        QTest::newRow("next month") << "2026.03.17.1" << "2026.04.01" << -1;
        QTest::newRow("same") << "2026.03.17" << "2026.03.17" << 0;
        QTest::newRow("numbers, not text") << "2026.10.01" << "2026.9.30" << 1;
        QTest::newRow("leading v") << "v2026.03.17" << "2026.03.17" << 0;
        QTest::newRow("dev suffix ignored") << "2026.03.17.dev0" << "2026.03.17" << 0;
        QTest::newRow("nothing is oldest") << "" << "2023.03.04" << -1;
    }
    // Swapping the arguments must negate the result, so the comparison has to be antisymmetric;
    // "same" rows must give 0 both ways.
    void versions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(CompareVersions(a, b), order);
        QCOMPARE(CompareVersions(b, a), -order);
    }

    // The two sums lines use the text separator "  " and the binary separator " *" of sha256sum.
    // Uppercase hex in the file comes back lowercase ('B' becomes 'b'). "yt-dlp" must match its
    // own line exactly rather than the "yt-dlp_linux" line, and an unlisted name gives an empty
    // string.
    void releaseFiles() {
        const QString sums = QString(64, 'B') + "  yt-dlp\n" + QString(64, 'c') + " *yt-dlp_linux\n";
        QCOMPARE(Sha256SumFor(sums, "yt-dlp_linux"), QString(64, 'c'));
        QCOMPARE(Sha256SumFor(sums, "yt-dlp"), QString(64, 'b'));
        QCOMPARE(Sha256SumFor(sums, "yt-dlp_macos"), QString());
        // Deno's Windows file is PowerShell's table.
        QCOMPARE(FirstSha256Token("Algorithm Hash\n--------- ----\nSHA256    " + QString(64, 'D') + "  x.zip"),
                 QString(64, 'd'));
        // The version number is taken from the first line whether it is written as "deno X.Y.Z
        // (…)" or as "vX.Y.Z", with any leading 'v' dropped.
        QCOMPARE(RuntimeVersionNumber("deno 2.3.1 (stable, release, x86_64-unknown-linux-gnu)\nv8 13.5"), "2.3.1");
        QCOMPARE(RuntimeVersionNumber("v22.4.0"), "22.4.0");
        // Text that is not JSON is rejected, and so is a feed object without a tag_name.
        QVERIFY(!ParseReleaseFeed("not json"));
        QVERIFY(!ParseReleaseFeed("{\"assets\": []}"));
    }

    // Each refusal leaves the old engine as it was and nothing beside it.
    void update_data() {
        // The outcome is stored as an int and compared as an int. Each failing release gets its
        // own path name, so its routes do not overwrite the good release, which is published
        // twice.
        QTest::addColumn<QString>("feed");
        QTest::addColumn<QString>("oldVersion");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        const QByteArray good = engineScript("2024.12.31");
        using O = EngineUpdateResult::Outcome;
        ReleaseSpec spec;
        spec.engine = good;
        QTest::newRow("a good release") << publishRelease("good", "2024.12.31", spec) << "2023.01.01"
                                        << int(O::Updated) << "";
        QTest::newRow("already current") << publishRelease("good", "2024.12.31", spec) << "2024.12.31"
                                         << int(O::AlreadyCurrent) << "";
        // With "-" the feed has no digest field at all, and the release must still update on the
        // strength of the signed sums alone.
        ReleaseSpec noDigest = spec;
        noDigest.digest = "-";
        QTest::newRow("no digest in the feed is fine") << publishRelease("nodigest", "2024.12.31", noDigest)
                                                       << "2023.01.01" << int(O::Updated) << "";
        // The feed digest is dropped here, so the only check that can catch the wrong listed sum
        // is the comparison of the downloaded bytes against the sums file.
        ReleaseSpec wrongSum = spec;
        wrongSum.listedSum = sha256("something else");
        wrongSum.digest = "-";
        QTest::newRow("sums file does not match") << publishRelease("wrongsum", "2024.12.31", wrongSum)
                                                  << "2023.01.01" << int(O::Failed)
                                                  << "the downloaded file does not match its checksum";
        ReleaseSpec otherKey = spec;
        otherKey.signer = "other@example.test";
        QTest::newRow("signed by another key") << publishRelease("otherkey", "2024.12.31", otherKey)
                                               << "2023.01.01" << int(O::Failed)
                                               << "the release is not signed by the trusted key";
        ReleaseSpec unsigned_ = spec;
        unsigned_.withSignature = false;
        QTest::newRow("no signature") << publishRelease("unsigned", "2024.12.31", unsigned_) << "2023.01.01"
                                      << int(O::Failed) << "release 2024.12.31 carries no signed checksums";
        ReleaseSpec otherDigest = spec;
        otherDigest.digest = sha256("another build");
        QTest::newRow("feed digest differs") << publishRelease("digest", "2024.12.31", otherDigest) << "2023.01.01"
                                             << int(O::Failed)
                                             << "GitHub's digest of yt-dlp_linux differs from the signed checksum";
        ReleaseSpec otherPlatform = spec;
        otherPlatform.assetName = "yt-dlp_macos";
        QTest::newRow("no asset for this platform") << publishRelease("macos", "2024.12.31", otherPlatform)
                                                    << "2023.01.01" << int(O::Failed)
                                                    << "release 2024.12.31 has no yt-dlp for this platform";
        // This asset prints nothing and exits 3. That is why the reason quotes an empty answer,
        // compared with the tag version.
        ReleaseSpec broken = spec;
        broken.engine = "#!/bin/sh\nexit 3\n";
        QTest::newRow("asset does not run") << publishRelease("broken", "2024.12.31", broken) << "2023.01.01"
                                            << int(O::Failed)
                                            << "the new yt-dlp does not run here (it answered \"\" instead of 2024.12.31)";
        // No release is published here. The reason must quote the feed URL it could not read.
        QTest::newRow("feed missing") << server->url("/status/404") << "2023.01.01" << int(O::Failed)
                                      << "the release feed " + server->url("/status/404") + " could not be read";
    }
    void update() {
        QFETCH(QString, feed);
        QFETCH(QString, oldVersion);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        Program program;
        installOld(program, oldVersion.toUtf8());
        const QByteArray old = readFile(program.engine());
        EngineUpdateObserver observer;
        const EngineUpdateResult result = UpdateEngine({feed, trustedKey, {}}, observer);
        QCOMPARE(result.reason, reason);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(program.engineFolder(), QStringList{"yt-dlp"}); // no stray file, whatever happened
        if (result.outcome == EngineUpdateResult::Outcome::Updated) {
            QCOMPARE(result.path, program.engine());
            // The version is read by running the newly placed script, which proves the file was
            // swapped and can be executed.
            QCOMPARE(ReadProgramVersion(ExtractionEngineProgram()), QString("2024.12.31"));
            QVERIFY(QFileInfo(program.engine()).isExecutable());
        } else {
            QCOMPARE(readFile(program.engine()), old);
        }
    }

    void updateWithoutGpgv() {
        Program program;
        installOld(program, "2023.01.01");
        ReleaseSpec spec;
        spec.engine = engineScript("2024.12.31");
        const QString feed = publishRelease("nogpgv", "2024.12.31", spec);
        // A PATH with the shell's tools but no gpgv.
        QDir bin(work.filePath("bin-without-gpgv"));
        bin.mkpath(".");
        QFile::link("/bin/sh", bin.filePath("sh"));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());
        EngineUpdateObserver observer;
        const EngineUpdateResult result = UpdateEngine({feed, trustedKey, {}}, observer);
        qputenv("PATH", path);
        QCOMPARE(int(result.outcome), int(EngineUpdateResult::Outcome::Failed));
        QCOMPARE(result.reason, QString("gpgv is not installed, so the release's signature cannot be checked"));
        QCOMPARE(program.engineFolder(), QStringList{"yt-dlp"});
    }

    // Without a writable program folder the update goes to the user's data folder, which is searched next.
    void updateIntoTheUserDataFolder() {
        // A program folder inside a file: nobody, not even root, can make "yt-dlp/" in it.
        writeFile(work.filePath("a-file"), "x");
        // Setting the program folder beneath a regular file makes creating "yt-dlp/" there fail
        // for any user.
        setAppDirForTesting(work.filePath("a-file/program"));
        ReleaseSpec spec;
        spec.engine = engineScript("2024.12.31");
        EngineUpdateObserver observer;
        const EngineUpdateResult result = UpdateEngine({publishRelease("data", "2024.12.31", spec), trustedKey, {}}, observer);
        QCOMPARE(result.reason, QString());
        // The expected path is the XDG_DATA_HOME set in initTestCase plus the program's own
        // subfolders.
        QCOMPARE(result.path, work.filePath("data-home/Plexwing/Clipharbor/yt-dlp/yt-dlp"));
        // The engine lookup must find it there, since the program folder has no engine.
        QCOMPARE(ExtractionEngineProgram(), result.path);
        // XDG_DATA_HOME stays the same for the whole run, so the file is removed to keep later
        // tests from finding this engine in the data folder.
        QFile::remove(result.path);
    }

    // The command line: which engine is in use, and an update through the same checks.
    void commandLine() {
        Program program;
        QVERIFY(QFile::copy(builtProgramDir() + "/clipharbor-cli", program.dir.filePath("clipharbor-cli")));
        writeFile(program.engine(), engineScript("2023.01.01"), true);
        ReleaseSpec spec;
        spec.engine = engineScript("2024.12.31");
        const QString feed = publishRelease("cli", "2024.12.31", spec);
        QTemporaryDir config;
        // The config is an INI file under a private XDG_CONFIG_HOME. It names the test feed and
        // the trusted key file, so the command line runs the same signed-update checks.
        writeFile(config.filePath("Plexwing/Clipharbor.conf"),
                  "[General]\nEngineReleaseFeed=" + feed.toUtf8() + "\nEngineSigningKey=" + trustedKey.toUtf8() + "\n");
        // Runs the copied program with the private config. It stores its stdout in *out and
        // returns its exit code, allowing up to 120 seconds.
        auto run = [&](const QStringList &arguments, QString *out) {
            QProcess cli;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_CONFIG_HOME", config.path());
            cli.setProcessEnvironment(env);
            cli.start(program.dir.filePath("clipharbor-cli"), arguments);
            cli.waitForFinished(120000);
            *out = QString::fromUtf8(cli.readAllStandardOutput());
            return cli.exitCode();
        };
        QString out;
        // "engine" prints "yt-dlp <version> (<path>)". After "--update" the same line shows the
        // new version at the same path, and a second update exits 0 as already current.
        QCOMPARE(run({"engine"}, &out), 0);
        QCOMPARE(out, "yt-dlp 2023.01.01 (" + program.engine() + ")\n");
        QCOMPARE(run({"engine", "--update"}, &out), 0);
        QCOMPARE(out, "yt-dlp 2024.12.31 (" + program.engine() + ")\n");
        QCOMPARE(run({"engine", "--update"}, &out), 0); // already current
        QFile::remove(program.engine());
        // A broken engine and a feed that answers 404, with no signing key set. Reporting the
        // engine and updating must both exit 1, and the broken file must stay byte for byte.
        writeFile(program.engine(), "#!/bin/sh\nexit 1\n", true);
        writeFile(config.filePath("Plexwing/Clipharbor.conf"), "[General]\nEngineReleaseFeed=" +
                                                                   server->url("/status/404").toUtf8() + "\n");
        QCOMPARE(run({"engine"}, &out), 1);
        QCOMPARE(run({"engine", "--update"}, &out), 1);
        QCOMPARE(readFile(program.engine()), QByteArray("#!/bin/sh\nexit 1\n"));
    }

    // Deno from its release: the zip must match its ".sha256sum" file and GitHub's digest; the program in it
    // must run and name the release's version.
    void installDeno_data() {
        // An empty sumFile means no ".sha256sum" asset is listed or served at all.
        QTest::addColumn<QString>("sumFile");    // the ".sha256sum" file's text; "real" for the true one
        // An empty digest leaves the "digest" field out of the feed.
        QTest::addColumn<QString>("digest");     // GitHub's field; "real" for the true one
        QTest::addColumn<QString>("answers");    // what the unpacked program prints for --version
        QTest::addColumn<QString>("reason");
        const QString zip = "deno-x86_64-unknown-linux-gnu.zip";
        QTest::newRow("good") << "real" << "real" << "deno 2.4.0 (stable)" << "";
        QTest::newRow("sum file differs") << QString(64, 'e') + "  " + zip << "" << "deno 2.4.0 (stable)"
                                          << "the downloaded file does not match its checksum";
        QTest::newRow("digest differs") << "real" << QString(64, 'e') << "deno 2.4.0 (stable)"
                                        << "GitHub's digest of " + zip + " differs from its checksum file";
        QTest::newRow("no sum file") << "" << "real" << "deno 2.4.0 (stable)"
                                     << "release 2.4.0 carries no checksum for " + zip;
        // The zip's checks all pass, but the unpacked program reports another version, so the
        // install must be refused after running it.
        QTest::newRow("wrong program") << "real" << "real" << "deno 1.0.0"
                                       << "the new Deno does not run here (it answered \"1.0.0\" instead of 2.4.0)";
    }
    // Each row builds its own zip with python3's zipfile. The zip holds a "deno" shell script that
    // echoes the row's answer. The zip and its optional sum file and digest are served under a
    // path made from the data tag, and InstallDeno is run against the "latest" feed. The release
    // is tagged "v2.4.0", and the reasons show the version without the 'v'.
    void installDeno() {
        QFETCH(QString, sumFile);
        QFETCH(QString, digest);
        QFETCH(QString, answers);
        QFETCH(QString, reason);
        // InstallDeno is expected to pick the asset named for the machine, and only the x86-64
        // Linux one is published here.
        if (QSysInfo::currentCpuArchitecture() != "x86_64")
            QSKIP("the release below is the x86-64 one");
        Program program;
        setAppDirForTesting(program.dir.path());
        const QString name = "deno-x86_64-unknown-linux-gnu.zip";
        const QString built = work.filePath(QTest::currentDataTag() + QString(".zip"));
        QProcess zipper;
        zipper.start("python3", {"-c", "import sys, zipfile\n"
                                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                                       "z.writestr('deno', '#!/bin/sh\\necho \"' + sys.argv[2] + '\"\\n')\n"
                                       "z.close()",
                                 built, answers});
        QVERIFY(zipper.waitForFinished(30000) && zipper.exitCode() == 0);
        const QByteArray bytes = readFile(built);
        // Spaces in the data tag become dashes so the route path works in a URL.
        const QString base = "/deno/" + QString(QTest::currentDataTag()).replace(' ', '-') + "/";
        server->addRoute("", base + name, bytes);
        QJsonArray assets{QJsonObject{{"name", name}, {"browser_download_url", server->url(base + name)}}};
        if (!digest.isEmpty())
            assets[0] = QJsonObject{{"name", name}, {"browser_download_url", server->url(base + name)},
                                    {"digest", QString("sha256:" + (digest == "real" ? QString(sha256(bytes)) : digest))}};
        if (!sumFile.isEmpty()) {
            server->addRoute("", base + name + ".sha256sum",
                             sumFile == "real" ? sha256(bytes) + "  " + name.toUtf8() + "\n" : sumFile.toUtf8());
            assets.append(QJsonObject{{"name", QString(name + ".sha256sum")},
                                      {"browser_download_url", server->url(base + name + ".sha256sum")}});
        }
        server->addRoute("", base + "latest", QJsonDocument(QJsonObject{{"tag_name", "v2.4.0"}, {"assets", assets}}).toJson());
        const QByteArray path = qgetenv("PATH");
        // Only the system folders stay on PATH, so a Deno installed elsewhere cannot satisfy the
        // lookup or the version check.
        qputenv("PATH", "/usr/bin:/bin"); // no Deno of the machine's
        EngineUpdateObserver observer;
        const EngineUpdateResult result = InstallDeno(server->url(base + "latest"), observer);
        QCOMPARE(result.reason, reason);
        // On success the engine's folder holds only "deno". On any refusal it holds nothing; a
        // folder that was never made also lists as empty.
        QCOMPARE(QDir(program.dir.filePath("yt-dlp")).entryList(QDir::Files | QDir::Hidden),
                 reason.isEmpty() ? QStringList{"deno"} : QStringList());
        if (reason.isEmpty()) {
            const JavaScriptRuntime runtime = FindJavaScriptRuntime();
            QCOMPARE(runtime.kind + " " + runtime.version, QString("deno 2.4.0"));
            // The installed program reports the feed's version, so a second install must stop as
            // already current.
            QCOMPARE(int(InstallDeno(server->url(base + "latest"), observer).outcome),
                     int(EngineUpdateResult::Outcome::AlreadyCurrent));
        }
        qputenv("PATH", path);
    }

    // The engine's error lines as the user reads them.
    void plainEngineErrors_data() {
        // Extractor prefixes such as "[youtube] abc: " are dropped, along with the bug-report
        // advice. HTTP and connection failures become fixed sentences, with the proxy 407 and the
        // refused connection sharing one. "Unsupported URL" gives an empty string. An unrecognised
        // line keeps its text without the "[download] " prefix.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("plain");
        QTest::newRow("bug-report advice") << "[youtube] abc: Sign in to confirm your age; please report this issue on "
                                              "https://github.com/yt-dlp/yt-dlp/issues . Confirm you are on the latest "
                                              "version using yt-dlp -U"
                                           << "Sign in to confirm your age";
        QTest::newRow("HTTP error") << "[generic] Unable to download webpage: HTTP Error 404: Not Found (caused by "
                                       "<HTTPError 404: 'Not Found'>)"
                                    << "the server answered 404 (not found)";
        QTest::newRow("unsupported") << "Unsupported URL: http://example.test/" << "";
        QTest::newRow("proxy") << "[generic] Unable to download webpage: <urlopen error Tunnel connection failed: 407 "
                                  "Proxy Authentication Required>"
                               << "the connection failed: the server or the proxy could not be reached";
        QTest::newRow("refused") << "Unable to download webpage: <urlopen error [Errno 111] Connection refused>"
                                 << "the connection failed: the server or the proxy could not be reached";
        QTest::newRow("plain") << "[download] Got error: Downloaded 3000 bytes, expected 9000 bytes"
                               << "Got error: Downloaded 3000 bytes, expected 9000 bytes";
    }
    void plainEngineErrors() {
        QFETCH(QString, line);
        QFETCH(QString, plain);
        QCOMPARE(PlainEngineError(line), plain);
    }

    // An engine more than 90 days old that fails suggests updating it; a current one does not.
    void staleEngineSuggestsAnUpdate_data() {
        // One version far in the past and one made from today's date, so the 90-day cut falls
        // between them whenever the test runs.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("suggested");
        QTest::newRow("old") << QByteArray("2020.01.01") << true;
        QTest::newRow("today's") << QDate::currentDate().toString("yyyy.MM.dd").toLatin1() << false;
    }
    void staleEngineSuggestsAnUpdate() {
        QFETCH(QByteArray, version);
        QFETCH(bool, suggested);
        Program program;
        writeFile(program.engine(), "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + version +
                                        "; exit 0; fi\necho 'ERROR: [generic] Unable to download webpage'\nexit 1\n",
                  true);
        setAppDirForTesting(program.dir.path());
        server->addRoute("stale.example.test", "/page", "<html><head><title>x</title></head><body>words</body></html>");
        server->becomeProxy();
        QuietObserver observer;
        const DownloadJobResult result =
            RunDownloadJob({"http://stale.example.test/page", work.path() + "/", QString(), true}, observer);
        const QString text = DownloadFailureText(result);
        QVERIFY2(text.startsWith("No video was found at this address"), qPrintable(text));
        QCOMPARE(text.endsWith("updating it (Menu, Update yt-dlp) may help."), suggested);
    }

    // The runtime is named only to an engine that takes it; Deno is found in the engine's folder.
    void javaScriptRuntime_data() {
        // The two versions fall on either side of the first engine version that accepts the
        // runtime option.
        QTest::addColumn<QByteArray>("engineVersion");
        QTest::addColumn<bool>("named");
        QTest::newRow("2025.11.12 takes it") << QByteArray("2025.11.12") << true;
        QTest::newRow("2025.10.22 does not") << QByteArray("2025.10.22") << false;
    }
    void javaScriptRuntime() {
        QFETCH(QByteArray, engineVersion);
        QFETCH(bool, named);
        Program program;
        const QString arguments = program.dir.filePath("arguments");
        writeFile(program.engine(), "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + engineVersion +
                                        "; exit 0; fi\necho \"$@\" > '" + arguments.toUtf8() + "'\nexit 1\n",
                  true);
        writeFile(program.dir.filePath("yt-dlp/deno"), "#!/bin/sh\necho 'deno 2.3.1 (stable)'\n", true);
        setAppDirForTesting(program.dir.path());
        QCOMPARE(FindJavaScriptRuntime().kind, QString("deno"));
        QuietObserver observer;
        RunExtractionEngine({"http://example.test/v", work.path() + "/", QString()}, observer);
        const QString used = QString::fromUtf8(readFile(arguments));
        QCOMPARE(used.contains("--js-runtimes deno:" + program.dir.filePath("yt-dlp/deno")), named);
    }

    // An HLS master playlist with two renditions: Best takes the larger, 360p the smaller, Audio only keeps
    // the sound alone.
    void quality_data() {
        // "none" means the saved file has no video stream, which is what videoSize reports for
        // audio-only files.
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("extension");
        QTest::newRow("best") << int(VideoQuality::Best) << "640x480" << "mp4";
        QTest::newRow("360p") << int(VideoQuality::P360) << "320x240" << "mp4";
        QTest::newRow("audio only") << int(VideoQuality::AudioOnly) << "none" << "m4a";
    }
    // The static flag encodes the two renditions and registers their routes only once, on the
    // first row. The three rows then share them. Each row downloads into its own temporary folder
    // and must get exactly one file named after the playlist, with the expected picture size and
    // with sound.
    void quality() {
        QFETCH(int, quality);
        QFETCH(QString, size);
        QFETCH(QString, extension);
        static bool published = false;
        if (!published) {
            published = true;
            for (const QString &rendition : {QString("320x240"), QString("640x480")}) {
                const QString folder = work.filePath("hls-" + rendition);
                QDir().mkpath(folder);
                // Each rendition is two seconds of test picture and tone cut into one-second
                // segments. "-hls_list_size 0" keeps every segment in the playlist, so the whole
                // clip can be fetched.
                QVERIFY(encode({"-f", "lavfi", "-i", "testsrc=size=" + rendition + ":rate=10:duration=2", "-f", "lavfi",
                                "-i", "sine=duration=2", "-c:v", "libx264", "-c:a", "aac", "-shortest", "-f", "hls",
                                "-hls_time", "1", "-hls_list_size", "0", "-hls_segment_filename",
                                folder + "/seg%d.ts", folder + "/index.m3u8"}));
                // Files are served under "/<size>/", which matches the relative URIs in the master
                // playlist below.
                for (const QString &file : QDir(folder).entryList(QDir::Files))
                    server->addRoute("hls.example.test", "/" + rendition + "/" + file, readFile(folder + "/" + file));
            }
            server->addRoute("hls.example.test", "/master.m3u8",
                             "#EXTM3U\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=400000,RESOLUTION=320x240,CODECS=\"avc1.64000d,mp4a.40.2\"\n"
                             "320x240/index.m3u8\n"
                             "#EXT-X-STREAM-INF:BANDWIDTH=900000,RESOLUTION=640x480,CODECS=\"avc1.64001e,mp4a.40.2\"\n"
                             "640x480/index.m3u8\n",
                             200, {{"Content-Type", "application/vnd.apple.mpegurl"}});
        }
        server->becomeProxy();
        QTemporaryDir folder;
        QuietObserver observer;
        const DownloadJobResult result =
            RunDownloadJob({"http://hls.example.test/master.m3u8", folder.path() + "/", QString(), true,
                            VideoQuality(quality)},
                           observer);
        QVERIFY2(result.saved(), qPrintable(result.reason));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"master." + extension});
        QCOMPARE(videoSize(folder.filePath("master." + extension)), size);
        QVERIFY(hasSound(folder.filePath("master." + extension)));
    }

    // A page with two videos gives two files, each with its own bytes under its own title.
    void everyVideoOfAPage() {
        // Two different test sources give the clips different bytes, so a swapped or duplicated
        // file would be caught.
        const QString a = work.filePath("a.mp4"), b = work.filePath("b.mp4");
        QVERIFY(encode({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", "-c:v", "libx264", a}));
        QVERIFY(encode({"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=10:duration=1", "-c:v", "libx264", b}));
        server->addRoute("two.example.test", "/a.mp4", readFile(a), 200, {{"Content-Type", "video/mp4"}});
        server->addRoute("two.example.test", "/b.mp4", readFile(b), 200, {{"Content-Type", "video/mp4"}});
        server->addRoute("two.example.test", "/page",
                         "<html><head><title>Two clips</title></head><body>"
                         "<video><source src=\"http://two.example.test/a.mp4\" type=\"video/mp4\"></video>"
                         "<video><source src=\"http://two.example.test/b.mp4\" type=\"video/mp4\"></video>"
                         "</body></html>");
        server->becomeProxy();
        QTemporaryDir folder;
        QuietObserver observer;
        const DownloadJobResult result =
            RunDownloadJob({"http://two.example.test/page", folder.path() + "/", QString(), true}, observer);
        QVERIFY2(result.saved(), qPrintable(result.reason));
        // Both files take the page title, numbered in the order the videos appear on the page. The
        // observer must see item 1 of 2 before item 2 of 2.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"Two clips (1).mp4", "Two clips (2).mp4"}));
        QCOMPARE(readFile(folder.filePath("Two clips (1).mp4")), readFile(a));
        QCOMPARE(readFile(folder.filePath("Two clips (2).mp4")), readFile(b));
        QCOMPARE(result.files.size(), 2);
        QCOMPARE(observer.items, (QStringList{"1/2", "2/2"}));
    }

    // Stopped with the partial file kept, the engine's download goes on from where it was when it is
    // started again for the same address and folder.
    void engineContinuesItsPartialFile() {
        // The final file must equal patternBytes(2000000), so this route serves 2,000,000 bytes,
        // and the first run is stopped after 800000 of them.
        const QString media = "/ranged/2000000?rate=500000&n=engine";
        server->addRoute("resume.example.test", "/page",
                         ("<html><head><title>Resumed</title></head><body><video><source src=\"http://resume.example.test" +
                          media + "\" type=\"video/mp4\"></video></body></html>").toUtf8());
        server->becomeProxy();
        QTemporaryDir folder;
        StoppingObserver first;
        first.stopAfter = 800000;
        // StoppingObserver keeps the partial file, so the job must report Stopped, not a failure.
        const DownloadJobResult stopped =
            RunDownloadJob({"http://resume.example.test/page", folder.path() + "/", QString(), true}, first);
        QCOMPARE(int(stopped.outcome), int(DownloadJobResult::Outcome::Stopped));
        // The count of range requests made so far marks where the second run's requests begin in
        // the list.
        const int asked = server->rangesAsked(media).size();
        QuietObserver second;
        const DownloadJobResult result =
            RunDownloadJob({"http://resume.example.test/page", folder.path() + "/", QString(), true}, second);
        QVERIFY2(result.saved(), qPrintable(result.reason));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Resumed.mp4"});
        QVERIFY(readFile(folder.filePath("Resumed.mp4")) == TestServer::patternBytes(2000000));
        // value() gives an empty string if the second run made no range request, and that fails
        // the check. A first range that starts at "bytes=0-" would mean the download started over.
        const QString range = server->rangesAsked(media).value(asked);
        QVERIFY2(range.startsWith("bytes=") && !range.startsWith("bytes=0-"), qPrintable(range));
    }

    // A media file served as text/plain is downloaded as media, not read as a page; with Audio only the
    // built-in transfer's file keeps its sound alone.
    void mediaUnderTheWrongType() {
        // The clip has both video and a tone, so the audio-only run has a sound track to keep.
        const QString clip = work.filePath("plain.mp4");
        QVERIFY(encode({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=10:duration=1", "-f", "lavfi", "-i",
                        "sine=duration=1", "-c:v", "libx264", "-c:a", "aac", "-shortest", clip}));
        server->addRoute("plain.example.test", "/files/plain.mp4", readFile(clip), 200,
                         {{"Content-Type", "text/plain"}});
        server->becomeProxy();
        QTemporaryDir folder;
        QuietObserver observer;
        // The first run uses default quality and must save the served bytes unchanged under the
        // URL's file name, even though they were sent as text/plain.
        DownloadJobResult result = RunDownloadJob(
            {"http://plain.example.test/files/plain.mp4", folder.path() + "/", QString(), false}, observer);
        QVERIFY(result.saved());
        QCOMPARE(readFile(folder.filePath("plain.mp4")), readFile(clip));
        result = RunDownloadJob({"http://plain.example.test/files/plain.mp4", folder.path() + "/", QString(), false,
                                 VideoQuality::AudioOnly},
                                observer);
        QVERIFY2(result.saved(), qPrintable(result.reason));
        // The earlier file is not replaced: the new one is numbered.
        QCOMPARE(result.files.first().path, folder.filePath("plain (2).m4a"));
        // The numbered file must hold sound and no picture, and the first download must still
        // match the clip.
        QCOMPARE(videoSize(folder.filePath("plain (2).m4a")), QString("none"));
        QVERIFY(hasSound(folder.filePath("plain (2).m4a")));
        QVERIFY(readFile(folder.filePath("plain.mp4")) == readFile(clip));
    }
};

// Runs the tests under a core application with no GUI. The moc include is needed because
// TestEngine, a Q_OBJECT class, is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestEngine)
#include "test_engine.moc"
