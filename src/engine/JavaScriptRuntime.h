#pragma once
#include <QString>
#include <QStringList>

// The JavaScript runtime the engine needs for some sites' players: Deno 2.3 or later, else Node 22 or
// later, found in the engine's folders or on PATH.

struct JavaScriptRuntime {
    QString kind;    // "deno" or "node"; empty when none was found
    QString path;
    QString version; // "2.3.1", "22.4.0"

    bool found() const { return !kind.isEmpty(); }
};

JavaScriptRuntime FindJavaScriptRuntime();

// The version number in what a runtime's "--version" prints ("deno 2.3.1 (stable...)", "v22.4.0").
QString RuntimeVersionNumber(const QString &versionText);

// True for an engine that takes "--js-runtimes" (2025.11.12 and later).
bool EngineTakesJavaScriptRuntime(const QString &engineVersion);

// The engine's arguments that name `runtime`; none for an engine that does not take them or no runtime.
QStringList JavaScriptRuntimeArguments(const QString &engineVersion, const JavaScriptRuntime &runtime);
