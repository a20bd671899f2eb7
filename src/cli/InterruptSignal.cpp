/*
 * Turns SIGINT and SIGTERM into a Qt signal through a self-pipe. The handler only writes one byte
 * to a non-blocking pipe and restores the default actions. A QSocketNotifier on the read end then
 * calls onSignal inside the event loop, which sets raised and emits interrupted. The pipe is
 * file-wide so the handler can reach it without an object, and the destructor restores the default
 * actions and closes both ends.
 */
#include "InterruptSignal.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int wakePipe[2] = {-1, -1};

void handleInterrupt(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    std::signal(SIGINT, SIG_DFL); // a second Ctrl-C ends the program at once
    std::signal(SIGTERM, SIG_DFL);
}
} // namespace

InterruptSignal::InterruptSignal() {
    // If the pipe cannot be made, no handler is installed and both signals keep their default
    // effect.
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InterruptSignal::onSignal);
    std::signal(SIGINT, handleInterrupt);
    // A service manager's or a script's "terminate" cleans up as Ctrl-C does.
    std::signal(SIGTERM, handleInterrupt);
}

InterruptSignal::~InterruptSignal() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    for (int &fd : wakePipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void InterruptSignal::onSignal() {
    char byte;
    // Drains every pending byte, so several signals arriving together cause one wake-up. Because
    // the pipe is non-blocking, the read stops once it is empty.
    while (::read(wakePipe[0], &byte, 1) > 0) {
    }
    m_raised = true;
    emit interrupted();
}
