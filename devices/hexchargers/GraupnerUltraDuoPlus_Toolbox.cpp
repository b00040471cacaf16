/*
 * Builds the charger's toolbox window and joins its widgets to the records and operations of the
 * link that UdpLink() returns, which lives on when the window is gone. The buttons only start
 * operations there; progress, button states and results come back through the view calls, once the
 * constructor has attached the window. Records reach the inspectors through DataToGUI, and an edit
 * goes back through InspectorChange, which marks the record as changed and lets GUIToData store it
 * at once. ApplyModel fits ranges and enabled items to the model and the temperature scale, so it
 * has to run before values are shown. FormShow and FormClose frame the use of the port: the first
 * saves its status, the second restores it.
 */
#include "GraupnerUltraDuoPlus_Toolbox.h"

#include "HostServices.h"
#include "Log.h"
#include "OmniXML_INI.h"
#include "ProgramState.h"
#include "platform/SettingsTree.h"
#include "platform/QtText.h"
#include "ToolboxPort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <filesystem>

namespace {

// Only marked for translation here; UdpConfig looks the translation up when a window is made,
// because a constant is set before a translator can be installed.
const char* const kCaption = QT_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox");
// The settings section keeps the untranslated text, so stored values are found again whatever the
// language of the program.
const char* const kSection = "Graupner Ultra Duo Plus Toolbox";
// Both spellings of the extension are listed for file systems that distinguish upper and lower
// case.
const char* const kFilter = "Graupner UDP Dump (XML)|*.xml;*.XML";

TQXToolboxConfig UdpConfig() {
  TQXToolboxConfig c;
  c.Caption = QCoreApplication::translate("TForm_UDP_Toolbox", kCaption);
  c.OnShow = TQXToolboxConfig::ShowPlacement::Position;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Position;
  c.HasCloseButton = false;  // the window's close box closes it
  return c;
}

// Looks a text up at run time in the form's translation context, which the free functions and
// field tables here have no tr() of their own for.
QString Tr(const char* text) { return QCoreApplication::translate("TForm_UDP_Toolbox", text); }

// Picks the editor from the field's description. The list is tested first, so a field with a list
// gets a list editor whatever its width. Number limits set here are provisional: ApplyModel
// replaces them by those of the model and temperature scale.
void AddField(TQXSettingsTree* insp, QTreeWidgetItem* cat, const TQXUdpField& f) {
  if (!f.List.empty()) {
    QStringList entries;
    for (const char* e : f.List) entries << QString::fromUtf8(e);
    insp->AddList(cat, f.Key, Tr(f.Caption), entries, QString::fromUtf8(f.Hint));
  } else if (f.Width == TQXUdpWidth::Flag) {
    insp->AddCheck(cat, f.Key, Tr(f.Caption), QString::fromUtf8(f.Hint));
  } else {
    insp->AddNumber(cat, f.Key, Tr(f.Caption), f.Min, f.Max, QString::fromUtf8(f.Hint));
  }
}

// A field's value as the user set it in the inspector, cut to the field's width. An item the user
// did not change keeps the record's value, which the inspector may show brought into its limits (a
// date 0/0 shown as 1/1, a flag of 2, a list index beyond the list): what the user did not change
// goes back as the charger holds it, and a number the user typed is the user's, also when it is
// the one shown.
uint16_t FromInspector(const TQXSettingsTree* insp, const TQXUdpField& f, uint16_t old) {
  // Without an edit the record's value is returned before the inspector's is even read, so a value
  // adjusted for display can't slip into a write.
  if (!insp->Edited(QString::fromLatin1(f.Key))) return old;
  const int v = insp->Value(f.Key);
  // A negative number has no place in the unsigned record, so the old value stays instead of
  // wrapping round to a large one.
  if (v < 0) return old;
  if (f.Width == TQXUdpWidth::Flag) return v ? 1 : 0;
  // The mask keeps the low bits and does not limit to the maximum: 300 in an 8-bit field becomes
  // 44, 70000 in a 16-bit field becomes 4464.
  return static_cast<uint16_t>(f.Width == TQXUdpWidth::Bits8 ? v & 0xFF : v & 0xFFFF);
}

// A legend entry behind a check box that shows whether its curve is drawn; a click on the entry
// shows or hides the curve.
class TCheckLegendItem : public QCPPlottableLegendItem {
 public:
  using QCPPlottableLegendItem::QCPPlottableLegendItem;

