// What the engine's updater reads from the network before it trusts anything: the release feed, an armored
// key, a checksums file, an archive, and the first bytes of an answer.
#include "FuzzInput.h"
#include "engine/ReleaseFeed.h"
#include "engine/ReleaseVerification.h"
#include "engine/ZipEntry.h"
#include "net/HttpTransfer.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes = fuzzBytes(data, size);
    if (const auto release = ParseReleaseFeed(bytes)) {
        if (release->version.isEmpty())
            __builtin_trap();
        for (const ReleaseAsset &asset : release->assets)
            release->asset(asset.name);
    }
    DearmorOpenPgp(bytes);
    const QString text = fuzzText(data, size);
    const QString sum = Sha256SumFor(text, QStringLiteral("yt-dlp_linux"));
    if (!sum.isEmpty() && sum.size() != 64)
        __builtin_trap();
    FirstSha256Token(text);
    LooksLikeMedia(bytes);

    static QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("input.zip"));
    QFile file(zip);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()) {
        file.close();
        QString reason;
        ExtractZipEntry(zip, QStringLiteral("deno"), folder.filePath(QStringLiteral("deno")), &reason);
    }
    return 0;
}
