/*
 * Builds the fixed-size main window: a banner and links above five tabbed pages (Download,
 * Settings, Language, Converter, Queue) and a menu, all placed at absolute positions by small
 * factory helpers. The constructor creates the download queue before the Queue page, because that
 * page's model and queueDone connection use it. Every handler is connected through guarded only
 * once all widgets exist, and then controls are named for screen readers. FormCreate restores the
 * stored folder, options and language and switches to the Download page. A close while a command
 * runs is handed to RunningCommand, which closes the window once the command has unwound.
 */
#include "Unit1.h"

#include "Endpoints.h"
#include "LinkLabel.h"
#include "PlainText.h"
#include "StillProgressBar.h"
#include "RunningCommand.h"
#include "convert/ConversionPresets.h"
#include "QueueModel.h"
#include "engine/VideoQuality.h"
#include "i18n/MessageKeys.h"
#include "jobs/DownloadQueue.h"
#include "jobs/QueueFile.h"
#include "i18n/LanguageText.h"
#include "platform/AppDir.h"
#include "settings/DownloadFolder.h"
#include "HandlerGuard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>

namespace {

// Creates a child widget owned by its parent, gives it an object name, and places it at an
// absolute position and size; every page is laid out this way rather than with layouts.
template <typename Widget>
Widget *make(QWidget *parent, const char *name, int left, int top, int width, int height) {
    auto *widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
                  int width = 300) {
    auto *label = make<QLabel>(parent, name, left, top, width, 16);
    label->setText(text);
    return label;
}

// The link is sized to its text by adjustSize, so callers can place it by its width, as the banner
// links are right-aligned.
QLabel *makeLink(QWidget *parent, const char *name, const QString &text, const QString &colour, bool bold) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    styleAsLink(label, colour, bold);
    label->adjustSize();
    return label;
}

// Display names come in the order PresetTable gives them.
QStringList presetNames() {
    QStringList names;
    for (const ConversionPreset &preset : PresetTable())
        names << preset.DisplayName;
    return names;
}

QComboBox *makePresetList(QWidget *parent, const char *name, const QString &text, int left, int top) {
    // Choose-only: a typed name that is no preset would convert nothing and still report success.
    auto *combo = make<QComboBox>(parent, name, left, top, 320, 24);
    combo->setMaxVisibleItems(20);
    QStringList names = presetNames();
    names.sort(Qt::CaseInsensitive);
    combo->addItems(names);
    // The names are sorted without regard to case, and setCurrentText selects the matching item; a
    // name that matches none leaves the first item, selected by addItems, in place.
    combo->setCurrentText(text);
    return combo;
}

} // namespace

