#pragma once
#include <QString>

// What a site resolver gives the Download command.
struct ResolvedMedia {
    QString MediaUrl;  // the media file's address; may be empty or incomplete when the page held no match
    QString Title;     // the title exactly as the page holds it, possibly empty
    QString Extension; // ".flv" or ".mp4", with its dot
    // False when the capture that carries the media address came back empty: the page held no address
    // this resolver can read (today's pages no longer do), and another extractor may be asked.
    bool AddressFound = false;
};
