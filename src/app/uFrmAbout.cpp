/*
 * Builds the About dialog, kept as one instance behind a function-local static pointer, and the
 * credits text it shows. Start-up calls createInstance before the event loop and destroyInstance
 * after it; instance() creates the dialog on demand, so callers can reach it at any time. The
 * constructor places its widgets at fixed coordinates, fills the credits box once and then calls
 * retranslate, which later calls can repeat to re-title the dialog after a change of language. The
 * credits end with the encoder path found when the dialog was built.
 */
#include "uFrmAbout.h"

#include "Endpoints.h"
#include "LinkLabel.h"
#include "PlainText.h"
#include "UiSeam.h"
#include "convert/EncoderRunner.h"
#include "i18n/MessageKeys.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

// Holding the dialog in a function-local static lets main reset it while the QApplication still
// exists; left to static destruction at exit, the widget would outlive the application object.
static std::unique_ptr<TFrmAbout> &aboutInstance() {
    static std::unique_ptr<TFrmAbout> dialog;
    return dialog;
}

// A second call keeps the existing dialog rather than replacing it.
void TFrmAbout::createInstance() {
    if (!aboutInstance())
        aboutInstance() = std::make_unique<TFrmAbout>();
}

void TFrmAbout::destroyInstance() {
    aboutInstance().reset();
}

// Creating first means the dereference below never meets a null pointer; after destroyInstance,
// the next call builds a new dialog.
TFrmAbout &TFrmAbout::instance() {
    createInstance();
    return *aboutInstance();
}

// What this copy really runs: no encoder or engine is bundled, so the credits name the ones found.
static QString whatRunsHere() {
    // An empty path is shown as "(none found)"; any other path is shown with the platform's
    // separators.
    const QString encoder = EncoderProgram();
    return QStringLiteral("\n\nThis copy runs the FFmpeg at %1. Downloads from sites the built-in resolvers do not "
                          "know are made with yt-dlp (<https://github.com/yt-dlp/yt-dlp>), released into the "
                          "public domain (The Unlicense), run as a program of its own.")
        .arg(encoder.isEmpty() ? QStringLiteral("(none found)") : QDir::toNativeSeparators(encoder));
}

// The text is read once, in the constructor, so an encoder installed after the dialog is built is
// not named until a new instance exists.
QString AboutCreditsText() {
    return QStringLiteral(
        "This software uses a compiled build of FFmpeg (<https://ffmpeg.org/>), licensed under the GNU "
        "Lesser "
        "General Public License version 2.1 (<https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html>). Its "
        "source code can be downloaded from <https://ffmpeg.org/download.html>.\n"
        "\n"
        "FFmpeg uses the LAME mp3 library (<https://lame.sourceforge.io/>), also licensed under the GNU "
        "Lesser "
        "General Public License version 2.1 (<https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html>).\n"
        "\n"
        "It uses opencore-amr (<https://sourceforge.net/projects/opencore-amr/>), vo-aacenc "
        "(<https://sourceforge.net/projects/opencore-amr/files/vo-aacenc/>) and vo-amrwbenc "
        "(<https://sourceforge.net/projects/opencore-amr/files/vo-amrwbenc/>), licensed under the Apache "
        "License "
        "version 2.0 (<https://www.apache.org/licenses/LICENSE-2.0>).\n"
        "\n"
        "It also uses Xvid (<https://www.xvid.com/>), zlib (<https://zlib.net/>), x264 "
        "(<https://www.videolan.org/developers/x264.html>), XAVS (<https://xavs.sourceforge.net/>), libvpx "
        "(<https://www.webmproject.org/>), Vorbis (<https://xiph.org/vorbis/>), Theora "
        "(<https://theora.org/>), "
        "Speex (<https://www.speex.org/>), Schroedinger (<https://sourceforge.net/projects/schrodinger/>), "
        "RTMP "
        "(<https://rtmpdump.mplayerhq.hu/>), OpenJPEG (<https://www.openjpeg.org/>), GSM "
        "(<https://www.quut.com/gsm/>), FreeType (<https://freetype.org/>), Frei0r "
        "(<https://frei0r.dyne.org/>) "
        "and bzip2 (<https://sourceware.org/bzip2/>).") +
           whatRunsHere();
}

// Every label is 16 pixels high; the caller gives position and width, and the object name is taken
// from a Latin-1 C string.
static QLabel *placedLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
                           int width) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(left, top, width, 16);
    return label;
}

TFrmAbout::TFrmAbout(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(416, 416);
    Label1 = placedLabel(this, "Label1", QStringLiteral("Plexwing Clipharbor v1.4"), 16, 16, 380);
    Label2 = placedLabel(this, "Label2", QStringLiteral("Copyright \u00A9 2011-2026 Plexwing. Freeware."), 16,
                         35, 380);
    Label3 = placedLabel(this, "Label3", HomePageAddress(), 16, 54, 380);
    styleAsLink(Label3, QStringLiteral("navy"), false);
    onClick(Label3, [this] { Label3Click(); });
    showLabelsAsPlainText(this);
    // The width of 200 only holds until retranslate, which resets the text and resizes the label
    // to fit it.
    Label4 = placedLabel(this, "Label4", Text(TEXT_ABOUT_CREDITS), 16, 86, 200);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setAccessibleName(QStringLiteral("Credits"));
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 109, 385, 292);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The credits are literal English text, so retranslate does not refill this box.
    Memo1->setPlainText(AboutCreditsText());
    // The constructor sets no window title of its own; this call gives it one.
    retranslate();
}

void TFrmAbout::retranslate() {
    // The text comes from the language files under "About1.Caption", with "About" passed as the
    // default.
    setWindowTitle(LanguageText(QStringLiteral("About1.Caption"), QStringLiteral("About")));
    Label4->setText(Text(TEXT_ABOUT_CREDITS));
    Label4->adjustSize();
}

// Goes through UiSeam's current implementation, so whatever UiSeam has installed decides how the
// address is opened.
void TFrmAbout::Label3Click() {
    UiSeam::current().openUrl(QUrl(HomePageAddress()));
}
