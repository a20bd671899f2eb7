#pragma once
#include <QString>

// Gives `from` the name `to` in one step, replacing a file of that name: there is no moment without a
// complete file. False (the system's reason in `reason`, when given) when it could not be done.
bool ReplaceFile(const QString &from, const QString &to, QString *reason = nullptr);
