#include "ConversionJob.h"

#include "convert/ConversionPresets.h"
#include "i18n/MessageKeys.h"
#include "platform/TextUtil.h"

#include <QFileInfo>

namespace {

// What the choice selects, in the order the list's text is tested.
bool chooseArguments(const ConversionRequest &request, EncoderArguments *arguments, QString *outputPath) {
    const auto &table = PresetTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (i == 12 && request.choice == Text(TEXT_CUSTOM)) {
            *arguments = CustomArguments(request.inputPath, trimControl(request.customArguments));
            return true;
        }
        if (request.choice == table[i].DisplayName) {
            *arguments = PresetArguments(table[i], request.inputPath, request.inputPath);
            *outputPath = request.inputPath + table[i].OutputExtension;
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
    EncoderArguments arguments;
    if (!chooseArguments(request, &arguments, &result.outputPath)) {
        result.outcome = ConversionJobResult::Outcome::NotChosen;
        return result;
    }
    result.outcome = ConversionJobResult::Outcome::Ran;
    result.encoder = RunCaptured(
        EncoderProgram(), arguments.list, request.workingFolder,
        [&observer](const QString &chunk) { observer.encoderSize(EncoderSizeValue(chunk)); },
        [&observer] { return observer.encoderMustEnd(); });
    return result;
}
