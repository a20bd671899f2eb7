#pragma once
#include "ConversionJob.h"
#include "DownloadJob.h"
#include "engine/EngineUpdater.h"

#include <QString>

// The texts every front end tells its user, in the active language.

// Why a download did not save its file; empty for the outcomes that end quietly (a stop, an address
// that gave nothing to download, a front end that went away).
QString DownloadFailureText(const DownloadJobResult &result);

// Why a conversion failed, with the encoder's last line.
QString ConversionFailureText(const EncoderOutcome &encoder);

// "45%, 0:03 left" for a conversion (the time only once it can be told).
QString ConversionProgressText(double fraction, double secondsLeft);

// What an update of the engine is doing now ("Downloading yt-dlp 2026.03.17...").
QString EngineUpdateStageText(EngineUpdateObserver::Stage stage, const QString &version);

// How an update of the engine ended, and how an install of Deno did.
QString EngineUpdateOutcomeText(const EngineUpdateResult &result);
QString DenoOutcomeText(const EngineUpdateResult &result);
