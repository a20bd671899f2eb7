// Starts the program's windows as a user sees them and saves a picture of each: the four pages, the
// licence dialog and the About dialog. Run through scripts/screenshots.sh (under a virtual display).
#include "app/Unit1.h"
#include "app/uFrmAbout.h"
#include "app/uFrmEULA.h"
#include "platform/AppDir.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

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

    // The download page while a download runs: the progress text over the bar.
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    form.ProgressBar1->setMaximum(5900000);
    form.ProgressBar1->setValue(2200000);
    form.stProgressInfo->show();
    for (int i = 0; i < 2; ++i) // placed from the label's previous size, as every update is
        ShowProgressInfo(form.ProgressBar1, form.stProgressInfo, QStringLiteral("37% [ 2 MB / 6 MB ]"));
    form.lblSpeed->setText(QStringLiteral("1.4 MB/s, 0:03 left"));
    form.lblSpeed->show();
    save(&form, out + QStringLiteral("/downloading.png"));
    form.stProgressInfo->hide();
    form.lblSpeed->hide();

    TFrmAbout &about = TFrmAbout::instance();
    about.show();
    save(&about, out + QStringLiteral("/about.png"));
    about.hide();
    TFrmAbout::destroyInstance();
    return 0;
}
