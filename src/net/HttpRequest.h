#pragma once
#include <QNetworkRequest>
#include <QUrl>

// The one way this program asks for a page or a file: a fixed user agent, the server's own bytes
// (identity, no transparent decompression), no cache, redirects followed only where they are no less safe,
// the system's proxy, and an inactivity limit so that a silent server cannot hold a command forever.
QNetworkRequest MakeHttpRequest(const QUrl &url, int inactivityMs);

// How long a download's connection may receive nothing before it is retried (milliseconds).
int TransferStallMs();
