/*
 * Throttles progress lines on standard error and writes them, rewriting one line in place on a
 * terminal. printError closes any open line before writing a message.
 */
#include "ConsoleProgress.h"

#include <cstdio>
#include <unistd.h>

// Decided once, so a redirected standard error gets plain lines for the whole run.
ConsoleProgress::ConsoleProgress() : m_terminal(::isatty(STDERR_FILENO) == 1) {}

bool ConsoleProgress::due() const {
    const qint64 interval = m_terminal ? 100 : 1000;
    return !m_sinceLast.isValid() || m_sinceLast.elapsed() >= interval;
}

void ConsoleProgress::show(const QString &line, bool force) {
    if (!force && !due())
        return;
    m_sinceLast.start();
    const QByteArray text = line.toLocal8Bit();
    if (m_terminal) {
        // The carriage return goes back to the line start, and ESC[K erases whatever a longer
        // earlier line left behind.
        std::fprintf(stderr, "\r%s\x1b[K", text.constData());
        m_lineOpen = true;
    } else {
        std::fprintf(stderr, "%s\n", text.constData());
    }
    std::fflush(stderr);
}

void ConsoleProgress::finish() {
    if (m_lineOpen)
        std::fputc('\n', stderr);
    m_lineOpen = false;
    m_sinceLast.invalidate();
}

void printError(ConsoleProgress &progress, const QString &text) {
    progress.finish();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
