/*
 * Main window for editing a telemetry definition and playing it out on a serial port. The model
 * def_ is the centre: ShowDefinition copies it into the property grids, and an edit in a grid or
 * count field comes back through a change handler that writes def_ and sets definitionModified_.
 * Commands that save, check, preview, open, close or simulate first call EndEdits, so text still
 * in an editor reaches def_ before it is used. MakeChannelLayout must follow a change of the
 * counts, as it decides which tabs and rows are visible. While the simulator runs, a timer builds
 * the frames from def_ and writes them to the port.
 */
#include "TM_EditSimForm.h"
#include "FsLanguage.h"
#include "text/NumberText.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSerialPort>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include "DefinitionCheck.h"
#include "DefinitionFile.h"
#include "FsDialogs.h"
#include "FsLanguage.h"
#include "FsText.h"
#include "PropertyGrid.h"
#include "SerialPortEnum.h"
#include "SerialPortNames.h"

namespace fsui {

namespace {

const QString kCaption = QStringLiteral("Telemask Edit / Sim");
// The index is the position in a value's item name. The field arrays in ShowDefinition and
// KanalInspectorChange use the same order, so a change here has to be made in both of them;
// position 3, for example, is Faktor in all three places.
const char* const kValueCaptions[6] = {
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Name / Messgröße"), QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Einheit"),
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Symbol"),           QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Faktor"),
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "OffsetWert"),       QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "OffsetSumme")};
// Indexed by the stored COMStopbits, in parallel with the stop bit table in ToolsSimClick: 0 is
// one, 1 is one and a half, 2 is two.
const char* const kStopbitSuffix[3] = {QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "1 Stopbit"),
                                       QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "1.5 Stopbits"),
                                       QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "2 Stopbits ")};
// Tab indexes, fixed by the order in which BuildWindow adds the pages: device, channels at 1 to 8,
// two information pages, result, simulator. Hiding a channel tab does not shift the others,
// because setTabVisible keeps the index.
constexpr int kPageDevice = 0;
constexpr int kPageTMInfos = 9;
constexpr int kPageHowToUse = 10;
constexpr int kPagePreview = 11;
constexpr int kPageSim = 12;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QStringList ToList(const std::vector<std::string>& v) {
  QStringList l;
  for (const auto& s : v) l << Q(s);
  return l;
}

// Text that is not in the list gives 0, the first choice, so the result can be stored without a
// further test as long as the list has an entry.
int IndexOf(const std::vector<std::string>& choices, const QString& text) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (Q(choices[i]) == text) return static_cast<int>(i);
  return 0;
}

// An index outside the list gives an empty text instead of reading past the end. The choices are
// shown as stored; translated lists go through ShownChoiceText.
QString ChoiceText(const std::vector<std::string>& choices, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < choices.size() ? Q(choices[index]) : QString();
}

// The checksum methods are stored in German ("keine", "Addieren", "XOR") and shown translated.
[[maybe_unused]] const char* const kChecksumWords[] = {QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "keine"),
                                                       QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Addieren"),
                                                       QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "XOR")};
// The stored word is itself the translation key. A word without a translation comes back
// unchanged, so an unknown method from a file is still shown.
QString ShownChecksum(const std::string& stored) {
  return QCoreApplication::translate("fsui::TTM_EditSimForm", stored.c_str());
}
// Finds the way back by translating each stored word and comparing it with the shown text. Text
// that matches none of them is stored as it stands.
std::string StoredChecksum(const QString& shown) {
  for (const std::string& c : fs::PruefsummeChoices())
    if (ShownChecksum(c) == shown) return c;
  return shown.toStdString();
}
// The parity and flow control are stored by their place in the list and shown translated.
[[maybe_unused]] const char* const kPortWords[] = {
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "None"), QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Odd"),
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Even"), QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Mask"),
    QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Xon / Xoff"), QT_TRANSLATE_NOOP("fsui::TTM_EditSimForm", "Hardware")};
QStringList ShownList(const std::vector<std::string>& choices) {
  QStringList l;
  for (const std::string& c : choices) l << QCoreApplication::translate("fsui::TTM_EditSimForm", c.c_str());
  return l;
}
// Looks among the translated words first and then among the untranslated ones, so either spelling
// finds its place. Text found in neither list gives 0 through IndexOf.
int ShownIndexOf(const std::vector<std::string>& choices, const QString& text) {
  const int i = static_cast<int>(ShownList(choices).indexOf(text));
  return i >= 0 ? i : IndexOf(choices, text);
}
QString ShownChoiceText(const std::vector<std::string>& choices, int index) {
  const QStringList l = ShownList(choices);
  return index >= 0 && index < l.size() ? l[index] : QString();
}

QStringList ShownChecksums() {
  QStringList l;
  for (const std::string& c : fs::PruefsummeChoices()) l << ShownChecksum(c);
  return l;
}

// Item names count from 1 while the code counts from 0: channel 0 has the item "Ch1Send". The
// simulator page, the layout and the timer all build the name here, so they stay in step.
QString SendName(int n) { return QStringLiteral("Ch%1Send").arg(n + 1); }
QString GroupName(int i) { return QStringLiteral("Value%1").arg(i + 1); }

}  // namespace

// Fits the window into the free area of its screen and centres it, frame included. With
// onlyWhenOff set, a window that lies wholly inside that area is left alone, while one that sticks
// out even partly is placed anew.
void PlaceOnScreen(QWidget* window, bool onlyWhenOff) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect free = screen->availableGeometry();
  // The window manager's frame, estimated while the window has none yet.
  const QMargins frame = window->isVisible() && window->frameGeometry() != window->geometry()
                             ? QMargins(window->geometry().left() - window->frameGeometry().left(),
                                        window->geometry().top() - window->frameGeometry().top(),
                                        window->frameGeometry().right() - window->geometry().right(),
                                        window->frameGeometry().bottom() - window->geometry().bottom())
                             : QMargins(8, 32, 8, 8);
  if (onlyWhenOff && free.contains(window->geometry().marginsAdded(frame))) return;
  const QSize room = free.marginsRemoved(frame).size();
  // The window shrinks to the room left inside the frame but not below its minimum size, which
  // wins because expandedTo comes last. It does not grow to fill the room.
  window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
  const QSize outer = window->size().grownBy(frame);
  // The lower bound of 0 matters when the minimum size is larger than the free area: the negative
  // half difference would otherwise move the start beyond the left or top edge.
  window->move(free.left() + std::max(0, (free.width() - outer.width()) / 2) + frame.left(),
               free.top() + std::max(0, (free.height() - outer.height()) / 2) + frame.top());
}

// The value counts from 0 and is written from 1, the position stays as it is: value 0, position 3
// gives "Value1_3". KanalInspectorChange takes the name apart again, so both have to keep the same
// form.
QString TTM_EditSimForm::ValueItemName(int value, int position) {
  return QStringLiteral("Value%1_%2").arg(value + 1).arg(position);
}

