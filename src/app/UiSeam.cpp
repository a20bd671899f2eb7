/*
 * Implements the real dialogs behind UiSeam and the switch to a replacement: current() returns the
 * installed seam if there is one, else one real instance. Message boxes and the question are
 * modal, plain text and on top. The folder and file choosers report a cancel as false and leave
 * the path unchanged. notify tries the desktop notification service over D-Bus and falls back to a
 * tray message.
 */
#include "UiSeam.h"

#include "i18n/MessageKeys.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QMessageBox>
#include <QSystemTrayIcon>

// The installed pointer lives in a function-local static, so install and current share it without
// depending on the order of static initialisation.
static UiSeam *&installedSeam() {
    static UiSeam *seam = nullptr;
    return seam;
}

UiSeam &UiSeam::current() {
    static UiSeam real;
    UiSeam *seam = installedSeam();
    return seam ? *seam : real;
}

void UiSeam::install(UiSeam *seam) {
    installedSeam() = seam;
}

static void showBox(QMessageBox::Icon icon, const QString &caption, const QString &text) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // messages carry titles, paths and encoder lines, never markup
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.activateWindow();
    box.exec();
}

void UiSeam::showMessage(MessageKind kind, const QString &text) {
    if (kind == MessageKind::Warning)
        showBox(QMessageBox::Warning, Text(TEXT_CAPTION_WARNING), text);
    else
        showBox(QMessageBox::Information, Text(TEXT_CAPTION_INFO), text);
}

bool UiSeam::askYesNo(const QString &text) {
    QMessageBox box(QMessageBox::Question, Text(TEXT_CAPTION_INFO), text, QMessageBox::Yes | QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // No is the default, so pressing Enter alone does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void UiSeam::showError(const QString &text) {
    showBox(QMessageBox::Critical, QApplication::applicationName(), text);
}

bool UiSeam::selectFolder(QString *path, const QString &title) {
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, title, QString());
    if (chosen.isEmpty())
        return false;
    *path = chosen;
    return true;
}

bool UiSeam::selectOpenFile(QString *path) {
    const QString chosen = QFileDialog::getOpenFileName(nullptr);
    if (chosen.isEmpty())
        return false;
    *path = chosen;
    return true;
}

void UiSeam::notify(const QString &title, const QString &text) {
    QDBusInterface service(QStringLiteral("org.freedesktop.Notifications"),
                           QStringLiteral("/org/freedesktop/Notifications"),
                           QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus());
    if (service.isValid()) {
        // The arguments follow the notification specification: application name, replaces-id 0 for
        // a new notification, icon name, summary, body, no actions, no hints, and timeout -1 for
        // the server's default.
        const QDBusMessage answer =
            service.call(QStringLiteral("Notify"), QApplication::applicationName(), 0u, QStringLiteral("clipharbor"),
                         title, text, QStringList(), QVariantMap(), -1);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // One tray icon, created on first use and parented to the application, serves every later
    // fallback message.
    static QSystemTrayIcon *tray = nullptr;
    if (!tray) {
        tray = new QSystemTrayIcon(QApplication::windowIcon(), qApp);
        tray->show();
    }
    tray->showMessage(title, text);
}

void UiSeam::openUrl(const QUrl &url) {
    QDesktopServices::openUrl(url);
}

void UiSeam::openTextFile(const QString &path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