 protected:
  // Side of the square column kept for the check box. It follows the legend's icon height, so box
  // and icon stay the same height.
  int Box() const { return mParentLegend->iconSize().height(); }
  // Asks for exactly the extra width by which draw() shifts the icon and name; with less, the end
  // of the name would not fit in the entry.
  QSize minimumOuterSizeHint() const override {
    return QCPPlottableLegendItem::minimumOuterSizeHint() + QSize(Box() + mParentLegend->iconTextPadding(), 0);
  }
  void draw(QCPPainter* painter) override {
    if (!mPlottable) return;
    const int box = Box();
    // The box is inset by 2 pixels on each side: an icon height of 18 gives a square of 14.
    const QRect r(mRect.left() + 2, mRect.top() + 2, box - 4, box - 4);
    painter->setPen(QPen(getTextColor(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    if (mPlottable->visible()) {
      painter->setPen(QPen(getTextColor(), 2));
      // The tick is two strokes that meet at 45 % of the width, 20 % of the height above the
      // bottom edge.
      painter->drawLine(QPointF(r.left() + 0.2 * r.width(), r.center().y()), QPointF(r.left() + 0.45 * r.width(), r.bottom() - 0.2 * r.height()));
      painter->drawLine(QPointF(r.left() + 0.45 * r.width(), r.bottom() - 0.2 * r.height()), QPointF(r.right() - 0.15 * r.width(), r.top() + 0.2 * r.height()));
    }
    // The base class draws icon and name from mRect, so its left edge is moved past the box for
    // that call only. It must be put back: the layout goes on using this rectangle, and the entry
    // would otherwise move further right with later draws.
    const QRect whole = mRect;
    mRect.setLeft(mRect.left() + box + mParentLegend->iconTextPadding());
    QCPPlottableLegendItem::draw(painter);
    mRect = whole;
  }
};

}  // namespace

// Creates the widgets, fills the inspectors, resets the link, connects the signals and attaches
// the view, in that order. Filling and presetting before the connections means that none of it
// reaches a handler and passes for an edit by the user.
TForm_UDP_Toolbox::TForm_UDP_Toolbox(QWidget* owner, IQXReceiveContext& session, uint8_t deviceType)
    : TQXToolboxFrame(UdpConfig(), owner, session), type_(deviceType) {
  setObjectName("Form_UDP_Toolbox");
  auto* buttons = new QHBoxLayout;
  ReadSettings = new QPushButton(tr("Einstellungen lesen"), this);
  WriteSettings = new QPushButton(tr("Einstellungen schreiben"), this);
  DumpCreate = new QPushButton(tr("Backup"), this);
  DumpRecover = new QPushButton(tr("Restore"), this);
  for (QPushButton* b : {ReadSettings, WriteSettings, DumpCreate, DumpRecover}) buttons->addWidget(b);
  Body()->addLayout(buttons);

  Pages = new QTabWidget(this);
  TabMem = new QWidget;
  auto* mem = new QGridLayout(TabMem);
  MemoryCombo = new QComboBox(TabMem);
  CopyToMemCombo = new QComboBox(TabMem);
  MemInspector = new TQXSettingsTree(TabMem);
  MemInspector->setObjectName("MemInspector");
  mem->addWidget(new QLabel(tr("Memory"), TabMem), 0, 0);
  mem->addWidget(MemoryCombo, 0, 1);
  mem->addWidget(new QLabel(tr("<--   copy from:"), TabMem), 0, 2);
  mem->addWidget(CopyToMemCombo, 0, 3);
  mem->addWidget(MemInspector, 1, 0, 1, 4);
  TabUser = new QWidget;
  auto* user = new QVBoxLayout(TabUser);
  UserInspector = new TQXSettingsTree(TabUser);
  UserInspector->setObjectName("UserInspector");
  user->addWidget(UserInspector);
  TabGraph = new QWidget;
  auto* graph = new QGridLayout(TabGraph);
  UDPChart = new QCustomPlot(TabGraph);
  UDPChart->setMinimumHeight(220);
  // A new row above the axes makes room for the title; without it cell 0,0 is already taken by the
  // axis rectangle.
  UDPChart->plotLayout()->insertRow(0);
  UDPChart->plotLayout()->addElement(0, 0, new QCPTextElement(UDPChart, "UDP 50 - Graphical data"));
  UDPChart->legend->setVisible(true);
  UDPChart->xAxis->setLabel(tr("Zeit"));
  UDPChart->yAxis->setLabel(tr("Spannung / Temp"));
  UDPChart->yAxis2->setVisible(true);
  UDPChart->yAxis2->setLabel(tr("Strom"));
  // The order is that of the link's Graph array, since GraphChanged pairs curve and data by index.
  // Current has the right axis to itself; voltage and temperature share the left one.
  const struct {
    const char* name;
    QColor color;
    bool right;
  } series[] = {{QT_TR_NOOP("Voltage"), Qt::blue, false}, {QT_TR_NOOP("Current"), Qt::red, true},
                {QT_TR_NOOP("Temperature"), Qt::darkGreen, false}};
  // Has to come before addGraph, otherwise each curve would also get a plain legend entry beside
  // the one with the check box.
  UDPChart->setAutoAddPlottableToLegend(false);
  for (const auto& s : series) {
    QCPGraph* g = UDPChart->addGraph(UDPChart->xAxis, s.right ? UDPChart->yAxis2 : UDPChart->yAxis);
    g->setName(tr(s.name));
    g->setPen(QPen(s.color, 2));
    UDPChart->legend->addItem(new TCheckLegendItem(UDPChart->legend, g));
  }
  // Temperature starts hidden. As scaling counts visible curves only, it does not stretch the left
  // axis until the user switches it on.
  UDPChart->graph(2)->setVisible(false);
  connect(UDPChart, &QCustomPlot::legendClick, this, [this](QCPLegend*, QCPAbstractLegendItem* item, QMouseEvent*) {
    auto* entry = dynamic_cast<QCPPlottableLegendItem*>(item);
    // A click on the legend beside its entries arrives with a null item and changes nothing.
    if (!entry || !entry->plottable()) return;
    entry->plottable()->setVisible(!entry->plottable()->visible());
    // Rescales to the curves still visible, so hiding one with large values gives the others the
    // full height.
    UDPChart->rescaleAxes(true);
    UDPChart->replot();
  });
  ReadGraph = new QPushButton(tr("Grafik lesen"), TabGraph);
  TransferGraph = new QPushButton(tr("Grafik übernehmen"), TabGraph);
  Graph1 = new QRadioButton(tr("Kanal 1"), TabGraph);
  Graph2 = new QRadioButton(tr("Kanal 2"), TabGraph);
  Graph1->setChecked(true);
  graph->addWidget(UDPChart, 0, 0, 1, 4);
  graph->addWidget(ReadGraph, 1, 0);
  graph->addWidget(TransferGraph, 1, 1);
  graph->addWidget(Graph1, 1, 2);
  graph->addWidget(Graph2, 1, 3);
  Pages->addTab(TabMem, tr("Memory Setup"));
  Pages->addTab(TabUser, tr("User Setup"));
  Pages->addTab(TabGraph, tr("Graphic Data"));
  // The two settings pages stay locked until SettingsRead has shown real records; the graph page
  // needs no settings and stays open.
  TabMem->setEnabled(false);
  TabUser->setEnabled(false);
  Body()->addWidget(Pages);
  ProgressBar = new QProgressBar(this);
  // Only a starting range; ProgressChanged at the end of the constructor replaces it by the link's
  // own.
  ProgressBar->setRange(0, 303);
  ProgressBar->setValue(0);
  Body()->addWidget(ProgressBar);
  Record_Finished_Mode = new QCheckBox(tr("automatisches Aufzeichnen des Balance-Mode nach der Ladung"), this);
  Body()->addWidget(Record_Finished_Mode);
  BuildInspectors();

  // A new window starts from nothing read, also when the link read another model before.
  TQXUdpLink& link = UdpLink();
  // Done before Attach, so this window gets no view calls for the reset and fetches the resulting
  // state itself further down.
  link.NewWindow(type_);
  const bool record = SettingsFile && SettingsFile->ReadBool(kSection, "Record_Balance", false);
  Record_Finished_Mode->setChecked(record);
  // Set by hand because the check box is not connected yet, so setChecked above does not pass the
  // value on.
  link.State.Record_Finished_Mode = record;
  connect(Record_Finished_Mode, &QCheckBox::toggled, this, [](bool on) { UdpLink().State.Record_Finished_Mode = on; });

  connect(ReadSettings, &QPushButton::clicked, this, [] { UdpLink().StartRead(); });
  connect(WriteSettings, &QPushButton::clicked, this, [] { UdpLink().StartWrite(); });
  connect(DumpCreate, &QPushButton::clicked, this, [this] {
    // Checked before the file dialog, so the user does not choose a file for an operation that
    // can't start. A cancelled dialog gives an empty name and starts nothing.
    if (!UdpLink().CheckConnection()) return;
    const std::string file = ChooseDumpFile(true);
    if (!file.empty()) UdpLink().StartBackup(file);
  });
  connect(DumpRecover, &QPushButton::clicked, this, [this] {
    if (!UdpLink().CheckConnection()) return;
    const std::string file = ChooseDumpFile(false);
    if (!file.empty()) UdpLink().StartRestore(file);
  });
  connect(ReadGraph, &QPushButton::clicked, this, [this] { UdpLink().StartGraph(Graph1->isChecked() ? 1 : 2); });
  connect(TransferGraph, &QPushButton::clicked, this, [] { UdpLink().TransferGraph(); });
  // Entries count from 0 and memories from 1, so entry 4 shows memory 5. An index of -1 means that
  // nothing is selected.
  connect(MemoryCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) DataToGUI(i + 1);
  });
  // Uses activated, not currentIndexChanged: it comes only from a choice by the user, also when
  // the same entry is chosen again, and refilling the list never starts a copy.
  connect(CopyToMemCombo, &QComboBox::activated, this, [this](int i) { CopyToMemComboClick(i); });
  connect(MemInspector, &TQXSettingsTree::ItemChanged, this,
          [this](const QString& key) { InspectorChange(MemInspector, key); });
  connect(UserInspector, &TQXSettingsTree::ItemChanged, this,
          [this](const QString& key) { InspectorChange(UserInspector, key); });

