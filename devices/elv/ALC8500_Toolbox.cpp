/*
 * Builds the Qt window of the charger and carries values between its controls and the models held
 * by TQXALC8500Protocol. Edits go from control to model through TakeChannel, TakeParamPage and
 * EditedEntry; values come back through ShowView, which runs on the protocol's Changed callback
 * and calls ShowChannel or Param_SelectClick where the model differs from what is shown. The flags
 * showing_ and paramUpdating_ mark fills made by the program, so that the signals they raise are
 * not stored as user input. Clicks are handed to protocol actions, and a text they return is shown
 * as the reason for a refusal. The pages must be complete before the callbacks are set, because
 * ShowView writes to controls on nearly all of them.
 */
#include "ALC8500_Toolbox.h"

#include "ALC8500_Protocol.h"
#include "HostServices.h"
#include "Log.h"
#include "SysUtils.h"
#include "ToolboxPort.h"
#include "ToolboxRefill.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  // ShowView puts this caption back into the title for as long as the view still carries its
  // default caption.
  c.Caption = QStringLiteral("ELV ALC 8500 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::PositionAndAlpha;
  c.HasSlider = true;
  return c;
}

// Indexed by TQXALC8500BatteryType, so the order must follow that enum. The macro only marks the
// text for translation; tr() at the place of use looks it up, which is why the context is the
// window's class name.
const char* const kTypeTexts[6] = {QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "NiCD"),
                                   QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "NiMH"),
                                   QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "LiIon"),
                                   QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "LiPo"),
                                   QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "PB (Blei / Bleigel)"),
                                   QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "LiFePO (A123)")};
// SetFunctions translates the strings of ALC8500Functions at run time, where the translation tools
// can't see a literal. These entries supply the literals, so context and spelling must match what
// that function returns.
[[maybe_unused]] const char* const kFunctions[8] = {  // texts for the translation
    QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Laden"),     QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Entladen"),
    QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Entladen-Laden"), QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Test"),
    QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Wartung"),   QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Formieren"),
    QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Zyklen"),    QT_TRANSLATE_NOOP("TQXALC8500Protocol", "Auffrischen")};
// ShowView translates the protocol's state text under this same context. A state text not listed
// here would be shown untranslated.
[[maybe_unused]] const char* const kStates[7] = {  // texts for the translation
    QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Leerlauf"), QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Pause/ Warten"),
    QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Entladen"), QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Laden"),
    QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Erhaltungsladung"),
    QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Entladen beendet"),
    QT_TRANSLATE_NOOP("TForm_ELV_ALC8500_Toolbox", "Notabschaltung")};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The range has to be set before the value: a new QSlider ends at 99, so a start value of 100
// would otherwise be cut to 99.
QSlider* Slider(QWidget* p, int lo, int hi, int value) {
  auto* s = new QSlider(Qt::Horizontal, p);
  s->setRange(lo, hi);
  s->setValue(value);
  return s;
}

QLineEdit* ReadOnly(QWidget* p) {
  auto* e = new QLineEdit(p);
  e->setReadOnly(true);
  return e;
}

// The function list of a battery type; the index is kept when the list has that many items.
void SetFunctions(TQXToolboxRefill& refill, QComboBox* box, int type) {
  // Read before the list is replaced. An index of 6 stays on a list of 8 items and falls back to 0
  // on a list of 5; the -1 of an empty box becomes 0 as well.
  const int keep = box->currentIndex();
  const auto list = ALC8500Functions(type);
  QStringList items;
  for (const auto& f : list) items << QCoreApplication::translate("TQXALC8500Protocol", f.c_str());
  refill.SetItems(box, items, keep >= 0 && keep < items.size() ? keep : 0);
}

}  // namespace

// The cast gives null when the protocol is of another kind, and the handlers test protocol_ for
// that reason. Pages are built first, then the callbacks are set, then the first fills run,
// because a callback arriving earlier would meet controls that do not exist yet.
TForm_ELV_ALC8500_Toolbox::TForm_ELV_ALC8500_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                     IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), protocol_(dynamic_cast<TQXALC8500Protocol*>(protocol)) {
  setObjectName(QStringLiteral("TForm_ELV_ALC8500_Toolbox"));
  SiDeviceMethode->LogDebug("TForm_ELV_ALC8500_Toolbox.FormCreate");
  PageControl1 = new QTabWidget(this);
  Body()->addWidget(PageControl1);
  PageControl1->addTab(BuildStatus(), tr("Stati"));
  for (int c = 0; c < 4; ++c) PageControl1->addTab(BuildChannel(c), tr("Kanal %1").arg(c + 1));
  PageControl1->addTab(BuildDatabase(), tr("Akku Datenbank"));
  PageControl1->addTab(BuildParams(), tr("Geräteparameter"));
  PageControl1->addTab(BuildLogger(), tr("Datenlogger"));
  // Connected after the tabs are in, since adding the first tab already changes the current page.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    SiDevice->LogVerbose("Aktuelle Toolbox Seite : " + PageControl1->tabText(i).toStdString());
    // Index 6 is the parameter page: the status page is 0, the channels are 1 to 4 and the
    // database is 5. A tab inserted before it shifts this number. The refill makes the page show
    // the tables as the protocol holds them at that moment.
    if (i == 6) Param_SelectClick();
  });
  if (protocol_) {
    protocol_->Changed = [this] { ShowView(); };
    protocol_->TimedOut = [this] {
      for (int c = 0; c < 4; ++c) Channel[static_cast<size_t>(c)].Start->setText(tr("Starte Kanal %1").arg(c + 1));
    };
    // The controls were built with the channel defaults, while the protocol's models may hold
    // other values. This puts the models on the pages and notes them in pageShows_, against which
    // ShowView compares later.
    for (int c = 0; c < 4; ++c) ShowChannel(c);
  }
  ShowView();
  // ShowView refills the parameter page only when the count of parameter answers has changed, so
  // the first fill is asked for here.
  Param_SelectClick();
}

TForm_ELV_ALC8500_Toolbox::~TForm_ELV_ALC8500_Toolbox() {
  // The protocol outlives the window by a moment (it is released with the window's children).
  if (protocol_) {
    // Both callbacks capture this window, and a call after its end would reach destroyed controls.
    // FormClose clears them too when it releases; clearing them twice does no harm.
    protocol_->Changed = nullptr;
    protocol_->TimedOut = nullptr;
  }
}

// Creates the labels empty or with a dash; ShowView writes their texts from the protocol's view.
// The battery temperature exists for channel 1 only.
QWidget* TForm_ELV_ALC8500_Toolbox::BuildStatus() {
  auto* page = new QWidget(PageControl1);
  auto* grid = new QGridLayout(page);
  const QString names[3] = {tr("Spannung"), tr("Strom"), tr("Kapazität")};
  for (int c = 0; c < 4; ++c) {
    auto* box = new QGroupBox(tr("Status Kanal %1").arg(c + 1), page);
    auto* f = new QFormLayout(box);
    StatusView[static_cast<size_t>(c)] = new QLabel(box);
    f->addRow(StatusView[static_cast<size_t>(c)]);
    for (int k = 0; k < 3; ++k) {
      StatusValues[static_cast<size_t>(c)][static_cast<size_t>(k)] = new QLabel(QStringLiteral("-"), box);
      f->addRow(names[k], StatusValues[static_cast<size_t>(c)][static_cast<size_t>(k)]);
    }
    if (c == 0) {
      K1_Status_Temperatur = new QLabel(QStringLiteral("-"), box);
      f->addRow(tr("Akkutemperatur"), K1_Status_Temperatur);
    }
    // Two boxes per row: channel 3 (c = 2) lands in row 1, column 0. The device box then takes row
    // 2 across both columns.
    grid->addWidget(box, c / 2, c % 2);
  }
  auto* dev = new QGroupBox(tr("Gerät"), page);
  auto* f = new QFormLayout(dev);
  Label_GeraeteTyp = new QLabel(dev);
  Label_Firmware = new QLabel(dev);
  Label_SerienNr = new QLabel(dev);
  Label_NetzteilTemp = new QLabel(dev);
  Label_KuehlerTemp = new QLabel(dev);
  f->addRow(tr("Gerätetyp"), Label_GeraeteTyp);
  f->addRow(tr("Firmware"), Label_Firmware);
  f->addRow(tr("Seriennummer"), Label_SerienNr);
  f->addRow(tr("Netzteiltemperatur"), Label_NetzteilTemp);
  f->addRow(tr("Kühlkörpertemperatur"), Label_KuehlerTemp);
  grid->addWidget(dev, 2, 0, 1, 2);
  return page;
}

