#include "ProgressDisplay.h"

#include "RunningCommand.h"
#include "Unit1.h"
#include "i18n/MessageKeys.h"
#include "jobs/JobMessages.h"
#include "net/ProgressText.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <climits>

void UpdateProgress(QProgressBar *bar, QLabel *label, int32_t done, int64_t total) {
    ShowProgressInfo(bar, label, ProgressText(bar->maximum(), bar->value(), done, total));
}

void WindowTransferObserver::contentLengthKnown(int64_t length) {
    // A length the bar cannot hold (2 GiB or more) leaves its maximum as it was.
    if (length >= 0 && length <= INT_MAX)
        m_form.ProgressBar1->setMaximum(static_cast<int>(length));
}

void WindowTransferObserver::bytesRead(int64_t bytes, uint32_t runningCount, int64_t total) {
    QProgressBar *bar = m_form.ProgressBar1;
    if (m_position < 0)
        m_position = bar->value();
    // The bar keeps its position within its range: a larger position reads back as the maximum.
    m_position = qMin<int64_t>(m_position + bytes, bar->maximum());
    const bool textDue = runningCount % 4000 == 0;
    const int64_t step = qMax<int64_t>(1, bar->maximum() / 1000);
    if (textDue || m_position == bar->maximum() || m_position - bar->value() >= step)
        bar->setValue(static_cast<int>(m_position));
    if (textDue)
        UpdateProgress(bar, m_form.stProgressInfo, static_cast<int32_t>(runningCount), total);
    m_received += bytes;
    showRate(total);
}

void WindowTransferObserver::showRate(int64_t total) {
    // Called at every read: the line is only made anew when there is a new measurement.
    if (!m_rate.update(m_received))
        return;
    // Time left counts what is still to come: a resumed download's earlier bytes are not part of it.
    const QString rate = RateLine(m_rate, m_received, total < 0 ? total : total - m_resumedFrom, Text(TEXT_TIME_LEFT));
    const QString line = rate.isEmpty() ? rate : m_item + rate;
    if (!line.isEmpty() && line != m_form.lblSpeed->text())
        m_form.lblSpeed->setText(line);
}

bool WindowTransferObserver::stopRequested() const {
    const RunningCommand *command = m_form.runningCommand();
    return command && command->stopRequested();
}

bool WindowTransferObserver::deletePartialFile() const {
    return m_form.CheckBox2->isChecked();
}

void WindowTransferObserver::transferStarting() {
    // Each download's text starts empty: neither the label's name nor the last download's figures.
    ShowProgressInfo(m_form.ProgressBar1, m_form.stProgressInfo, QString());
    m_form.stProgressInfo->show();
    m_rate.start();
    m_received = 0;
    m_resumedFrom = 0;
    m_form.lblSpeed->clear();
    m_form.lblSpeed->show();
}

void WindowTransferObserver::itemStarting(int index, int count) {
    // Each video of several moves the bar from the start, as a download of its own.
    m_item = Text(TEXT_VIDEO_N_OF).arg(index).arg(count) + QStringLiteral(", ");
    m_position = 0;
    m_form.ProgressBar1->setValue(0);
    m_rate.start();
    m_received = 0;
    m_form.lblSpeed->setText(m_item.chopped(2));
}

void WindowTransferObserver::resumedAt(int64_t bytes) {
    // The bar starts where the partial file ends; the speed counts only what comes now.
    m_position = qMin<int64_t>(bytes, m_form.ProgressBar1->maximum());
    m_form.ProgressBar1->setValue(static_cast<int>(m_position));
    m_rate.start();
    m_received = 0;
    m_resumedFrom = bytes;
}

void WindowTransferObserver::encoderProgress(double fraction, double secondsLeft) {
    m_form.ProgressBar1->setValue(int(fraction * m_form.ProgressBar1->maximum()));
    m_form.lblSpeed->setText(ConversionProgressText(fraction, secondsLeft));
}

void WindowTransferObserver::conversionStarting(const QStringList &) {
    // The bar starts again for the encoder; the line under it says how far it has come.
    m_form.ProgressBar1->setMaximum(1000);
    m_form.ProgressBar1->setValue(0);
    m_form.lblSpeed->clear();
    m_form.btnStop->setEnabled(false);
    ShowProgressInfo(m_form.ProgressBar1, m_form.stProgressInfo, Text(TEXT_CONVERTING_VIDEO));
}

void WindowTransferObserver::encoderSize(const QString &size) {
    ShowProgressInfo(m_form.ProgressBar1, m_form.stProgressInfo,
                     Text(TEXT_ENCODER_FILE_SIZE).arg(size));
}

bool WindowTransferObserver::encoderMustEnd() const {
    return abandoned();
}

bool WindowTransferObserver::abandoned() const {
    const RunningCommand *command = m_form.runningCommand();
    return command && command->ending();
}