// State 0 is "Stati1". DeviceInspectorChange reads the number after the five letters, and the bare
// "Stati" is the group that holds these items.
QString TTM_EditSimForm::StateItemName(int state) { return QStringLiteral("Stati%1").arg(state + 1); }

TTM_EditSimForm::TTM_EditSimForm(const TFramesmithOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options) {
  // Dialogs handed in through the options stay the caller's and must live as long as the form uses
  // them. Without any, the form makes its own and ownDialogs_ frees them.
  if (options_.Dialogs) {
    dialogs_ = options_.Dialogs;
  } else {
    ownDialogs_ = std::make_unique<TQtDialogs>(this);
    dialogs_ = ownDialogs_.get();
  }
  programDir_ = options_.ProgramDir.isEmpty() ? QCoreApplication::applicationDirPath() : options_.ProgramDir;
  if (options_.SettingsPath.isEmpty()) options_.SettingsPath = Q(fs::DefaultSettingsPath());

  // The grids and count fields have to exist before the model can be shown, and the rows have to
  // exist before MakeChannelLayout can hide the surplus ones.
  BuildWindow();

  // Start-up
  BuildInspectorItems();
  pageControl_->setCurrentIndex(kPageDevice);
  MakeChannelLayout();
  definitionModified_ = false;
  setWindowTitle(kCaption);

  QStringList ports;
  // Read once at start-up, so a port that appears later is not in the list, though its name can
  // still be typed into the editable cell.
  EnumerateSerialPorts(ports, fs::LoadFramesmithSettings(S(options_.SettingsPath)).VirtualPorts,
                       options_.EnumerateSystemPorts);
  sim_->SetChoices(QStringLiteral("PortName"), ports);
  sim_->SetValue(QStringLiteral("PortName"), ports.isEmpty() ? QString() : ports.first());
}

void TTM_EditSimForm::showEvent(QShowEvent* e) {
  // Centred at its first showing (no place is kept), and brought back when off the screen later.
  if (!e->spontaneous()) PlaceOnScreen(this, placed_);
  // Set after the placing, so that the first showing passes false and centres the window, and
  // later ones pass true and move it only when it is off the screen. Spontaneous events, such as a
  // restore by the window system, move nothing.
  placed_ = true;
  QMainWindow::showEvent(e);
}

// The timer and the port are child objects and are deleted after this body has run. Stopping them
// here ends the sending while the log and the other members used by their handlers still exist.
TTM_EditSimForm::~TTM_EditSimForm() {
  simTimer_->stop();
  if (serialPort_->isOpen()) serialPort_->close();
}

// Builds the widgets once; later commands refill, show or hide them. The pages have to be added in
// the order of the kPage constants, because the tabs are addressed by index.
void TTM_EditSimForm::BuildWindow() {
  resize(786, 593);
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(8);
  setFont(f);
  BuildBars();
  pageControl_ = new QTabWidget(this);
  setCentralWidget(pageControl_);
  BuildDevicePage();
  BuildChannelPages();
  BuildTextPages();
  BuildSimulatorPage();
  // Connected after the last page is in, so that adding the first tab, which makes it the current
  // one, does not run the handler on a half-built window.
  connect(pageControl_, &QTabWidget::currentChanged, this, &TTM_EditSimForm::PageControlChange);

  serialPort_ = new QSerialPort(this);
  // Errors from the port are logged with place 0 and the Qt error number as code. This also covers
  // a failed open, so its cause appears in the log ahead of the line that ToolsSimClick adds.
  connect(serialPort_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // A pseudo-terminal or virtual port refuses the modem-line settings (DTR, RTS: "Inappropriate
    // ioctl for device"); that is no fault of the simulation. A setting that matters is reported
    // where it is made.
    if (e == QSerialPort::NoError || e == QSerialPort::UnsupportedOperationError) return;
    SerialPortProcessError(0, 255, serialPort_->errorString(), static_cast<int>(e));
  });
  // Nothing is expected from the other end; what arrives is dropped.
  connect(serialPort_, &QSerialPort::readyRead, this, [this] { serialPort_->readAll(); });
  simTimer_ = new QTimer(this);
  connect(simTimer_, &QTimer::timeout, this, &TTM_EditSimForm::SimTimerTimer);
}

// Menu, file and tools bar, and the bar of value counts per channel.
void TTM_EditSimForm::BuildBars() {
  auto* aNew = new QAction(tr("New"), this);
  auto* aOpen = new QAction(tr("Open"), this);
  auto* aSave = new QAction(tr("Save"), this);
  auto* aSaveAs = new QAction(tr("Save As ..."), this);
  auto* aExit = new QAction(tr("Exit"), this);
  auto* aCheck = new QAction(tr("Check"), this);
  auto* aPreview = new QAction(tr("Preview"), this);
  actSim_ = new QAction(tr("Simulation"), this);
  // Qt flips the check mark before it emits triggered, so ToolsSimClick finds the wanted state in
  // isChecked: checked means start, unchecked means stop.
  actSim_->setCheckable(true);
  connect(aNew, &QAction::triggered, this, &TTM_EditSimForm::FileNewClick);
  connect(aOpen, &QAction::triggered, this, &TTM_EditSimForm::FileOpenClick);
  connect(aSave, &QAction::triggered, this, &TTM_EditSimForm::FileSaveClick);
  connect(aSaveAs, &QAction::triggered, this, &TTM_EditSimForm::FileSaveAsClick);
  connect(aExit, &QAction::triggered, this, &TTM_EditSimForm::dxBarButton2Click);
  connect(aCheck, &QAction::triggered, this, &TTM_EditSimForm::ToolsCheckClick);
  connect(aPreview, &QAction::triggered, this, &TTM_EditSimForm::ToolsPreviewClick);
  connect(actSim_, &QAction::triggered, this, &TTM_EditSimForm::ToolsSimClick);

  QMenu* file = menuBar()->addMenu(tr("File"));
  file->addActions({aNew, aOpen, aSave, aSaveAs});
  file->addSeparator();
  file->addAction(aExit);
  QMenu* tools = menuBar()->addMenu(tr("Tools"));
  tools->addActions({aCheck, aPreview, actSim_});

  QToolBar* fileBar = addToolBar(tr("Datei Toolbar"));
  fileBar->addActions({aNew, aOpen, aSave, aSaveAs});
  fileBar->addSeparator();
  fileBar->addActions({aCheck, aPreview, actSim_});

  addToolBarBreak();
  QToolBar* countBar = addToolBar(tr("Bearbeiten Toolbar"));
  // The pattern also accepts an empty text, so a field can be cleared while typing and
  // editingFinished still arrives. That is why CountChange and CountEditingFinished both deal with
  // an empty field.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  // Runs one past the channels: the last field holds the count of states. CountChange,
  // CountEditingFinished and SetCountTexts use the same numbering.
  for (int i = 0; i <= fs::kChannels; ++i) {
    const bool stati = i == fs::kChannels;
    countBar->addWidget(new QLabel(stati ? tr(" Stati ") : tr(" Ch%1 ").arg(i + 1)));
    auto* le = new QLineEdit(stati ? QStringLiteral("1") : (i == 0 ? QStringLiteral("3") : QStringLiteral("0")));
    le->setFixedWidth(30);
    le->setValidator(digits);
    countBar->addWidget(le);
    kCount_[i] = le;
    // The starting text went in through the constructor, before this connection, so it does not
    // reach CountChange. Later calls of setText do, which is what countGuard_ is for.
    connect(le, &QLineEdit::textChanged, this, [this, i](const QString& t) { CountChange(i, t); });
    connect(le, &QLineEdit::editingFinished, this, [this, i] { CountEditingFinished(i); });
  }
}

