#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The About dialog: created once at start, shown modally as often as asked, hidden in between.
class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *parent = nullptr);

    // The one instance that start-up creates (created on first use when a test skips start-up).
    static TFrmAbout &instance();
    static void createInstance();
    static void destroyInstance();

    QLabel *Label1, *Label2, *Label3, *Label4;
    QPlainTextEdit *Memo1;

    void Label3Click();
    // The title and the label in the language chosen now: the dialog outlives a change of language.
    void retranslate();
};

// The credits shown in the About dialog.
QString AboutCreditsText();