  // Attached only now because the view calls use the widgets without testing them for null. The
  // three calls after it bring the window to the link's present state.
  link.Attach(this);
  ButtonsChanged();
  ProgressChanged();
  GraphChanged();
}

// The link outlives the window and must not keep a pointer to it. Detach clears the view only if
// it is still this one, so a window attached later keeps its place.
TForm_UDP_Toolbox::~TForm_UDP_Toolbox() { UdpLink().Detach(this); }

// Creates the items under the keys by which ApplyModel, DataToGUI and GUIToData find them again.
// The items are made for all models alike; ApplyModel then disables those a model lacks.
void TForm_UDP_Toolbox::BuildInspectors() {
  QTreeWidgetItem* name = MemInspector->AddCategory(tr("Memory Name"));
  MemInspector->AddText(name, "Mode0_01", tr("Name"), 16);
  QTreeWidgetItem* setup = MemInspector->AddCategory(tr("Memory Settings"));
  for (const TQXUdpField& f : UdpSetupFields()) AddField(MemInspector, setup, f);
  QTreeWidgetItem* step = MemInspector->AddCategory(tr("Step Charge Memory"));
  for (const TQXUdpField& f : UdpStepFields()) AddField(MemInspector, step, f);

  QTreeWidgetItem* uname = UserInspector->AddCategory(tr("User Name"));
  UserInspector->AddText(uname, "Mode8_Name", tr("Name"), 16);
  QTreeWidgetItem* ch1 = UserInspector->AddCategory(tr("Channel 1"));
  QTreeWidgetItem* clock = UserInspector->AddCategory(tr("Uhrzeit"), ch1);
  clock->setText(1, tr("Uhr wird mit dem PC synchronisiert !"));
  QTreeWidgetItem* ch2 = UserInspector->AddCategory(tr("Channel 2"));
  const auto& uf = UdpUserFields();
  for (size_t i = 0; i < uf.size(); ++i) {
    // Items count from 1, one ahead of the table index: index 10 is item 11 and goes under the
    // clock, index 19 is item 20 and goes under channel 2, index 16 is item 17 and goes under
    // channel 1.
    const int item = static_cast<int>(i) + 1;
    AddField(UserInspector, item >= 20 ? ch2 : item >= 11 && item <= 16 ? clock : ch1, uf[i]);
    // Both channels have a "Finish Melody" and an "LCD Contrast": their messages name the channel.
    if (QWidget* editor = UserInspector->Editor(QString::fromLatin1(uf[i].Key)); editor && !(item >= 11 && item <= 16))
      SetNumberChannel(editor, tr("Kanal %1").arg(item >= 20 ? 2 : 1));
  }
  // Hidden items can't be edited by the user, so FromInspector hands back the values the record
  // already holds for them.
  for (const char* k : {"Mode7_11", "Mode7_12", "Mode7_13", "Mode7_14", "Mode7_15"}) UserInspector->SetItemHidden(k, true);
  UserInspector->SetItemEnabled("Mode7_08", false);
}

// Runs when the window is shown, after a completed read and when the temperature scale is edited.
// It takes the scale from the user record, not from the inspector, so the record must be up to
// date first.
void TForm_UDP_Toolbox::ApplyModel() {
  // The cut-off temperatures in the charger's scale.
  const bool fahrenheit = UdpFieldValue(UdpUserFields()[4], UdpLink().UserRecord().Item[5]) == 1;
  // Only number fields have limits to adapt; lists and flags are passed over.
  for (const auto* fields : {&UdpSetupFields(), &UdpStepFields()})
    for (const TQXUdpField& f : *fields)
      if (f.List.empty() && f.Width != TQXUdpWidth::Flag)
        MemInspector->SetRange(f.Key, UdpFieldMin(f, fahrenheit), UdpFieldMax(f, type_, fahrenheit));
  const bool longSetup = UdpLongSetup(type_), fifty = UdpFamily50(type_);
  MemInspector->SetItemEnabled("Mode1_27", longSetup);
  MemInspector->SetItemEnabled("Mode1_28", longSetup);
  // Items 17 to 19 and 20 to 23 exclude each other by model family; DataToGUI and GUIToData choose
  // their items by the same split.
  for (const char* k : {"Mode7_17", "Mode7_18", "Mode7_19"}) UserInspector->SetItemEnabled(k, !fifty);
  for (const char* k : {"Mode7_20", "Mode7_21", "Mode7_22", "Mode7_23"}) UserInspector->SetItemEnabled(k, fifty);
  // Channel 2 needs both the model family and a link that permits graph reading, the same
  // condition as in ButtonsChanged, so neither method undoes the other.
  Graph2->setEnabled(fifty && UdpLink().Buttons().Graph);
  // With channel 2 disabled the choice must return to channel 1, as the read button takes its
  // channel from these radio buttons.
  if (!fifty) Graph1->setChecked(true);
}

// Sets the model again on every show, because the link is shared and runs its operations on the
// model set last.
void TForm_UDP_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  UdpLink().SetModel(type_);
  ApplyModel();
  // The port is open with recording while the toolbox is shown.
  if (IToolboxPort* port = ToolboxPort()) {
    // Remembered so that FormClose can give the port back as it was found. The status is raised to
    // 2 only if a port has been chosen.
    savedPortStatus_ = port->PortStatus();
    if (savedPortStatus_ != 2 && port->PortChosen()) port->SetPortStatus(2);
  }
}