// The item names are the link between the cells and the model: ShowDefinition fills by them and
// DeviceInspectorChange picks the field by them. A new or renamed item has to be changed in all
// three places.
void TTM_EditSimForm::BuildDevicePage() {
  deviceInspector_ = new TPropertyGrid;
  pageControl_->addTab(deviceInspector_, tr(" Device "));
  auto* d = deviceInspector_;
  auto* gDev = d->AddItem(nullptr, QStringLiteral("Device"), tr("- - -  D e v i c e  - - -"),
                          TPropertyGrid::Group);
  d->AddItem(gDev, QStringLiteral("GeraetName"), tr("Name"), TPropertyGrid::Text);
  d->AddItem(gDev, QStringLiteral("GeraetHersteller"), tr("Vendor"), TPropertyGrid::Text);
  d->AddItem(gDev, QStringLiteral("GeraetLink1"), tr("Vendor Link 1"), TPropertyGrid::Text);
  d->AddItem(gDev, QStringLiteral("GeraetLink2"), tr("Vendor Link 2"), TPropertyGrid::Text);
  d->AddItem(gDev, QStringLiteral("GeraetQXLink"), tr("Quorvix Link"), TPropertyGrid::Text);
  d->AddItem(gDev, QStringLiteral("GeraetTimeStep"), tr("Timestep"), TPropertyGrid::Spin, {},
             QStringLiteral("ms"));
  d->SetSpinRange(QStringLiteral("GeraetTimeStep"), 100, 120000, 10);
  d->AddItem(gDev, QStringLiteral("GeraetInklZeit"), tr("Time is given from device"),
             TPropertyGrid::Check, {}, tr("On / Off"));
  d->AddItem(gDev, QStringLiteral("GeraetWerteformat"), tr("Value format"), TPropertyGrid::ReadOnly);
  d->AddItem(gDev, QStringLiteral("GeraetPruefsumme"), tr("Checksum"), TPropertyGrid::Choice);
  d->SetChoices(QStringLiteral("GeraetPruefsumme"), ShownChecksums());
  d->AddItem(gDev, QStringLiteral("GeraetPruefsummeFormat"), tr("Checksum format"),
             TPropertyGrid::Choice);
  d->SetChoices(QStringLiteral("GeraetPruefsummeFormat"), ToList(fs::PruefsummeFormatChoices()));

  auto* gPort = d->AddItem(nullptr, QStringLiteral("Port"),
                           tr("- - -  P o r t  S e t t i n g s  - - -"), TPropertyGrid::Group);
  d->AddItem(gPort, QStringLiteral("COMBaudrate"), tr("Baudrate"), TPropertyGrid::EditableChoice, {},
             tr("Bytes per Second"));
  d->SetChoices(QStringLiteral("COMBaudrate"), ToList(fs::BaudrateChoices()));
  d->AddItem(gPort, QStringLiteral("COMDatenbits"), tr("Databits"), TPropertyGrid::Choice);
  d->SetChoices(QStringLiteral("COMDatenbits"), ToList(fs::DatenbitsChoices()));
  d->AddItem(gPort, QStringLiteral("COMStopbits"), tr("Stopbits"), TPropertyGrid::Choice);
  // Offered as stored, so this item is converted with ChoiceText and IndexOf. Parity and flow
  // control below are offered translated and need ShownChoiceText and ShownIndexOf instead.
  d->SetChoices(QStringLiteral("COMStopbits"), ToList(fs::StopbitsChoices()));
  d->AddItem(gPort, QStringLiteral("COMParitaet"), tr("Parity"), TPropertyGrid::Choice);
  d->SetChoices(QStringLiteral("COMParitaet"), ShownList(fs::ParitaetChoices()));
  d->AddItem(gPort, QStringLiteral("COMFlusskontrolle"), tr("Flowcontrol"), TPropertyGrid::Choice);
  d->SetChoices(QStringLiteral("COMFlusskontrolle"), ShownList(fs::FlusskontrolleChoices()));
  d->AddItem(gPort, QStringLiteral("COMDtr"), tr("State DTR"), TPropertyGrid::Check);
  d->AddItem(gPort, QStringLiteral("COMRts"), tr("State RTS"), TPropertyGrid::Check);
  auto* gTiming = d->AddItem(gPort, QStringLiteral("Porttiming"), tr("Porttiming / Cluster"),
                             TPropertyGrid::Group, tr("Send- / Receive timings and Clustersettings"));
  for (const char* name : {"COMClusterSize", "COMRTOCharDelayTime", "COMRTOExtraDelayTime",
                           "COMWTOCharDelayTime", "COMWTOExtraDelayTime"}) {
    const QString n = QString::fromLatin1(name);
    // The caption is the name without its first three letters: "COMClusterSize" is shown as
    // "ClusterSize".
    d->AddItem(gTiming, n, n.mid(3), TPropertyGrid::Spin);
    d->SetSpinRange(n, -1000000, 1000000, 1);
  }

  auto* gStati = d->AddItem(nullptr, QStringLiteral("Stati"), tr("- - -  S t a t e s  - - -"),
                            TPropertyGrid::Group);
  // Rows for the largest number of states are made once. MakeChannelLayout then shows as many as
  // the definition uses, so a changed count creates and deletes no items.
  for (int s = 0; s < fs::kMaxStati; ++s)
    d->AddItem(gStati, StateItemName(s), QString::fromStdString(fs::ZeroPad(s + 1, 3)), TPropertyGrid::Text);
  // The group stays hidden until MakeChannelLayout finds the states in order and shows it.
  d->SetItemHidden(QStringLiteral("Stati"), true);
  d->expandAll();
  connect(d, &TPropertyGrid::Edited, this, &TTM_EditSimForm::DeviceInspectorChange);
}

