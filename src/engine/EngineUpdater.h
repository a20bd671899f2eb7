#pragma once
#include "ReleaseFeed.h"
#include "net/HttpTransfer.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Keeps the extraction engine current. This is the one place where the program downloads code that it
// will run, so nothing is installed unless the release's checksums file carries a valid signature by the
// trusted key, the engine's SHA-256 matches its line in that file (and GitHub's digest, where given), and
// the new engine runs and names the release's version. Every failure leaves the old engine as it was and
// no stray file.

// Where releases are read and which key must have signed them.
struct EngineUpdateSource {
    QString feedUrl; // GitHub's "latest release" answer for the engine's repository
    QString keyFile; // an armored OpenPGP public key
    QString denoFeedUrl; // the same for Deno, the JavaScript runtime
};

// The settings `EngineReleaseFeed`, `EngineSigningKey` and `DenoReleaseFeed`, or the projects' own feeds
// and the key shipped beside the program.
EngineUpdateSource StoredEngineUpdateSource();

// What an update reports while it runs. Progress of the engine's download comes as a transfer's; Stop
// ends it and leaves the old engine.
class EngineUpdateObserver : public TransferObserver {
public:
    enum class Stage { Checking, Downloading, Verifying };
    virtual void stage(Stage stage, const QString &version) { Q_UNUSED(stage); Q_UNUSED(version); }

    void contentLengthKnown(int64_t) override {}
    void bytesRead(int64_t, uint32_t, int64_t) override {}
    bool stopRequested() const override { return false; }
    bool deletePartialFile() const override { return true; }
};

struct EngineUpdateResult {
    enum class Outcome { Updated, AlreadyCurrent, Failed };
    Outcome outcome = Outcome::Failed;
    QString version; // the release's (Updated), or the engine's own (AlreadyCurrent)
    QString path;    // the engine now in use
    QString reason;  // why not, in plain words (Failed)

    bool succeeded() const { return outcome != Outcome::Failed; }
};

// Installs the latest release when it is newer than the engine in use, into EngineInstallFolder().
EngineUpdateResult UpdateEngine(const EngineUpdateSource &source, EngineUpdateObserver &observer);

// Installs Deno's latest release into EngineInstallFolder() when there is no Deno as new. Deno signs
// nothing: its zip must match both the release's ".sha256sum" file and GitHub's digest, and the unpacked
// program must run and name the release's version.
EngineUpdateResult InstallDeno(const QString &feedUrl, EngineUpdateObserver &observer);

// Reads the feed in the background and calls `done` on `context`'s thread with the latest release, or
// nothing when the feed could not be read. Nothing waits for it.
void FetchLatestEngineRelease(const QString &feedUrl, QObject *context,
                              const std::function<void(std::optional<Release>)> &done);