// Sends the closing frame first, then restores the port and lets the base class finish; in the
// other order the port could already be closed when the frame is due.
bool TForm_UDP_Toolbox::FormClose(bool releasing) {
  if (IToolboxPort* port = ToolboxPort()) {
    if (port->Active()) {
      port->Write(CreateData("C000"));
      // Leaves half a second after the closing frame before the port status may change.
      Delay(500);
    }
    // Only the saved states 1 and 2 are restored as they were; any other becomes 0.
    if (port->PortStatus() != savedPortStatus_) port->SetPortStatus(savedPortStatus_ == 1 || savedPortStatus_ == 2 ? savedPortStatus_ : 0);
  }
  // The recording choice is stored on release only, not each time the window is closed.
  if (releasing && SettingsFile) SettingsFile->WriteBool(kSection, "Record_Balance", Record_Finished_Mode->isChecked());
  return TQXToolboxFrame::FormClose(releasing);
}

// Returns an empty name when the user cancels, which the callers take as the sign to start
// nothing.
std::string TForm_UDP_Toolbox::ChooseDumpFile(bool save) {
  // The user's data folder: the program's folder is no place of the user's to write.
  std::string folder = Session().State().UserRoot;
  if (folder.empty()) folder = S(QDir::homePath());
  std::string file = save ? Host().ChooseSaveFile(S(tr("Backup")), folder, kFilter, "")
                          : Host().ChooseOpenFile(S(tr("Restore")), folder, kFilter);
  // Adds the extension only when a name for saving has none: "pack" becomes "pack.xml", "pack.bak"
  // stays. The name is taken as UTF-8, so letters beyond ASCII are read correctly.
  if (save && !file.empty() && std::filesystem::u8path(file).extension().empty()) file += ".xml";
  return file;
}