void TTM_EditSimForm::BuildChannelPages() {
  for (int n = 0; n < fs::kChannels; ++n) {
    // Made without a parent; addTab hands the grid to the tab widget, which then owns it. That
    // also makes it a descendant of the form, so EndEdits finds it.
    auto* k = new TPropertyGrid;
    kanal_[n] = k;
    pageControl_->addTab(k, tr(" Ch %1 ").arg(n + 1));
    k->AddItem(nullptr, QStringLiteral("Preview%1").arg(n + 1), tr("Frame Preview"),
               TPropertyGrid::ReadOnly);
    // As with the states, every possible value gets its group now and MakeChannelLayout hides
    // those above the channel's count.
    for (int i = 0; i < fs::kMaxValues; ++i) {
      // Numbered after the items before it, "Frame Preview" included.
      auto* g = k->AddItem(nullptr, GroupName(i), tr("Value %1").arg(k->topLevelItemCount()),
                           TPropertyGrid::Group);
      for (int p = 0; p < 6; ++p)
        k->AddItem(g, ValueItemName(i, p), tr(kValueCaptions[p]), TPropertyGrid::Text);
    }
    k->expandAll();
    // All channel grids use the same item names, so the captured n is what tells the handler which
    // channel was edited.
    connect(k, &TPropertyGrid::Edited, this, [this, n](const QString& name) { KanalInspectorChange(n, name); });
  }
}

// Information, how-to and the result preview.
void TTM_EditSimForm::BuildTextPages() {
  // Both information views start empty. PageControlChange loads the text when the tab is selected.
  tmInfo_ = new QTextEdit;
  tmInfo_->setReadOnly(true);
  pageControl_->addTab(tmInfo_, tr(" TM Information "));
  tmHowTo_ = new QTextEdit;
  tmHowTo_->setReadOnly(true);
  pageControl_->addTab(tmHowTo_, tr(" How to use ... "));

  previewMemo_ = new QPlainTextEdit;
  previewMemo_->setReadOnly(true);
  previewMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  previewMemo_->setFont(mono);
  pageControl_->addTab(previewMemo_, tr(" Result "));
}

void TTM_EditSimForm::BuildSimulatorPage() {
  auto* split = new QSplitter(Qt::Vertical);
  sim_ = new TPropertyGrid;
  // A port may be typed by name (a pseudo-terminal, a link such as /dev/serial/by-id/...).
  sim_->AddItem(nullptr, QStringLiteral("PortName"), tr("Select COM Port"), TPropertyGrid::EditableChoice);
  for (int n = 0; n < fs::kChannels; ++n) {
    sim_->AddItem(nullptr, SendName(n), tr("Channel %1").arg(n + 1), TPropertyGrid::Check);
    // A checked channel shows just a blank, an unchecked one the notice that it is not sent.
    sim_->SetCheckTexts(SendName(n), QStringLiteral(" "), tr("Channel will not be send !"));
  }
  simLog_ = new QTextEdit;
  simLog_->setReadOnly(true);
  // Bounds the memory of a long simulation: beyond 20000 paragraphs the document drops the oldest
  // ones from its start.
  simLog_->document()->setMaximumBlockCount(20000);
  split->addWidget(sim_);
  split->addWidget(simLog_);
  pageControl_->addTab(split, tr(" Simulator "));
}

// Shows the model's values and states in the inspectors.
void TTM_EditSimForm::ShowDefinition() {
  auto* d = deviceInspector_;
  d->SetValue(QStringLiteral("GeraetName"), Q(def_.GeraetName));
  d->SetValue(QStringLiteral("GeraetHersteller"), Q(def_.GeraetHersteller));
  d->SetValue(QStringLiteral("GeraetLink1"), Q(def_.GeraetLink1));
  d->SetValue(QStringLiteral("GeraetLink2"), Q(def_.GeraetLink2));
  d->SetValue(QStringLiteral("GeraetQXLink"), Q(def_.GeraetQXLink));
  d->SetValue(QStringLiteral("GeraetTimeStep"), QString::number(def_.GeraetTimeStep));
  d->SetChecked(QStringLiteral("GeraetInklZeit"), def_.GeraetInklZeit);
  d->SetValue(QStringLiteral("GeraetWerteformat"), Q(def_.GeraetWerteformat));
  d->SetValue(QStringLiteral("GeraetPruefsumme"), ShownChecksum(def_.GeraetPruefsumme));
  d->SetValue(QStringLiteral("GeraetPruefsummeFormat"), Q(def_.GeraetPruefsummeFormat));
  d->SetValue(QStringLiteral("COMBaudrate"), Q(def_.COMBaudrate));
  d->SetValue(QStringLiteral("COMDatenbits"), Q(def_.COMDatenbits));
  d->SetValue(QStringLiteral("COMStopbits"), ChoiceText(fs::StopbitsChoices(), def_.COMStopbits));
  d->SetSuffix(QStringLiteral("COMStopbits"), tr(kStopbitSuffix[def_.COMStopbits]));
  d->SetValue(QStringLiteral("COMParitaet"), ShownChoiceText(fs::ParitaetChoices(), def_.COMParitaet));
  d->SetValue(QStringLiteral("COMFlusskontrolle"), ShownChoiceText(fs::FlusskontrolleChoices(), def_.COMFlusskontrolle));
  d->SetChecked(QStringLiteral("COMDtr"), def_.COMDtr);
  d->SetChecked(QStringLiteral("COMRts"), def_.COMRts);
  d->SetValue(QStringLiteral("COMClusterSize"), QString::number(def_.COMClusterSize));
  d->SetValue(QStringLiteral("COMRTOCharDelayTime"), QString::number(def_.COMRTOCharDelayTime));
  d->SetValue(QStringLiteral("COMRTOExtraDelayTime"), QString::number(def_.COMRTOExtraDelayTime));
  d->SetValue(QStringLiteral("COMWTOCharDelayTime"), QString::number(def_.COMWTOCharDelayTime));
  d->SetValue(QStringLiteral("COMWTOExtraDelayTime"), QString::number(def_.COMWTOExtraDelayTime));
  for (int s = 0; s < fs::kMaxStati; ++s) d->SetValue(StateItemName(s), Q(def_.Stati[s]));
  for (int n = 0; n < fs::kChannels; ++n) {
    for (int i = 0; i < fs::kMaxValues; ++i) {
      const fs::TValueRecord& v = def_.Kanal[n][i];
      // Pointers in the order of kValueCaptions, so that the position in the item name selects the
      // field.
      const std::string* fields[6] = {&v.Name, &v.Einheit, &v.Symbol, &v.Faktor, &v.OffsetWert, &v.OffsetSumme};
      for (int p = 0; p < 6; ++p) kanal_[n]->SetValue(ValueItemName(i, p), Q(*fields[p]));
    }
  }
}

// The items themselves were made once by BuildWindow; at start-up and after New or Open this fills
// them again from def_.
void TTM_EditSimForm::BuildInspectorItems() { ShowDefinition(); }