// The qualities, shown in the language's words where there are words, each carrying its stored token.
void FillQualityList(QComboBox *combo) {
    // The selection is kept by position across a refill; on a first fill the empty list gives -1,
    // which qMax turns into 0.
    const int current = combo->currentIndex();
    combo->clear();
    for (VideoQuality quality : AllVideoQualities()) {
        const QString shown = quality == VideoQuality::Best        ? Text(TEXT_QUALITY_BEST)
                              : quality == VideoQuality::AudioOnly ? Text(TEXT_QUALITY_AUDIO)
                                                                   : QualityToken(quality);
        // The shown text may be a translation, but the item data is always the token, which is
        // what settings store and look up.
        combo->addItem(shown, QualityToken(quality));
    }
    combo->setCurrentIndex(qMax(0, current));
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // Title, system menu, minimise and close only, with no maximise button; together with the
    // fixed size set at the end, the window cannot be resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // Every absolute position below is measured against this 565 by 444 client area.
    client->setFixedSize(565, 444);
    setCentralWidget(client);

    Image1 = make<QLabel>(client, "Image1", 0, 0, 585, 73);
    // Images are loaded from the images folder under the directory GetAppDir returns.
    Image1->setPixmap(QPixmap(GetAppDir() + QStringLiteral("images/banner.png")));
    // The banner's line under the name, a label so that it can be translated.
    lblHeader = makeLabel(client, "lblHeader", Text(TEXT_HEADER_LINE), 84, 42, 320);
    lblHeader->setStyleSheet(QStringLiteral("color: #455a64;"));
    lblHeader->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Label5 = makeLink(client, "Label5", HomePageHost(), QStringLiteral("#0000ff"), true);
    // Right-aligned 12 pixels from the right edge: a link 100 pixels wide sits at 565 minus 100
    // minus 12, which is 453.
    Label5->move(565 - Label5->width() - 12, 12);
    Label6 = makeLink(client, "Label6", QStringLiteral("@plexwing"), QStringLiteral("#0000ff"), true);
    Label6->setToolTip(QStringLiteral("Twitter"));
    Label6->move(565 - Label6->width() - 12, 34);
    Bevel1 = make<QFrame>(client, "Bevel1", 0, 74, 565, 2);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    // The queue of the user's data folder: what was under way at the last end comes back interrupted.
    m_queue = new DownloadQueue(DefaultQueueFile(), this);
    PageControl1 = make<QTabWidget>(client, "PageControl1", 4, 80, 557, 360);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 26px; }"));
    buildDownloadPage();
    buildSettingsPage();
    buildLanguagePage();
    buildConverterPage();
    // The queue page needs m_queue, created above, for its model and its queueDone connection.
    buildQueuePage();
    buildMenu();
    // The window is built showing the Converter page; start-up moves to the download page at its end.
    PageControl1->setCurrentWidget(TabSheet3);
    // Handlers are connected only after every page and the menu exist, because they reference
    // widgets and queue actions that those builders create; values set while building therefore
    // store nothing.
    connectHandlers();
    nameControls();

    showLabelsAsPlainText(this);
    setWindowIcon(QIcon(GetAppDir() + QStringLiteral("images/clipharbor.png")));
    // adjustSize fits the window to the client area and the menu bar, and that size hint is then
    // fixed.
    adjustSize();
    setFixedSize(sizeHint());
}

// The widgets, the queue and the model are children of the window and are deleted with it.
TForm1::~TForm1() = default;

// setBuddy also lets a mnemonic in the label's text, where there is one, move focus to the field.
void TForm1::nameControls() {
    // A screen reader names a field after the label tied to it, and a button after its text; where there
    // is neither, the control says what it does.
    Label1->setBuddy(Edit1);
    Label2->setBuddy(Edit2);
    Label7->setBuddy(cbConvert);
    Label8->setBuddy(Edit3);
    Label9->setBuddy(ComboBox1);
    lblQuality->setBuddy(cbQuality);
    lblConnections->setBuddy(spinConnections);
    lblSimultaneous->setBuddy(spinSimultaneous);
    lblAddresses->setBuddy(memoAddresses);
    lblQueueConvert->setBuddy(cbQueueConvert);
    lblQueueQuality->setBuddy(cbQueueQuality);
    lvQueue->setAccessibleName(QStringLiteral("Downloads in the queue"));
    btnUpdateEngine->setAccessibleName(QStringLiteral("Update yt-dlp"));
    btnBrowse->setAccessibleName(QStringLiteral("Choose the download folder"));
    Button1->setAccessibleName(QStringLiteral("Choose a video file"));
    Edit4->setAccessibleName(QStringLiteral("Custom encoder arguments"));
    lblLanguage->setBuddy(cbLang);
    ProgressBar1->setAccessibleName(QStringLiteral("Download progress"));
    pbConvert->setAccessibleName(QStringLiteral("Conversion progress"));
    btnConvertStop->setAccessibleName(QStringLiteral("Stop the conversion"));
    PageControl1->setAccessibleName(QStringLiteral("Pages"));
}

