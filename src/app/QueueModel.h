#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class DownloadQueue;

// The queue as the Queue page's list shows it: title (the address until the title is known), size,
// progress, speed and time left, state. A view of the core's queue, nothing more.
class QueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Title, Size, Progress, Speed, State, ColumnCount };
    // The progress of a row as a whole percentage (-1 while unknown), for the bar the delegate draws.
    static constexpr int PercentRole = Qt::UserRole + 1;

    explicit QueueModel(DownloadQueue &queue, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Column titles and state words come from the language file: read them again.
    void retranslate();

private:
    DownloadQueue &m_queue;
};

// Draws the Progress column as a progress bar with its percentage.
class QueueProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
