#include "convert/ListFile.h"
#include "Unit1.h"
#include "i18n/MessageKeys.h"
#include "platform/AppDir.h"

#include <QComboBox>

// Fills a sorted list: the entries of the list file plus one extra entry, in alphabetical order.
static void fillSorted(QComboBox *list, QStringList entries, const QString &extra) {
    entries << extra;
    entries.sort(Qt::CaseInsensitive);
    list->addItems(entries);
}

void TForm1::FillPresetLists() {
    const QString listFile = GetAppDir() + QStringLiteral("ConverterOptions.db");
    cbConvert->clear();
    fillSorted(cbConvert, LoadListFile(listFile), Text(TEXT_DO_NOT_CONVERT_VIDEO));
    cbConvert->setCurrentText(Text(TEXT_DO_NOT_CONVERT_VIDEO));

    const QStringList entries = LoadListFile(listFile);
    // The queue's list only chooses: "Do not convert" first, then the presets.
    cbQueueConvert->clear();
    QStringList presets = entries;
    presets.sort(Qt::CaseInsensitive);
    cbQueueConvert->addItems(QStringList{Text(TEXT_DO_NOT_CONVERT_VIDEO)} + presets);
    ComboBox1->clear();
    fillSorted(ComboBox1, entries, Text(TEXT_CUSTOM));
    ComboBox1->setCurrentText(QStringLiteral("MPEG Audio Layer 3 (MP3)"));
    ComboBox1Change();
}