void TForm1::buildDownloadPage() {
    // Created without a parent; addTab gives the page to the tab widget.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("  Download  "));
    QWidget *page = TabSheet1;

    Label1 = makeLabel(page, "Label1", QStringLiteral("Insert URL:"), 12, 10);
    Edit1 = make<QLineEdit>(page, "Edit1", 12, 28, 420, 24);
    btnDownload = make<QPushButton>(page, "btnDownload", 440, 27, 100, 26);
    btnDownload->setText(QStringLiteral("Download"));
    btnStop = make<QPushButton>(page, "btnStop", 440, 58, 100, 26);
    btnStop->setText(QStringLiteral("Stop"));
    btnStop->setEnabled(false);
    Label3 = makeLabel(page, "Label3", QStringLiteral("Ex:"), 12, 56, 24);
    Label3->setStyleSheet(QStringLiteral("color: grey;"));
    Label4 = makeLink(page, "Label4", ExampleVideoAddress(), QStringLiteral("#3399ff"), false);
    Label4->move(36, 56);

    Label2 = makeLabel(page, "Label2", QStringLiteral("Save videos in:"), 12, 88);
    Edit2 = make<QLineEdit>(page, "Edit2", 12, 106, 370, 24);
    // The folder cannot be typed here; Edit2Change still stores it whenever code sets the text.
    Edit2->setReadOnly(true);
    btnBrowse = make<QPushButton>(page, "btnBrowse", 388, 105, 40, 26);
    btnBrowse->setText(QStringLiteral("..."));
    btnOpen = make<QPushButton>(page, "btnOpen", 440, 105, 100, 26);
    btnOpen->setText(QStringLiteral("Open"));

    Label7 = makeLabel(page, "Label7", QStringLiteral("Convert video as:"), 12, 140);
    cbConvert = makePresetList(page, "cbConvert", QStringLiteral("Do not convert video..."), 12, 158);
    lblQuality = makeLabel(page, "lblQuality", Text(TEXT_QUALITY_LABEL), 340, 140, 90);
    cbQuality = make<QComboBox>(page, "cbQuality", 340, 158, 90, 24);
    FillQualityList(cbQuality);
    Image2 = make<QLabel>(page, "Image2", 440, 150, 100, 40);
    Image2->setPixmap(QPixmap(GetAppDir() + QStringLiteral("images/share.png")));
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->setToolTip(QStringLiteral("Share on Facebook"));
    // The tooltip doubles as the accessible name, since the image has no text.
    Image2->setAccessibleName(Image2->toolTip());

    // The range is 0 to 100 until a download sets its own; StillProgressBar draws a 0 to 0 range
    // as a still bar.
    ProgressBar1 = make<StillProgressBar>(page, "ProgressBar1", 40, 230, 473, 35);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Hidden until progress is shown; the text given here only gives adjustSize a size for the
    // first placement.
    stProgressInfo = new QLabel(QStringLiteral("stProgressInfo"), page);
    stProgressInfo->setObjectName(QStringLiteral("stProgressInfo"));
    // Translucent, so the bar shows through where the label sits over it.
    stProgressInfo->setAttribute(Qt::WA_TranslucentBackground);
    stProgressInfo->adjustSize();
    stProgressInfo->hide();
    // Over the bar from the start, where every later text is placed.
    ShowProgressInfo(ProgressBar1, stProgressInfo, stProgressInfo->text());
    lblSpeed = makeLabel(page, "lblSpeed", QString(), 40, 270, 473);
    lblSpeed->setAlignment(Qt::AlignCenter);
    lblSpeed->hide();
}

