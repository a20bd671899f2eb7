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
// Told by the command line, where a quiet end would leave a script without a reason.
#define TEXT_DL_STOPPED "DL_STOPPED", "The download was stopped."
#define TEXT_NOTHING_FOUND "NOTHING_FOUND", "No video was found at this address."

#include "LanguageText.h"

// Looks up one of the texts above: Text(TEXT_URL_EMPTY).
inline QString Text(const char *key, const char *fallback) {
    return LanguageText(QString::fromLatin1(key), QString::fromUtf8(fallback));
}