// Number of the selected memory from 1 on. An empty list has index -1 and gives 0, which
// InspectorChange treats as no memory.
int TForm_UDP_Toolbox::ShownMemory() const { return MemoryCombo->currentIndex() + 1; }

// Shows one record: 1 to kUdpMemories is a memory, 101 the user setup, and other numbers do
// nothing.
void TForm_UDP_Toolbox::DataToGUI(int index) {
  TQXUdpLink& link = UdpLink();
  if (index >= 1 && index <= kUdpMemories) {
    const TQXUdpMemory& m = link.Memory[static_cast<size_t>(index - 1)];
    MemInspector->SetText("Mode0_01", Q(m.Name));
    const auto& sf = UdpSetupFields();
    // A model may use fewer setup values than the table lists; those beyond its count are not
    // shown.
    const size_t groups = UdpSetupGroups(type_);
    for (size_t i = 0; i < sf.size(); ++i)
      if (i < groups) MemInspector->SetValue(sf[i].Key, UdpFieldValue(sf[i], m.Setup[i]));
    const auto& st = UdpStepFields();
    for (size_t i = 0; i < st.size(); ++i) MemInspector->SetValue(st[i].Key, UdpFieldValue(st[i], m.Step[i]));
  } else if (index == 101) {
    const TQXUdpUser& u = link.UserRecord();
    UserInspector->SetText("Mode8_Name", Q(u.Name));
    const auto& uf = UdpUserFields();
    const bool fifty = UdpFamily50(type_);
    for (size_t i = 0; i < uf.size(); ++i) {
      const int item = static_cast<int>(i) + 1;
      // The 50 family skips items 17 to 19, the others stop after 19. The record is indexed by
      // item, not by table position, so uf[4] belongs to Item[5].
      if (fifty ? (item <= 16 || item >= 20) : item <= 19)
        UserInspector->SetValue(uf[i].Key, UdpFieldValue(uf[i], u.Item[static_cast<size_t>(item)]));
    }
  }
}