// Makes one channel page for c = 0..3, which the texts show as 1..4. The controls get their start
// values before ConnectChannel runs; with the signals connected earlier, TakeChannel would read
// controls that are still null and overwrite the model with a half-built page.
QWidget* TForm_ELV_ALC8500_Toolbox::BuildChannel(int c) {
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  auto* page = new QWidget(PageControl1);
  SetNumberChannel(page, tr("Kanal %1").arg(c + 1));
  auto* v = new QVBoxLayout(page);
  k.Status = new QLabel(tr("K%1 Status : ").arg(c + 1), page);
  v->addWidget(k.Status);

  k.DBGroup = new QGroupBox(tr(" benutze Akku Datensatz "), page);
  auto* dbl = new QHBoxLayout(k.DBGroup);
  k.DBuse = new QComboBox(k.DBGroup);
  dbl->addWidget(k.DBuse);
  v->addWidget(k.DBGroup);

  v->addWidget(BuildChannelBattery(c, page));
  v->addWidget(BuildChannelSettings(c, page));
  auto* buttons = new QHBoxLayout;
  k.Start = new QPushButton(tr("Starte Kanal %1").arg(c + 1), page);
  k.Stop = new QPushButton(tr("S T O P"), page);
  k.Mitschneiden = new QPushButton(tr("Mitschneiden"), page);
  k.Mitschneiden->setToolTip(tr("Benutzen Sie diese Funktion um eine bestehende Aktion am Lader mitzuschneiden."));
  buttons->addWidget(k.Start);
  buttons->addWidget(k.Stop);
  buttons->addWidget(k.Mitschneiden);
  v->addLayout(buttons);
  v->addStretch();

  ConnectChannel(c);
  return page;
}

// " Akku Kenndaten ": type, cells and capacity of the channel's pack.
QGroupBox* TForm_ELV_ALC8500_Toolbox::BuildChannelBattery(int c, QWidget* page) {
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  const TQXALC8500Channel d = ALC8500ChannelDefaults(c);
  k.Kenndaten = new QGroupBox(tr(" Akku Kenndaten "), page);
  auto* kg = new QGridLayout(k.Kenndaten);
  for (int t = 0; t < 6; ++t) {
    k.Typ[static_cast<size_t>(t)] = new QRadioButton(tr(kTypeTexts[t]), k.Kenndaten);
    kg->addWidget(k.Typ[static_cast<size_t>(t)], t / 3, t % 3);
  }
  // d.Akkutyp is used as the index, so the defaults must name one of the six types. The toggle has
  // no handler yet, and the nominal voltage stays empty until ChannelTypeChanged writes it.
  k.Typ[static_cast<size_t>(d.Akkutyp)]->setChecked(true);
  // Channels 1 and 2 take up to 20 cells, channels 3 and 4 up to 10. A model value beyond that is
  // cut by the spin box when it is shown.
  k.Zellenzahl = NumberSpin(k.Kenndaten, 1, c <= 1 ? 20 : 10, d.Zellenzahl);
  k.Nennspannung = ReadOnly(k.Kenndaten);
  k.Kapazitaet = NumberSpin(k.Kenndaten, 1, 200000, d.Kapazitaet);
  kg->addWidget(new QLabel(tr("Zellenzahl"), k.Kenndaten), 2, 0);
  kg->addWidget(k.Zellenzahl, 2, 1);
  kg->addWidget(k.Nennspannung, 2, 2);
  kg->addWidget(new QLabel(tr("Kapazität (mAh)"), k.Kenndaten), 3, 0);
  kg->addWidget(k.Kapazitaet, 3, 1);
  // Only channel 2 has this box. On the other pages the pointer stays null, so code that handles
  // all channels tests it first. ChannelTypeChanged enables it for PB and clears it for the other
  // types.
  if (c == 1) {
    k.Aktivator = new QCheckBox(tr("Aktivator (nur bei PB Akkus)"), k.Kenndaten);
    k.Aktivator->setEnabled(false);
    kg->addWidget(k.Aktivator, 4, 0, 1, 3);
  }
  return k.Kenndaten;
}

// " Settings ": function, currents with their presets, pause and charge factor.
QGroupBox* TForm_ELV_ALC8500_Toolbox::BuildChannelSettings(int c, QWidget* page) {
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  const TQXALC8500Channel d = ALC8500ChannelDefaults(c);
  k.Settings = new QGroupBox(tr(" Settings "), page);
  auto* sg = new QGridLayout(k.Settings);
  k.Funktion = new QComboBox(k.Settings);
  {
    TQXToolboxRefill refill(showing_);
    SetFunctions(refill, k.Funktion, d.Akkutyp);
  }
  // Set after the list has been filled, because an empty combo box accepts no index.
  k.Funktion->setCurrentIndex(d.Funktion);
  sg->addWidget(new QLabel(tr("Funktion"), k.Settings), 0, 0);
  sg->addWidget(k.Funktion, 0, 1, 1, 2);
  // The item position is the preset number that PresetChosen hands to ALC8500PresetCurrent, with
  // "custom" at 0. The list must therefore be added whole and in order. Only "custom" is
  // translated; the C-rates are shown as they are.
  auto preset = [&](QWidget* p) {
    auto* box = new QComboBox(p);
    for (const auto& s : ALC8500Presets()) box->addItem(s == "custom" ? tr("custom") : Q(s));
    return box;
  };
  k.Ladestrom = NumberSpin(k.Settings, 1, 5000, d.Ladestrom);
  k.Entladestrom = NumberSpin(k.Settings, 1, 5000, d.Entladestrom);
  k.Formierstrom = NumberSpin(k.Settings, 1, 5000, d.Formierstrom);
  k.PreLadestrom = preset(k.Settings);
  k.PreEntladestrom = preset(k.Settings);
  k.PreFormierstrom = preset(k.Settings);
  const std::pair<QString, std::pair<QSpinBox*, QComboBox*>> currents[] = {
      {tr("Ladestrom (mA)"), {k.Ladestrom, k.PreLadestrom}},
      {tr("Entladestrom (mA)"), {k.Entladestrom, k.PreEntladestrom}},
      {tr("Formierstrom (mA)"), {k.Formierstrom, k.PreFormierstrom}}};
  int row = 1;
  for (const auto& [label, pair] : currents) {
    sg->addWidget(new QLabel(label, k.Settings), row, 0);
    sg->addWidget(pair.first, row, 1);
    sg->addWidget(pair.second, row, 2);
    ++row;
  }
  // This is only the starting state. Once ShowChannel or the function box's handler has run, the
  // chosen function decides whether the forming current can be edited.
  k.Formierstrom->setEnabled(c >= 2);
  k.PreFormierstrom->setEnabled(c >= 2);
  k.PauseLE = NumberSpin(k.Settings, 1, 60, d.PauseMin);
  sg->addWidget(new QLabel(tr("Pause Laden / Entladen (Min)"), k.Settings), row, 0);
  sg->addWidget(k.PauseLE, row++, 1);
  k.FaktorOnOff = new QCheckBox(tr("Ladeende über Ladefaktor der Nennkapazität"), k.Settings);
  // The upper end set here depends on the channel; ChannelTypeChanged later replaces it according
  // to the battery type, 120 for the lithium types and 150 for the rest.
  k.Faktor = Slider(k.Settings, 10, c <= 1 ? 120 : 150, 100);
  k.FaktorZahl = new QLabel(QStringLiteral("100 %"), k.Settings);
  k.Faktor->setEnabled(false);
  k.FaktorZahl->setEnabled(false);
  sg->addWidget(k.FaktorOnOff, row++, 0, 1, 3);
  sg->addWidget(k.Faktor, row, 0, 1, 2);
  sg->addWidget(k.FaktorZahl, row++, 2);
  if (c == 0) {
    k.TempSensor = new QCheckBox(tr("Temperatursensor angeschlossen"), k.Settings);
    k.TempSensor->setChecked(true);
    sg->addWidget(k.TempSensor, row++, 0, 1, 3);
  }
  return k.Settings;
}

