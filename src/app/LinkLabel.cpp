#include "LinkLabel.h"

#include "HandlerGuard.h"

#include <QLabel>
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
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void styleAsLink(QLabel *label, const QString &colour, bool bold) {
    QFont font = label->font();
    font.setUnderline(true);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    label->setCursor(Qt::PointingHandCursor);
}

void onClick(QWidget *widget, std::function<void()> handler) {
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
}
