// `clipharbor-cli download`: the addresses go through the download queue, several at once.
#include "CliCommands.h"
#include "ConsoleProgress.h"
#include "InterruptSignal.h"
#include "i18n/MessageKeys.h"
#include "jobs/DownloadQueue.h"
#include "net/TransferRate.h"
#include "platform/TextUtil.h"
#include "settings/uSaveReg.h"

#include <QEventLoop>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

// One running item's line: "video.mp4: 45% 1.2 MB / 3.0 MB, 1.4 MB/s, 0:03 left, 4 connections".
QString itemLine(const QueueItem &item) {
    const QString name = item.title.isEmpty() ? item.address : item.title;
    if (item.state == QueueItem::State::Converting)
        return name + QStringLiteral(": ") + Text(TEXT_CONVERTING_VIDEO);
    QString line = name + QStringLiteral(": ");
    // The percentage needs a known, non-zero length. With integer math, 1500 of 3000 bytes gives
    // 50, and 2999 of 3000 gives 99, never a rounded-up 100.
    if (item.length > 0)
        line += QString::number(item.bytes * 100 / item.length) + QStringLiteral("% ");
    line += SizeText(item.bytes);
    // A length of zero is still shown as a total, while a negative length leaves only the byte
    // count.
    if (item.length >= 0)
        line += QStringLiteral(" / ") + SizeText(item.length);
    if (item.bytesPerSecond > 0) {
        const TransferRate rate = TransferRate::withRate(item.bytesPerSecond);
        line += QStringLiteral(", ") + RateLine(rate, item.bytes, item.length, Text(TEXT_TIME_LEFT));
    }
    if (item.connectionsInUse > 1)
        line += QStringLiteral(", ") + Text(TEXT_CONNECTIONS_IN_USE).arg(item.connectionsInUse);
    return line;
}

// Several items at once: "running 3, done 5, failed 1, of 12; 6.2 MB/s".
QString summaryLine(const QList<QueueItem> &items) {
    int running = 0, done = 0, failed = 0;
    double speed = 0;
    for (const QueueItem &item : items) {
        // active() is added as a bool, counting 1 per running item. The speed sums only running
        // items, so finished ones do not inflate the rate.
        running += item.active();
        done += item.state == QueueItem::State::Done;
        failed += item.state == QueueItem::State::Failed;
        speed += item.active() ? item.bytesPerSecond : 0;
    }
    return Text(TEXT_QUEUE_SUMMARY)
        .arg(running)
        .arg(done)
        .arg(failed)
        .arg(items.size())
        .arg(SpeedText(speed));
}

void showProgress(ConsoleProgress &progress, const QList<QueueItem> &items) {
    const QueueItem *only = nullptr;
    int running = 0;
    for (const QueueItem &item : items) {
        if (item.active()) {
            // only ends up pointing at the last active item, which is the single one when running
            // is 1.
            only = &item;
            ++running;
        }
    }
    // Exactly one running item gets its detailed line and several get the summary. With none,
    // nothing is written and the previous line stays.
    if (running == 1)
        progress.show(itemLine(*only));
    else if (running > 1)
        progress.show(summaryLine(items));
}

} // namespace

bool ReadAddressList(const QString &file, QStringList *addresses, QString *reason) {
    QFile input;
    // "-" wraps the already open stdin instead of naming a file. For any other name, the comma
    // expression sets the name first and then opens the file.
    const bool opened = file == QStringLiteral("-") ? input.open(stdin, QIODevice::ReadOnly)
                                                     : (input.setFileName(file), input.open(QIODevice::ReadOnly));
    if (!opened) {
        *reason = input.errorString() + QStringLiteral(": ") + file;
        return false;
    }
    QTextStream lines(&input);
    while (!lines.atEnd()) {
        // Lines are trimmed first, so an indented # line is also skipped, and so is a line of only
        // whitespace.
        const QString line = lines.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            *addresses << line;
    }
    return true;
}

