/*
 * Presents the download queue's items as a five-column table for the Queue page. Each call reads
 * rows straight from DownloadQueue::items() instead of keeping a copy. The queue's itemsReset
 * signal resets the whole model, and itemChanged refreshes one row across every column. percentOf
 * feeds both the Progress column's text and PercentRole, which QueueProgressDelegate reads to draw
 * a bar, or the plain cell while the percentage is unknown.
 */
#include "QueueModel.h"

#include "i18n/MessageKeys.h"
#include "jobs/DownloadQueue.h"
#include "net/TransferRate.h"

#include <QApplication>
#include <QStyle>

namespace {

QString stateText(const QueueItem &item) {
    switch (item.state) {
    case QueueItem::State::Waiting:
        return Text(TEXT_QUEUE_WAITING);
    case QueueItem::State::Running:
        return Text(TEXT_QUEUE_RUNNING);
    case QueueItem::State::Converting:
        return Text(TEXT_QUEUE_CONVERTING);
    case QueueItem::State::Done:
        return Text(TEXT_QUEUE_DONE);
    case QueueItem::State::Failed:
        return Text(TEXT_QUEUE_FAILED);
    case QueueItem::State::Stopped:
        return Text(TEXT_QUEUE_STOPPED);
    case QueueItem::State::Interrupted:
        return Text(TEXT_QUEUE_INTERRUPTED);
    }
    // A value outside the listed states falls through to an empty text.
    return QString();
}

int percentOf(const QueueItem &item) {
    // A finished item shows 100 even when its byte count stopped short of the length.
    if (item.state == QueueItem::State::Done)
        return 100;
    // Gives a whole percent, rounded down and held to 0..100: 750 of 1000 bytes gives 75, 999
    // gives 99, and 1200 gives 100. An unknown or zero length gives -1.
    return item.length > 0 ? int(qBound<int64_t>(0, item.bytes * 100 / item.length, int64_t(100))) : -1;
}

} // namespace

QueueModel::QueueModel(DownloadQueue &queue, QObject *parent) : QAbstractTableModel(parent), m_queue(queue) {
    connect(&queue, &DownloadQueue::itemsReset, this, [this] {
        // The row count changes only with the queue, so the views simply read everything again.
        beginResetModel();
        endResetModel();
    });
    connect(&queue, &DownloadQueue::itemChanged, this,
            [this](int row) { emit dataChanged(index(row, 0), index(row, ColumnCount - 1)); });
}

int QueueModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_queue.items().size());
}

int QueueModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QueueModel::data(const QModelIndex &index, int role) const {
    // The row check covers a view asking for a row the queue no longer has.
    if (!index.isValid() || index.row() >= m_queue.items().size())
        return QVariant();
    const QueueItem &item = m_queue.items()[index.row()];
    if (role == PercentRole)
        return percentOf(item);
    // The tool tip shows the item's message when it has one, otherwise its address.
    if (role == Qt::ToolTipRole)
        return item.message.isEmpty() ? item.address : item.message;
    // Accessible text is the same as the display text, so a screen reader reads each cell as
    // shown.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QVariant();
    switch (index.column()) {
    case Title:
        return item.title.isEmpty() ? item.address : item.title;
    case Size:
        // The size stays blank until some bytes arrive or the length is known. Once a length is
        // known it reads as received / total.
        if (item.bytes <= 0 && item.length < 0)
            return QString();
        return item.length >= 0 ? SizeText(item.bytes) + QStringLiteral(" / ") + SizeText(item.length)
                                : SizeText(item.bytes);
    case Progress:
        return percentOf(item) < 0 ? QString() : QString::number(percentOf(item)) + u'%';
    case Speed:
        // Only a running item with a measured rate shows speed and time left. The rate is rebuilt
        // from the stored bytes per second.
        return item.state == QueueItem::State::Running && item.bytesPerSecond > 0
                   ? RateLine(TransferRate::withRate(item.bytesPerSecond), item.bytes, item.length, Text(TEXT_TIME_LEFT))
                   : QString();
    case State:
        return item.state == QueueItem::State::Failed && !item.message.isEmpty()
                   ? stateText(item) + QStringLiteral(": ") + item.message
                   : stateText(item);
    }
    return QVariant();
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case Title:
        return Text(TEXT_QUEUE_COLUMN_TITLE);
    case Size:
        return Text(TEXT_QUEUE_COLUMN_SIZE);
    case Progress:
        return Text(TEXT_QUEUE_COLUMN_PROGRESS);
    case Speed:
        return Text(TEXT_QUEUE_COLUMN_SPEED);
    case State:
        return Text(TEXT_QUEUE_COLUMN_STATE);
    }
    return QVariant();
}

void QueueModel::retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // Headers are refreshed always, rows only when there are some, since an empty table has no
    // last index.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void QueueProgressDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    const int percent = index.data(QueueModel::PercentRole).toInt();
    // An unknown percentage leaves the cell to the default painting, which shows the empty
    // Progress text.
    if (percent < 0)
        return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionProgressBar bar;
    // The bar is inset one pixel at the sides and two at top and bottom, so the bars of
    // neighbouring rows do not touch.
    bar.rect = option.rect.adjusted(1, 2, -1, -2);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    bar.text = QString::number(percent) + u'%';
    bar.textVisible = true;
    // The cell's state flags carry over to the bar, and State_Horizontal makes the style draw it
    // lying flat.
    bar.state = option.state | QStyle::State_Horizontal;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
}
