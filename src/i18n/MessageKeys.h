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
#define TEXT_PAGE_TOO_LARGE "PAGE_TOO_LARGE", "The page is larger than 64 MB and was not read."
// Told by the command line, where a quiet end would leave a script without a reason.
#define TEXT_DL_STOPPED "DL_STOPPED", "The download was stopped."
// The setting that lets the engine read the sites the resolvers do not know.
#define TEXT_USE_ENGINE "CheckBox5.Caption", "Use yt-dlp for other sites"

#include "LanguageText.h"

// Looks up one of the texts above: Text(TEXT_URL_EMPTY).
inline QString Text(const char *key, const char *fallback) {
    return LanguageText(QString::fromLatin1(key), QString::fromUtf8(fallback));
}
