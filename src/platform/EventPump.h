#pragma once
#include <QCoreApplication>
#include <QEventLoop>

// The one place where long operations keep the window alive: they run on the window's thread and let
// pending events through between their reads.

// Handles every pending event, then returns.
inline void pumpEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Sleeps until at least one event arrives (network data, process output, a click), handles the pending
// events, then returns. Callers loop on it until what they wait for has happened.
inline void waitForEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

#include <QElapsedTimer>

// Lets pending events through before a read, but not more often than every few milliseconds: on a fast
// connection reads follow each other within microseconds, and handling events before each of them would
// cost more than the transfer. A click on Stop or a repaint still waits no longer than a few milliseconds.
class ThrottledEventPump {
public:
    void pump() {
        if (m_clock.isValid() && m_clock.elapsed() < IntervalMs)
            return;
        pumpEvents();
        m_clock.start();
    }

private:
    static constexpr qint64 IntervalMs = 4;
    QElapsedTimer m_clock;
};