// The way back from DataToGUI, with the same numbers and the same limits per model. It writes
// straight into the link's record; items outside the model's range keep what they hold.
void TForm_UDP_Toolbox::GUIToData(int index) {
  TQXUdpLink& link = UdpLink();
  if (index >= 1 && index <= kUdpMemories) {
    TQXUdpMemory& m = link.Memory[static_cast<size_t>(index - 1)];
    m.Name = S(MemInspector->Text("Mode0_01"));
    const auto& sf = UdpSetupFields();
    // Each value passes its old content to FromInspector, so storing the whole record after one
    // edit leaves the unedited values as they were.
    for (size_t i = 0; i < UdpSetupGroups(type_); ++i) m.Setup[i] = FromInspector(MemInspector, sf[i], m.Setup[i]);
    const auto& st = UdpStepFields();
    for (size_t i = 0; i < st.size(); ++i) m.Step[i] = FromInspector(MemInspector, st[i], m.Step[i]);
  } else if (index == 101) {
    TQXUdpUser& u = link.UserRecord();
    u.Name = S(UserInspector->Text("Mode8_Name"));
    const auto& uf = UdpUserFields();
    const bool fifty = UdpFamily50(type_);
    for (size_t i = 0; i < uf.size(); ++i) {
      const int item = static_cast<int>(i) + 1;
      if (fifty ? (item <= 16 || item >= 20) : item <= 19) u.Item[static_cast<size_t>(item)] = FromInspector(UserInspector, uf[i], u.Item[static_cast<size_t>(item)]);
    }
  }
}