// The editing rules of a channel page and its buttons.
void TForm_ELV_ALC8500_Toolbox::ConnectChannel(int c) {
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  // Editing rules.
  for (QRadioButton* r : k.Typ)
    connect(r, &QRadioButton::toggled, this, [this, c](bool on) {
      // A change of type toggles two buttons, the old one off and the new one on. Reacting only to
      // the one switched on gives a single call per change.
      if (on && !showing_) ChannelTypeChanged(c);
    });
  connect(k.Zellenzahl, &QSpinBox::valueChanged, this, [this, c] {
    if (!showing_) ChannelTypeChanged(c);
  });
  // Index 5 is the sixth function, "Formieren" in the order of kFunctions. The enabling also runs
  // while the page is being filled, so it stays in step with the index; only the storing is held
  // back by showing_.
  connect(k.Funktion, &QComboBox::currentIndexChanged, this, [this, c](int i) {
    TChannelPage& p = Channel[static_cast<size_t>(c)];
    const bool forming = i == 5;
    p.Formierstrom->setEnabled(forming);
    p.PreFormierstrom->setEnabled(forming);
    if (!showing_) TakeChannel(c);
  });
  for (auto pair : {std::pair{k.Ladestrom, k.PreLadestrom}, std::pair{k.Entladestrom, k.PreEntladestrom},
                    std::pair{k.Formierstrom, k.PreFormierstrom}}) {
    QSpinBox* current = pair.first;
    QComboBox* box = pair.second;
    // activated comes only from a choice by the user. The reset to index 0 in the next handler
    // therefore does not count as a chosen preset and cannot overwrite the current just typed.
    connect(box, &QComboBox::activated, this, [this, c, current, box] { PresetChosen(c, box, current); });
    connect(current, &QSpinBox::valueChanged, this, [this, c, box] {
      if (showing_) return;
      // A current changed by hand no longer belongs to a preset, so the box goes back to "custom".
      // PresetChosen sets showing_ before it writes the current, and the early return above then
      // keeps the preset.
      box->setCurrentIndex(0);
      TakeChannel(c);
    });
  }
  for (QSpinBox* s : {k.Kapazitaet, k.PauseLE})
    connect(s, &QSpinBox::valueChanged, this, [this, c] {
      if (!showing_) TakeChannel(c);
    });
  connect(k.FaktorOnOff, &QCheckBox::toggled, this, [this, c](bool on) {
    TChannelPage& p = Channel[static_cast<size_t>(c)];
    p.Faktor->setEnabled(on);
    p.FaktorZahl->setEnabled(on);
    if (!showing_) TakeChannel(c);
  });
  connect(k.Faktor, &QSlider::valueChanged, this, [this, c](int value) {
    // The label follows the slider during a fill as well; only the storing waits for a change by
    // the user.
    Channel[static_cast<size_t>(c)].FaktorZahl->setText(QString::number(value) + QStringLiteral(" %"));
    if (!showing_) TakeChannel(c);
  });
  // The sensor box exists on channel 1 and the activator on channel 2, so at least one of the two
  // pointers is null on each page.
  for (QCheckBox* b : {k.TempSensor, k.Aktivator})
    if (b) connect(b, &QCheckBox::toggled, this, [this, c] {
        if (!showing_) TakeChannel(c);
      });
  connect(k.DBuse, &QComboBox::activated, this, [this, c](int i) {
    // The charger's database has 40 entries, and the list row is used directly as the index into
    // AkkuDatenbank.
    if (!protocol_ || i < 0 || i >= 40) return;
    const TQXALC8500Battery& e = protocol_->AkkuDatenbank[static_cast<size_t>(i)];
    TQXALC8500Channel& m = protocol_->Channels[static_cast<size_t>(c)];
    // The charger's units are turned into those of the page, with the remainder cut: a capacity of
    // 8000000 becomes 800 mAh, a current of 1005 becomes 100 mA and a pause of 480 s becomes 8
    // min. Function, forming current and charge factor are not touched and stay as the channel had
    // them.
    m.Zellenzahl = e.Zellenzahl;
    m.Kapazitaet = e.Kapazitaet / 10000;
    m.PauseMin = e.Pause / 60;
    // There are six type buttons, so a type byte above 5 is taken as the last one, LiFePO.
    m.Akkutyp = std::min<int>(e.Akkutyp, 5);
    m.Ladestrom = e.Ladestrom / 10;
    m.Entladestrom = e.Entladestrom / 10;
    if (c == 1) m.Aktivator = (e.Flags & 1) != 0;
    // The model was written first and the controls are filled from it, so the page ends with the
    // values within its own ranges and the function list that fits the new type.
    ShowChannel(c);
  });
  // The database list is copied whenever the list drops down.
  class Copy : public QObject {
   public:
    Copy(TForm_ELV_ALC8500_Toolbox* w, QComboBox* target) : QObject(target), w_(w), target_(target) {}
    // Returning false lets the mouse press go on to the combo box, which then opens with the fresh
    // rows. The selection is kept if the row still exists. DBCombo is tested because the channel
    // pages are built before the database page.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress && w_->DBCombo) {
        const int keep = target_->currentIndex();
        target_->clear();
        for (int i = 0; i < w_->DBCombo->count(); ++i) target_->addItem(w_->DBCombo->itemText(i));
        target_->setCurrentIndex(keep < target_->count() ? keep : -1);
      }
      return false;
    }

   private:
    TForm_ELV_ALC8500_Toolbox* w_;
    QComboBox* target_;
  };
  // The filter is a child of the combo box, so Qt deletes it together with the box it watches.
  k.DBuse->installEventFilter(new Copy(this, k.DBuse));

  connect(k.Start, &QPushButton::clicked, this, [this, c] { StartClick(c); });
  connect(k.Stop, &QPushButton::clicked, this, [this, c] {
    if (!protocol_) return;
    // The protocol's channel actions count from 1, the arrays here from 0.
    if (const std::string msg = protocol_->StopChannel(c + 1); !msg.empty()) {
      ShowMessage(msg);
      return;
    }
    TChannelPage& p = Channel[static_cast<size_t>(c)];
    // Releases the groups that StartClick locked. A refused stop returns above and leaves them
    // locked.
    for (QGroupBox* g : {p.Kenndaten, p.Settings, p.DBGroup}) g->setEnabled(true);
  });
  connect(k.Mitschneiden, &QPushButton::clicked, this, [this, c] {
    if (!protocol_) return;
    const std::string msg = protocol_->RecordChannel(c + 1);
    if (!msg.empty()) ShowMessage(msg);
  });
}

