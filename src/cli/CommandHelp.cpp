/*
 * Holds the fixed help texts of the command-line program and picks among them. UsageText gives the
 * short synopsis that main prints after every usage error. GeneralHelp joins a one-line
 * description, that synopsis, the command list and the exit statuses, and CommandHelp maps a
 * command name to its own page. Both help forms end with ExitStatuses, so the statuses are written
 * once. Nothing here checks options; main does, and these texts only describe those checks, so an
 * option, range or status changed in main must be changed here too.
 */
#include "CommandHelp.h"

namespace {

// The three statuses match what main returns: 0 on success, 1 from a failed command or a caught
// AppError, and 2 from usageError. The text is plain ASCII, so reading it with fromLatin1 gives
// the same result as UTF-8.
const char ExitStatuses[] = "Exit status:\n"
                            "  0  everything asked was done\n"
                            "  1  something failed or was stopped (Ctrl-C); the reason is on standard error\n"
                            "  2  the command line itself is wrong; nothing was done\n";

// The option list repeats the checks main makes: 1 to 16 for --connections and --jobs, and the
// quality tokens QualityFromToken accepts. The note on partial downloads reflects the
// DelFileStopped setting that DownloadAddresses reads.
const char DownloadHelp[] =
    "Usage: clipharbor-cli download [OPTIONS] ADDRESS...\n"
    "\n"
    "Downloads the video of each web page (or media address) through the same queue as the window: the page's\n"
    "media file is found by the built-in resolvers, or by yt-dlp for other sites. Progress goes to standard\n"
    "error; the path of each saved file goes to standard output as soon as the file is whole.\n"
    "\n"
    "Options:\n"
    "  --to FOLDER         save in FOLDER (made when missing); default: the window's download folder\n"
    "  --convert PRESET    convert each download with PRESET (see `clipharbor-cli presets`); the\n"
    "                      downloaded file's path is printed before its conversion starts\n"
    "  --quality QUALITY   best, 2160p, 1440p, 1080p, 720p, 480p, 360p or audio; default: the window's choice\n"
    "  --connections N     at most N connections per file, 1 to 16; default: the window's setting\n"
    "  --jobs N            download N addresses at once, 1 to 16; default: the window's setting\n"
    "  -a, --batch-file FILE\n"
    "                      also the addresses in FILE, one a line (blank lines and lines starting with #\n"
    "                      are skipped; \"-\" reads standard input); may be given more than once\n"
    "\n"
    "A partial download is kept (unless the window's setting deletes stopped downloads) and continued by\n"
    "the next download of the same address into the same folder.\n"
    "\n"
    "Example:\n"
    "  clipharbor-cli download --to ~/Videos --quality 720p --convert \"MPEG Audio Layer 3 (MP3)\" \\\n"
    "      https://www.dailymotion.com/video/x7tgad0\n"
    "\n";

// Describes the two modes, which main makes exclusive: exactly one of --preset and --args is
// accepted, and a preset name must match FindPreset exactly, case included.
const char ConvertHelp[] =
    "Usage: clipharbor-cli convert (--preset PRESET | --args \"ENCODER ARGUMENTS\") FILE...\n"
    "\n"
    "Converts files on this computer with FFmpeg, one after another. Each output's path goes to standard\n"
    "output.\n"
    "\n"
    "Options:\n"
    "  --preset PRESET     one of the names `clipharbor-cli presets` lists, exactly as written there; the\n"
    "                      output is the input's name with the preset's extension added, beside it\n"
    "  --args \"ARGUMENTS\"  your own encoder arguments, as one argument; the input goes before them\n"
    "                      (relative output names land in the current folder)\n"
    "\n"
    "Example:\n"
    "  clipharbor-cli convert --preset \"XVid Video (AVI)\" holiday.mp4 party.mkv\n"
    "  clipharbor-cli convert --args \"-vn -c:a libvorbis -y sound.ogg\" holiday.mp4\n"
    "\n";

// main rejects any word or option after presets, as the last sentence says; the names come from
// PresetListNames.
const char PresetsHelp[] = "Usage: clipharbor-cli presets\n"
                           "\n"
                           "Lists the conversion presets, one a line, in the window's order. It takes no options.\n"
                           "\n"
                           "Example:\n"
                           "  clipharbor-cli presets | grep -i audio\n"
                           "\n";

// main runs the --deno install after --update even when the update failed, but after a plain show
// only when that show returned 0.
const char EngineHelp[] =
    "Usage: clipharbor-cli engine [--update] [--deno]\n"
    "\n"
    "Without options: shows the version and place of the yt-dlp that downloads use (status 1 when there\n"
    "is none).\n"
    "\n"
    "Options:\n"
    "  --update   install the newest yt-dlp release for this computer; its checksums must be signed by\n"
    "             yt-dlp's key and the file must match them, or the installed engine is left as it was\n"
    "  --deno     install or update Deno (some sites need a JavaScript runtime), checked against its\n"
    "             published checksum\n"
    "\n"
    "Example:\n"
    "  clipharbor-cli engine --update --deno\n"
    "\n";

} // namespace

QString UsageText() {
    return QStringLiteral("Usage:\n"
                          "  clipharbor-cli download [--to FOLDER] [--convert PRESET] [--quality QUALITY] "
                          "[--connections N]\n"
                          "                          [--jobs N] [-a FILE]... ADDRESS...\n"
                          "  clipharbor-cli convert (--preset PRESET | --args \"ENCODER ARGUMENTS\") FILE...\n"
                          "  clipharbor-cli presets\n"
                          "  clipharbor-cli engine [--update] [--deno]\n"
                          "  clipharbor-cli COMMAND --help   (that command's options, an example)\n");
}

// Built on UsageText, so the synopsis printed after a usage error and the one in --help cannot
// drift apart.
QString GeneralHelp() {
    return QStringLiteral("clipharbor-cli downloads videos from web pages and converts files, as the window "
                          "does, without a display.\n\n") +
           UsageText() +
           QStringLiteral("\nCommands:\n"
                          "  download   download the videos of web pages, several at once\n"
                          "  convert    convert files on this computer with a preset or your own arguments\n"
                          "  presets    list the conversion presets\n"
                          "  engine     show or update yt-dlp, the engine for sites without a built-in resolver\n"
                          "\nOptions of every command:\n"
                          "  -h, --help     this help, or with a command, that command's help\n"
                          "  -v, --version  the program's version\n\n") +
           QString::fromLatin1(ExitStatuses);
}

QString CommandHelp(const QString &command) {
    // The comparison is exact and case-sensitive. Any other name, an empty one included, yields
    // nullptr and so an empty result, which printHelp turns into a usage error.
    const char *text = command == QStringLiteral("download")  ? DownloadHelp
                       : command == QStringLiteral("convert") ? ConvertHelp
                       : command == QStringLiteral("presets") ? PresetsHelp
                       : command == QStringLiteral("engine")  ? EngineHelp
                                                              : nullptr;
    // A command page is read as UTF-8 and followed by the exit statuses; for example, "presets"
    // gives PresetsHelp and then ExitStatuses.
    return text ? QString::fromUtf8(text) + QString::fromLatin1(ExitStatuses) : QString();
}
