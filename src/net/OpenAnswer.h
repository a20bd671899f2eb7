#pragma once
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

// An answer whose headers are in and whose body is not yet (or only just begun to be) read, with the
// network manager that carries its connection. A page fetch that finds a media file hands it to the
// download, so a single-use address is asked once.
struct OpenAnswer {
    std::unique_ptr<QNetworkAccessManager> manager;
    std::unique_ptr<QNetworkReply> reply;
    QByteArray alreadyRead; // the first bytes of the body, read to see what the answer is

    ~OpenAnswer() {
        if (reply && !reply->isFinished())
            reply->abort();
        reply.reset(); // before its manager
    }
};
