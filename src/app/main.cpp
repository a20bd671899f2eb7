#include "Unit1.h"
#include "HandlerGuard.h"
#include "uFrmAbout.h"
#include "uFrmEULA.h"
#include "i18n/LanguageFiles.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

// Without a display Qt would abort with a message about platform plugins; a user gets a sentence instead.
static bool displayAvailable() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

int main(int argc, char *argv[]) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "clipharbor needs a display. To download or convert without one, use clipharbor-cli "
                             "(clipharbor-cli --help).\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plexwing Clipharbor"));
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    // The licence dialog speaks the language chosen last time, before the window that chooses it exists.
    UseStoredLanguage();
    if (!TFrmEULA::Execute())
        return 0;

    TForm1 form;
    // An error in a creation step is shown and ends the creation there; the window still opens.
    guarded([&form] { form.FormCreate(); })();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    // After the window is up, so that neither the engine's answer nor the network can delay it.
    QTimer::singleShot(0, &form, [&form] {
        form.refreshEngineInfo();
        form.checkEngineAtStart();
    });
    TFrmAbout::createInstance();
    const int code = app.exec();
    TFrmAbout::destroyInstance();
    return code;
}