// Resets the model's values and states, the frame previews and the result text. The other cells
// keep their old contents until the caller runs BuildInspectorItems and MakeChannelLayout, and
// currentFileName_ is left to the caller as well.
void TTM_EditSimForm::ClearDefinition() {
  fs::ResetValuesAndStati(def_);
  for (int n = 0; n < fs::kChannels; ++n) kanal_[n]->SetValue(QStringLiteral("Preview%1").arg(n + 1), {});
  previewMemo_->clear();
  definitionModified_ = false;
  setWindowTitle(kCaption);
}

// Brings tabs and rows in line with the counts in def_. The model's own layout step runs first,
// because the previews and the number of shown states are read from def_ after it.
void TTM_EditSimForm::MakeChannelLayout() {
  const bool statiOk = fs::MakeChannelLayout(def_);
  for (int n = 0; n < fs::kChannels; ++n) {
    const int count = def_.KanalCount[n];
    const bool shown = count >= 1;
    kanal_[n]->setVisible(shown);
    // The device page is tab 0, so channel n is tab 1 + n. A channel with a count of 0 loses its
    // tab and its line on the simulator page together.
    pageControl_->setTabVisible(1 + n, shown);
    sim_->SetItemHidden(SendName(n), !shown);
    if (!shown) continue;
    kanal_[n]->SetValue(QStringLiteral("Preview%1").arg(n + 1), Q(def_.FramePreview[n]));
    // With a count of 3 the groups Value1 to Value3 are shown and the rest hidden. Hidden values
    // keep their contents, so raising the count again brings them back.
    for (int i = 0; i < fs::kMaxValues; ++i) kanal_[n]->SetItemHidden(GroupName(i), i >= count);
  }
  // The channels are already up to date at this point. Without a usable state the user is told,
  // and the state rows stay as they were.
  if (!statiOk) {
    dialogs_->Information(tr("You have to use at least 1 state !"));
    return;
  }
  if (deviceInspector_->IsItemHidden(QStringLiteral("Stati"))) {
    deviceInspector_->SetItemHidden(QStringLiteral("Stati"), false);
    deviceInspector_->Item(QStringLiteral("Stati"))->setExpanded(true);
  }
  // With ShownStati at 2, the rows Stati1 and Stati2 are visible and those from index 2 on are
  // hidden.
  for (int s = 0; s < fs::kMaxStati; ++s) deviceInspector_->SetItemHidden(StateItemName(s), s >= def_.ShownStati);
}

// Runs at each change of a count field's text, while typing too, so the tabs follow at once. Texts
// set by the program under countGuard_ are skipped.
void TTM_EditSimForm::CountChange(int field, const QString& text) {
  if (countGuard_ > 0) return;
  // An emptied field changes nothing until it holds a number again.
  if (text.isEmpty()) return;
  // A count is its number (leading zeros count for nothing); a number above 40 of any length,
  // also one too long for an integer, becomes 40.
  QStringView digits(text);
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
  // The length is tested before the conversion, so toInt sees two digits at most and cannot
  // overflow. "007" has become "7" and passes, "041" has become "41" and is over the limit, "123"
  // fails by its length alone.
  if (digits.size() > 2 || digits.toInt() > fs::kMaxValues) {
    // This setText emits textChanged and so enters this method again with "40", which passes the
    // test and does the storing. The outer call therefore returns without touching the model.
    kCount_[field]->setText(QStringLiteral("40"));
    return;
  }
  const int count = digits.toInt();
  if (field < fs::kChannels) def_.KanalCount[field] = count;
  else def_.StatiCount = count;
  // Comes after the count is stored, because the layout is worked out from def_.
  MakeChannelLayout();
  definitionModified_ = true;
}

// Puts the count in use back into a field that was left empty; a field with text is not touched.
// EndEdits calls it for each field too, since a menu command can come before the field loses the
// focus.
void TTM_EditSimForm::CountEditingFinished(int field) {
  if (!kCount_[field]->text().isEmpty()) return;
  const int count = field < fs::kChannels ? def_.KanalCount[field] : def_.StatiCount;
  // The number is already the one in def_. Unguarded, setText would run CountChange, which would
  // redo the layout and mark the definition as modified for nothing.
  ++countGuard_;
  kCount_[field]->setText(QString::number(count));
  --countGuard_;
}

// Copies the counts of a loaded definition into the fields. The guard keeps CountChange out, so
// the layout is not rebuilt for each field; FileOpenClick does that once afterwards.
void TTM_EditSimForm::SetCountTexts() {
  ++countGuard_;
  for (int i = 0; i <= fs::kChannels; ++i) {
    const QString t = QString::number(i < fs::kChannels ? def_.KanalCount[i] : def_.StatiCount);
    if (kCount_[i]->text() != t) {
      kCount_[i]->setText(t);
      definitionModified_ = true;
    }
  }
  --countGuard_;
}

// The star marks unsaved edits: a file pump.ini gives "Telemask Edit / Sim - pump.ini *", a
// definition without a file gives "Telemask Edit / Sim - *". Only the file name is shown, not its
// folder.
void TTM_EditSimForm::SetCaptionModified() {
  if (currentFileName_.isEmpty()) setWindowTitle(kCaption + QStringLiteral(" - *"));
  else setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(currentFileName_).fileName() + QStringLiteral(" *"));
}

void TTM_EditSimForm::SetCaptionSaved() {
  setWindowTitle(kCaption + QStringLiteral(" - ") +
                 (currentFileName_.isEmpty() ? QString() : QFileInfo(currentFileName_).fileName()));
}