// Edits on this page stay in the controls until the take-over button is pressed. DBSelected fills
// the fields from an entry, dbEdits_ notes which of them the user changes after that, and
// EditedEntry applies just those to the held entry.
QWidget* TForm_ELV_ALC8500_Toolbox::BuildDatabase() {
  auto* page = new QWidget(PageControl1);
  auto* g = new QGridLayout(page);
  DBCombo = new QComboBox(page);
  DB_Name = new QLineEdit(page);
  DB_Name->setMaxLength(9);
  DB_Zellenzahl = NumberSpin(page, 1, 20, 1);
  DB_Nennspannung = ReadOnly(page);
  // Zero is allowed here, unlike on the channel pages, so that a database entry without capacity,
  // pause or currents can be shown as it is.
  DB_Kapazitaet = NumberSpin(page, 0, 200000, 0);
  DB_PauseLE = NumberSpin(page, 0, 60, 0);
  DB_LadeStrom = NumberSpin(page, 0, 5000, 0);
  DB_EntladeStrom = NumberSpin(page, 0, 1000, 0);
  int row = 0;
  g->addWidget(DBCombo, row++, 0, 1, 3);
  const std::pair<QString, QWidget*> rows[] = {{tr("Name"), DB_Name},
                                               {tr("Zellenzahl"), DB_Zellenzahl},
                                               {tr("Nennspannung"), DB_Nennspannung},
                                               {tr("Kapazität (mAh)"), DB_Kapazitaet},
                                               {tr("Pause Laden / Entladen (Min)"), DB_PauseLE},
                                               {tr("Ladestrom (mA)"), DB_LadeStrom},
                                               {tr("Entladestrom (mA)"), DB_EntladeStrom}};
  for (const auto& [label, w] : rows) {
    g->addWidget(new QLabel(label, page), row, 0);
    g->addWidget(w, row++, 1, 1, 2);
  }
  for (int t = 0; t < 6; ++t) {
    DB_Typ[static_cast<size_t>(t)] = new QRadioButton(tr(kTypeTexts[t]), page);
    g->addWidget(DB_Typ[static_cast<size_t>(t)], row + t / 3, t % 3);
  }
  DB_Typ[0]->setChecked(true);
  row += 2;
  DB_Aktivator = new QCheckBox(tr("Aktivator (nur bei PB Akkus auf Kanal 2)"), page);
  DB_Aktivator->setEnabled(false);
  g->addWidget(DB_Aktivator, row++, 0, 1, 3);
  DB_Ladeende_Faktor_OnOff = new QCheckBox(tr("Ladeende über Ladefaktor der Nennkapazität"), page);
  DB_Ladeende_Faktor = Slider(page, 10, 150, 100);
  DB_Ladeende_Faktor_Zahl = new QLabel(QStringLiteral("100 %"), page);
  DB_Ladeende_Faktor->setEnabled(false);
  DB_Ladeende_Faktor_Zahl->setEnabled(false);
  g->addWidget(DB_Ladeende_Faktor_OnOff, row++, 0, 1, 3);
  g->addWidget(DB_Ladeende_Faktor, row, 0, 1, 2);
  g->addWidget(DB_Ladeende_Faktor_Zahl, row++, 2);
  Button_ReadDB = new QPushButton(tr("Datenbank lesen"), page);
  Button_WriteDB = new QPushButton(tr("Datenbank schreiben"), page);
  Button_UseSettingsForDB = new QPushButton(tr("geänderte Daten übernehmen"), page);
  g->addWidget(Button_ReadDB, row, 0);
  g->addWidget(Button_WriteDB, row, 1);
  g->addWidget(Button_UseSettingsForDB, row++, 2);
  g->setRowStretch(row, 1);

  // The nominal voltage depends on both type and cell count, so both signals end in this one
  // function.
  auto nominal = [this] {
    DB_Nennspannung->setText(Q(ALC8500NominalVoltage(CheckedType(DB_Typ), DB_Zellenzahl->value())));
  };
  for (int t = 0; t < 6; ++t)
    connect(DB_Typ[static_cast<size_t>(t)], &QRadioButton::toggled, this, [this, t, nominal](bool on) {
      if (!on) return;
      // The activator belongs to PB only. A change to another type clears the tick as well as
      // disabling the box, because EditedEntry reads the tick when the type was edited.
      DB_Aktivator->setEnabled(t == atPB);
      if (t != atPB) DB_Aktivator->setChecked(false);
      nominal();
    });
  connect(DB_Zellenzahl, &QSpinBox::valueChanged, this, nominal);
  connect(DB_Ladeende_Faktor_OnOff, &QCheckBox::toggled, this, [this](bool on) {
    const bool fw2 = protocol_ && protocol_->FirmwareMain() > 1;
    DB_Ladeende_Faktor->setEnabled(on && fw2);
    DB_Ladeende_Faktor_Zahl->setEnabled(on && fw2);
  });
  connect(DB_Ladeende_Faktor, &QSlider::valueChanged, this,
          [this](int v) { DB_Ladeende_Faktor_Zahl->setText(QString::number(v) + QStringLiteral(" %")); });
  connect(DBCombo, &QComboBox::activated, this, [this](int i) { DBSelected(i); });
  connect(Button_ReadDB, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    if (const std::string msg = protocol_->ReadDB(); !msg.empty()) ShowMessage(msg);
  });
  connect(Button_WriteDB, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    if (const std::string msg = protocol_->WriteDB(); !msg.empty()) ShowMessage(msg);
  });
  connect(Button_UseSettingsForDB, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    // While the list is not complete the index is 0; with a complete list and no row chosen it is
    // -1. Both make ready false, and TakeOverDB is then called with a default entry and gives the
    // answer.
    const int index = DBCombo->count() == 40 ? DBCombo->currentIndex() : 0;
    // Nothing changed: the entry stays as the charger holds it.
    const bool ready = DBCombo->count() == 40 && index >= 0 && index < 40;
    if (ready && !dbEdits_->Any()) return;
    const TQXALC8500Battery e = ready ? EditedEntry(protocol_->AkkuDatenbank[static_cast<size_t>(index)]) : TQXALC8500Battery();
    const std::string msg = protocol_->TakeOverDB(index, e);
    if (!msg.empty()) ShowMessage(msg);
    else DBCombo->setCurrentIndex(index);
  });
  // Created after the fields it watches. The nominal voltage and the percent label are left out,
  // since both are computed from watched fields.
  dbEdits_ = new TQXUserEdits(this);
  dbEdits_->Watch(DB_Name);
  for (QSpinBox* f : {DB_Zellenzahl, DB_Kapazitaet, DB_PauseLE, DB_LadeStrom, DB_EntladeStrom}) dbEdits_->Watch(f);
  for (QRadioButton* b : DB_Typ) dbEdits_->Watch(b);
  dbEdits_->Watch(DB_Aktivator);
  dbEdits_->Watch(DB_Ladeende_Faktor_OnOff);
  dbEdits_->Watch(DB_Ladeende_Faktor);
  return page;
}

