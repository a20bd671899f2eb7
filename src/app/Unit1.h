#pragma once
#include "convert/EncoderRunner.h"
#include "i18n/LanguageText.h"
#include "net/HttpTransfer.h"

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class QFrame;
struct ResolvedMedia;

// Raised by Stop, read by the download loop between reads; cleared by the Download command.
extern bool StopRequested;

// The main window: four pages, a menu, and the controls every subsystem hangs its handlers on.
// Handlers are defined in the folder of the subsystem they belong to.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Creation steps: caption, stored settings, default folder, language start-up, first page.
    void FormCreate();

    QString SetLanguageVar(const QString &sKeyName, const QString &sDefault) const;
    void SetLanguage();
    void FillPresetLists();
    void LoadLanguageList(const QString &folder);


    // Above the pages.
    QLabel *Image1, *Label5, *Label6;
    QFrame *Bevel1;
    QTabWidget *PageControl1;
    // Download page.
    QWidget *TabSheet1;
    QLabel *Label1, *Label3, *Label4, *Label2, *Label7, *Image2, *stProgressInfo;
    QLineEdit *Edit1, *Edit2;
    QPushButton *btnDownload, *btnStop, *btnBrowse, *btnOpen;
    QComboBox *cbConvert;
    QProgressBar *ProgressBar1;
    // Settings page.
    QWidget *TabSheet2;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox4;
    // Language page.
    QWidget *TabSheet4;
    QComboBox *cbLang;
    // Converter page.
    QWidget *TabSheet3;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12;
    QLineEdit *Edit3, *Edit4;
    QPushButton *Button1, *Button2;
    QComboBox *ComboBox1;
    // Menu.
    QMenu *Menu1, *Help1;
    QAction *Changelog1, *Exit1, *SupportedSites1, *About1;

    // Download page handlers.
    void btnDownloadClick();
    void btnStopClick();
    void btnBrowseClick();
    void btnOpenClick();
    // Settings store handlers.
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void Edit2Change();
    // Language.
    void cbLangChange();
    // Converter page.
    void Button1Click();
    void ComboBox1Change();
    void Button2Click();
    // Menus and links.
    void Changelog1Click();
    void Exit1Click();
    void SupportedSites1Click();
    void About1Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Image2Click();

    // Runs the encoder with the argument text; mode 1 shows the size over the progress bar,
    // mode 2 in the converter page's size label, any other mode shows nothing.
    EncoderOutcome RunEncoder(const EncoderArguments &arguments, int mode);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend class BusyScope;
    void buildDownloadPage();
    void buildSettingsPage();
    void buildLanguagePage();
    void buildConverterPage();
    void buildMenu();
    void connectHandlers();
    void restoreStoredFolder();
    void restoreStoredOptions();
    void runDownload(QString address);
    void reportFailedDownload(const DownloadResult &result);
    void reportFailedConversion(const EncoderOutcome &outcome);
    void restoreDownloadControls();
    void finishBusy();

    int m_busyDepth = 0;
    bool m_closePending = false;
};

// Keeps the window from closing under a running command: a close request ends the command first.
class BusyScope {
public:
    explicit BusyScope(TForm1 &form) : m_form(form) { ++m_form.m_busyDepth; }
    ~BusyScope() { m_form.finishBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    TForm1 &m_form;
};

// Places `label` centred over `bar` (position from the label's size before the new text) and
// shows `text` in it. Visibility is the caller's business.
void ShowProgressInfo(QProgressBar *bar, QLabel *label, const QString &text);
