#pragma once
// Message texts looked up at the moment they are shown: key and built-in default.
#define TEXT_URL_EMPTY "URL_EMPTY", "URL field is empty."
#define TEXT_FAILED_CONNECT "FAILED_CONNECT", "Failed to connect."
#define TEXT_CONVERTING_VIDEO "CONVERTING_VIDEO", "Converting video..."
#define TEXT_DL_SUCCESS "DL_SUCCESS", "Video downloaded successfully."
#define TEXT_DO_NOT_CONVERT_VIDEO "DO_NOT_CONVERT_VIDEO", "Do not convert video..."
#define TEXT_CUSTOM "CUSTOM", "Custom Parameters"
#define TEXT_FILE_NOT_FOUND "FILE_NOT_FOUND", "Video file not found."
#define TEXT_CONVERSION_FINISHED "CONVERSION_FINISHED", "The conversion process has terminated."
// Told when a download or a conversion did not do what was asked ("%1" is filled in).
#define TEXT_DL_HTTP_ERROR "DL_HTTP_ERROR", "The server answered with HTTP status %1. No file was saved."
#define TEXT_DL_INCOMPLETE "DL_INCOMPLETE", "The download ended before the whole file arrived (%1)."
#define TEXT_CONVERSION_FAILED "CONVERSION_FAILED", "The conversion failed: %1"
// Told when no extractor found a video, or the extraction engine could not download it.
#define TEXT_NOTHING_FOUND "NOTHING_FOUND", "No video was found at this address."
#define TEXT_NOTHING_FOUND_ENGINE "NOTHING_FOUND_ENGINE", "No video was found at this address (%1)."
#define TEXT_ENGINE_ABSENT                                                                                     \
    "ENGINE_ABSENT", "No built-in resolver can read this page. Installing yt-dlp lets the program download "   \
                     "from most video sites."
#define TEXT_ENGINE_FAILED "ENGINE_FAILED", "The download failed: %1"
// The engine's own failures, as they are put into the sentences above.
#define TEXT_ENGINE_HTTP_STATUS "ENGINE_HTTP_STATUS", "the server answered %1 (%2)"
#define TEXT_ENGINE_UNREACHABLE "ENGINE_UNREACHABLE", "the connection failed: the server or the proxy could not be reached"
#define TEXT_PAGE_TOO_LARGE "PAGE_TOO_LARGE", "The page is larger than 64 MB and was not read."
#define TEXT_CONVERSION_STOPPED "CONVERSION_STOPPED", "The conversion was stopped."
#define TEXT_TIME_LEFT "TIME_LEFT", "%1 left"
// Texts of the window and its dialogs that are not captions of a named control.
#define TEXT_HEADER_LINE "lblHeader.Caption", "Download and convert videos"
#define TEXT_EXAMPLE_LABEL "Label3.Caption", "Ex:"
#define TEXT_CAPTION_INFO "CAPTION_INFO", "Info"
#define TEXT_CAPTION_WARNING "CAPTION_WARNING", "Warning"
#define TEXT_SELECT_FOLDER "SELECT_FOLDER", "Select a folder"
#define TEXT_EULA_TITLE "FrmEULA.Caption", "EULA"
#define TEXT_EULA_ACCEPT "FrmEULA.Button1.Caption", "Accept"
#define TEXT_EULA_DECLINE "FrmEULA.Button2.Caption", "Decline"
#define TEXT_ABOUT_CREDITS "FrmAbout.Label4.Caption", "Credits:"
#define TEXT_ENCODER_FILE_SIZE "ENCODER_FILE_SIZE", "Converting video... File size is %1"
#define TEXT_QUEUE_SUMMARY "QUEUE_SUMMARY", "running %1, done %2, failed %3, of %4; %5"
// Told by the command line, where a quiet end would leave a script without a reason.
#define TEXT_DL_STOPPED "DL_STOPPED", "The download was stopped."
// The setting that lets the engine read the sites the resolvers do not know.
#define TEXT_USE_ENGINE "CheckBox5.Caption", "Use yt-dlp for other sites"
// "Audio only" on a file that came with a picture.
#define TEXT_SOUND_FAILED "SOUND_FAILED", "The sound could not be taken out of the video: %1"
// Added to an engine failure when the engine is more than 90 days old.
#define TEXT_ENGINE_STALE                                                                                      \
    "ENGINE_STALE", "Your yt-dlp is more than 90 days old and sites change often: updating it (Menu, "         \
                    "Update yt-dlp) may help."
// The quality list.
#define TEXT_QUALITY_LABEL "LabelQuality.Caption", "Quality:"
#define TEXT_QUALITY_BEST "QUALITY_BEST", "Best"
#define TEXT_QUALITY_AUDIO "QUALITY_AUDIO", "Audio only"
// Addresses that are not for downloading.
#define TEXT_ONLY_WEB_ADDRESSES                                                                                \
    "ONLY_WEB_ADDRESSES", "Only http and https addresses can be downloaded. A file on this computer is "        \
                          "converted on the Converter page."
#define TEXT_NOT_AN_ADDRESS "NOT_AN_ADDRESS", "This is not a web address. Paste the address of a video page."
// The Language page's list.
#define TEXT_LANGUAGE_LABEL "lblLanguage.Caption", "Language of the program:"
// The transfer.
#define TEXT_DISK_FULL "DISK_FULL", "No space left on the disk for %1. Free some space, or choose another folder."
#define TEXT_FOLDER_NOT_MADE "FOLDER_NOT_MADE", "The folder %1 could not be created: %2. Choose another folder."
#define TEXT_ALREADY_DOWNLOADING                                                                               \
    "ALREADY_DOWNLOADING", "This is already being downloaded by another download (%1). Nothing was changed."