void TForm1::buildSettingsPage() {
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("  Settings  "));
    CheckBox1 = make<QCheckBox>(TabSheet2, "CheckBox1", 16, 10, 520, 22);
    CheckBox1->setText(QStringLiteral("Open videos path when the download is finished"));
    // Check boxes get their defaults here; restoreStoredOptions overrides them only for keys that
    // are stored.
    CheckBox1->setChecked(true);
    CheckBox2 = make<QCheckBox>(TabSheet2, "CheckBox2", 16, 34, 520, 22);
    CheckBox2->setText(QStringLiteral("Delete video file if the download is stopped"));
    CheckBox4 = make<QCheckBox>(TabSheet2, "CheckBox4", 16, 58, 520, 22);
    CheckBox4->setText(QStringLiteral("Do not show successfull messages"));
    CheckBox5 = make<QCheckBox>(TabSheet2, "CheckBox5", 16, 82, 520, 22);
    CheckBox5->setText(QStringLiteral("Use yt-dlp for other sites"));
    CheckBox5->setChecked(true);
    CheckBox6 = make<QCheckBox>(TabSheet2, "CheckBox6", 16, 106, 520, 22);
    CheckBox6->setText(Text(TEXT_ENGINE_CHECK_AT_START));
    CheckBox6->setChecked(true);
    CheckBox7 = make<QCheckBox>(TabSheet2, "CheckBox7", 16, 130, 520, 22);
    CheckBox7->setText(Text(TEXT_QUEUE_NOTIFY));
    CheckBox7->setChecked(true);
    lblConnections = makeLabel(TabSheet2, "lblConnections", Text(TEXT_CONNECTIONS_LABEL), 16, 162, 300);
    spinConnections = make<QSpinBox>(TabSheet2, "spinConnections", 320, 158, 60, 24);
    // Allows 1 to 16 connections, 4 by default; setValue clamps a restored value to this range.
    spinConnections->setRange(1, 16);
    spinConnections->setValue(4);
    lblSimultaneous = makeLabel(TabSheet2, "lblSimultaneous", Text(TEXT_SIMULTANEOUS_LABEL), 16, 190, 300);
    spinSimultaneous = make<QSpinBox>(TabSheet2, "spinSimultaneous", 320, 186, 60, 24);
    // Allows 1 to 4 downloads at once, 2 by default; restoreStoredOptions hands the final value to
    // the queue as its limit.
    spinSimultaneous->setRange(1, 4);
    spinSimultaneous->setValue(2);
    lblEngine = makeLabel(TabSheet2, "lblEngine", QString(), 16, 222, 410);
    btnUpdateEngine = make<QPushButton>(TabSheet2, "btnUpdateEngine", 436, 217, 100, 26);
    btnUpdateEngine->setText(Text(TEXT_ENGINE_UPDATE_BUTTON));
    lblJsRuntime = makeLabel(TabSheet2, "lblJsRuntime", QString(), 16, 248, 520);
    lblEngineStatus = make<QLabel>(TabSheet2, "lblEngineStatus", 16, 270, 520, 48);
    lblEngineStatus->setWordWrap(true);
    lblEngineStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TForm1::buildLanguagePage() {
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addTab(TabSheet4, QStringLiteral("  Language  "));
    lblLanguage = makeLabel(TabSheet4, "lblLanguage", Text(TEXT_LANGUAGE_LABEL), 16, 12, 250);
    cbLang = make<QComboBox>(TabSheet4, "cbLang", 16, 30, 250, 24);
}

void TForm1::buildConverterPage() {
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, QStringLiteral("  Converter  "));
    QWidget *page = TabSheet3;
    Label8 = makeLabel(page, "Label8", QStringLiteral("Select video file:"), 12, 10, 520);
    Edit3 = make<QLineEdit>(page, "Edit3", 12, 28, 480, 24);
    Button1 = make<QPushButton>(page, "Button1", 500, 27, 40, 26);
    Button1->setText(QStringLiteral("..."));
    Label9 = makeLabel(page, "Label9", QStringLiteral("Convert video as:"), 12, 64, 520);
    // The MP3 preset is preselected when the table has it.
    ComboBox1 = makePresetList(page, "ComboBox1", QStringLiteral("MPEG Audio Layer 3 (MP3)"), 12, 82);
    Edit4 = make<QLineEdit>(page, "Edit4", 12, 114, 528, 24);
    Edit4->setText(QStringLiteral("-f mp3 -y \"extracted-audio.mp3\""));
    // The custom arguments field starts hidden, holding an example command.
    Edit4->hide();
    Button2 = make<QPushButton>(page, "Button2", 440, 150, 100, 26);
    Button2->setText(QStringLiteral("Start"));
    Label10 = makeLabel(page, "Label10", QStringLiteral("Converting video..."), 12, 196, 400);
    Label11 = makeLabel(page, "Label11", QStringLiteral("Video size:"), 12, 218, 120);
    Label12 = makeLabel(page, "Label12", QStringLiteral("0Kb"), 136, 218, 200);
    Label10->hide();
    Label11->hide();
    Label12->hide();
    btnConvertStop = make<QPushButton>(page, "btnConvertStop", 440, 182, 100, 26);
    btnConvertStop->setText(QStringLiteral("Stop"));
    btnConvertStop->setEnabled(false);
    pbConvert = make<QProgressBar>(page, "pbConvert", 12, 246, 528, 22);
    // A range of 0 to 1000 lets the bar move in tenths of a percent.
    pbConvert->setRange(0, 1000);
    pbConvert->setTextVisible(false);
    pbConvert->hide();
    lblConvertLeft = makeLabel(page, "lblConvertLeft", QString(), 12, 272, 528);
    lblConvertLeft->hide();
}

