#pragma once
#include "jobs/DownloadJob.h"

#include <QMainWindow>
#include <optional>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QPlainTextEdit;
class QTableView;
class DownloadQueue;
class QueueModel;
class QWidget;
class QFrame;
class RunningCommand;

// The main window: four pages and a menu. Each page's handlers are in a file of their own beside this one
// (DownloadPage, SettingsPage, LanguagePage, ConverterPage, MenusAndLinks); the work of a command is done
// by the core's jobs.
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
    QLabel *lblHeader; // the line under the name in the banner
    QFrame *Bevel1;
    QTabWidget *PageControl1;
    // Download page.
    QWidget *TabSheet1;
    QLabel *Label1, *Label3, *Label4, *Label2, *Label7, *Image2, *stProgressInfo;
    QLabel *lblSpeed; // the transfer's speed and time left, under the bar while a download runs
    QLineEdit *Edit1, *Edit2;
    QPushButton *btnDownload, *btnStop, *btnBrowse, *btnOpen;
    QComboBox *cbConvert;
    QLabel *lblQuality;
    QComboBox *cbQuality; // Best ... Audio only
    QProgressBar *ProgressBar1;
    // Settings page.
    QWidget *TabSheet2;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox4;
    QCheckBox *CheckBox5; // "Use yt-dlp for other sites"
    QCheckBox *CheckBox6; // "Check for yt-dlp updates at start"
    QLabel *lblConnections;
    QSpinBox *spinConnections; // connections per download, 1 to 16
    QLabel *lblEngine, *lblJsRuntime, *lblEngineStatus; // the engine in use, its runtime, an update's progress
    QPushButton *btnUpdateEngine;
    // Language page.
    QWidget *TabSheet4;
    QLabel *lblLanguage;
    QComboBox *cbLang;
    // Converter page.
    QWidget *TabSheet3;
    QLabel *Label8, *Label9, *Label10, *Label11, *Label12;
    QLineEdit *Edit3, *Edit4;
    QPushButton *Button1, *Button2;
    QPushButton *btnConvertStop;  // ends the encoder; its partial output goes
    QProgressBar *pbConvert;      // how far the encoder has come
    QLabel *lblConvertLeft;       // "45%, 0:03 left"
    QComboBox *ComboBox1;
    // Queue page: several addresses at once, kept across restarts.
    QWidget *TabSheet5;
    QLabel *lblAddresses, *lblQueueConvert, *lblQueueQuality;
    QPlainTextEdit *memoAddresses;
    QComboBox *cbQueueConvert, *cbQueueQuality;
    QPushButton *btnAdd, *btnQueueStart, *btnQueueStop, *btnQueueResume, *btnQueueRemove, *btnQueueOpenFolder,
        *btnQueueClear;
    QTableView *lvQueue;
    // Settings for the queue.
    QLabel *lblSimultaneous;
    QSpinBox *spinSimultaneous; // 1 to 4 downloads at once
    QCheckBox *CheckBox7;       // "Notify me when the queue is done"
    // Menu.
    QMenu *Menu1, *Help1;
    QAction *Changelog1, *Exit1, *SupportedSites1, *About1, *UpdateEngine1;

    // Download page handlers.
    void btnDownloadClick();
    void btnStopClick();
    void btnBrowseClick();
    void btnOpenClick();
    // Settings store handlers.
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void cbQualityChange();
    void spinConnectionsChange();
    void Edit2Change();
    // The extraction engine: what is in use, and its verified update (button and menu).
    void UpdateEngineClick();
    // Reads the engine's and the runtime's versions in the background and shows them on the Settings page.
    void refreshEngineInfo();
    // At most once a day, when "Check for yt-dlp updates at start" is on: reads the latest release in the
    // background and offers a newer one. Never delays the window.
    void checkEngineAtStart();
    // Language.
    void cbLangChange();
    // Converter page.
    void Button1Click();
    void ComboBox1Change();
    void Button2Click();
    void btnConvertStopClick();
    // Queue page.
    void btnAddClick();
    void btnQueueStartClick();
    void btnQueueStopClick();
    void btnQueueResumeClick();
    void btnQueueRemoveClick();
    void btnQueueOpenFolderClick();
    void btnQueueClearClick();
    void lvQueueActivated();
    void spinSimultaneousChange();
    void CheckBox7Click();
    DownloadQueue &queue() const { return *m_queue; }
    // Menus and links.
    void Changelog1Click();
    void Exit1Click();
    void SupportedSites1Click();
    void About1Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Image2Click();

    // The command running now, or nullptr.
    RunningCommand *runningCommand() const { return m_command; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Links and text dropped on the window go to the queue's address field.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class RunningCommand;
    void buildDownloadPage();
    void buildSettingsPage();
    void buildLanguagePage();
    void buildConverterPage();
    void buildMenu();
    void buildQueuePage();
    QList<int> selectedQueueIds() const;
    void queueDone(int done, int failed);
    void connectHandlers();
    void nameControls();
    void restoreStoredFolder();
    void restoreStoredOptions();
    void showDownloadResult(const DownloadJobResult &result);
    void offerEngineRelease(const QString &latest, const QString &current);
    void showEngineInfo(const QString &program, const QString &version, const QString &runtime);
    void restoreDownloadControls();

    RunningCommand *m_command = nullptr;
    DownloadQueue *m_queue = nullptr;
    QueueModel *m_queueModel = nullptr;
    QList<QPair<QAction *, QPushButton *>> m_queueActions; // the list's menu, each entry doing a button's work
    std::optional<QString> m_engineVersion; // once read: the engine's version, empty when there is none
    QString m_latestEngine;                 // a newer release found at start, until it is offered
};

// Places `label` centred over `bar` (position from the label's size before the new text) and
// shows `text` in it. Visibility is the caller's business.
void ShowProgressInfo(QProgressBar *bar, QLabel *label, const QString &text);

// Fills the quality list in the active language, keeping the chosen entry.
void FillQualityList(QComboBox *combo);
