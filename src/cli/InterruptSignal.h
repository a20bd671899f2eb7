#pragma once
#include <QObject>

class QSocketNotifier;

// Turns the first Ctrl-C (SIGINT) or SIGTERM into a stop request that wakes the event loop, so a transfer
// or an encoder waiting for events sees it at once. A second one ends the program the usual way.
class InterruptSignal : public QObject {
    Q_OBJECT
public:
    InterruptSignal();
    ~InterruptSignal() override;
    bool raised() const { return m_raised; }

signals:
    // The first Ctrl-C has come.
    void interrupted();

private:
    void onSignal();
    QSocketNotifier *m_notifier = nullptr;
    bool m_raised = false;
};
