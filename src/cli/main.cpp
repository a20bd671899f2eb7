// clipharbor-cli: the download and conversion jobs of the window, for scripts, queues and servers.
#include "CliCommands.h"
#include "CommandHelp.h"
#include "ConsoleProgress.h"
#include "InterruptSignal.h"
#include "convert/ConversionPresets.h"
#include "i18n/LanguageFiles.h"
#include "platform/AppDir.h"
#include "platform/AppError.h"
#include "settings/DownloadFolder.h"
#include "jobs/DownloadQueue.h"
#include "net/HttpTransfer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

namespace {

// Every usage error goes to standard error together with the synopsis and returns status 2, the
// status the help text gives for a wrong command line.
int usageError(const QString &why) {
    std::fprintf(stderr, "clipharbor-cli: %s\n%s", why.toLocal8Bit().constData(), UsageText().toLocal8Bit().constData());
    return 2;
}

// The help of the command `words` names first, or the general help without one.
int printHelp(const QStringList &words) {
    const QString help = words.isEmpty() ? GeneralHelp() : CommandHelp(words.first());
    // Only CommandHelp can return empty, because GeneralHelp never does; so words is non-empty
    // whenever this branch runs.
    if (help.isEmpty())
        return usageError(QStringLiteral("unknown command \"%1\"").arg(words.first()));
    std::printf("%s", help.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("clipharbor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0.0"));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Save downloads in FOLDER."),
                                QStringLiteral("FOLDER"));
    const QCommandLineOption convert(QStringLiteral("convert"),
                                     QStringLiteral("Convert each download with PRESET."), QStringLiteral("PRESET"));
    const QCommandLineOption preset(QStringLiteral("preset"), QStringLiteral("Convert with PRESET."),
                                    QStringLiteral("PRESET"));
    const QCommandLineOption args(QStringLiteral("args"), QStringLiteral("Convert with your own encoder arguments."),
                                  QStringLiteral("ENCODER ARGUMENTS"));
    const QCommandLineOption quality(QStringLiteral("quality"),
                                     QStringLiteral("best, 2160p, 1440p, 1080p, 720p, 480p, 360p or audio."),
                                     QStringLiteral("QUALITY"));
    const QCommandLineOption connections(QStringLiteral("connections"),
                                         QStringLiteral("At most N connections a file (1 to 16)."), QStringLiteral("N"));
    const QCommandLineOption jobs(QStringLiteral("jobs"), QStringLiteral("Download N addresses at once (1 to 16)."),
                                  QStringLiteral("N"));
    const QCommandLineOption batch({QStringLiteral("a"), QStringLiteral("batch-file")},
                                   QStringLiteral("Also the addresses in FILE, one a line (\"-\": standard input)."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption update(QStringLiteral("update"), QStringLiteral("Update yt-dlp, verified."));
    const QCommandLineOption deno(QStringLiteral("deno"),
                                  QStringLiteral("Install or update Deno, the JavaScript runtime, beside yt-dlp."));
    // Every option is accepted for every command at parse time; the per-command checks below
    // reject the ones that do not fit.
    parser.addOptions({to, convert, preset, args, quality, connections, jobs, batch, update, deno});
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("download, convert or presets"));
    // Uses parse rather than process, so an unknown option ends through usageError with status 2
    // instead of the parser's own message and exit.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    // Help is handled before the command is checked, so --help works with any words, and an
    // unknown first word gives a usage error from printHelp.
    if (parser.isSet(QStringLiteral("help"))) {
        // "clipharbor-cli download --help" (or "help download") is that command's help.
        QStringList words = parser.positionalArguments();
        if (!words.isEmpty() && words.first() == QStringLiteral("help"))
            words.removeFirst();
        return printHelp(words);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("clipharbor-cli 1.4.0.0\n");
        return 0;
    }

    QStringList items = parser.positionalArguments();
    if (items.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const QString command = items.takeFirst();
    // "help COMMAND" without --help reaches the same pages.
    if (command == QStringLiteral("help"))
        return printHelp(items);
    // Runs after the help and version paths, which print fixed English text, and before any
    // command's translated messages.
    UseStoredLanguage(); // the language the window last used
    ConsoleProgress progress;
    // Created before the try block, so Ctrl-C and SIGTERM are caught for the whole command and the
    // default handlers come back when main returns.
    InterruptSignal interrupt;
    try {
        if (command == QStringLiteral("download")) {
            // Each command rejects the options of other commands instead of ignoring them.
            if (parser.isSet(preset) || parser.isSet(args) || parser.isSet(update) || parser.isSet(deno))
                return usageError(QStringLiteral("download takes --to, --convert, --quality, --connections, --jobs and -a"));
            // Batch-file addresses are appended after those on the command line, file by file in
            // the order given. One unreadable file stops the run before any download starts.
            for (const QString &file : parser.values(batch)) {
                QString reason;
                if (!ReadAddressList(file, &items, &reason))
                    return usageError(reason);
            }
            if (items.isEmpty())
                return usageError(QStringLiteral("no address given"));
            DownloadOptions options;
            options.preset = parser.value(convert);
            // The name must match a preset exactly, so an empty --convert value is also refused,
            // since no row in the table has an empty name.
            if (parser.isSet(convert) && !FindPreset(options.preset))
                return usageError(QStringLiteral("no preset is named \"%1\"").arg(options.preset));
            const std::optional<VideoQuality> chosen =
                parser.isSet(quality) ? QualityFromToken(parser.value(quality)) : StoredVideoQuality();
            if (!chosen)
                return usageError(QStringLiteral("no quality is named \"%1\"").arg(parser.value(quality)));
            options.quality = *chosen;
            bool numeric = true;
            // numeric stays true when a stored value is used, so stored values still pass through
            // the range check. For example, --connections 0 fails on the range, while
            // --connections x fails as not numeric because toInt clears numeric.
            options.connections = parser.isSet(connections) ? parser.value(connections).toInt(&numeric)
                                                            : StoredConnectionsPerDownload();
            if (!numeric || options.connections < 1 || options.connections > 16)
                return usageError(QStringLiteral("--connections takes a number from 1 to 16"));
            // numeric is reused here; it is still true because the connections check has just
            // passed.
            options.jobs = parser.isSet(jobs) ? parser.value(jobs).toInt(&numeric) : StoredSimultaneousDownloads();
            if (!numeric || options.jobs < 1 || options.jobs > 16)
                return usageError(QStringLiteral("--jobs takes a number from 1 to 16"));
            // A blank --to is refused before FolderWithSeparator sees it.
            if (parser.isSet(to) && parser.value(to).trimmed().isEmpty())
                return usageError(QStringLiteral("--to needs a folder"));
            options.folderText = parser.isSet(to) ? FolderWithSeparator(parser.value(to)) : StoredDownloadFolder();
            return DownloadAddresses(items, options, progress, interrupt);
        }
        if (command == QStringLiteral("convert")) {
            if (parser.isSet(to) || parser.isSet(convert) || parser.isSet(quality) || parser.isSet(update) ||
                parser.isSet(deno) || parser.isSet(connections) || parser.isSet(jobs) || parser.isSet(batch))
                return usageError(QStringLiteral("convert takes --preset or --args"));
            // Equal flags mean both or neither were given, and either case is a usage error.
            if (parser.isSet(preset) == parser.isSet(args))
                return usageError(QStringLiteral("convert needs either --preset or --args"));
            if (items.isEmpty())
                return usageError(QStringLiteral("no file given"));
            // With --args the preset name is empty, and ConvertFiles receives both values, one of
            // them empty.
            const QString presetName = parser.value(preset);
            if (parser.isSet(preset) && !FindPreset(presetName))
                return usageError(QStringLiteral("no preset is named \"%1\"").arg(presetName));
            return ConvertFiles(items, presetName, parser.value(args), progress, interrupt);
        }
        if (command == QStringLiteral("presets")) {
            if (!items.isEmpty() || parser.isSet(to) || parser.isSet(convert) || parser.isSet(preset) ||
                parser.isSet(args) || parser.isSet(quality) || parser.isSet(update) || parser.isSet(deno) ||
                parser.isSet(connections) || parser.isSet(jobs) || parser.isSet(batch))
                return usageError(QStringLiteral("presets takes nothing more"));
            // Printed in table order to standard output, one per line, so scripts can match the
            // names exactly.
            for (const QString &name : PresetListNames())
                std::printf("%s\n", name.toLocal8Bit().constData());
            return 0;
        }
        if (command == QStringLiteral("engine")) {
            if (!items.isEmpty() || parser.isSet(to) || parser.isSet(convert) || parser.isSet(preset) ||
                parser.isSet(args) || parser.isSet(quality) || parser.isSet(connections) || parser.isSet(jobs) ||
                parser.isSet(batch))
                return usageError(QStringLiteral("engine takes only --update and --deno"));
            int status = parser.isSet(update) ? UpdateEngineCommand(progress, interrupt) : ShowEngine();
            // The --deno install runs after a successful show, or after --update whatever its
            // result. qMax keeps the worse status; for example, an update returning 1 and an
            // install returning 0 give 1.
            if (parser.isSet(deno) && (status == 0 || parser.isSet(update)))
                status = qMax(status, InstallDenoCommand(progress, interrupt));
            return status;
        }
    } catch (const AppError &error) {
        printError(progress, error.message());
        return 1;
    }
    // Only a command name that matches none of the branches above reaches this line.
    return usageError(QStringLiteral("unknown command \"%1\"").arg(command));
}
