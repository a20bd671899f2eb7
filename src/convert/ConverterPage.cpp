/*
 * Handles the converter page of the main form: picking an input file, showing the custom-arguments
 * box only for the custom entry, and running one conversion with the page's controls disabled. The
 * conversion button checks the input, turns the list's text into encoder arguments, runs the
 * encoder in mode 2 so the size appears in Label12, then puts the controls back.
 */
#include "ConversionPresets.h"
#include "app/Unit1.h"
#include "i18n/MessageKeys.h"
#include "platform/TextUtil.h"
#include "platform/UiSeam.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void TForm1::Button1Click() {
    QString file;
    if (UiSeam::current().selectOpenFile(&file))
        Edit3->setText(file);
}

void TForm1::ComboBox1Change() {
    Edit4->setVisible(ComboBox1->currentText() == Text(TEXT_CUSTOM));
}

// What the list's text chooses: presets 1 to 12, then the custom entry, then presets 13 to 17.
static bool chooseArguments(const QString &choice, const QString &input, const QString &customText,
                            EncoderArguments *arguments) {
    const auto &table = PresetTable();
    for (size_t i = 0; i < table.size(); ++i) {
        // The custom entry is checked only when i reaches 12, after the first twelve names have
        // failed to match, which places it between presets 12 and 13 in the testing order.
        if (i == 12 && choice == Text(TEXT_CUSTOM)) {
            *arguments = CustomArguments(input, trimControl(customText));
            return true;
        }
        if (choice == table[i].DisplayName) {
            *arguments = PresetArguments(table[i], input, input);
            return true;
        }
    }
    return false;
}

void TForm1::Button2Click() {
    const QString input = trimControl(Edit3->text());
    // Only an existing regular file passes; a folder or a missing path stops here, before any
    // control is disabled.
    if (!QFileInfo(input).isFile()) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_FILE_NOT_FOUND));
        return;
    }
    BusyScope busy(*this);
    ComboBox1->setEnabled(false);
    Edit3->setEnabled(false);
    Label10->show();
    Label11->show();
    Label12->show();
    Button2->setEnabled(false);

    EncoderArguments arguments;
    EncoderOutcome outcome;
    // When the text matches nothing the encoder is not run, yet the finished message is still
    // shown below.
    const bool chosen = chooseArguments(ComboBox1->currentText(), input, Edit4->text(), &arguments);
    if (chosen)
        outcome = RunEncoder(arguments, 2);

    Label10->hide();
    Label11->hide();
    Label12->hide();
    // With a close pending both messages are skipped, but the controls are still enabled again.
    if (!m_closePending) {
        if (chosen && !outcome.succeeded())
            reportFailedConversion(outcome);
        UiSeam::current().showMessage(MessageKind::Info, Text(TEXT_CONVERSION_FINISHED));
    }
    Edit3->setEnabled(true);
    ComboBox1->setEnabled(true);
    Button2->setEnabled(true);
}
