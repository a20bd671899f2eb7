/*
 * Reads and writes named user settings through QSettings in the platform's native format, with a
 * new store object for every call. The Try readers tell absent or wrongly typed values apart from
 * real ones; the plain readers and the bounded-integer reader build on them with defaults.
 * Booleans are written as 1 or 0 and read back from either a stored number or numeric text.
 */
#include "uSaveReg.h"

#include <QSettings>

namespace {

// A fresh accessor per call, as every routine opens and closes the key on its own.
class SettingsKey {
public:
    SettingsKey()
        : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Plexwing"),
                     QStringLiteral("Clipharbor")) {}
    // Only an access error makes the store unusable; a format error still lets reads and writes go
    // ahead.
    bool usable() const { return m_settings.status() != QSettings::AccessError; }
    QSettings &settings() { return m_settings; }

private:
    QSettings m_settings;
};

} // namespace

bool RegValueExists(const QString &name) {
    SettingsKey key;
    return key.usable() && key.settings().contains(name);
}

std::optional<QString> RegTryReadString(const QString &name) {
    SettingsKey key;
    if (!key.usable() || !key.settings().contains(name))
        return std::nullopt;
    const QVariant value = key.settings().value(name);
    // Any value whose variant type is not QString reads as absent, even one that could be
    // converted to text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<bool> RegTryReadBool(const QString &name) {
    SettingsKey key;
    if (!key.usable() || !key.settings().contains(name))
        return std::nullopt;
    const QVariant value = key.settings().value(name);
    bool isNumber = false;
    // Text is trimmed before parsing, so " 1 " reads as true, while "yes" is not a number and
    // reads as absent.
    const qlonglong number = value.typeId() == QMetaType::QString
                                 ? value.toString().trimmed().toLongLong(&isNumber)
                                 : value.toLongLong(&isNumber);
    if (!isNumber)
        return std::nullopt;
    return number != 0;
}

QString RegReadString(const QString &name) {
    return RegTryReadString(name).value_or(QString());
}

bool RegReadBool(const QString &name) {
    return RegTryReadBool(name).value_or(false);
}

void RegWriteString(const QString &name, const QString &text) {
    SettingsKey key;
    if (key.usable())
        key.settings().setValue(name, text);
}

void RegWriteBool(const QString &name, bool value) {
    SettingsKey key;
    if (key.usable())
        key.settings().setValue(name, value ? 1 : 0);
}

int RegReadBoundedInt(const QString &name, int lowest, int highest, int fallback) {
    bool ok = false;
    // The number must be stored as text; with bounds 1..10, "42" gives 10 and "abc" gives the
    // fallback, which is returned unbounded.
    const int stored = RegReadString(name).toInt(&ok);
    return ok ? qBound(lowest, stored, highest) : fallback;
}
