#pragma once
#include <QString>
#include <QStringList>

// Where the extraction engine lives. Searched in this order: "yt-dlp/" beside the program (a portable
// folder, or where a user drops a build), "yt-dlp/" in the user's data folder (where updates go when the
// program folder is not writable), then PATH.

// The engine's file name on this platform ("yt-dlp", "yt-dlp.exe").
QString EngineFileName();

// The two engine folders of our own, in search order, each ending in the separator.
QStringList EngineFolders();

// The engine to run: the first executable one of the folders above, else yt-dlp on PATH; empty when
// there is none.
QString ExtractionEngineProgram();

// The folder an update installs into: the first engine folder that exists or can be made, and written.
// Empty when neither can.
QString EngineInstallFolder();
