#include "LinkLabel.h"

#include "HandlerGuard.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

class ClickFilter : public QObject {
public:
    ClickFilter(QWidget *widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            guarded(m_handler)();
            return true;
        }
        // From the keyboard a link is activated as a button is: Enter or Space.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                guarded(m_handler)();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// A dotted frame while the widget has the keyboard focus (labels draw none of their own).
static QString focusFrame() {
    return QStringLiteral(" QLabel:focus { border: 1px dotted palette(text); }");
}

void styleAsLink(QLabel *label, const QString &colour, bool bold) {
    QFont font = label->font();
    font.setUnderline(true);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(colour) +
                         focusFrame());
    label->setCursor(Qt::PointingHandCursor);
}

void onClick(QWidget *widget, std::function<void()> handler) {
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
    // Reachable with Tab like every other control, with a visible mark while it has the focus.
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setProperty("link", true);
    if (widget->styleSheet().isEmpty())
        widget->setStyleSheet(focusFrame());
}
