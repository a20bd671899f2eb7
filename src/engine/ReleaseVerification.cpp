/*
 * Checks a downloaded release against a trusted OpenPGP key and a SHA-256 digest. DearmorOpenPgp
 * turns the armored key into binary packets. VerifyDetachedSignature writes those packets as the
 * only key of a throwaway keyring, then runs gpgv on the signature and data files. gpgv's status
 * lines decide whether the signature is valid and how a failure is worded. Sha256OfFile gives the
 * lower-case hex digest that is compared with a published sum, and none of the functions keeps
 * state between calls.
 */
#include "ReleaseVerification.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The armor's checksum (RFC 4880, 6.1).
quint32 crc24(const QByteArray &bytes) {
    // Starts from the cited section's initial value, not zero, and each input byte enters at bits
    // 16 to 23.
    quint32 crc = 0xB704CEu;
    for (const char byte : bytes) {
        crc ^= quint32(quint8(byte)) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            // A bit pushed past bit 23 is folded back with the generator after each shift, and the
            // final mask keeps 24 bits, so the result always fits the three bytes of an armor
            // checksum.
            if (crc & 0x1000000u)
                crc ^= 0x1864CFBu;
        }
    }
    return crc & 0xFFFFFFu;
}

// gpgv's machine-readable status lines name what went wrong.
QString reasonFromStatus(const QByteArray &status) {
    // Checked in this order, so a status that reports a bad signature is named as such whatever
    // other lines it holds; anything unrecognised gets the general sentence.
    if (status.contains("[GNUPG:] BADSIG"))
        return QStringLiteral("the signature does not match the checksums file");
    if (status.contains("NO_PUBKEY") || status.contains("[GNUPG:] ERRSIG"))
        return QStringLiteral("the release is not signed by the trusted key");
    if (status.contains("[GNUPG:] NODATA"))
        return QStringLiteral("the signature file holds no signature");
    return QStringLiteral("the signature could not be verified");
}

} // namespace

QByteArray DearmorOpenPgp(const QByteArray &armored) {
    const QList<QByteArray> lines = armored.split('\n');
    qsizetype i = 0;
    // Lines before the begin marker are skipped; text with no marker gives empty.
    while (i < lines.size() && !lines[i].trimmed().startsWith("-----BEGIN PGP "))
        ++i;
    if (i == lines.size())
        return QByteArray();
    ++i;
    // Headers run up to the first blank line; without one, every remaining line is taken as a
    // header and the result is empty.
    while (i < lines.size() && !lines[i].trimmed().isEmpty()) // armor headers ("Comment: ...")
        ++i;
    QByteArray base64, checksum;
    for (++i; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith("-----END PGP ")) {
            const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded || decoded.decoded.isEmpty())
                return QByteArray();
            if (!checksum.isEmpty()) {
                const QByteArray sum = QByteArray::fromBase64(checksum);
                // A checksum of four base64 characters gives three bytes, read most significant
                // first. Any other length yields a value above 24 bits, which crc24 can never
                // return, so the block is rejected.
                const quint32 expected = sum.size() == 3 ? (quint32(quint8(sum[0])) << 16) |
                                                               (quint32(quint8(sum[1])) << 8) | quint8(sum[2])
                                                         : 0xFFFFFFFFu;
                if (crc24(decoded.decoded) != expected)
                    return QByteArray();
            }
            return decoded.decoded;
        }
        // Base64 body lines never begin with '=', so a five-character line that does is the
        // checksum; padding '=' at the end of a body line stays in the body.
        if (line.startsWith('=') && line.size() == 5)
            checksum = line.mid(1);
        else
            base64 += line;
    }
    // Reached when no end marker follows the body.
    return QByteArray();
}

SignatureCheck VerifyDetachedSignature(const QString &armoredKeyFile, const QString &dataFile,
                                       const QString &signatureFile) {
    SignatureCheck check;
    const QString gpgv = QStandardPaths::findExecutable(QStringLiteral("gpgv"));
    if (gpgv.isEmpty()) {
        check.reason = QStringLiteral("gpgv is not installed, so the release's signature cannot be checked");
        return check;
    }
    QFile keyFile(armoredKeyFile);
    // gpgv is given a keyring of binary packets, so the armored key is decoded first. An
    // unreadable or malformed key stops here, before any process runs.
    const QByteArray key = keyFile.open(QIODevice::ReadOnly) ? DearmorOpenPgp(keyFile.readAll()) : QByteArray();
    if (key.isEmpty()) {
        check.reason = QStringLiteral("the trusted key %1 cannot be read").arg(QDir::toNativeSeparators(armoredKeyFile));
        return check;
    }
    // The same directory is gpgv's home, so no settings or keyrings of the user are involved; it
    // is deleted when home goes out of scope.
    QTemporaryDir home;
    QFile keyring(home.filePath(QStringLiteral("trusted.gpg")));
    if (!home.isValid() || !keyring.open(QIODevice::WriteOnly) || keyring.write(key) != key.size()) {
        check.reason = QStringLiteral("no temporary folder for the keyring");
        return check;
    }
    keyring.close();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // stdin is the null device so gpgv can never wait for input. --status-fd 1 puts the
    // machine-readable lines on stdout, and "--" keeps file names that start with a dash from
    // being read as options.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(gpgv, {QStringLiteral("--homedir"), home.path(), QStringLiteral("--keyring"), keyring.fileName(),
                         QStringLiteral("--status-fd"), QStringLiteral("1"), QStringLiteral("--"), signatureFile,
                         dataFile});
    // After 60 seconds the process is killed and given one more second to end, so no gpgv outlives
    // the call.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        check.reason = QStringLiteral("gpgv did not answer");
        return check;
    }
    const QByteArray status = process.readAllStandardOutput();
    // A zero exit alone is not accepted: both GOODSIG and VALIDSIG must also appear in the status.
    check.valid = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                  status.contains("[GNUPG:] GOODSIG") && status.contains("[GNUPG:] VALIDSIG");
    if (!check.valid)
        check.reason = reasonFromStatus(status);
    return check;
}

QString Sha256OfFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device to its end; a read error gives empty rather than a partial digest.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}