// Starts from the entry as held and replaces only the fields the user edited. The page shows
// rounded values, so writing all of them back would lose digits: a charge current held as 1005
// (100.5 mA) shows as 100 and would return as 1000, and a pause of 90 s shows as 1 min and would
// return as 60 s.
TQXALC8500Battery TForm_ELV_ALC8500_Toolbox::EditedEntry(const TQXALC8500Battery& held) const {
  TQXALC8500Battery e = held;
  const auto edited = [this](const QWidget* w) { return dbEdits_->Edited(w); };
  // The type is spread over six buttons, so an edit of one of them counts as an edit of the type.
  const bool typeEdited = std::any_of(DB_Typ.begin(), DB_Typ.end(), edited);
  if (edited(DB_Name)) e.Name = DB_Name->text().toStdString();
  if (typeEdited) e.Akkutyp = static_cast<uint8_t>(CheckedType(DB_Typ));
  if (edited(DB_Zellenzahl)) e.Zellenzahl = static_cast<uint8_t>(DB_Zellenzahl->value());
  // The largest entry of the spin box, 200000 mAh, gives 2000000000, which still fits the 32-bit
  // field. A range above about 214748 mAh would overflow it.
  if (edited(DB_Kapazitaet)) e.Kapazitaet = DB_Kapazitaet->value() * 10000;
  if (edited(DB_EntladeStrom)) e.Entladestrom = DB_EntladeStrom->value() * 10;
  if (edited(DB_LadeStrom)) e.Ladestrom = DB_LadeStrom->value() * 10;
  if (edited(DB_PauseLE)) e.Pause = DB_PauseLE->value() * 60;
  // The activator follows a changed type; the flag byte's other bits stay as held.
  if (edited(DB_Aktivator) || typeEdited)
    e.Flags = static_cast<uint8_t>((held.Flags & ~1) | (DB_Aktivator->isChecked() ? 1 : 0));
  // The factor and its switch share one byte, so an edit of either rewrites it. 0xFA is 250, which
  // DBSelected reads as off; the slider ends at 150, so a chosen factor can't be mistaken for that
  // mark.
  if (edited(DB_Ladeende_Faktor_OnOff) || edited(DB_Ladeende_Faktor))
    e.LadeendeFaktor = static_cast<uint8_t>(DB_Ladeende_Faktor_OnOff->isChecked() ? DB_Ladeende_Faktor->value() : 0xFA);
  return e;
}

QWidget* TForm_ELV_ALC8500_Toolbox::BuildParams() {
  auto* page = new QWidget(PageControl1);
  auto* g = new QGridLayout(page);
  const int order[6] = {atLiPo, atNiCD, atNiMH, atLiIon, atLiFePO, atPB};
  for (int i = 0; i < 6; ++i) {
    const int t = order[i];
    // The array order only places the buttons on the page. They are stored under their type value,
    // which is what CheckedType returns.
    Param_Select[static_cast<size_t>(t)] = new QRadioButton(tr(kTypeTexts[t]), page);
    g->addWidget(Param_Select[static_cast<size_t>(t)], i / 3, i % 3);
    connect(Param_Select[static_cast<size_t>(t)], &QRadioButton::toggled, this, [this](bool on) {
      if (on) Param_SelectClick();
    });
  }
  // This already runs Param_SelectClick, which returns at once because Param_Defaults has not been
  // created yet.
  Param_Select[atLiPo]->setChecked(true);
  int row = 2;
  auto bar = [&](const QString& label, QSlider*& slider, QLineEdit*& value) {
    // The wide range is provisional; FillParamPage sets the limits that belong to the battery
    // type.
    slider = Slider(page, 0, 99999, 0);
    value = ReadOnly(page);
    g->addWidget(new QLabel(label, page), row, 0);
    g->addWidget(slider, row, 1);
    g->addWidget(value, row++, 2);
  };
  bar(tr("Entladeschlussspannung"), Param_ESS_Set, Param_ESS_Value);
  bar(tr("Ladeendeerkennungsgrenze"), Param_LEEG_Set, Param_LEEG_Value);
  bar(tr("Ladespannung"), Param_LS_Set, Param_LS_Value);
  bar(tr("Erhaltespannung"), Param_ES_Set, Param_ES_Value);
  auto number = [&](const QString& label, QSpinBox*& spin, int lo, int hi) {
    spin = NumberSpin(page, lo, hi, lo);
    g->addWidget(new QLabel(label, page), row, 0);
    g->addWidget(spin, row++, 1);
  };
  number(tr("Zyklenzahl (Formieren)"), Param_ZF_Value, 0, 20);
  number(tr("Zyklenzahl (Zyklen)"), Param_ZZ_Value, 0, 20);
  number(tr("Vorgabe Pause (Min)"), Param_VP_Value, 0, 60);
  number(tr("LCD Kontrast"), Param_LCDKontrast_Value, 0, 15);
  Param_Read = new QPushButton(tr("Abrufen"), page);
  Param_Write = new QPushButton(tr("Setzen"), page);
  Param_Defaults = new QPushButton(tr("Defaults"), page);
  // Stays off until the view reports ParamWriteEnabled, so the tables can't be sent before the
  // charger's own values have been read.
  Param_Write->setEnabled(false);
  g->addWidget(Param_Read, row, 0);
  g->addWidget(Param_Write, row, 1);
  g->addWidget(Param_Defaults, row++, 2);
  g->setRowStretch(row, 1);
  paramEdits_ = new TQXUserEdits(this);
  // TakeParamPage asks paramEdits_ whether a control was edited. The watch is therefore registered
  // before the connection, so that the edit can be known by the time the slot runs.
  for (QSlider* s : {Param_ESS_Set, Param_LEEG_Set, Param_LS_Set, Param_ES_Set}) {
    paramEdits_->Watch(s);
    connect(s, &QSlider::valueChanged, this, [this] { TakeParamPage(); });
  }
  for (QSpinBox* s : {Param_ZF_Value, Param_ZZ_Value, Param_VP_Value, Param_LCDKontrast_Value}) {
    paramEdits_->Watch(s);
    connect(s, &QSpinBox::valueChanged, this, [this] { TakeParamPage(); });
  }
  // A number typed that equals the one shown, or a slider moved to where it stood, is the user's.
  paramEdits_->Changed = [this](QWidget*) { TakeParamPage(); };
  connect(Param_Read, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    if (const std::string msg = protocol_->ParamRead(); !msg.empty()) ShowMessage(msg);
  });
  connect(Param_Write, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    if (const std::string msg = protocol_->ParamWrite(); !msg.empty()) ShowMessage(msg);
  });
  connect(Param_Defaults, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    // Changes only the tables in memory and then shows them. Nothing goes to the charger until
    // "Setzen" is pressed.
    ALC8500DefaultParams(protocol_->Params);
    Param_SelectClick();
  });
  return page;
}

