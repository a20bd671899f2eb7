#pragma once
#include <QString>
#include <QUrl>

class QWidget;

enum class MessageKind { Warning, Info };

// Everything a test cannot click through: message boxes, the error box, the folder and file
// choosers and the shell's "open". Production code calls UiSeam::current(); a test installs a
// recorder that answers at once.
class UiSeam {
public:
    virtual ~UiSeam() = default;

    // A message owned by no window, on top, with one OK button; caption "Warning" or "Info".
    virtual void showMessage(MessageKind kind, const QString &text);
    // A question owned by no window, on top, with Yes and No; true for Yes.
    virtual bool askYesNo(const QString &text);
    // The error box: stop icon, the application title as caption.
    virtual void showError(const QString &text);
    virtual bool selectFolder(QString *path, const QString &title);
    virtual bool selectOpenFile(QString *path);
    // A desktop notification: the freedesktop notification service where there is one, else a message of
    // the system tray; nothing where neither is there.
    virtual void notify(const QString &title, const QString &text);
    // The shell's "open": web addresses in the browser, folders in the file manager.
    virtual void openUrl(const QUrl &url);
    // "Open with the desktop's text viewer".
    virtual void openTextFile(const QString &path);

    static UiSeam &current();
    // Installs a replacement (not owned); nullptr restores the real dialogs.
    static void install(UiSeam *seam);
};
