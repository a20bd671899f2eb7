#pragma once
#include <QString>
#include <optional>

// The user's settings, under Software/Plexwing/Clipharbor (the registry on Windows, a per-user
// configuration file elsewhere). Every call opens the store afresh and closes it; nothing is cached.
// Booleans are stored as the integers 1 and 0; any non-zero integer reads as true. A value of the wrong
// type reads as absent. When the store cannot be read or written, reads give the absent results and
// writes are lost, silently.

bool RegValueExists(const QString &name);
QString RegReadString(const QString &name);
bool RegReadBool(const QString &name);
void RegWriteString(const QString &name, const QString &text);
void RegWriteBool(const QString &name, bool value);

// A number stored as text, kept within [lowest, highest]; `fallback` when it is absent or not a number.
int RegReadBoundedInt(const QString &name, int lowest, int highest, int fallback);

// The stored value when it is present and of the right type.
std::optional<QString> RegTryReadString(const QString &name);
std::optional<bool> RegTryReadBool(const QString &name);
