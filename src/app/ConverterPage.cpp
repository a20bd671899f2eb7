/*
 * Runs a conversion from the converter page. Button2Click checks the input file, locks the page's
 * controls and runs RunConversionJob to its end, with an observer that writes the encoder's size
 * and progress to the page and asks the RunningCommand whether the encoder must end.
 * btnConvertStopClick only passes a stop request to the current command, which that observer then
 * reports to the encoder. When the job returns, the progress widgets are hidden, at most two
 * messages report the outcome and the controls are enabled again.
 */
#include "RunningCommand.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "convert/EncoderRunner.h"
#include "i18n/MessageKeys.h"
#include "jobs/JobMessages.h"
#include "platform/TextUtil.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Shows the encoder's size and progress on the page; ends the encoder on Stop or when the window goes away.
class ConverterPageObserver : public ConversionObserver {
public:
    ConverterPageObserver(TForm1 &form, const RunningCommand &command) : m_form(form), m_command(command) {}
    void encoderSize(const QString &size) override { m_form.Label12->setText(size); }
    void encoderProgress(double fraction, double secondsLeft) override {
        // A fraction from 0 to 1 becomes 0 to 1000, truncated: 0.4567 gives 456.
        m_form.pbConvert->setValue(int(fraction * 1000));
        m_form.lblConvertLeft->setText(ConversionProgressText(fraction, secondsLeft));
    }
    bool encoderMustEnd() const override { return m_command.stopRequested(); }

private:
    TForm1 &m_form;
    const RunningCommand &m_command;
};

} // namespace

// With no command running m_command is null and the click does nothing.
void TForm1::btnConvertStopClick() {
    if (m_command)
        m_command->requestStop();
}

void TForm1::Button1Click() {
    QString file;
    if (UiSeam::current().selectOpenFile(&file))
        Edit3->setText(file);
}

void TForm1::ComboBox1Change() {
    // The custom field shows only while the custom choice is selected.
    Edit4->setVisible(ComboBox1->currentText() == Text(TEXT_CUSTOM));
}

void TForm1::Button2Click() {
    const QString input = trimControl(Edit3->text());
    // isFile is false for a missing path or a folder, so the warning comes before any control is
    // locked.
    if (!QFileInfo(input).isFile()) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_FILE_NOT_FOUND));
        return;
    }
    RunningCommand command(*this);
    ComboBox1->setEnabled(false);
    Edit3->setEnabled(false);
    Label10->show();
    Label11->show();
    Label12->show();
    Button2->setEnabled(false);
    btnConvertStop->setEnabled(true);
    pbConvert->setValue(0);
    pbConvert->show();
    lblConvertLeft->clear();
    lblConvertLeft->show();

    ConverterPageObserver observer(*this, command);
    // Runs until the encoder ends; the custom text is passed even while its field is hidden.
    const ConversionJobResult result =
        RunConversionJob({input, ComboBox1->currentText(), Edit4->text(), EncoderFolder()}, observer);

    Label10->hide();
    Label11->hide();
    Label12->hide();
    btnConvertStop->setEnabled(false);
    pbConvert->hide();
    lblConvertLeft->hide();
    // While the command is ending no message is shown, but the controls are still enabled below.
    if (command.ending()) {
    } else if (command.stopRequested() && !result.encoder.succeeded()) {
        // (A Stop that came as the encoder finished anyway leaves a whole file: that is reported as such.)
        // The encoder was ended; a preset's partial output is already gone.
        UiSeam::current().showMessage(MessageKind::Info, Text(TEXT_CONVERSION_STOPPED));
    } else {
        // A failed conversion warns first, then the finished message follows as well.
        if (result.failed())
            UiSeam::current().showMessage(MessageKind::Warning, ConversionFailureText(result.encoder));
        UiSeam::current().showMessage(MessageKind::Info, Text(TEXT_CONVERSION_FINISHED));
    }
    Edit3->setEnabled(true);
    ComboBox1->setEnabled(true);
    Button2->setEnabled(true);
}