void TForm1::buildQueuePage() {
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    PageControl1->addTab(TabSheet5, QStringLiteral("  Queue  "));
    QWidget *page = TabSheet5;
    lblAddresses = makeLabel(page, "lblAddresses", Text(TEXT_QUEUE_ADDRESSES), 12, 6, 420);
    memoAddresses = make<QPlainTextEdit>(page, "memoAddresses", 12, 24, 420, 56);
    // Tab moves focus on instead of typing a tab into the address list.
    memoAddresses->setTabChangesFocus(true);
    memoAddresses->setPlaceholderText(QStringLiteral("https://..."));
    btnAdd = make<QPushButton>(page, "btnAdd", 440, 24, 100, 26);
    btnAdd->setText(Text(TEXT_QUEUE_ADD));
    lblQueueConvert = makeLabel(page, "lblQueueConvert", QStringLiteral("Convert video as:"), 12, 84, 260);
    cbQueueConvert = make<QComboBox>(page, "cbQueueConvert", 12, 100, 320, 24);
    cbQueueConvert->setMaxVisibleItems(20);
    lblQueueQuality = makeLabel(page, "lblQueueQuality", Text(TEXT_QUALITY_LABEL), 340, 84, 90);
    cbQueueQuality = make<QComboBox>(page, "cbQueueQuality", 340, 100, 90, 24);
    FillQualityList(cbQueueQuality);
    lvQueue = make<QTableView>(page, "lvQueue", 12, 130, 528, 150);
    // The model wraps the queue and is owned by the window, not by the view.
    m_queueModel = new QueueModel(*m_queue, this);
    lvQueue->setModel(m_queueModel);
    // The Progress column is drawn by its own delegate, which the view owns.
    lvQueue->setItemDelegateForColumn(QueueModel::Progress, new QueueProgressDelegate(lvQueue));
    lvQueue->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Selection takes whole rows, and rows cannot be edited in place.
    lvQueue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvQueue->verticalHeader()->hide();
    lvQueue->verticalHeader()->setDefaultSectionSize(22);
    lvQueue->horizontalHeader()->setStretchLastSection(true);
    // Widths for the first four columns; the last section stretches to fill the 528-pixel view.
    const int widths[] = {170, 110, 70, 110};
    for (int column = 0; column < 4; ++column)
        lvQueue->setColumnWidth(column, widths[column]);
    // Each entry holds a reference to a member pointer, so assigning through it in the loop sets
    // that member.
    struct Button {
        QPushButton *&button;
        const char *name;
    };
    const Button buttons[] = {{btnQueueStart, "btnQueueStart"},   {btnQueueStop, "btnQueueStop"},
                              {btnQueueResume, "btnQueueResume"}, {btnQueueRemove, "btnQueueRemove"},
                              {btnQueueOpenFolder, "btnQueueOpenFolder"}, {btnQueueClear, "btnQueueClear"}};
    int left = 12;
    for (const Button &button : buttons) {
        // Buttons are 84 pixels wide at steps of 89: left edges 12, 101, 190, 279, 368 and 457,
        // the last ending at 541.
        button.button = make<QPushButton>(page, button.name, left, 286, 84, 26);
        left += 89;
    }
    // The list's own menu offers what the buttons do for the selected items; Delete removes them.
    for (QPushButton *button : {btnQueueStop, btnQueueResume, btnQueueRemove, btnQueueOpenFolder}) {
        auto *action = new QAction(lvQueue);
        lvQueue->addAction(action);
        m_queueActions << QPair<QAction *, QPushButton *>(action, button);
    }
    // A right-click shows the actions added to the list above.
    lvQueue->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Widget-scoped: Delete removes rows only while the list has focus, not while the user types
    // elsewhere.
    auto *remove = new QShortcut(QKeySequence::Delete, lvQueue, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, guarded([this] { btnQueueRemoveClick(); }));
    connect(m_queue, &DownloadQueue::queueDone, this, &TForm1::queueDone);
    setAcceptDrops(true);
}

