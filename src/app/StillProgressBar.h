#pragma once
#include <QProgressBar>

// A progress bar that draws an empty range (a download that announced a length of 0) as an empty, still
// bar; Qt would draw it as an animated busy indicator. The range itself stays as set, so the progress text
// reads it as before.
class StillProgressBar : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};
