/*
 * Parses dotted version numbers, compares them, reads a release date from a version's first three
 * numbers, and asks a program its version by running it with "--version". numbersOf is the one
 * parser behind CompareVersions, VersionDate and EngineIsStale, and CachedProgramVersion puts
 * ReadProgramVersion behind a process-wide table guarded by a mutex.
 */
#include "EngineVersion.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>

namespace {

QList<qlonglong> numbersOf(const QString &version) {
    // Only the leading run of digits and dots counts, so "v2026.03.17.dev0" gives 2026, 3, 17, and
    // text with no leading number gives an empty list.
    static const QRegularExpression leading(QStringLiteral("^v?([0-9]+(?:\\.[0-9]+)*)"));
    const QRegularExpressionMatch match = leading.match(version.trimmed());
    QList<qlonglong> numbers;
    if (!match.hasMatch())
        return numbers;
    for (const QString &part : match.captured(1).split(u'.'))
        numbers << part.toLongLong();
    return numbers;
}

} // namespace

int CompareVersions(const QString &a, const QString &b) {
    const QList<qlonglong> left = numbersOf(a), right = numbersOf(b);
    // A missing part ranks below any present one, even 0: "1" against "1.0" runs out on the left
    // at index 1 and returns -1. Two unparsable versions compare equal.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        if (i >= left.size())
            return -1;
        if (i >= right.size())
            return 1;
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

QDate VersionDate(const QString &version) {
    const QList<qlonglong> numbers = numbersOf(version);
    // Three numbers that name no real day, such as month 13, also give an invalid date.
    if (numbers.size() < 3)
        return QDate();
    return QDate(int(numbers[0]), int(numbers[1]), int(numbers[2]));
}

QString ReadProgramVersion(const QString &program) {
    if (program.isEmpty())
        return QString();
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--version")});
    // A program still running after 15 seconds is killed and reaped. A crash or a non-zero exit
    // also gives empty text.
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(1000);
        return QString();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

QString CachedProgramVersion(const QString &program) {
    struct Known {
        QDateTime modified;
        qint64 size = -1;
        QString version;
    };
    static QMutex lock;
    static QHash<QString, Known> known;
    const QFileInfo file(program);
    {
        QMutexLocker locked(&lock);
        const auto it = known.constFind(program);
        if (it != known.constEnd() && it->modified == file.lastModified() && it->size == file.size())
            return it->version;
    }
    const QString version = ReadProgramVersion(program);
    QMutexLocker locked(&lock);
    known.insert(program, {file.lastModified(), file.size(), version});
    return version;
}

bool EngineIsStale(const QString &version, const QDate &today) {
    const QDate released = VersionDate(version);
    // A release on 2026.01.01 checked on 2026-04-02 is 91 days old and stale; a version with no
    // valid date is never stale.
    return released.isValid() && released.daysTo(today) > 90;
}