void TForm1::buildMenu() {
    Menu1 = menuBar()->addMenu(QStringLiteral("Menu"));
    Menu1->setObjectName(QStringLiteral("Menu1"));
    Changelog1 = Menu1->addAction(QStringLiteral("Changelog"));
    Changelog1->setObjectName(QStringLiteral("Changelog1"));
    UpdateEngine1 = Menu1->addAction(Text(TEXT_ENGINE_UPDATE_MENU));
    UpdateEngine1->setObjectName(QStringLiteral("UpdateEngine1"));
    Exit1 = Menu1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Help1 = menuBar()->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    SupportedSites1 = Help1->addAction(QStringLiteral("Help File"));
    SupportedSites1->setObjectName(QStringLiteral("SupportedSites1"));
    About1 = Help1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
}

void TForm1::connectHandlers() {
    // Wraps each handler in guarded and drops the signal's arguments, so one helper serves
    // clicked(bool), toggled(bool), valueChanged(int), activated(int) and textActivated(QString).
    auto on = [this](auto *sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, guarded([this, handler](auto &&...) { (this->*handler)(); }));
    };
    on(btnDownload, &QPushButton::clicked, &TForm1::btnDownloadClick);
    on(btnStop, &QPushButton::clicked, &TForm1::btnStopClick);
    on(btnBrowse, &QPushButton::clicked, &TForm1::btnBrowseClick);
    on(btnOpen, &QPushButton::clicked, &TForm1::btnOpenClick);
    on(CheckBox1, &QCheckBox::toggled, &TForm1::CheckBox1Click);
    on(CheckBox2, &QCheckBox::toggled, &TForm1::CheckBox2Click);
    on(CheckBox4, &QCheckBox::toggled, &TForm1::CheckBox4Click);
    on(CheckBox5, &QCheckBox::toggled, &TForm1::CheckBox5Click);
    on(CheckBox6, &QCheckBox::toggled, &TForm1::CheckBox6Click);
    // activated fires only when the user picks an item, so setting the index in code stores
    // nothing.
    on(cbQuality, &QComboBox::activated, &TForm1::cbQualityChange);
    // valueChanged also fires for changes made in code, which is why restoring blocks it.
    on(spinConnections, &QSpinBox::valueChanged, &TForm1::spinConnectionsChange);
    on(btnUpdateEngine, &QPushButton::clicked, &TForm1::UpdateEngineClick);
    on(btnAdd, &QPushButton::clicked, &TForm1::btnAddClick);
    on(btnQueueStart, &QPushButton::clicked, &TForm1::btnQueueStartClick);
    on(btnQueueStop, &QPushButton::clicked, &TForm1::btnQueueStopClick);
    on(btnQueueResume, &QPushButton::clicked, &TForm1::btnQueueResumeClick);
    on(btnQueueRemove, &QPushButton::clicked, &TForm1::btnQueueRemoveClick);
    on(btnQueueOpenFolder, &QPushButton::clicked, &TForm1::btnQueueOpenFolderClick);
    on(btnQueueClear, &QPushButton::clicked, &TForm1::btnQueueClearClick);
    on(lvQueue, &QTableView::activated, &TForm1::lvQueueActivated);
    // Keys: Enter in the address field downloads, Escape stops, F1 opens the help, Ctrl+Q exits, F10 opens
    // the menu bar.
    connect(Edit1, &QLineEdit::returnPressed, this, guarded([this] {
        if (btnDownload->isEnabled()) // not while another command runs
            btnDownloadClick();
    }));
    // Window-wide shortcuts, each wrapped in guarded like the other handlers.
    auto key = [this](const QKeySequence &sequence, void (TForm1::*handler)()) {
        auto *shortcut = new QShortcut(sequence, this);
        connect(shortcut, &QShortcut::activated, this, guarded([this, handler] { (this->*handler)(); }));
    };
    // Escape calls the download page's stop handler whatever page is showing.
    key(QKeySequence(Qt::Key_Escape), &TForm1::btnStopClick);
    key(QKeySequence(Qt::Key_F1), &TForm1::SupportedSites1Click);
    key(QKeySequence(Qt::CTRL | Qt::Key_Q), &TForm1::Exit1Click);
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Moves keyboard focus to the menu bar and makes the first menu its active entry.
    connect(menuKey, &QShortcut::activated, this, [this] {
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(Menu1->menuAction());
    });
    on(spinSimultaneous, &QSpinBox::valueChanged, &TForm1::spinSimultaneousChange);
    on(CheckBox7, &QCheckBox::toggled, &TForm1::CheckBox7Click);
    for (const auto &[action, button] : std::as_const(m_queueActions))
        connect(action, &QAction::triggered, button, &QPushButton::click);
    on(UpdateEngine1, &QAction::triggered, &TForm1::UpdateEngineClick);
    // textChanged fires for changes made in code too, so the default folder that FormCreate sets
    // is stored at once.
    on(Edit2, &QLineEdit::textChanged, &TForm1::Edit2Change);
    // The language and converter lists react to the user only: a pick with the mouse or the keyboard.
    on(cbLang, &QComboBox::textActivated, &TForm1::cbLangChange);
    on(ComboBox1, &QComboBox::textActivated, &TForm1::ComboBox1Change);
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(btnConvertStop, &QPushButton::clicked, &TForm1::btnConvertStopClick);
    on(Changelog1, &QAction::triggered, &TForm1::Changelog1Click);
    on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    on(SupportedSites1, &QAction::triggered, &TForm1::SupportedSites1Click);
    on(About1, &QAction::triggered, &TForm1::About1Click);
    // The links and the share image are labels, made clickable through onClick.
    onClick(Label4, [this] { Label4Click(); });
    onClick(Label5, [this] { Label5Click(); });
    onClick(Label6, [this] { Label6Click(); });
    onClick(Image2, [this] { Image2Click(); });
}

