#pragma once
#include <QElapsedTimer>
#include <QString>

// Progress on standard error: on a terminal one line rewritten in place (at most ten times a second),
// otherwise plain lines at most once a second, so a log stays readable.
class ConsoleProgress {
public:
    ConsoleProgress();
    // True when the last line is old enough for a new one.
    bool due() const;
    // Shows `line` when it is due (always when `force`).
    void show(const QString &line, bool force = false);
    // Ends the line in place, so that what is written next starts on a line of its own.
    void finish();

private:
    bool m_terminal;
    bool m_lineOpen = false;
    QElapsedTimer m_sinceLast;
};

// A message for the user on standard error, on a line of its own.
void printError(ConsoleProgress &progress, const QString &text);
