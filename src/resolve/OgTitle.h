#pragma once
#include <QString>

// The Open Graph title written with a blank before the self-closing end (Dailymotion, Vimeo).
inline QString OgTitleWithBlankPattern() {
    return QStringLiteral("\\<meta\\sproperty=\\\"og\\:title\\\"\\scontent=\\\"(.+?)\\\"\\s\\/\\>");
}
