/*
 * Finds a JavaScript runtime for the engine and builds the engine arguments that name it.
 * FindJavaScriptRuntime tries each kind in order, in every EngineFolders() folder and then on
 * PATH, and takes the first program whose "--version" reaches that kind's minimum.
 * JavaScriptRuntimeArguments passes the result on only to an engine new enough to take it.
 */
#include "JavaScriptRuntime.h"

#include "EngineLocation.h"
#include "EngineVersion.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

struct Candidate {
    QString kind;
    QString minimum;
};

QString programIn(const QString &folder, const QString &name) {
#ifdef Q_OS_WIN
    const QFileInfo file(folder + name + QStringLiteral(".exe"));
#else
    const QFileInfo file(folder + name);
#endif
    // The name is appended directly, so folder must end in a separator.
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

} // namespace

QString RuntimeVersionNumber(const QString &versionText) {
    // Takes the first number on the first line that starts the line or follows a space or "v":
    // "deno 2.3.1 (stable)" gives "2.3.1", and "v22.4.0" passes the minimum "22" because the extra
    // parts rank higher.
    static const QRegularExpression number(QStringLiteral("(?:^|[ v])([0-9]+\\.[0-9]+(?:\\.[0-9]+)?)"));
    return number.match(versionText.section(u'\n', 0, 0)).captured(1);
}

JavaScriptRuntime FindJavaScriptRuntime() {
    const Candidate candidates[] = {{QStringLiteral("deno"), QStringLiteral("2.3")},
                                    {QStringLiteral("node"), QStringLiteral("22")}};
    for (const Candidate &candidate : candidates) {
        QStringList places;
        for (const QString &folder : EngineFolders())
            places << programIn(folder, candidate.kind);
        places << QStandardPaths::findExecutable(candidate.kind);
        // Each path costs a process start. A deno below its minimum is skipped rather than ending
        // the search, and any adequate deno is chosen before node is tried.
        for (const QString &path : places) {
            if (path.isEmpty())
                continue;
            const QString version = RuntimeVersionNumber(ReadProgramVersion(path));
            if (!version.isEmpty() && CompareVersions(version, candidate.minimum) >= 0)
                return {candidate.kind, path, version};
        }
    }
    return {};
}

bool EngineTakesJavaScriptRuntime(const QString &engineVersion) {
    return !engineVersion.isEmpty() && CompareVersions(engineVersion, QStringLiteral("2025.11.12")) >= 0;
}

QStringList JavaScriptRuntimeArguments(const QString &engineVersion, const JavaScriptRuntime &runtime) {
    if (!runtime.found() || !EngineTakesJavaScriptRuntime(engineVersion))
        return {};
    return {QStringLiteral("--js-runtimes"), runtime.kind + u':' + runtime.path};
}
