#pragma once
#include "app/UiSeam.h"

#include <QStringList>
#include <QUrl>
#include <functional>

// Answers every dialog at once and remembers what the program showed or opened.
class UiRecorder : public UiSeam {
public:
    UiRecorder() { UiSeam::install(this); }
    ~UiRecorder() override { UiSeam::install(nullptr); }

    struct Message {
        MessageKind kind;
        QString text;
    };
    QList<Message> messages;
    QStringList errors;
    QList<QUrl> openedUrls;
    QStringList openedTextFiles;

    // The answers the choosers give; an empty text means Cancel.
    QString folderAnswer;
    QString fileAnswer;
    QString folderChooserTitle;
    // Runs while a message box would be open (for example to look at the window at that moment).
    std::function<void(const Message &)> onMessage;

    void showMessage(MessageKind kind, const QString &text) override {
        messages.append({kind, text});
        if (onMessage)
            onMessage(messages.back());
    }
    void showError(const QString &text) override { errors.append(text); }
    // Questions are remembered and answered with `yesAnswer`.
    QStringList questions;
    bool yesAnswer = false;
    bool askYesNo(const QString &text) override {
        questions.append(text);
        return yesAnswer;
    }
    bool selectFolder(QString *path, const QString &title) override {
        folderChooserTitle = title;
        if (folderAnswer.isEmpty())
            return false;
        *path = folderAnswer;
        return true;
    }
    bool selectOpenFile(QString *path) override {
        if (fileAnswer.isEmpty())
            return false;
        *path = fileAnswer;
        return true;
    }
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
    QStringList notifications; // "title: text"
    void notify(const QString &title, const QString &text) override { notifications.append(title + ": " + text); }
    void openTextFile(const QString &path) override { openedTextFiles.append(path); }

    QStringList messageTexts() const {
        QStringList texts;
        for (const Message &message : messages)
            texts << message.text;
        return texts;
    }
    // Empty when the messages shown are `expected`, in order; an expected text ending in "*" is matched as a
    // beginning. Otherwise what differs.
    QString messagesDifferFrom(const QStringList &expected) const {
        const QStringList shown = messageTexts();
        const QString both = QStringLiteral("shown: [%1], expected: [%2]")
                                 .arg(shown.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
        if (shown.size() != expected.size())
            return both;
        for (int i = 0; i < expected.size(); ++i) {
            const bool prefix = expected[i].endsWith(u'*');
            if (prefix ? !shown[i].startsWith(expected[i].chopped(1)) : shown[i] != expected[i])
                return both;
        }
        return QString();
    }
    void clear() {
        messages.clear();
        errors.clear();
        questions.clear();
        openedUrls.clear();
        openedTextFiles.clear();
    }
};
