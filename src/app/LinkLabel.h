#pragma once
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// Styles a label as a link: its colour, underlined, bold when asked, with the hand cursor.
void styleAsLink(QLabel *label, const QString &colour, bool bold);

// Runs `handler` when `widget` (a link label or a picture) is clicked with the left button, or activated
// with Enter or Space once Tab has given it the focus (it is marked with the property "link"). An error
// leaving the handler is shown in the error box, as for every other handler.
void onClick(QWidget *widget, std::function<void()> handler);
