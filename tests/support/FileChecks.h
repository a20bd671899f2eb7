#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// What the tests look at after a command: a file's bytes, whether the encoder's prober reads a file as
// media, and which processes are still running.

inline QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool probeReads(const QString &path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                            QStringLiteral("file:") + path});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// How many processes on this machine have `text` in one of their arguments.
inline int processesNaming(const QString &text) {
    int count = 0;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text.toLocal8Bit()))
            ++count;
    }
    return count;
}