#define TEXT_PAGE_STALLED "PAGE_STALLED", "No data arrived for %1 seconds. The site may be busy; try again later."
#define TEXT_CONNECTIONS_LABEL "lblConnections.Caption", "Connections per download:"
#define TEXT_CONNECTIONS_IN_USE "CONNECTIONS_IN_USE", "%1 connections"
// The Queue page.
#define TEXT_QUEUE_TAB "TabSheet5.Caption", "Queue"
#define TEXT_QUEUE_ADDRESSES "lblAddresses.Caption", "Addresses (one a line):"
#define TEXT_QUEUE_ADD "btnAdd.Caption", "Add"
#define TEXT_QUEUE_START "btnQueueStart.Caption", "Start"
#define TEXT_QUEUE_STOP "btnQueueStop.Caption", "Stop"
#define TEXT_QUEUE_RESUME "btnQueueResume.Caption", "Resume"
#define TEXT_QUEUE_REMOVE "btnQueueRemove.Caption", "Remove"
#define TEXT_QUEUE_OPEN_FOLDER "btnQueueOpenFolder.Caption", "Open folder"
#define TEXT_QUEUE_CLEAR "btnQueueClear.Caption", "Clear finished"
#define TEXT_QUEUE_COLUMN_TITLE "QUEUE_COLUMN_TITLE", "Title"
#define TEXT_QUEUE_COLUMN_SIZE "QUEUE_COLUMN_SIZE", "Size"
#define TEXT_QUEUE_COLUMN_PROGRESS "QUEUE_COLUMN_PROGRESS", "Progress"
#define TEXT_QUEUE_COLUMN_SPEED "QUEUE_COLUMN_SPEED", "Speed"
#define TEXT_QUEUE_COLUMN_STATE "QUEUE_COLUMN_STATE", "State"
#define TEXT_QUEUE_WAITING "QUEUE_WAITING", "Waiting"
#define TEXT_QUEUE_RUNNING "QUEUE_RUNNING", "Downloading"
#define TEXT_QUEUE_CONVERTING "QUEUE_CONVERTING", "Converting"
#define TEXT_QUEUE_DONE "QUEUE_DONE", "Done"
#define TEXT_QUEUE_FAILED "QUEUE_FAILED", "Failed"
#define TEXT_QUEUE_STOPPED "QUEUE_STOPPED", "Stopped"
#define TEXT_QUEUE_INTERRUPTED "QUEUE_INTERRUPTED", "Interrupted"
#define TEXT_QUEUE_DONE_NOTICE "QUEUE_DONE_NOTICE", "The queue is done: %1 downloaded, %2 failed."
#define TEXT_QUEUE_NOTIFY "CheckBox7.Caption", "Tell me when the queue is done"
#define TEXT_SIMULTANEOUS_LABEL "lblSimultaneous.Caption", "Downloads at once in the queue:"
// Playlists and pages with several videos.
#define TEXT_VIDEO_N_OF "VIDEO_N_OF", "video %1 of %2"
// The engine: which one is in use, and its updates.
#define TEXT_ENGINE_IN_USE "ENGINE_IN_USE", "yt-dlp %1"
#define TEXT_ENGINE_NONE "ENGINE_NONE", "No yt-dlp was found."
#define TEXT_ENGINE_UPDATE_BUTTON "btnUpdateEngine.Caption", "Update"
#define TEXT_ENGINE_UPDATE_MENU "UpdateEngine1.Caption", "Update yt-dlp"
#define TEXT_ENGINE_CHECK_AT_START "CheckBox6.Caption", "Check for yt-dlp updates at start"
#define TEXT_JS_RUNTIME "JS_RUNTIME", "JavaScript runtime: %1"
#define TEXT_JS_RUNTIME_NONE "JS_RUNTIME_NONE", "JavaScript runtime: none found (Deno 2.3 or Node 22 helps with some sites)"
#define TEXT_ENGINE_CHECKING "ENGINE_CHECKING", "Looking for the latest yt-dlp..."
#define TEXT_ENGINE_DOWNLOADING "ENGINE_DOWNLOADING", "Downloading yt-dlp %1..."
#define TEXT_ENGINE_VERIFYING "ENGINE_VERIFYING", "Checking the signature and the checksum..."
#define TEXT_ENGINE_UPDATED "ENGINE_UPDATED", "yt-dlp %1 is installed and verified."
#define TEXT_ENGINE_CURRENT "ENGINE_CURRENT", "yt-dlp %1 is the latest version."
#define TEXT_ENGINE_UPDATE_FAILED "ENGINE_UPDATE_FAILED", "yt-dlp was not updated: %1"
#define TEXT_ENGINE_OFFER "ENGINE_OFFER", "yt-dlp %1 is available (you have %2). Update now?"
#define TEXT_DENO_OFFER                                                                                        \
    "DENO_OFFER", "Some sites need a JavaScript runtime, and none was found. Install Deno from its official "  \
                  "releases beside yt-dlp?"
#define TEXT_DENO_INSTALLED "DENO_INSTALLED", "Deno %1 is installed and verified."
#define TEXT_DENO_FAILED "DENO_FAILED", "Deno was not installed: %1"

#include "LanguageText.h"

// Looks up one of the texts above: Text(TEXT_URL_EMPTY).
inline QString Text(const char *key, const char *fallback) {
    return LanguageText(QString::fromLatin1(key), QString::fromUtf8(fallback));
}