QWidget* TForm_ELV_ALC8500_Toolbox::BuildLogger() {
  auto* page = new QWidget(PageControl1);
  auto* v = new QVBoxLayout(page);
  Logger_DS_Group = new QGroupBox(tr(" verfügbare Datensätze "), page);
  Logger_DS_Group->setEnabled(false);
  auto* dl = new QVBoxLayout(Logger_DS_Group);
  for (size_t n = 0; n < 10; ++n) {
    Logger_Satz[n] = new QRadioButton(tr("N / A"), Logger_DS_Group);
    dl->addWidget(Logger_Satz[n]);
  }
  Logger_DatenLesen = new QPushButton(tr("Daten auslesen"), Logger_DS_Group);
  dl->addWidget(Logger_DatenLesen);
  v->addWidget(Logger_DS_Group);
  // The channel buttons need a parent of their own. Qt makes radio buttons exclusive among
  // siblings, so with a shared parent, choosing a channel would drop the chosen data set.
  auto* q = new QGroupBox(tr(" Abfrage und Löschen "), page);
  auto* ql = new QHBoxLayout(q);
  Logger_Abfragen = new QPushButton(tr("Logger abfragen (alle Kanäle)"), q);
  ql->addWidget(Logger_Abfragen);
  for (int c = 0; c < 4; ++c) {
    Logger_Kanal[static_cast<size_t>(c)] = new QRadioButton(tr("Kanal %1").arg(c + 1), q);
    ql->addWidget(Logger_Kanal[static_cast<size_t>(c)]);
    connect(Logger_Kanal[static_cast<size_t>(c)], &QRadioButton::toggled, this, [this, c](bool on) {
      if (on && protocol_) protocol_->SetLoggerView(c);
    });
  }
  // Ticked after the connection was made, so SetLoggerView(0) runs at once and view and button
  // agree. The constructor has not set Changed yet, which matters because ShowView would reach the
  // delete button that is created only below.
  Logger_Kanal[0]->setChecked(true);
  Logger_Loeschen = new QPushButton(tr("Logger löschen (kanalabhängig)"), q);
  ql->addWidget(Logger_Loeschen);
  v->addWidget(q);
  v->addStretch();
  auto channel = [this] {
    for (int c = 0; c < 4; ++c)
      if (Logger_Kanal[static_cast<size_t>(c)]->isChecked()) return c;
    return 0;
  };
  connect(Logger_Abfragen, &QPushButton::clicked, this, [this] {
    if (!protocol_) return;
    if (const std::string msg = protocol_->LoggerQuery(); !msg.empty()) ShowMessage(msg);
  });
  connect(Logger_DatenLesen, &QPushButton::clicked, this, [this, channel] {
    if (!protocol_) return;
    // Data sets count from 1 to 10, and 0 means that none is chosen; LoggerRead gets that 0 and
    // answers for it. The channel passed beside it counts from 0.
    int set = 0;
    for (size_t n = 0; n < 10 && !set; ++n)
      if (Logger_Satz[n]->isChecked()) set = static_cast<int>(n) + 1;
    const std::string msg = protocol_->LoggerRead(channel(), set);
    if (!msg.empty()) ShowMessage(msg);
  });
  connect(Logger_Loeschen, &QPushButton::clicked, this, [this, channel] {
    if (!protocol_) return;
    // Asked before the confirmation, so that the user is not made to confirm an action that would
    // then be refused because something else is running.
    if (const std::string msg = protocol_->RefusedWhileRunning(); !msg.empty()) {
      ShowMessage(msg);
      return;
    }
    if (ShowMessageBox(TMsgKind::Warning, tr("Möchten Sie wirklich den Datenlogger zurücksetzen?").toStdString(), "Quorvix",
                       mbYes | mbNo) == mrYes)
      protocol_->LoggerReset(channel());
  });
  return page;
}

// Falls back to 0, NiCD, when no button is checked. Null entries are skipped, so it can be asked
// while the array is only partly filled.
int TForm_ELV_ALC8500_Toolbox::CheckedType(const std::array<QRadioButton*, 6>& buttons) const {
  if (buttons[atLiFePO] && buttons[atLiFePO]->isChecked()) return atLiFePO;
  for (int t = 0; t < 6; ++t)
    if (buttons[static_cast<size_t>(t)] && buttons[static_cast<size_t>(t)]->isChecked()) return t;
  return 0;
}

// Copies the whole page into the channel's model, not just the control that changed. Handlers call
// it only for changes by the user; during a fill it would overwrite the model with a mixture of
// old and new values.
void TForm_ELV_ALC8500_Toolbox::TakeChannel(int c) {
  if (!protocol_) return;
  const TChannelPage& k = Channel[static_cast<size_t>(c)];
  TQXALC8500Channel& m = protocol_->Channels[static_cast<size_t>(c)];
  m.Akkutyp = CheckedType(k.Typ);
  m.Zellenzahl = k.Zellenzahl->value();
  m.Ladestrom = k.Ladestrom->value();
  m.Entladestrom = k.Entladestrom->value();
  m.Formierstrom = k.Formierstrom->value();
  m.Kapazitaet = k.Kapazitaet->value();
  // An empty function box reports -1, which is stored as 0.
  m.Funktion = std::max(0, k.Funktion->currentIndex());
  m.PauseMin = k.PauseLE->value();
  m.FaktorOn = k.FaktorOnOff->isChecked();
  m.Faktor = k.Faktor->value();
  if (k.TempSensor) m.TempSensor = k.TempSensor->isChecked();
  if (k.Aktivator) m.Aktivator = k.Aktivator->isChecked();
  // Notes that the page already shows this model. Without it ShowView would see a difference and
  // fill the page again while the user is working on it.
  pageShows_[static_cast<size_t>(c)] = m;
}

// Adjusts what depends on the type or the cell count: nominal voltage, function list, factor
// limit, activator and forming current. Both the user's edits and ShowChannel come through here,
// and only the former are stored.
void TForm_ELV_ALC8500_Toolbox::ChannelTypeChanged(int c) {
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  const int type = CheckedType(k.Typ);
  k.Nennspannung->setText(Q(ALC8500NominalVoltage(type, k.Zellenzahl->value())));
  // Has to be read before the refill below takes over showing_.
  const bool byUser = !showing_;
  {
    TQXToolboxRefill refill(showing_);
    SetFunctions(refill, k.Funktion, type);
    const bool lithium = type == atLiIon || type == atLiPo || type == atLiFePO;
    // A factor of 140 becomes 120 when the type changes to LiPo. The slider's signal updates the
    // percent label, and the value reaches the model with the TakeChannel at the end.
    if (lithium && k.Faktor->value() > 120) k.Faktor->setValue(120);
    k.Faktor->setMaximum(lithium ? 120 : 150);
    if (k.Aktivator) {
      k.Aktivator->setEnabled(type == atPB);
      if (type != atPB) k.Aktivator->setChecked(false);
    }
  }
  // The new function list may have moved the index back to 0, so the forming current is decided
  // again from the index as it is now.
  const bool forming = k.Funktion->currentIndex() == 5;
  k.Formierstrom->setEnabled(forming);
  k.PreFormierstrom->setEnabled(forming);
  if (byUser) TakeChannel(c);
}

// Type and cell count go in first and ChannelTypeChanged follows, because it sets the function
// list and the factor limit. Filled earlier, function and factor would be measured against the
// former type: on a change from LiPo to PB a factor of 140 would be cut to 120.
void TForm_ELV_ALC8500_Toolbox::ShowChannel(int c) {
  if (!protocol_) return;
  const TQXALC8500Channel& m = protocol_->Channels[static_cast<size_t>(c)];
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  TQXToolboxRefill refill(showing_);
  k.Typ[static_cast<size_t>(std::clamp(m.Akkutyp, 0, 5))]->setChecked(true);
  refill.Set(k.Zellenzahl, m.Zellenzahl);
  ChannelTypeChanged(c);
  // An index the type's list does not have is shown as the first function; the model itself is not
  // changed here.
  refill.Set(k.Funktion, m.Funktion < k.Funktion->count() ? m.Funktion : 0);
  refill.Set(k.Ladestrom, m.Ladestrom);
  refill.Set(k.Entladestrom, m.Entladestrom);
  refill.Set(k.Formierstrom, m.Formierstrom);
  refill.Set(k.Kapazitaet, m.Kapazitaet);
  refill.Set(k.PauseLE, m.PauseMin);
  k.FaktorOnOff->setChecked(m.FaktorOn);
  refill.Set(k.Faktor, m.Faktor);
  if (k.Aktivator) k.Aktivator->setChecked(m.Aktivator);
  const bool forming = k.Funktion->currentIndex() == 5;
  k.Formierstrom->setEnabled(forming);
  k.PreFormierstrom->setEnabled(forming);
  // A control left as the user has it takes the charger's value at a later answer.
  if (refill.Complete()) pageShows_[static_cast<size_t>(c)] = m;
}

