#pragma once
#include <QString>

// Puts "http://" in front of an address that has no scheme. "http://" and "https://" in any letter case
// are kept as typed, so a secure address is never turned into "http://https://...".
QString WithScheme(const QString &address);

// What a typed address is, before anything is asked of the network.
enum class AddressKind {
    Web,          // http or https (or no scheme, which becomes http)
    OtherScheme,  // file://, ftp://, ...: not downloaded
    LocalPath,    // a path on this computer ("/home/...", "~/...", "C:\\..."): converted, not downloaded
    NotAnAddress, // text that names no host ("hello world")
};
AddressKind ClassifyAddress(const QString &typed);
