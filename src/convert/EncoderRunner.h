#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The encoder's arguments in two forms: the text a user would read (paths in double quotes) and the
// list that is actually run, each path one argument whatever characters it holds. No shell is involved.
struct EncoderArguments {
    QString text;
    QStringList list;
};

struct EncoderOutcome {
    bool started = false;
    int exitCode = -1;
    bool crashed = false;
    QString lastLine; // the encoder's last line of output, or why it could not start

    bool succeeded() const { return started && !crashed && exitCode == 0; }
};

// The encoder program: ffmpeg in "ffmpeg/" beside the executable when present, else the one on PATH.
// Empty when neither exists.
QString EncoderProgram();

// The encoder's working folder: "ffmpeg/" beside the executable, or the program folder without it.
QString EncoderFolder();

// Runs `program` with `arguments` in `workingFolder`, standard input from the null device, output and
// error merged and read in chunks of at most 255 bytes. Each chunk (cut at its first NUL, decoded in the
// locale's encoding) goes to `onChunk`. Events are let through between reads; when `mustEnd` answers true
// (the command is being ended) the encoder is killed and its outcome is returned as it stands.
EncoderOutcome RunCaptured(const QString &program, const QStringList &arguments, const QString &workingFolder,
                           const std::function<void(const QString &chunk)> &onChunk,
                           const std::function<bool()> &mustEnd = {});

// The output size in one chunk of encoder output ("size=  512kB time=" gives "512kB"); empty if none.
QString EncoderSizeValue(const QString &chunk);
