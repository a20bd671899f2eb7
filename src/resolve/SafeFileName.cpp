/*
 * Swaps each control or forbidden character of a title for an underscore, one for one.
 */
#include "SafeFileName.h"

QString SafeFileName(const QString &title) {
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|%");
    QString name = title;
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || forbidden.contains(c))
            c = u'_';
    }
    return name;
}
