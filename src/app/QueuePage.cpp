// The Queue page: several addresses at once, each through the same download job as the Download page,
// kept across restarts by the core's queue.
#include "QueueModel.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "engine/VideoQuality.h"
#include "i18n/MessageKeys.h"
#include "jobs/DownloadQueue.h"
#include "platform/TextUtil.h"
#include "settings/uSaveReg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

// Uses ids rather than rows, all gathered before any change: removing one item shifts the rows of
// the items after it, while ids stay fixed. A selected row past the end of the queue is skipped.
QList<int> TForm1::selectedQueueIds() const {
    QList<int> ids;
    for (const QModelIndex &row : lvQueue->selectionModel()->selectedRows()) {
        if (row.row() < m_queue->items().size())
            ids << m_queue->items()[row.row()].id;
    }
    return ids;
}

void TForm1::btnAddClick() {
    const QStringList lines = memoAddresses->toPlainText().split(u'\n');
    const VideoQuality quality =
        QualityFromToken(cbQueueQuality->currentData().toString()).value_or(VideoQuality::Best);
    int added = 0;
    for (const QString &line : lines) {
        // Each trimmed line goes through trimControl. A line left empty is skipped, so the lines
        // "a", "", "b" add two items.
        const QString address = trimControl(line.trimmed());
        if (address.isEmpty())
            continue;
        QueueItem item;
        item.address = address;
        // Each item takes the folder, conversion, quality, connections and options as they stand
        // when Add is pressed.
        item.folderText = Edit2->text();
        item.conversionChoice = cbQueueConvert->currentText();
        item.quality = quality;
        item.connections = spinConnections->value();
        item.useEngine = CheckBox5->isChecked();
        item.deletePartialOnStop = CheckBox2->isChecked();
        m_queue->add(item);
        ++added;
    }
    // When nothing was added, the text stays in place and no folder is created.
    if (added == 0) {
        UiSeam::current().showMessage(MessageKind::Warning, Text(TEXT_URL_EMPTY));
        return;
    }
    // The folder is created once for the whole batch, and only after at least one address was
    // queued.
    QDir().mkpath(Edit2->text());
    memoAddresses->clear();
}

void TForm1::btnQueueStartClick() {
    m_queue->startAll();
}

void TForm1::btnQueueStopClick() {
    for (int id : selectedQueueIds())
        m_queue->stop(id);
}

void TForm1::btnQueueResumeClick() {
    for (int id : selectedQueueIds())
        m_queue->resume(id);
}

void TForm1::btnQueueRemoveClick() {
    for (int id : selectedQueueIds())
        m_queue->remove(id);
}

void TForm1::btnQueueOpenFolderClick() {
    const QList<int> ids = selectedQueueIds();
    if (ids.isEmpty())
        return;
    // The id came from the items a moment earlier, so indexOf finds it. Only the first selected
    // item counts.
    const QueueItem &item = m_queue->items()[m_queue->indexOf(ids.first())];
    // Uses the folder of the first saved file when there is one, otherwise the folder the item was
    // given.
    const QString folder = item.files.isEmpty() ? item.folderText : QFileInfo(item.files.first()).path();
    // A folder that does not exist, such as one removed since, is not opened.
    if (QFileInfo(folder).isDir())
        UiSeam::current().openUrl(QUrl::fromLocalFile(folder));
}

void TForm1::btnQueueClearClick() {
    m_queue->clearFinished();
}

void TForm1::lvQueueActivated() {
    // Enter (or a double click) opens what the item saved.
    const QList<int> ids = selectedQueueIds();
    if (ids.isEmpty())
        return;
    const QueueItem &item = m_queue->items()[m_queue->indexOf(ids.first())];
    // Only an existing file opens. An item with nothing saved, or whose file is gone, does
    // nothing.
    if (!item.files.isEmpty() && QFileInfo(item.files.first()).isFile())
        UiSeam::current().openUrl(QUrl::fromLocalFile(item.files.first()));
}

void TForm1::spinSimultaneousChange() {
    // The value is stored as text, then the new limit is handed to the queue.
    RegWriteString(QStringLiteral("SimultaneousDownloads"), QString::number(spinSimultaneous->value()));
    m_queue->setLimit(spinSimultaneous->value());
}

void TForm1::CheckBox7Click() {
    RegWriteBool(QStringLiteral("NotifyQueueDone"), CheckBox7->isChecked());
}

void TForm1::queueDone(int done, int failed) {
    // A user who looks elsewhere hears of it; one who watches the list sees it.
    if (isActiveWindow() || !CheckBox7->isChecked())
        return;
    UiSeam::current().notify(windowTitle(), Text(TEXT_QUEUE_DONE_NOTICE).arg(done).arg(failed));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
    // Addresses may arrive as links or as plain text; any other drop is refused.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
    QStringList lines;
    // Links take priority over text: the text is used only when the drop holds no links.
    for (const QUrl &url : event->mimeData()->urls())
        lines << url.toString();
    if (lines.isEmpty())
        lines << event->mimeData()->text();
    const QString before = memoAddresses->toPlainText();
    // A newline goes between the old and new text only when the old text lacks one: "a" plus "b"
    // gives "a", then "b" on a new line, and so does "a" with a line end plus "b".
    const QString separator = before.isEmpty() || before.endsWith(u'\n') ? QString() : QStringLiteral("\n");
    memoAddresses->setPlainText(before + separator + lines.join(u'\n'));
    // The Queue page comes to the front so the dropped addresses are in view.
    PageControl1->setCurrentWidget(TabSheet5);
    event->acceptProposedAction();
}