// Works out the current for a chosen preset from the page's capacity and the channel's limit. "4C"
// at 800 mAh gives 3200 mA on channel 1, while channel 3 stops at 1000 mA. "custom" at index 0
// leaves the current alone.
void TForm_ELV_ALC8500_Toolbox::PresetChosen(int c, QComboBox* preset, QSpinBox* current) {
  const int i = preset->currentIndex();
  if (i <= 0) return;
  const int mA = ALC8500PresetCurrent(i, Channel[static_cast<size_t>(c)].Kapazitaet->value(), c);
  const bool wasShowing = showing_;
  showing_ = true;  // keeps the preset
  current->setValue(mA);
  // The former state is restored instead of a plain false, so an outer fill would keep its guard.
  // The current's own handler was skipped in between, which is why TakeChannel is called
  // explicitly.
  showing_ = wasShowing;
  TakeChannel(c);
}

void TForm_ELV_ALC8500_Toolbox::StartClick(int c) {
  if (!protocol_) return;
  // Stores the page first, so that the check, the confirmation text and the start all work from
  // the values the user sees.
  TakeChannel(c);
  const std::string refused = protocol_->CanStart(c + 1);
  if (!refused.empty()) {
    ShowMessage(refused);
    return;
  }
  if (ShowMessageBox(TMsgKind::Confirmation, protocol_->StartQuestion(c + 1), "Quorvix", mbYes | mbNo) != mrYes) return;
  protocol_->StartChannel(c + 1);
  TChannelPage& k = Channel[static_cast<size_t>(c)];
  // Locks the inputs of the running channel. They are released by the stop button once StopChannel
  // has accepted the stop.
  for (QGroupBox* g : {k.Kenndaten, k.Settings, k.DBGroup}) g->setEnabled(false);
}

// Fills the database fields from entry i, turning the charger's units into those of the page. An
// index outside the 40 entries, such as -1 for no selection, changes nothing.
void TForm_ELV_ALC8500_Toolbox::DBSelected(int i) {
  if (!protocol_ || i < 0 || i >= 40) return;
  const TQXALC8500Battery& e = protocol_->AkkuDatenbank[static_cast<size_t>(i)];
  DB_Name->setText(Q(e.Name));
  DB_Zellenzahl->setValue(e.Zellenzahl);
  DB_Kapazitaet->setValue(e.Kapazitaet / 10000);
  DB_PauseLE->setValue(e.Pause / 60);
  DB_Typ[static_cast<size_t>(std::min<int>(e.Akkutyp, 5))]->setChecked(true);
  // Written directly, since the signals that compute it stay silent when type and cell count
  // happen to equal those of the entry shown before.
  DB_Nennspannung->setText(Q(ALC8500NominalVoltage(e.Akkutyp, e.Zellenzahl)));
  DB_LadeStrom->setValue(e.Ladestrom / 10);
  DB_EntladeStrom->setValue(e.Entladestrom / 10);
  // Set after the type, because changing to a type other than PB clears this box.
  DB_Aktivator->setChecked((e.Flags & 1) != 0);
  // A stored 250 means that the factor is off. The slider stops at 150 for it, and the next line
  // leaves the switch unticked.
  DB_Ladeende_Faktor->setValue(e.LadeendeFaktor);
  DB_Ladeende_Faktor_OnOff->setChecked(e.LadeendeFaktor < 250);
  // Decided again here, because the switch sends no signal when its state has not changed, while
  // the firmware number may have.
  const bool on = DB_Ladeende_Faktor_OnOff->isChecked() && protocol_->FirmwareMain() > 1;
  DB_Ladeende_Faktor->setEnabled(on);
  DB_Ladeende_Faktor_Zahl->setEnabled(on);
  // Has to come last: the values set above come from the charger and must not count as edits, or
  // EditedEntry would write their rounded forms back.
  dbEdits_->FilledAll();
}

void TForm_ELV_ALC8500_Toolbox::Param_SelectClick() {
  // Param_Defaults is created after all the value controls, so once it is set the fill can reach
  // each of them.
  if (!protocol_ || !Param_Defaults) return;  // the page is still being built
  // A value the user is editing stays, and the tables take it, so that "Setzen" writes what the
  // page shows.
  if (!FillParamPage()) TakeParamPage();
}

// Shows the tables for the chosen type. It returns false when a control kept what the user is
// typing; Param_SelectClick then stores the page, so that tables and display agree.
bool TForm_ELV_ALC8500_Toolbox::FillParamPage() {
  // What the page shows now is the charger's again, except where the user is still editing.
  for (QWidget* w : std::initializer_list<QWidget*>{Param_ESS_Set, Param_LEEG_Set, Param_LS_Set, Param_ES_Set, Param_ZF_Value,
                                                    Param_ZZ_Value, Param_VP_Value, Param_LCDKontrast_Value})
    if (!TQXToolboxRefill::Editing(w)) paramEdits_->Filled(w);
  // Moving the sliders below runs TakeParamPage. With paramUpdating_ in force it only writes texts
  // and does not store a page that is half old and half new.
  TQXToolboxRefill refill(paramUpdating_);
  const TQXALC8500ParamPage p = ALC8500ParamPageOf(protocol_->Params, CheckedType(Param_Select), protocol_->FirmwareMain());
  Param_LEEG_Set->setEnabled(p.NiType);
  Param_ZF_Value->setEnabled(p.NiType);
  Param_ZZ_Value->setEnabled(p.NiType);
  Param_LS_Set->setVisible(!p.NiType);
  Param_ES_Set->setVisible(!p.NiType);
  for (QWidget* w : std::initializer_list<QWidget*>{Param_Select[atLiFePO], Param_LS_Set, Param_LS_Value, Param_ES_Set,
                                                    Param_ES_Value, Param_LCDKontrast_Value})
    w->setEnabled(p.Fw2);
  auto place = [&refill](QSlider* s, const std::array<int, 2>& range, int value) {
    // The range is opened first so that the limits of the former type can't cut the new value:
    // under 3000 to 4200 a value of 1000 would become 3000. The final range then moves a value
    // outside it to the nearer end.
    s->setRange(0, 99999);
    refill.Set(s, value);
    s->setRange(range[0], range[1]);
  };
  place(Param_ESS_Set, p.RangeESS, p.ESS);
  place(Param_LEEG_Set, p.RangeLEEG, p.LEEG);
  place(Param_LS_Set, p.RangeLS, p.LS);
  place(Param_ES_Set, p.RangeES, p.ES);
  Param_ZF_Value->setRange(p.RangeZF[0], p.RangeZF[1]);
  refill.Set(Param_ZF_Value, p.ZF);
  Param_ZZ_Value->setRange(p.RangeZZ[0], p.RangeZZ[1]);
  refill.Set(Param_ZZ_Value, p.ZZ);
  Param_VP_Value->setRange(p.RangeVP[0], p.RangeVP[1]);
  refill.Set(Param_VP_Value, p.VP);
  // The contrast has no range in the page data; it keeps the 0 to 15 given when the control was
  // built.
  refill.Set(Param_LCDKontrast_Value, p.LCD);
  // Written after the sliders, because a slider that moves makes TakeParamPage put its own text
  // here, taken from an intermediate position.
  Param_ESS_Value->setText(Q(p.TextESS));
  Param_LEEG_Value->setText(Q(p.TextLEEG));
  Param_LS_Value->setText(Q(p.TextLS));
  Param_ES_Value->setText(Q(p.TextES));
  return refill.Complete();
}