// Counterpart of ShowDefinition: the item's name selects the field of def_ that takes the cell's
// text. Check items are read through IsChecked, as their text is for display.
void TTM_EditSimForm::DeviceInspectorChange(const QString& name) {
  auto* d = deviceInspector_;
  const QString v = d->Value(name);
  // Text that is no whole number, such as "12a" or an empty cell, leaves the old number in the
  // model.
  auto toInt = [&](int old) {
    bool ok = false;
    const int i = v.toInt(&ok);
    return ok ? i : old;
  };
  if (name == QLatin1String("GeraetName")) def_.GeraetName = S(v);
  else if (name == QLatin1String("GeraetHersteller")) def_.GeraetHersteller = S(v);
  else if (name == QLatin1String("GeraetLink1")) def_.GeraetLink1 = S(v);
  else if (name == QLatin1String("GeraetLink2")) def_.GeraetLink2 = S(v);
  else if (name == QLatin1String("GeraetQXLink")) def_.GeraetQXLink = S(v);
  else if (name == QLatin1String("GeraetTimeStep")) def_.GeraetTimeStep = toInt(def_.GeraetTimeStep);
  else if (name == QLatin1String("GeraetInklZeit")) def_.GeraetInklZeit = d->IsChecked(name);
  else if (name == QLatin1String("GeraetPruefsumme")) def_.GeraetPruefsumme = StoredChecksum(v);
  else if (name == QLatin1String("GeraetPruefsummeFormat")) def_.GeraetPruefsummeFormat = S(v);
  else if (name == QLatin1String("COMBaudrate")) def_.COMBaudrate = S(v);
  else if (name == QLatin1String("COMDatenbits")) def_.COMDatenbits = S(v);
  else if (name == QLatin1String("COMStopbits")) {
    // The suffix repeats the choice in words and has to follow it here, because ShowDefinition
    // does not run after a single edit.
    def_.COMStopbits = IndexOf(fs::StopbitsChoices(), v);
    d->SetSuffix(name, tr(kStopbitSuffix[def_.COMStopbits]));
  } else if (name == QLatin1String("COMParitaet")) def_.COMParitaet = ShownIndexOf(fs::ParitaetChoices(), v);
  else if (name == QLatin1String("COMFlusskontrolle")) def_.COMFlusskontrolle = ShownIndexOf(fs::FlusskontrolleChoices(), v);
  else if (name == QLatin1String("COMDtr")) def_.COMDtr = d->IsChecked(name);
  else if (name == QLatin1String("COMRts")) def_.COMRts = d->IsChecked(name);
  else if (name == QLatin1String("COMClusterSize")) def_.COMClusterSize = toInt(def_.COMClusterSize);
  else if (name == QLatin1String("COMRTOCharDelayTime")) def_.COMRTOCharDelayTime = toInt(def_.COMRTOCharDelayTime);
  else if (name == QLatin1String("COMRTOExtraDelayTime")) def_.COMRTOExtraDelayTime = toInt(def_.COMRTOExtraDelayTime);
  else if (name == QLatin1String("COMWTOCharDelayTime")) def_.COMWTOCharDelayTime = toInt(def_.COMWTOCharDelayTime);
  else if (name == QLatin1String("COMWTOExtraDelayTime")) def_.COMWTOExtraDelayTime = toInt(def_.COMWTOExtraDelayTime);
  else if (name.startsWith(QLatin1String("Stati"))) {
    // "Stati12" gives index 11. The group's own name "Stati" has no digits, so toInt returns 0,
    // the index becomes -1 and the range test drops it.
    const int s = name.mid(5).toInt() - 1;
    if (s >= 0 && s < fs::kMaxStati) def_.Stati[s] = S(v);
  }
  definitionModified_ = true;
  SetCaptionModified();
}

void TTM_EditSimForm::KanalInspectorChange(int n, const QString& name) {
  // "Value<i>_<position>"
  const int sep = name.indexOf(QLatin1Char('_'));
  // Group names such as "Value1" and the preview item fail this test. A separator beyond position
  // 5 means that at least one character stands between "Value" and the underscore.
  if (name.startsWith(QLatin1String("Value")) && sep > 5) {
    // For "Value12_3" the separator is at 7, the two characters from 5 are "12", so i is 11, and p
    // is 3, which is Faktor.
    const int i = name.mid(5, sep - 5).toInt() - 1;
    const int p = name.mid(sep + 1).toInt();
    if (i >= 0 && i < fs::kMaxValues && p >= 0 && p < 6) {
      fs::TValueRecord& v = def_.Kanal[n][i];
      std::string* fields[6] = {&v.Name, &v.Einheit, &v.Symbol, &v.Faktor, &v.OffsetWert, &v.OffsetSumme};
      *fields[p] = S(kanal_[n]->Value(name));
    }
  }
  definitionModified_ = true;
  SetCaptionModified();
}

// The file keeps what it holds beyond the definition: read from it at the save, or from the file
// opened when the definition goes to a new file.
bool TTM_EditSimForm::SaveToFile(const QString& path) {
  std::string error;
  // currentFileName_ still names the file opened before, even when path is a new one, so that its
  // further contents can be carried over. It is empty for a definition that has no file yet.
  if (!fs::SaveDefinitionFile(S(path), def_, S(currentFileName_), error)) {
    dialogs_->Warning(Q(error));
    return false;
  }
  return true;
}

QString TTM_EditSimForm::DefinitionFolder() const {
  if (!currentFileName_.isEmpty()) return QFileInfo(currentFileName_).absolutePath();
  // Quorvix reads its Telemask definitions from there (and makes the folder at its start); before
  // Quorvix ever ran, the nearest folder of that path that exists.
  const QString root = QFileInfo(QuorvixSettingsPath(programDir_)).absolutePath();
  for (const QString& folder : {root + QStringLiteral("/Geraete/Telemask"), root + QStringLiteral("/Geraete"), root})
    if (QFileInfo(folder).isDir()) return folder;
  // Reached when not even the settings folder exists.
  return QDir::homePath();
}

// Tells a cancelled dialog from a failed write, because SaveQuestion goes on after the first and
// stops after the second. SaveToFile has already shown its warning when Failed comes back.
TTM_EditSimForm::TSaved TTM_EditSimForm::SaveWithDialog() {
  const QString path = dialogs_->SaveFileName(DefinitionFolder());
  if (path.isEmpty()) return TSaved::Cancelled;
  if (!SaveToFile(path)) return TSaved::Failed;
  // Changed only after the write succeeded: SaveToFile needs the old name as its source, and a
  // failed write must not leave the form pointing at a file that was not written.
  currentFileName_ = path;
  return TSaved::Written;
}

// True means that the calling command may go on, false that it has to stop with the edits kept.
// Without changes nothing is asked.
bool TTM_EditSimForm::SaveQuestion(const QString& question) {
  if (!definitionModified_) return true;
  switch (dialogs_->AskYesNoCancel(question)) {
    case TFsDialogs::Cancel:
      return false;
    case TFsDialogs::No:
      return true;
    case TFsDialogs::Yes:
      // A write that fails or is refused ends the command, so that the edits are not dropped after
      // the warning; a cancelled save dialog goes on unsaved.
      if (!currentFileName_.isEmpty()) return SaveToFile(currentFileName_);
      return SaveWithDialog() != TSaved::Failed;
  }
  return true;
}

// Brings pending input into the model. Ending a cell's edit acts like Enter, so the grid's Edited
// signal leads to the handler that writes def_. Commands call this first; otherwise they would
// work on the value from before the open edit.
void TTM_EditSimForm::EndEdits() {
  for (TPropertyGrid* grid : findChildren<TPropertyGrid*>()) grid->EndEdit();
  // An emptied count field shows the count in use again.
  for (int i = 0; i <= fs::kChannels; ++i) CountEditingFinished(i);
}

void TTM_EditSimForm::FileSaveClick() {
  EndEdits();
  // Called without a report, since just the verdict counts here. The details are left to the Check
  // command, to which the message sends the user.
  if (!fs::CheckDefinition(def_)) {
    dialogs_->Warning(tr("The configuration is not valid!\nPlease run CHECK to see what´s wrong."));
    return;
  }
  if (!currentFileName_.isEmpty()) {
    if (!SaveToFile(currentFileName_)) return;
  } else if (SaveWithDialog() == TSaved::Failed) {
    return;  // the caption keeps its star: nothing was saved
  }
  SetCaptionSaved();
}

