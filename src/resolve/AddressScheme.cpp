#include "AddressScheme.h"

#include "RegexMatch.h"

QString WithScheme(const QString &address) {
    if (RegexFind(address, QStringLiteral("^https?\\:\\/\\/")))
        return address;
    return QStringLiteral("http://") + address;
}
