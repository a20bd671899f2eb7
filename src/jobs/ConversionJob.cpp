#include "ConversionJob.h"

#include "convert/ConversionPresets.h"
#include "i18n/MessageKeys.h"
#include "platform/TextUtil.h"

#include <QFileInfo>

namespace {

// What the choice selects, in the order the list's text is tested: a preset, or the custom entry (no
// preset and true), or nothing (false).
bool choose(const QString &choice, const ConversionPreset **preset) {
    const auto &table = PresetTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (i == 12 && choice == Text(TEXT_CUSTOM)) {
            *preset = nullptr;
            return true;
        }
        if (choice == table[i].DisplayName) {
            *preset = &table[i];
            return true;
        }
    }
    return false;
}

} // namespace

ConversionJobResult RunConversionJob(const ConversionRequest &request, ConversionObserver &observer) {
    ConversionJobResult result;
    if (!QFileInfo(request.inputPath).isFile())
        return result;
    const ConversionPreset *preset = nullptr;
    if (!choose(request.choice, &preset)) {
        result.outcome = ConversionJobResult::Outcome::NotChosen;
        return result;
    }
    result.outcome = ConversionJobResult::Outcome::Ran;
    EncoderReports reports(observer);
    auto showSize = [&reports](const QString &chunk) { reports(chunk); };
    auto mustEnd = [&observer] { return observer.encoderMustEnd(); };
    if (preset) {
        // Written beside the input: the input's whole name plus the preset's extension.
        result.outputPath = request.inputPath + preset->OutputExtension;
        result.encoder = RunPresetConversion(*preset, request.inputPath, request.inputPath, showSize, mustEnd);
    } else {
        // The user's own arguments name their output: it is theirs to place.
        result.encoder =
            RunCaptured(EncoderProgram(), CustomArguments(request.inputPath, trimControl(request.customArguments)).list,
                        request.workingFolder, showSize, mustEnd);
    }
    return result;
}

void EncoderReports::operator()(const QString &chunk) {
    m_observer.encoderSize(EncoderSizeValue(chunk));
    if (!m_progress.add(chunk))
        return;
    const double fraction = m_progress.fraction();
    const double elapsed = m_clock.elapsed() / 1000.0;
    m_observer.encoderProgress(fraction, fraction > 0.01 ? elapsed * (1 - fraction) / fraction : -1);
}
