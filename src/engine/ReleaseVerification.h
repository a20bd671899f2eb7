#pragma once
#include <QByteArray>
#include <QString>

// The checks that stand between a downloaded program and running it.

// The binary key packets of an ASCII-armored OpenPGP block, or empty when the text is not one (missing
// markers, bad base64, a checksum that does not match).
QByteArray DearmorOpenPgp(const QByteArray &armored);

struct SignatureCheck {
    bool valid = false;
    QString reason; // why not, in plain words, when not valid
};

// True when `signatureFile` is a valid detached signature of `dataFile` by the key in `armoredKeyFile`.
// The check is gpgv's, run without a shell against a keyring that holds that key alone, made in a
// temporary folder that goes away afterwards; the user's own keyrings are never read.
SignatureCheck VerifyDetachedSignature(const QString &armoredKeyFile, const QString &dataFile,
                                       const QString &signatureFile);

// The SHA-256 of a file's bytes as lower-case hex; empty when it cannot be read.
QString Sha256OfFile(const QString &path);
