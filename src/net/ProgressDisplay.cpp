#include "ProgressDisplay.h"

#include "ProgressText.h"
#include "app/Unit1.h"

#include <QCheckBox>
#include <QProgressBar>
#include <climits>

void UpdateProgress(QProgressBar *bar, QLabel *label, int32_t done, int64_t total)
{
    ShowProgressInfo(bar, label, ProgressText(bar->maximum(), bar->value(), done, total));
}

void WindowTransferObserver::contentLengthKnown(int64_t length)
{
    // A length the bar cannot hold (2 GiB or more) leaves its maximum as it was.
    if (length >= 0 && length <= INT_MAX)
        m_form.ProgressBar1->setMaximum(static_cast<int>(length));
}

void WindowTransferObserver::bytesRead(int64_t bytes, uint32_t runningCount, int64_t total)
{
    QProgressBar *bar = m_form.ProgressBar1;
    // The bar keeps its position within its range: a larger position reads back as the maximum.
    bar->setValue(static_cast<int>(qMin<int64_t>(int64_t(bar->value()) + bytes, bar->maximum())));
    if (runningCount % 4000 == 0)
        UpdateProgress(bar, m_form.stProgressInfo, static_cast<int32_t>(runningCount), total);
}

bool WindowTransferObserver::stopRequested() const
{
    return StopRequested;
}

bool WindowTransferObserver::deletePartialFile() const
{
    return m_form.CheckBox2->isChecked();
}

void TForm1::btnStopClick()
{
    StopRequested = true;
}
