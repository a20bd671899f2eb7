#pragma once
#include <QCoreApplication>
#include <QEventLoop>

// The one place where long operations keep the window alive: they run on the window's thread and let
// pending events through between their reads.

// Handles every pending event, then returns.
inline void pumpEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Sleeps until at least one event arrives (network data, process output, a click), handles the pending
// events, then returns. Callers loop on it until what they wait for has happened.
inline void waitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}
