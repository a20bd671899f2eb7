#pragma once
#include <QList>
#include <QPointer>
#include <QWidget>

class TForm1;

// The one owner of "a command is running": made when a download or a conversion starts and gone when
// it ends. While it lives, every control that could start another command is disabled; it holds the
// stop flag, and it ends the command cleanly when the window closes or Exit is chosen (the command
// unwinds first: stop, encoder ended, partial file per the setting, no message; then the window closes or
// the process ends with code 0).
class RunningCommand {
public:
    explicit RunningCommand(TForm1 &form);
    ~RunningCommand();
    RunningCommand(const RunningCommand &) = delete;
    RunningCommand &operator=(const RunningCommand &) = delete;

    void requestStop() { m_stopRequested = true; }
    bool stopRequested() const { return m_stopRequested; }

    // The window is going away: the command stops, its encoder ends, and it shows nothing more.
    bool ending() const { return m_end != End::None; }
    void endForClose();
    void endForExit();

private:
    enum class End { None, Close, Exit };
    void endWith(End end);

    TForm1 &m_form;
    QList<QPair<QPointer<QWidget>, bool>> m_starters; // each control that could start a command, and its state
    bool m_stopRequested = false;
    End m_end = End::None;
};
