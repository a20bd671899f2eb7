#pragma once
#include <QDate>
#include <QString>

// Engine versions are dotted numbers ("2026.03.17", "2026.03.17.1"); a leading "v" or a text after the
// numbers ("2026.03.17.dev0") is ignored.

// Negative, zero or positive as `a` is older than, as new as, or newer than `b`. Missing parts count as
// absent, so "2026.03.17" < "2026.03.17.1".
int CompareVersions(const QString &a, const QString &b);

// The release date a version names (its first three numbers), or an invalid date when it names none.
QDate VersionDate(const QString &version);

// What `program --version` prints on its first line, trimmed; empty when it does not run or says nothing
// within a few seconds.
QString ReadProgramVersion(const QString &program);

// The same, remembered for as long as the program file is unchanged (an engine takes a while to answer).
QString CachedProgramVersion(const QString &program);

// True for an engine whose version names a release more than 90 days before `today`.
bool EngineIsStale(const QString &version, const QDate &today);