// Like FileSaveClick, but it asks for a path even when the definition already has a file. A
// successful write makes the chosen file the current one.
void TTM_EditSimForm::FileSaveAsClick() {
  EndEdits();
  if (!fs::CheckDefinition(def_)) {
    dialogs_->Warning(tr("The configuration is not valid!\nPlease run CHECK to see what´s wrong."));
    return;
  }
  if (SaveWithDialog() == TSaved::Failed) return;
  SetCaptionSaved();
}

void TTM_EditSimForm::FileNewClick() {
  EndEdits();
  // Has to come before ClearDefinition, which drops the values the question is about.
  if (!SaveQuestion(tr("Do you want to save the file?"))) return;
  ClearDefinition();
  BuildInspectorItems();
  pageControl_->setCurrentIndex(kPageDevice);
  MakeChannelLayout();
  definitionModified_ = false;
  currentFileName_.clear();
  setWindowTitle(kCaption);
}

void TTM_EditSimForm::FileOpenClick() {
  EndEdits();
  if (!SaveQuestion(tr("Do you want to save the file?"))) return;
  const QString path = dialogs_->OpenFileName(DefinitionFolder());
  // Ends without a message both for a cancelled dialog and for a path that is not an existing
  // file; the present definition stays.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;

  // Read before anything is reset, so that an unreadable file changes nothing.
  std::string bytes, error;
  if (!fs::ReadFileBytes(S(path), bytes, error)) {
    dialogs_->Warning(Q(error));
    return;
  }
  fs::TFsIniImage ini;
  ini.Parse(DecodeTolerant(bytes));

  // No step from here on returns early, so the name, the model and the display change together.
  currentFileName_ = path;
  ClearDefinition();
  // Applied to a model whose values and states were just reset, so those of the previous
  // definition are gone before the file's entries come in.
  fs::ApplyDefinitionImage(ini, def_);
  BuildInspectorItems();
  pageControl_->setCurrentIndex(kPageDevice);
  // Needs the counts from the file and therefore follows ApplyDefinitionImage. The layout comes
  // last, once cells and count fields hold the new definition.
  SetCountTexts();
  MakeChannelLayout();
}

// The question is asked where the window closes, for "Exit" and the close box alike.
void TTM_EditSimForm::dxBarButton2Click() { close(); }

// Closing with the close box asks the save question of "Exit" as well: ending at once would drop
// unsaved changes without a word.
void TTM_EditSimForm::closeEvent(QCloseEvent* e) {
  EndEdits();
  if (!SaveQuestion(tr("Do you want to save your Changes?"))) {
    // An ignored close event keeps the window open. This happens on Cancel and when the requested
    // save fails.
    e->ignore();
    return;
  }
  QMainWindow::closeEvent(e);
}

void TTM_EditSimForm::ToolsCheckClick() {
  EndEdits();
  fs::TCheckReport report;
  const QLocale loc = QLocale::system();
  report.Date = S(loc.toString(QDate::currentDate(), QLocale::ShortFormat));
  report.Time = S(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
  // The report's texts are translated in their own context "DefinitionCheck", not in that of the
  // form.
  report.Translate = [](const char* text) { return S(QCoreApplication::translate("DefinitionCheck", text)); };
  fs::CheckDefinition(def_, &report);
  // The lines are the outcome for the user, so the result page is opened whether or not the
  // definition is valid, and the return value is not needed.
  pageControl_->setCurrentIndex(kPagePreview);
  previewMemo_->clear();
  for (const std::string& line : report.Lines) previewMemo_->appendPlainText(Q(line));
}

// Beside the program; in the temporary folder where the program's folder is not the user's to
// write (the system layout's bin/).
QString TTM_EditSimForm::PreviewPath() const {
  const QFileInfo dir(programDir_);
  return QDir(dir.isWritable() ? programDir_ : QDir::tempPath()).filePath(QStringLiteral("Temp.ini"));
}

// Beside the program, or in <prefix>/share/quorvix for a program in <prefix>/bin.
QString TTM_EditSimForm::HelpDir() const {
  const QString shared = QDir(programDir_).filePath(QStringLiteral("../share/quorvix"));
  // The folder is chosen by TMInfo.rvf alone and then used for TMHowTo as well. With the file in
  // neither place the program's folder is returned, and the message in PageControlChange names
  // that one.
  if (!QFileInfo(QDir(programDir_).filePath(QStringLiteral("TMInfo.rvf"))).isFile() &&
      QFileInfo(QDir(shared).filePath(QStringLiteral("TMInfo.rvf"))).isFile())
    return QDir::cleanPath(shared);
  return programDir_;
}

// Writes the definition to a temporary file and reads it back, so the page shows what the writer
// really produced. Validity is not checked, so an unfinished definition can be previewed too, and
// currentFileName_ is not touched.
void TTM_EditSimForm::ToolsPreviewClick() {
  EndEdits();
  MakeChannelLayout();
  const QString path = PreviewPath();
  std::string error;
  if (!fs::WriteDefinitionIni(S(path), def_, error)) {
    dialogs_->Warning(Q(error));
    return;
  }
  std::string bytes;
  if (!fs::ReadFileBytes(S(path), bytes, error)) {
    dialogs_->Warning(Q(error));
    return;
  }
  previewMemo_->setPlainText(Q(DecodeTolerant(bytes)));
  pageControl_->setCurrentIndex(kPagePreview);
}

// Loads the information text from disk each time one of the two tabs is selected; other tabs
// return at once.
void TTM_EditSimForm::PageControlChange(int index) {
  if (index != kPageTMInfos && index != kPageHowToUse) return;
  const bool info = index == kPageTMInfos;
  QTextEdit* view = info ? tmInfo_ : tmHowTo_;
  QTextEdit* other = info ? tmHowTo_ : tmInfo_;
  const QString base = info ? QStringLiteral("TMInfo") : QStringLiteral("TMHowTo");
  // The German page where German is in effect and the page is there.
  QString file = base + QStringLiteral(".rvf");
  if (ActiveLanguage() == 1 && QFileInfo(QDir(HelpDir()).filePath(base + QStringLiteral("_de.rvf"))).isFile())
    file = base + QStringLiteral("_de.rvf");
  const QString path = QDir(HelpDir()).filePath(file);
  std::string bytes, error;
  if (QFileInfo(path).isFile() && fs::ReadFileBytes(S(path), bytes, error)) {
    const QString text = Q(DecodeTolerant(bytes));
    // The format is judged by the contents, not by the file's extension: text that looks like HTML
    // is rendered, anything else is shown literally.
    if (Qt::mightBeRichText(text)) view->setHtml(text);
    else view->setPlainText(text);
  } else {
    QString dir = HelpDir();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    view->append(dir + file + tr(" - File Not Found !"));
  }
  // Only the view in front keeps its text. The other is loaded again when its tab is selected.
  other->clear();
}

QString TTM_EditSimForm::TimeText() const { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); }

