/*
 * Paints a 0 to 0 range as an empty, still bar by drawing with a range of 0 to 1 and progress 0;
 * every other range uses the usual paint.
 */
#include "StillProgressBar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

void StillProgressBar::paintEvent(QPaintEvent *event) {
    if (minimum() != 0 || maximum() != 0)
        return QProgressBar::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    option.minimum = 0;
    option.maximum = 1;
    option.progress = 0;
    painter.drawControl(QStyle::CE_ProgressBar, option);
}
