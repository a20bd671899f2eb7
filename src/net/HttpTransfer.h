#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

struct OpenAnswer;

// Blocking HTTP GETs that keep the window alive: both let pending window events through before
// every read. Each call opens and closes its own session; nothing is cached.

// The whole body of whatever answer came (an error page too), or empty when nothing could be
// fetched. Read in 1024-byte chunks and joined as bytes, so a character split between reads survives.
QByteArray FetchPage(const QString &url);

// A page is never held beyond this many bytes.
constexpr qsizetype PageSizeLimit = 64 * 1024 * 1024;

struct PageAnswer {
    QByteArray body;   // the page, or empty
    bool isMedia = false;  // the answer is a media file itself: at most its first bytes were read
    QString mediaUrl;      // then its address, after any redirect
    QString mediaType;     // and its Content-Type, without parameters
    std::shared_ptr<OpenAnswer> open; // and the answer itself, for DownloadFile to go on with
    bool tooLarge = false; // the answer went beyond PageSizeLimit and was dropped
    bool stalled = false;  // nothing arrived for the page inactivity limit: what came is dropped
    bool stopped = false;  // the caller asked to stop while the page came in
    int status = 0;        // the final answer's HTTP status, 0 when none came
};

// The same, except that an answer that is media (a video or audio type, or a generic binary type with a
// media file extension, or an address with a media extension whose first bytes are media) is not read
// beyond its first bytes, and a page beyond the limit is dropped.
// `stop`, when given, is asked while the answer is waited for: true ends the fetch at once, as stopped.
PageAnswer FetchPageOrMedia(const QString &url, const std::function<bool()> &stop = {});

// True when an answer of `contentType` from `address` is a media file rather than a page.
bool IsMediaAnswer(const QString &contentType, const QUrl &address);

// True when the first bytes of an answer are a media file's (a known container signature) or not text at
// all: a page is never read from such an answer, whatever its Content-Type says.
bool LooksLikeMedia(const QByteArray &start);

// What a download reports to, and asks of, the window while it runs.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // The server announced a length (may be 0, or beyond 2 GiB).
    virtual void contentLengthKnown(int64_t length) = 0;
    // After every read: the bytes of this read and the running count (a 32-bit counter that wraps).
    virtual void bytesRead(int64_t bytes, uint32_t runningCount, int64_t total) = 0;
    virtual bool stopRequested() const = 0;
    // Asked once, when the transfer ends by a stop or early: may the partial file be deleted?
    virtual bool deletePartialFile() const = 0;
    // A download of several files starts its `index`th (from 1) of `count`; the counts start over.
    virtual void itemStarting(int index, int count) { Q_UNUSED(index); Q_UNUSED(count); }
    // The transfer goes on from `bytes` already in the partial file (a resumed download), or starts over
    // from 0 (the file changed on the server): the running count starts there.
    virtual void resumedAt(int64_t bytes) { Q_UNUSED(bytes); }
    // The title of what comes (the video's, or the file's name).
    virtual void titleKnown(const QString &title) { Q_UNUSED(title); }
    // How many connections bring the bytes now.
    virtual void connectionsInUse(int count) { Q_UNUSED(count); }
};

struct DownloadResult {
    enum class Outcome {
        Completed,  // the whole body arrived and no stop was requested
        Stopped,    // the user stopped it
        NotOpened,  // no address, no connection, refused: no file was created
        HttpError,  // the server answered with an error status: no file was created
        Incomplete, // the connection ended or stalled before the whole body arrived, retries and all, or
                    // the file changed on the server twice while it came in
        FileError,  // the target could not be created or written: the reason names the file
        Busy,       // another download writes this target's partial file now: nothing was touched
    };
    Outcome outcome = Outcome::NotOpened;
    int httpStatus = 0;
    QString reason; // the network's own description for Incomplete, the system's for FileError
    bool diskFull = false; // a FileError because the disk has no room left (`reason` is the file alone)

    bool succeeded() const { return outcome == Outcome::Completed; }
};

// How a download may use the network.
struct TransferOptions {
    int connections = 4; // at most this many at once (1 to 16), where the server takes byte ranges
};

// Streams the answer into "<fileName>.part", never holding the body in memory, and renames it to
// `fileName` (replacing an existing file) when the whole body has arrived. A body of 4 MiB or more from a
// server that takes byte ranges comes over several connections, each writing its part at its offset; a
// connection that drops or stalls is retried from where it stopped. Beside the partial file a state file
// ("<name>.part.state") records which bytes have arrived: starting the same download again continues it.
// While it writes, a lock file ("<name>.part.lock") keeps any other download of the same target away.
// A stopped or incomplete transfer leaves the ".part" file and its state, or nothing when the observer
// says it may be deleted. A target that cannot be created or written ends the transfer as a FileError
// with the system's reason.
DownloadResult DownloadFile(const QString &url, const QString &fileName, TransferObserver &observer,
                            const TransferOptions &options = {});
// The same, going on with an answer already open (a page fetch's media answer, see PageAnswer): the
// address is not asked again unless a partial file of it is continued or a connection is retried.
DownloadResult DownloadFile(const PageAnswer &media, const QString &fileName, TransferObserver &observer,
                            const TransferOptions &options = {});

// The ConnectionsPerDownload setting, within 1 to 16 (4 when it is not set).
int StoredConnectionsPerDownload();

// Tests shorten the waits between retries (1, 2, 4, 8 and 16 seconds for a base of 1000).
void setRetryDelayBaseForTesting(int milliseconds);

// The read of a blocking reader that a transfer's progress counts in: the running count, the bar and the
// progress text move by this many bytes per read, and only a body's last read is shorter.
constexpr qsizetype FullReadSize = 2050;

// The partial file of a download to `fileName`.
QString PartialFileName(const QString &fileName);

// How long a page fetch may go without receiving a byte (milliseconds).
int PageInactivityMs();

// How long a page fetch or a download's connection may go without receiving a byte before it counts as
// broken (milliseconds): 30 s for pages and 20 s for downloads unless set here.
void setInactivityTimeout(int milliseconds);
