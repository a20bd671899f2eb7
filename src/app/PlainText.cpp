#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

void showLabelsAsPlainText(QWidget *root) {
    for (QLabel *label : root->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QString plainToolTip(const QString &text) {
    // A text Qt would take for markup is handed over as the markup of its plain self.
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
