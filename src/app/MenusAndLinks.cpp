#include "Endpoints.h"
#include "RunningCommand.h"
#include "UiSeam.h"
#include "Unit1.h"
#include "platform/AppDir.h"
#include "uFrmAbout.h"

#include <QFileInfo>
#include <cstdlib>

// The share page's address: the product page goes in as it is, not percent-encoded.
static QString ShareAddress() {
    return QStringLiteral("http://") + FacebookShareHost() + QStringLiteral("/sharer.php?u=") +
           ProductPageAddress() + QStringLiteral("&t=Plexwing%20Clipharbor%20Freeware");
}

static void openAddress(const QString &address) {
    UiSeam::current().openUrl(QUrl(address, QUrl::TolerantMode));
}

static void openProgramTextFile(const QString &name) {
    const QString path = GetAppDir() + name;
    if (QFileInfo(path).isFile())
        UiSeam::current().openTextFile(path);
}

void TForm1::Changelog1Click() {
    openProgramTextFile(QStringLiteral("Changelog.txt"));
}

void TForm1::SupportedSites1Click() {
    openProgramTextFile(QStringLiteral("Usage.txt"));
}

void TForm1::Exit1Click() {
    // A running command ends first, as when the window is closed; the process ends as it unwinds.
    if (m_command) {
        m_command->endForExit();
        return;
    }
    // Ends at once: settings are already stored, and nothing else is meant to run.
    std::_Exit(0);
}

void TForm1::About1Click() {
    TFrmAbout &about = TFrmAbout::instance();
    about.retranslate();
    about.exec();
}

void TForm1::Label4Click() {
    openAddress(ExampleVideoAddress());
}

void TForm1::Label5Click() {
    openAddress(HomePageAddress());
}

void TForm1::Label6Click() {
    openAddress(SocialPageAddress());
}

void TForm1::Image2Click() {
    openAddress(ShareAddress());
}
