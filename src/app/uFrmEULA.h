#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

// The licence agreement, shown at start until the user has accepted it once.
class TFrmEULA : public QDialog {
    Q_OBJECT
public:
    // Modal results: Accept gives OK; Decline gives Abort; the close box gives Cancel.
    enum Result { Cancel = QDialog::Rejected, OK = QDialog::Accepted, Abort = 3 };

    explicit TFrmEULA(QWidget *parent = nullptr);

    // True when the agreement is accepted, now or at an earlier start. Shows the dialog only when needed.
    static bool Execute();

    QTextEdit *RichEdit1;
    QPushButton *Button1, *Button2;
    QLabel *Label1;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Label1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