int DownloadAddresses(const QStringList &addresses, const DownloadOptions &options, ConsoleProgress &progress,
                      InterruptSignal &interrupt) {
    DownloadQueue queue;
    queue.setLimit(options.jobs);
    int status = 0;
    // A downloaded file's path is printed as soon as the file is whole, before its conversion starts, so that
    // a conversion that fails or is stopped still tells where the download is.
    QSet<QString> printed;
    // printed is keyed by path, so a file reported by both itemChanged and itemFinished appears
    // only once on standard output.
    const auto printNew = [&](const QueueItem &item) {
        for (const QString &file : item.files) {
            if (!printed.contains(file)) {
                printed.insert(file);
                printPath(file);
            }
        }
    };
    QObject::connect(&queue, &DownloadQueue::itemChanged, &queue, [&](int index) {
        // itemChanged passes an index into items(), whereas itemFinished passes an id that indexOf
        // turns into an index.
        const QueueItem &item = queue.items()[index];
        if (item.state == QueueItem::State::Converting && !item.files.isEmpty()) {
            // finish ends any in-place progress line before a path goes to standard output, so on
            // a terminal the path lands on its own line.
            progress.finish();
            printNew(item);
        }
    });
    QObject::connect(&queue, &DownloadQueue::itemFinished, &queue, [&](int id) {
        const QueueItem &item = queue.items()[queue.indexOf(id)];
        progress.finish();
        printNew(item);
        // A failure sets status 1, but the other items keep running.
        if (item.state == QueueItem::State::Failed) {
            printError(progress, item.address + QStringLiteral(": ") + item.message);
            status = 1;
        }
    });
    // Ctrl-C stops what runs and what waits: the queue ends there.
    QObject::connect(&interrupt, &InterruptSignal::interrupted, &queue, [&] {
        for (const QueueItem &item : queue.items())
            queue.stop(item.id);
    });

    // Without --convert, the translated do-not-convert text stands as the conversion choice.
    const QString choice = options.preset.isEmpty() ? Text(TEXT_DO_NOT_CONVERT_VIDEO) : options.preset;
    // A missing UseExtractionEngine setting counts as on; DelFileStopped is read with
    // RegReadBool's own default.
    const bool useEngine = RegTryReadBool(QStringLiteral("UseExtractionEngine")).value_or(true);
    const bool deletePartial = RegReadBool(QStringLiteral("DelFileStopped"));
    for (const QString &typed : addresses) {
        const QString address = trimControl(typed);
        // An address that is empty after trimControl is reported and skipped. The status becomes
        // 1, while the remaining addresses are still queued.
        if (address.isEmpty()) {
            printError(progress, Text(TEXT_URL_EMPTY));
            status = 1;
            continue;
        }
        QueueItem item;
        item.address = address;
        item.folderText = options.folderText;
        item.conversionChoice = choice;
        item.quality = options.quality;
        item.connections = options.connections;
        item.useEngine = useEngine;
        item.deletePartialOnStop = deletePartial;
        queue.add(item);
    }

    QEventLoop loop;
    QTimer tick;
    // Every 50 ms the tick either ends the loop once the queue is idle or, when progress is due,
    // redraws it. The loop returns only through this quit.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (queue.idle())
            loop.quit();
        else if (progress.due())
            showProgress(progress, queue.items());
    });
    tick.start(50);
    // When the queue is already idle, the loop is never entered.
    if (!queue.idle())
        loop.exec();
    // Closes the last progress line before any stopped items are listed.
    progress.finish();
    for (const QueueItem &item : queue.items()) {
        // Stopped items are reported after the loop, with their own message or the generic stopped
        // text, and they make the status 1.
        if (item.state == QueueItem::State::Stopped) {
            const QString why = item.message.isEmpty() ? Text(TEXT_DL_STOPPED) : item.message;
            printError(progress, item.address + QStringLiteral(": ") + why);
            status = 1;
        }
    }
    return status;
}