void TForm_UDP_Toolbox::DataToCombo(bool keepSelection) {
  // Read before the list is emptied, since clear() resets the index to -1.
  const int kept = MemoryCombo->currentIndex();
  // Blocks the signals during refilling; otherwise each change of the index would call DataToGUI
  // while the list is half built.
  const QSignalBlocker b1(MemoryCombo), b2(CopyToMemCombo);
  MemoryCombo->clear();
  CopyToMemCombo->clear();
  const TQXUdpLink& link = UdpLink();
  for (int n = 1; n <= UdpMemoryCount(type_); ++n) {
    const QString text = QString::number(n) + " - " + Q(link.Memory[static_cast<size_t>(n - 1)].Name);
    MemoryCombo->addItem(text);
    CopyToMemCombo->addItem(text);
  }
  // Without a kept selection the first entry is current, as Qt selects it when an item is added to
  // an empty list.
  if (keepSelection && kept >= 0 && kept < MemoryCombo->count()) MemoryCombo->setCurrentIndex(kept);
}

// Copies the chosen memory over the one shown, after a warning that its old data are lost.
// Anything but OK leaves both records untouched.
void TForm_UDP_Toolbox::CopyToMemComboClick(int entry) {
  const QString from = CopyToMemCombo->itemText(entry), to = MemoryCombo->currentText();
  const QString text = tr("Die Daten von << ") + from + " >>\r\n" + tr("werden auf << ") + to + tr(" >> übertragen. ") +
                       "\r\n\r\n" + tr("Die alten Daten von << ") + to + tr(" >> gehen dabei verloren.") + "\r\n\r\n" +
                       tr("Wollen Sie fortfahren?");
  if (ShowMessageBox(TMsgKind::Warning, S(text), S(tr("Daten werden überschrieben !")), mbOK | mbCancel) != mrOk) return;
  const int shown = ShownMemory();
  UdpLink().CopyMemory(entry + 1, shown);
  // Rebuilds the entries, whose texts contain the memory names, then shows the record again by
  // hand, because the blocked list sends no signal for it.
  DataToCombo(true);
  DataToGUI(shown);
}

