// Starts the program's windows as a user sees them and saves a picture of each: the four pages, the
// licence dialog and the About dialog. Run through scripts/screenshots.sh (under a virtual display).
#include "app/Unit1.h"
#include "app/uFrmAbout.h"
#include "app/uFrmEULA.h"
#include "i18n/LanguageFiles.h"
#include "i18n/LanguageText.h"
#include "platform/AppDir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// Answers every request with a 40 MB video sent at about 8 MB/s, so that a picture catches a download under way.
class SlowMediaServer : public QTcpServer {
public:
    SlowMediaServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { answer(socket); });
        });
    }

private:
    static constexpr qint64 Length = 40 * 1000 * 1000;

    static void answer(QTcpSocket *socket) {
        socket->readAll();
        if (socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                      QByteArray::number(Length) + "\r\n\r\n");
        auto *pace = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        connect(pace, &QTimer::timeout, socket, [socket, sent] {
            const qint64 chunk = qMin<qint64>(64 * 1024, Length - *sent);
            socket->write(QByteArray(chunk, '\0'));
            *sent += chunk;
            if (*sent >= Length)
                socket->disconnectFromHost();
        });
        pace->start(8);
    }
};

static void settle() {
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

static void save(QWidget *window, const QString &path) {
    settle();
    window->grab().save(path);
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plexwing Clipharbor"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const QString language = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("English");
    QDir().mkpath(out);

    // A settings store of its own, so the pictures show a first start in the chosen language.
    QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QSettings stored(config.filePath(QStringLiteral("Plexwing/Clipharbor.conf")), QSettings::IniFormat);
    stored.setValue(QStringLiteral("Lang"), language);
    // The folder an installed program shows its user (the script gives it a neutral home folder), not
    // this build folder's.
    stored.setValue(QStringLiteral("VideosPath"),
                    QString(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation) +
                            QStringLiteral("/Clipharbor/")));
    stored.sync();

    LangFile = LanguageFilePath(language); // as the program does before its licence dialog
    TFrmEULA eula;
    eula.show();
    save(&eula, out + QStringLiteral("/licence.png"));
    eula.hide();

    TForm1 form;
    form.FormCreate();
    form.Edit1->setText(QStringLiteral("http://www.youtube.com/watch?v=jNQXAC9IVRw"));
    form.show();
    const struct {
        QWidget *page;
        const char *name;
    } pages[] = {{form.TabSheet1, "download"},
                 {form.TabSheet2, "settings"},
                 {form.TabSheet4, "language"},
                 {form.TabSheet3, "converter"}};
    for (const auto &page : pages) {
        form.PageControl1->setCurrentWidget(page.page);
        save(&form, out + u'/' + QString::fromLatin1(page.name) + QStringLiteral(".png"));
    }

    // The download page while a real download runs, from a loopback server that sends slowly.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    SlowMediaServer server;
    QTemporaryDir downloads;
    form.Edit2->setText(QDir::toNativeSeparators(downloads.path()) + QDir::separator());
    form.CheckBox2->setChecked(true); // the stopped download leaves nothing behind
    form.Edit1->setText(QStringLiteral("http://127.0.0.1:%1/holiday.mp4").arg(server.serverPort()));
    QTimer::singleShot(2500, &form, [&] {
        save(&form, out + QStringLiteral("/downloading.png"));
        form.btnStop->click();
    });
    form.btnDownload->click(); // returns when the download has stopped

    TFrmAbout &about = TFrmAbout::instance();
    about.show();
    save(&about, out + QStringLiteral("/about.png"));
    about.hide();
    TFrmAbout::destroyInstance();
    return 0;
}