// Updates the value texts and then, unless a fill is running, stores the page for the chosen type.
// It begins with the values in the tables and replaces only those whose controls were edited.
void TForm_ELV_ALC8500_Toolbox::TakeParamPage() {
  Param_ESS_Value->setText(QString::number(Param_ESS_Set->value()) + QStringLiteral(" mV"));
  Param_LS_Value->setText(QString::number(Param_LS_Set->value()) + QStringLiteral(" mV"));
  Param_ES_Value->setText(QString::number(Param_ES_Set->value()) + QStringLiteral(" mV"));
  // The slider counts hundredths of a percent: 15 stands for 0.15 %. It is enabled only for NiCD
  // and NiMH, and for the other types the text from FillParamPage stays.
  if (Param_LEEG_Set->isEnabled())
    Param_LEEG_Value->setText(QString::fromStdString(FloatToStr(Param_LEEG_Set->value() / 100.0)) + QStringLiteral(" % -dU"));
  if (paramUpdating_ || !protocol_) return;
  TQXALC8500ParamPage p = ALC8500ParamPageOf(protocol_->Params, CheckedType(Param_Select), protocol_->FirmwareMain());
  // A value the charger holds beyond a control's range is shown at the range's end: unless the
  // user changed that control (also typing the number shown), the charger's value goes back as it
  // holds it.
  const auto taken = [this](const auto* control, int held) { return paramEdits_->Edited(control) ? control->value() : held; };
  // With 4300 in the table and a range ending at 4200 the slider stands at 4200. Left alone, it
  // stores 4300 again; once edited, it stores 4200.
  p.ESS = taken(Param_ESS_Set, p.ESS);
  p.LEEG = taken(Param_LEEG_Set, p.LEEG);
  p.LS = taken(Param_LS_Set, p.LS);
  p.ES = taken(Param_ES_Set, p.ES);
  p.ZZ = taken(Param_ZZ_Value, p.ZZ);
  p.ZF = taken(Param_ZF_Value, p.ZF);
  p.VP = taken(Param_VP_Value, p.VP);
  p.LCD = taken(Param_LCDKontrast_Value, p.LCD);
  ALC8500StoreParamPage(protocol_->Params, p);
}

// Switches the controls that need a main firmware number above 1. Before that number is known it
// is 0, so they start disabled. ShowView calls this on each repaint, and they come on with the
// first one after the answer.
void TForm_ELV_ALC8500_Toolbox::SetFirmwareSettings() {
  const bool fw2 = protocol_ && protocol_->FirmwareMain() > 1;
  for (TChannelPage& k : Channel) {
    k.Typ[atLiFePO]->setEnabled(fw2);
    k.FaktorOnOff->setEnabled(fw2);
    // Needs both the firmware and the tick, as this runs on each repaint and would otherwise
    // enable a slider whose switch is off.
    k.Faktor->setEnabled(fw2 && k.FaktorOnOff->isChecked());
    k.FaktorZahl->setEnabled(fw2 && k.FaktorOnOff->isChecked());
  }
  DB_Typ[atLiFePO]->setEnabled(fw2);
  DB_Ladeende_Faktor_OnOff->setEnabled(fw2);
  Logger_Loeschen->setEnabled(fw2);
}

// Brings the window in line with the protocol's view and models. It returns when a fill is already
// running, so a Changed raised from within does not start a second pass, and showing_ keeps the
// channel handlers from storing what is written here.
void TForm_ELV_ALC8500_Toolbox::ShowView() {
  if (!protocol_ || showing_) return;
  showing_ = true;
  const auto& v = protocol_->View();
  setWindowTitle(v.Caption == "ELV ALC 8500 Toolbox" ? Config().Caption : Q(v.Caption));
  auto state = [](const std::string& s) { return QCoreApplication::translate("TForm_ELV_ALC8500_Toolbox", s.c_str()); };
  for (size_t c = 0; c < 4; ++c) {
    const auto& s = v.Status[c];
    const QString text = state(s.State);
    StatusView[c]->setText(tr("Status Kanal %1 - ").arg(c + 1) + text);
    Channel[c].Status->setText(tr("K%1 Status : ").arg(c + 1) + text);
    const std::string* values[3] = {&s.Spannung, &s.Strom, &s.Kapazitaet};
    for (size_t k = 0; k < 3; ++k) StatusValues[c][k]->setText(values[k]->empty() ? QStringLiteral("-") : Q(*values[k]));
  }
  K1_Status_Temperatur->setText(v.Status[0].Temperatur.empty() ? QStringLiteral("-") : Q(v.Status[0].Temperatur));
  Label_GeraeteTyp->setText(Q(v.GeraeteTyp));
  Label_Firmware->setText(Q(v.Firmware));
  Label_SerienNr->setText(Q(v.SerienNr));
  Label_NetzteilTemp->setText(Q(v.NetzteilTemp));
  Label_KuehlerTemp->setText(Q(v.KuehlerTemp));
  // The rows are rebuilt only when their number changes, as happens while database answers come
  // in; otherwise the texts are replaced in place and the selection is not disturbed.
  if (DBCombo->count() != static_cast<int>(v.DBList.size())) {
    const int keep = DBCombo->currentIndex();
    DBCombo->clear();
    for (const auto& line : v.DBList) DBCombo->addItem(Q(line));
    // Filling an emptied box selects its first row, so the former selection is put back, including
    // -1 for none. This sends no activated signal, and the database fields keep their contents.
    DBCombo->setCurrentIndex(keep < DBCombo->count() ? keep : -1);
  } else {
    for (int i = 0; i < DBCombo->count(); ++i) DBCombo->setItemText(i, Q(v.DBList[static_cast<size_t>(i)]));
  }
  Param_Write->setEnabled(v.ParamWriteEnabled);
  // Values read from the charger replace what the parameter page shows, so that an edit stores
  // them and not the page's former values.
  if (v.ParamsRead != paramsShown_) {
    paramsShown_ = v.ParamsRead;
    Param_SelectClick();
  }
  Logger_DS_Group->setEnabled(v.LoggerGroupEnabled);
  for (size_t n = 0; n < 10; ++n) {
    const auto& b = v.Logger[n];
    Logger_Satz[n]->setText(b.Text == "N / A" ? tr("N / A") : Q(b.Text));
    Logger_Satz[n]->setEnabled(b.Enabled);
    // Only a set mark is applied. Without one the user's choice stays, and Qt would not let the
    // checked button of an exclusive group be unchecked by itself anyway.
    if (b.Checked) Logger_Satz[n]->setChecked(true);
  }
  SetFirmwareSettings();
  // Fills a channel page only if its model differs from what the page last showed. Repaints come
  // often, and an unconditional fill would disturb the user's input. A page that could not be
  // filled completely still differs and is tried again at the next repaint.
  for (size_t c = 0; c < 4; ++c)
    if (!(protocol_->Channels[c] == pageShows_[c])) ShowChannel(static_cast<int>(c));
  showing_ = false;
}

void TForm_ELV_ALC8500_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug("TForm_ELV_ALC8500_Toolbox.FormShow");
  TQXToolboxFrame::FormShow();
  // Told after the base class has shown the window, together with whether a port has been chosen.
  if (protocol_) protocol_->Shown(ToolboxPortChosen());
}

// WindowClosed runs while the callbacks are still set, so a change it reports can reach the
// window. They are dropped only when the window is released; a window that is merely closed keeps
// them and goes on following the protocol.
bool TForm_ELV_ALC8500_Toolbox::FormClose(bool releasing) {
  Param_Write->setEnabled(false);
  Logger_DS_Group->setEnabled(false);
  if (protocol_) protocol_->WindowClosed();
  if (protocol_ && releasing) {
    protocol_->Changed = nullptr;
    protocol_->TimedOut = nullptr;
  }
  return TQXToolboxFrame::FormClose(releasing);
}
