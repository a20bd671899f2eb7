#include "uFrmEULA.h"

#include "Endpoints.h"
#include "LinkLabel.h"
#include "PlainText.h"
#include "RichTextDocument.h"
#include "platform/AppDir.h"
#include "UiSeam.h"
#include "i18n/MessageKeys.h"
#include "settings/uSaveReg.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

TFrmEULA::TFrmEULA(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmEULA"));
    setWindowTitle(Text(TEXT_EULA_TITLE));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(597, 322);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setAccessibleName(QStringLiteral("Licence agreement"));
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(16, 16, 561, 249);
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameShape(QFrame::NoFrame);
    // The text wraps to the box: a sideways scroll bar would only hide the ends of the lines.
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Button1 = new QPushButton(Text(TEXT_EULA_ACCEPT), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 280, 75, 25);
    Button1->setAutoDefault(false);
    Button2 = new QPushButton(Text(TEXT_EULA_DECLINE), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(104, 280, 75, 25);
    Button2->setAutoDefault(false);

    Label1 = new QLabel(HomePageHost(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    styleAsLink(Label1, QStringLiteral("navy"), true);
    Label1->adjustSize();
    Label1->move(577 - Label1->width(), 285);
    onClick(Label1, [this] { Label1Click(); });
    showLabelsAsPlainText(this);

    setTabOrder(RichEdit1, Button1);
    setTabOrder(Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TFrmEULA::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmEULA::Button2Click);
    FormCreate();
}

void TFrmEULA::FormCreate() {
    // A missing or broken file leaves the box empty; the buttons work all the same.
    QFile file(GetAppDir() + QStringLiteral("Eula.rtf"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (!LoadRtfDocument(file.readAll(), RichEdit1->document()))
        RichEdit1->clear();
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TFrmEULA::Button1Click() {
    RegWriteBool(QStringLiteral("EulaAccepted"), true);
    done(OK);
}

void TFrmEULA::Button2Click() {
    done(Abort);
}

void TFrmEULA::Label1Click() {
    UiSeam::current().openUrl(QUrl(HomePageAddress()));
}

void TFrmEULA::keyPressEvent(QKeyEvent *event) {
    // Neither button is the default or the cancel button: Escape and Enter do not end the dialog, except
    // that Enter presses the button that has the focus, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
    }
    if (enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmEULA::Execute() {
    if (RegReadBool(QStringLiteral("EulaAccepted")))
        return true;
    TFrmEULA dialog;
    return dialog.exec() == OK;
}
