#include "AddressScheme.h"

#include "RegexMatch.h"

#include <QRegularExpression>
#include <QUrl>

QString WithScheme(const QString &address) {
    if (RegexFind(address, QStringLiteral("^https?\\:\\/\\/")))
        return address;
    return QStringLiteral("http://") + address;
}

AddressKind ClassifyAddress(const QString &typed) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    const QString address = typed.trimmed();
    const QRegularExpressionMatch match = scheme.match(address);
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        if (name != QStringLiteral("http") && name != QStringLiteral("https"))
            return AddressKind::OtherScheme;
    } else if (address.startsWith(u'/') || address.startsWith(u'~') || address.startsWith(u'.') ||
               drive.match(address).hasMatch()) {
        return AddressKind::LocalPath;
    }
    const QUrl url(WithScheme(address), QUrl::StrictMode);
    if (address.contains(QRegularExpression(QStringLiteral("\\s"))) || !url.isValid() || url.host().isEmpty())
        return AddressKind::NotAnAddress;
    return AddressKind::Web;
}