void TForm1::FormCreate() {
    setWindowTitle(QStringLiteral("Plexwing Clipharbor v1.4.0.0"));
    restoreStoredFolder();
    // An absent or empty stored folder falls back to the default one, which Edit2Change then
    // stores.
    if (Edit2->text().isEmpty())
        Edit2->setText(DefaultDownloadFolder());
    restoreStoredOptions();
    LoadLanguageList(GetAppDir() + QStringLiteral("Langs") + QDir::separator());
    // Called directly because textActivated fires only for user picks, so filling the list applies
    // no language by itself.
    cbLangChange();
    // Replaces the Converter page shown during construction with the Download page.
    PageControl1->setCurrentWidget(TabSheet1);
    Edit1->setFocus(); // the address is what a user comes to type
}

QString TForm1::SetLanguageVar(const QString &sKeyName, const QString &sDefault) const {
    // The lookup with its fallback is delegated entirely to LanguageText.
    return LanguageText(sKeyName, sDefault);
}

void TForm1::closeEvent(QCloseEvent *event) {
    if (m_command) {
        // A command is running inside this event: it ends first, then closes the window as it unwinds.
        m_command->endForClose();
        // Ignored for now; the close queued by RunningCommand's destructor comes back here with
        // m_command null and takes the normal path.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
