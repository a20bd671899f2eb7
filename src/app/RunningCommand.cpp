#include "RunningCommand.h"

#include "Unit1.h"

#include <QComboBox>
#include <QPushButton>
#include <cstdlib>

RunningCommand::RunningCommand(TForm1 &form) : m_form(form) {
    Q_ASSERT(!form.m_command);
    form.m_command = this;
    const QList<QWidget *> starters = {form.btnDownload, form.Button1,   form.Button2,         form.cbLang,
                                       form.cbConvert,   form.ComboBox1, form.btnUpdateEngine};
    for (QWidget *control : starters) {
        m_starters.append({control, control->isEnabled()});
        control->setEnabled(false);
    }
}

RunningCommand::~RunningCommand() {
    for (const auto &[control, enabled] : m_starters) {
        if (control)
            control->setEnabled(enabled);
    }
    m_form.m_command = nullptr;
    if (m_end == End::Exit)
        std::_Exit(0); // what the command had to finish is finished; settings are stored as they change
    if (m_end == End::Close)
        QMetaObject::invokeMethod(&m_form, &QWidget::close, Qt::QueuedConnection);
}

void RunningCommand::endForClose() {
    endWith(End::Close);
}

void RunningCommand::endForExit() {
    endWith(End::Exit);
}

void RunningCommand::endWith(End end) {
    // Exit wins over a close already asked for: both end the command, Exit also ends the process.
    if (m_end != End::Exit)
        m_end = end;
    m_stopRequested = true;
}
