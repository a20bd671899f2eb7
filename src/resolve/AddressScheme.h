#pragma once
#include <QString>

// Puts "http://" in front of an address that has no scheme. "http://" and "https://" in any letter case
// are kept as typed, so a secure address is never turned into "http://https://...".
QString WithScheme(const QString &address);