// Writes through a cursor of its own at the end of the document, so text the user has selected in
// the log is not overwritten.
void TTM_EditSimForm::AppendSimLog(const QString& text, const QColor& color) {
  QTextCursor cur(simLog_->document());
  cur.movePosition(QTextCursor::End);
  // A new paragraph is started before the text rather than after it, so the log has no empty line
  // at its start or end.
  if (!simLog_->document()->isEmpty()) cur.insertBlock();
  QTextCharFormat fmt;
  fmt.setForeground(color);
  cur.insertText(text, fmt);
  // Moves the visible cursor to the new line so that the view follows the log; a selection made by
  // the user is lost by this.
  simLog_->setTextCursor(cur);
  simLog_->ensureCursorVisible();
}

// The line ends with place and code in brackets: place 0 and code 2 give "(0 2)". The form's own
// messages about refused settings pass code 0.
void TTM_EditSimForm::SerialPortProcessError(int place, int noise, const QString& msg, int code) {
  Q_UNUSED(noise);
  AppendSimLog(TimeText() + QStringLiteral(" : ") + msg + QStringLiteral("  (") + QString::number(place) +
                   QStringLiteral(" ") + QString::number(code) + QStringLiteral(")"),
               Qt::black);
}

void TTM_EditSimForm::ToolsSimClick() {
  // The port and its settings as the cells show them, a choice not yet ended with Enter included.
  EndEdits();
  // The action was switched off. Once the port is closed its cell can be edited again.
  if (!actSim_->isChecked()) {
    simTimer_->stop();
    if (serialPort_->isOpen()) serialPort_->close();
    sim_->SetReadOnly(QStringLiteral("PortName"), false);
    return;
  }
  const QString line = sim_->Value(QStringLiteral("PortName"));
  const QString portName = Q(fs::PortNameOfLine(S(line)));
  serialPort_->setPortName(portName);
  // An empty name is not tried at all and counts as a failed opening.
  bool opened = !portName.isEmpty() && serialPort_->open(QIODevice::ReadWrite);
  if (opened) {
    int baud = 0;
    // The tests run from left to right, so setBaudRate is called only with a number above 0. A
    // refused setting is logged and the simulation still starts; the data bits below are handled
    // the same way, with 5 to 8 as their range.
    if (!TryParseInteger(def_.COMBaudrate, baud) || baud <= 0 || !serialPort_->setBaudRate(baud))
      SerialPortProcessError(0, 255, tr("Baudrate not supported: ") + Q(def_.COMBaudrate), 0);
    int bits = 0;
    if (!TryParseInteger(def_.COMDatenbits, bits) || bits < 5 || bits > 8 ||
        !serialPort_->setDataBits(static_cast<QSerialPort::DataBits>(bits)))
      SerialPortProcessError(0, 255, tr("Databits not supported: ") + Q(def_.COMDatenbits), 0);
    static const QSerialPort::StopBits stop[3] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    static const QSerialPort::Parity parity[4] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                  QSerialPort::EvenParity, QSerialPort::MarkParity};
    static const QSerialPort::FlowControl flow[3] = {QSerialPort::NoFlowControl, QSerialPort::SoftwareControl,
                                                     QSerialPort::HardwareControl};
    // The stored numbers are indexes into the tables above. Clamping keeps a number from a file
    // inside them: 7 becomes 2, -1 becomes 0.
    serialPort_->setStopBits(stop[std::clamp(def_.COMStopbits, 0, 2)]);
    serialPort_->setParity(parity[std::clamp(def_.COMParitaet, 0, 3)]);
    serialPort_->setFlowControl(flow[std::clamp(def_.COMFlusskontrolle, 0, 2)]);
    serialPort_->setDataTerminalReady(def_.COMDtr);
    // Index 2 is hardware flow control, where the driver runs the RTS line itself and QSerialPort
    // refuses to set it by hand.
    if (def_.COMFlusskontrolle != 2) serialPort_->setRequestToSend(def_.COMRts);
    // Drops an error left by a refused setting, so that it does not linger as the port's state
    // once the sending starts.
    serialPort_->clearError();
  }
  if (opened) {
    AppendSimLog(TimeText() + tr(" : Opening Port (") + line + tr("). Simulator starts!"),
                 Qt::blue);
    // Each start begins with a fresh builder, without anything left from the run before.
    simBuilder_.Reset();
    // Values and times go out with the user's decimal separator.
    const QString point = QLocale().decimalPoint();
    // The builder takes a single char, so a separator that is longer or not ASCII is replaced by a
    // point. A German locale gives a comma.
    simBuilder_.SetDecimalSeparator(point.size() == 1 && point[0].unicode() < 0x80 ? point[0].toLatin1() : '.');
    // An interval below 1 ms leaves the timer idle instead of spinning.
    if (def_.GeraetTimeStep >= 1) {
      // The interval is taken over at the start; a changed time step takes effect when the
      // simulation is started again.
      simTimer_->setInterval(def_.GeraetTimeStep);
      simTimer_->start();
    }
    // The port cannot be changed while it is in use; switching the simulation off unlocks the
    // cell.
    sim_->SetReadOnly(QStringLiteral("PortName"), true);
  } else {
    simTimer_->stop();
    // Takes back the check mark the click has set. setChecked emits toggled but not triggered, so
    // this method is not entered again.
    actSim_->setChecked(false);
    AppendSimLog(TimeText() + tr(" : Can´t open Port (") + line + tr("). Simulator stops!"),
                 Qt::blue);
  }
  pageControl_->setCurrentIndex(kPageSim);
}

// One step of the simulation. The check marks and def_ are read at each tick, so channels switched
// on or off and edited values take effect while it runs.
void TTM_EditSimForm::SimTimerTimer() {
  if (!serialPort_->isOpen()) return;
  std::array<bool, fs::kChannels> send{};
  for (int n = 0; n < fs::kChannels; ++n) send[n] = sim_->IsChecked(SendName(n));
  std::vector<fs::TSimLine> lines;
  // Returns the bytes to send and fills one log entry for each line. The log shows control
  // characters by name, while the port gets the buffer unchanged.
  const std::string buffer = simBuilder_.Tick(def_, send, &lines);
  for (const fs::TSimLine& l : lines)
    AppendSimLog(TimeText() + tr(" : Sende K%1 : ").arg(l.Channel + 1) +
                     Q(fs::ControlCharsToNames(l.Text)),
                 Qt::black);
  // Sent in one write after the logging. write only queues the bytes and does not wait, so the
  // window stays responsive; later errors arrive through errorOccurred.
  if (!buffer.empty()) serialPort_->write(buffer.data(), static_cast<qint64>(buffer.size()));
}

}  // namespace fsui
