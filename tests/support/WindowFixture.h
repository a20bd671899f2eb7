#pragma once
#include "TestEnvironment.h"
#include "UiRecorder.h"
#include "app/Unit1.h"
#include "platform/AppDir.h"
#include "platform/AppError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

// Chooses `text` in a choose-only list as a user would (the list's activation signals included); false when
// the list holds no such entry.
inline bool chooseIn(QComboBox *list, const QString &text) {
    const int index = list->findText(text);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    emit list->activated(index);
    emit list->textActivated(text);
    return true;
}

// The real main window, started as the program starts it, with its own settings store, a recorder in
// place of the dialogs and a temporary download folder.
class WindowFixture {
public:
    explicit WindowFixture(const QString &programDir = builtProgramDir()) {
        setAppDirForTesting(programDir);
        form = std::make_unique<TForm1>();
        guardedCreate();
        form->show();
        form->Edit2->setText(QDir::toNativeSeparators(downloads.path()) + QDir::separator());
        form->CheckBox1->setChecked(false);
    }
    ~WindowFixture() {
        form.reset();
        setAppDirForTesting(QString());
    }

    QString downloadPath(const QString &name) const { return downloads.filePath(name); }

    // Types the address and presses Download; returns when the command has ended.
    void download(const QString &address) {
        form->Edit1->setText(address);
        form->btnDownload->click();
    }

    // The controls the Download command must give back after every outcome.
    bool controlsRestored() const {
        return form->Edit1->isEnabled() && form->btnDownload->isEnabled() && form->cbConvert->isEnabled() &&
               !form->btnStop->isEnabled() && !form->stProgressInfo->isVisible() &&
               form->ProgressBar1->value() == 0 && !form->runningCommand();
    }

    IsolatedSettings settings;
    UiRecorder ui;
    QTemporaryDir downloads;
    std::unique_ptr<TForm1> form;

private:
    void guardedCreate() {
        try {
            form->FormCreate();
        } catch (const AppError &error) {
            ui.showError(error.message());
        }
    }
};