// Takes each edit from both inspectors. A name is filtered first, since GUIToData reads the text
// back from the inspector and would otherwise store the removed characters.
void TForm_UDP_Toolbox::InspectorChange(TQXSettingsTree* inspector, const QString& key) {
  if (inspector->KindOf(key) == TQXSettingsTree::Kind::Text) {
    std::string removed;
    const std::string kept = FilterUdpName(S(inspector->Text(key)), removed);
    if (!removed.empty()) {
      ShowMessageBox(TMsgKind::Warning, S(tr("Folgende ungültige Zeichen wurden entfernt : ")) + "\r\n\r\n" + removed);
      inspector->SetText(key, Q(kept));
    }
  }
  TQXUdpLink& link = UdpLink();
  // While settings are being read, an edit is neither marked nor stored, so it can't overwrite a
  // record that the charger's answers are filling.
  if (link.State.ReadSettingsActive) return;
  if (inspector == MemInspector) {
    const int m = ShownMemory();
    if (m < 1) return;
    link.MarkMemoryChanged(m);
    GUIToData(m);
  } else {
    link.MarkUserChanged();
    GUIToData(101);
    // The scale changed: the cut-off fields take that scale's range (a value shown keeps what the
    // memory holds until it is edited).
    if (key == QLatin1String("Mode7_05")) {
      // Must follow GUIToData(101), because ApplyModel reads the scale from the record. The memory
      // is then shown again from its record, as new limits may have changed what the fields
      // display.
      ApplyModel();
      if (const int m = ShownMemory(); m >= 1) DataToGUI(m);
    }
  }
}

void TForm_UDP_Toolbox::ButtonsChanged() {
  const TQXUdpButtons& b = UdpLink().Buttons();
  ReadSettings->setEnabled(b.Read);
  WriteSettings->setEnabled(b.Write);
  DumpCreate->setEnabled(b.Backup);
  DumpRecover->setEnabled(b.Restore);
  ReadGraph->setEnabled(b.Graph);
  // Reading and transferring a graph and the channel choice share one flag, so the channel can't
  // be changed while the link bars graph reading.
  TransferGraph->setEnabled(b.Graph);
  Graph1->setEnabled(b.Graph);
  Graph2->setEnabled(b.Graph && UdpFamily50(type_));
}

void TForm_UDP_Toolbox::ProgressChanged() {
  const TQXUdpLink& link = UdpLink();
  // The maximum is kept at 1 or more because a QProgressBar with the range 0 to 0 shows a moving
  // busy bar instead of an empty one.
  ProgressBar->setRange(0, std::max(1, link.ProgressMax()));
  ProgressBar->setValue(link.ProgressPos());
}

// ApplyModel comes first: the user record just read decides the temperature scale, and the fields
// need its limits before they take the values.
void TForm_UDP_Toolbox::SettingsRead() {
  ApplyModel();
  DataToGUI(1);
  DataToGUI(101);
  DataToCombo(false);
  if (MemoryCombo->count() > 0) {
    // Memory 1 has already been shown above, so its selection need not trigger DataToGUI again.
    const QSignalBlocker b(MemoryCombo);
    MemoryCombo->setCurrentIndex(0);
  }
  TabMem->setEnabled(true);
  TabUser->setEnabled(true);
}

// Renews the names in the lists and leaves the user on the memory being edited; the inspectors
// already show its values.
void TForm_UDP_Toolbox::SettingsWritten() { DataToCombo(true); }

// Replaces the data of all three curves, hidden ones included, so a curve switched on later is
// current. An empty series clears its curve.
void TForm_UDP_Toolbox::GraphChanged() {
  const auto& g = UdpLink().Graph;
  for (int s = 0; s < 3; ++s) {
    QVector<double> x, y;
    for (const auto& [px, py] : g[static_cast<size_t>(s)]) {
      x << px;
      y << py;
    }
    UDPChart->graph(s)->setData(x, y);
  }
  UDPChart->rescaleAxes(true);
  UDPChart->replot();
}
