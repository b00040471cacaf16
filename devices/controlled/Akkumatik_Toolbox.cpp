/*
 * Builds the charger's toolbox window and keeps it in step with a remote-control model that holds
 * the fields, rules and settings. User input goes from a control's signal into the model, whose
 * Changed callback runs Refresh, and Refresh writes the whole model state back into the controls.
 * The flag refreshing_ breaks that circle: while it is set, handlers of channel, lists and number
 * fields ignore changes. Model calls that can refuse or adjust something answer with a text, which
 * Tell shows unless it is empty. The driver's answers are routed to the model once the window has
 * been shown, and closing offers to save edits before the settings file is written.
 */
#include "Akkumatik_Toolbox.h"

#include "Messages.h"
#include "ProgramState.h"
#include "platform/QtText.h"
#include "ToolboxPort.h"
#include "ToolboxRefill.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A free function because its result goes to the base class constructor, which runs before any
// member of the form exists.
TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Akkumatik Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  // The close handler stores the place and the slider, when the user closes the window and when
  // it is released while shown.
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Nothing;
  c.CloseStoresPosition = true;
  c.StaysOnTop = true;
  c.HasSlider = true;
  return c;
}

// The number fields keep a number typed beyond the maximum as typed ("Senden" and "START" name
// it); Enter lowers it to the maximum. Any other text is named when its edit ends, as in every
// number field.
constexpr int kCeiling = 999999999;

// The lower bound is hard, while the upper one starts at the ceiling; Refresh later sets the soft
// maximum that the rules currently give. The field therefore accepts a number above the limit, and
// the model can name it when sending.
QSpinBox* Spin(QWidget* parent, const char* name, int lo) {
  QSpinBox* s = NumberSpin(parent, lo, kCeiling, lo, name);
  SetNumberSoftMaximum(s, kCeiling);
  return s;
}

// Enter released in a field (after the field took the number).
class TQXEnterReleased : public QObject {
 public:
  // The watched field is passed as parent, so the filter is deleted together with it.
  TQXEnterReleased(QObject* parent, std::function<void()> entered) : QObject(parent), entered_(std::move(entered)) {}
  // Reacts to the release, not the press, so the spin box has already turned the typed text into
  // its value when the callback runs. Returning false lets the event continue to the field.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyRelease) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      // Return is the main key and Enter the one on the number pad; both count.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) entered_();
    }
    return false;
  }

 private:
  std::function<void()> entered_;
};

// Without items the list starts empty: the settings list is filled by FillSettingList, the program
// and charge mode lists by Refresh, as their entries depend on the rules.
QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items = {}) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems(items);
  return c;
}

// The charger's own words for programs, charge modes, stop modes and current choice, shown
// through the translation (the setting keeps the index).
[[maybe_unused]] const char* const kDeviceWords[] = {
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "LADEN"),     QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "ENTLADEN"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "E+L"),       QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "L+E"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "(L)E+L"),    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "(E)L+E"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "SENDERLADEN"), QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "LAGERN"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "NORMAL"),    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "PULS"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "REFLEX"),    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "FAST"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "LADEMENGE"), QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "GRADIENT"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "DELTA-PK-1"), QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "DELTA-PK-2"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "DELTA-PK-3"), QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "AUTO"),
    QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "LIMIT"),     QT_TRANSLATE_NOOP("TForm_Akkumatik_Toolbox", "FEST")};

// The German word itself is the lookup key, so a word without a translation comes back unchanged.
// The context must match the one in kDeviceWords, or the lookup would miss the translated entries.
QString DeviceWord(const std::string& word) {
  return QCoreApplication::translate("TForm_Akkumatik_Toolbox", word.c_str());
}

QStringList DeviceWords(std::initializer_list<const char*> words) {
  QStringList l;
  for (const char* w : words) l << DeviceWord(w);
  return l;
}

// Disabling a group box also disables the controls inside it, whatever their own enabled state, so
// a field in a group can be used only when both the group and the field are enabled.
void StyleGroup(QGroupBox* g, bool on) {
  QFont f = g->font();
  f.setBold(on);
  g->setFont(f);
  g->setEnabled(on);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  return b;
}

}  // namespace

TForm_Akkumatik_Toolbox::TForm_Akkumatik_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* remote)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  // The cast gives null both for no protocol and for one of another kind. In either case the form
  // makes its own remote and owns it through own_; a remote handed in stays with its owner. After
  // this block remote_ is never null.
  remote_ = dynamic_cast<TQXAkkumatikRemote*>(remote);
  if (!remote_) {
    own_ = std::make_unique<TQXAkkumatikRemote>(session);
    remote_ = own_.get();
  }
  auto* page = new QVBoxLayout();
  BuildSettingRows(page);
  BuildBatteryRows(page);
  BuildCommandRows(page);
  Body()->addLayout(page);
  // Connecting needs all controls to exist, so it comes after the three build steps.
  ConnectControls();

  TQXAkkumatikRemote& r = *remote_;
  const std::string& root = session.State().UserRoot;
  // Without a user root the path is empty rather than one starting at "/Geraete".
  r.OpenSettings(root.empty() ? std::string() : root + "/Geraete/Akkumatik_Settings.xml");
  r.StatusFree = true;
  r.StatusLabel = "...";
  FillSettingList(r.SelectedSetting);
  Refresh();
  // Once shown, the remote takes the driver's answers, also from a driver made anew.
  BindDriver([this] {
    // Until FormShow sets shown_, binding leaves the driver's sink alone, so a form that was built
    // but not yet shown does not take the answers.
    if (!shown_) return;
    if (TQXAkkumatik* d = remote_->Driver()) d->SetSink(remote_);
  });
}

// The stored settings with their buttons, and the channel.
void TForm_Akkumatik_Toolbox::BuildSettingRows(QVBoxLayout* page) {
  auto* settingsRow = new QHBoxLayout();
  FB_SettingsComboBox = Combo(this, "FB_SettingsComboBox");
  FB_SettingsComboBox->setToolTip(tr("Setting laden"));
  settingsRow->addWidget(FB_SettingsComboBox, 1);
  FB_AddSettings = Button(this, "FB_AddSettings", QStringLiteral("+"), tr("Neues Setting anlegen"));
  FB_RemoveSettings = Button(this, "FB_RemoveSettings", QStringLiteral("-"), tr("Setting entfernen"));
  FB_WriteAkkuSettings = Button(this, "FB_WriteAkkuSettings", tr("Speichern"), tr("Werte in Setting schreiben"));
  FB_UpdateName = Button(this, "FB_UpdateName", tr("Umbenennen"), tr("Setting umbenennen"));
  for (QPushButton* b : {FB_AddSettings, FB_RemoveSettings, FB_WriteAkkuSettings, FB_UpdateName}) settingsRow->addWidget(b);
  page->addLayout(settingsRow);

  auto* channelRow = new QHBoxLayout();
  FB_Kanal1 = new QRadioButton(tr("Kanal 1"), this);
  FB_Kanal1->setObjectName(QStringLiteral("FB_Kanal1"));
  FB_Kanal2 = new QRadioButton(tr("Kanal 2"), this);
  FB_Kanal2->setObjectName(QStringLiteral("FB_Kanal2"));
  channelRow->addWidget(FB_Kanal1);
  channelRow->addWidget(FB_Kanal2);
  channelRow->addStretch();
  page->addLayout(channelRow);
}

// The pack, the charge and discharge groups and the current choice.
void TForm_Akkumatik_Toolbox::BuildBatteryRows(QVBoxLayout* page) {
  auto* akku = new QFormLayout();
  // The position in the list is the number kept in AkkuTyp and in the stored settings: index 5,
  // the default, is "Li37". Reordering or inserting entries would change the meaning of settings
  // already saved.
  FB_AkkuTyp = Combo(this, "FB_AkkuTyp", {"NICD", "NIMH", "BLEI", "BGEL", "Li36", "Li37", "LiFe", "IUxx"});
  FB_Kapazitaet = Spin(this, "FB_Kapazitaet", 0);
  FB_Zellenzahl = Spin(this, "FB_Zellenzahl", 0);
  FB_Programm = Combo(this, "FB_Programm");
  FB_Zyklenzahl = Spin(this, "FB_Zyklenzahl", 0);
  akku->addRow(tr("Akkutyp"), FB_AkkuTyp);
  akku->addRow(tr("Kapazität (mAh)"), FB_Kapazitaet);
  akku->addRow(tr("Zellenzahl"), FB_Zellenzahl);
  akku->addRow(tr("Programm"), FB_Programm);
  akku->addRow(tr("Zyklen"), FB_Zyklenzahl);
  page->addLayout(akku);

  GroupBox_Charge = new QGroupBox(tr(" Laden "), this);
  auto* charge = new QFormLayout(GroupBox_Charge);
  FB_LadeArt = Combo(GroupBox_Charge, "FB_LadeArt");
  FB_LadeStrom = Spin(GroupBox_Charge, "FB_LadeStrom", 50);
  // As with the battery types, the order counts, since ChargeStopMode holds the index: 0 is
  // LADEMENGE, 4 is DELTA-PK-3.
  FB_ChargeStopMode =
      Combo(GroupBox_Charge, "FB_ChargeStopMode",
            DeviceWords({"LADEMENGE", "GRADIENT", "DELTA-PK-1", "DELTA-PK-2", "DELTA-PK-3"}));
  charge->addRow(tr("Ladeart"), FB_LadeArt);
  charge->addRow(tr("Ladestrom (mA)"), FB_LadeStrom);
  charge->addRow(tr("Abschaltung"), FB_ChargeStopMode);
  page->addWidget(GroupBox_Charge);

  GroupBox_Discharge = new QGroupBox(tr(" Entladen "), this);
  auto* discharge = new QFormLayout(GroupBox_Discharge);
  FB_EntladeStrom = Spin(GroupBox_Discharge, "FB_EntladeStrom", 50);
  discharge->addRow(tr("Entladestrom (mA)"), FB_EntladeStrom);
  page->addWidget(GroupBox_Discharge);

  auto* more = new QFormLayout();
  FB_Stromwahl = Combo(this, "FB_Stromwahl", DeviceWords({"AUTO", "LIMIT", "FEST"}));
  FB_Menge = Spin(this, "FB_Menge", 0);
  more->addRow(tr("Stromwahl"), FB_Stromwahl);
  more->addRow(tr("Menge (mAh)"), FB_Menge);
  page->addLayout(more);
}

// Send, start and stop, and the status.
void TForm_Akkumatik_Toolbox::BuildCommandRows(QVBoxLayout* page) {
  auto* commands = new QHBoxLayout();
  Button_Uebertragen = Button(this, "Button_Uebertragen", tr("Senden"), tr("Setting senden, nicht Starten"));
  Button_START = Button(this, "Button_START", QStringLiteral("START"), tr("Setting übertragen + Starten"));
  Button_STOP = Button(this, "Button_STOP", QStringLiteral("STOP"), tr("Stop Akkumatik"));
  for (QPushButton* b : {Button_Uebertragen, Button_START, Button_STOP}) commands->addWidget(b);
  page->addLayout(commands);

  GroupBox_Status = new QGroupBox(tr(" Status "), this);
  auto* status = new QVBoxLayout(GroupBox_Status);
  Label_FBStatus = new QLabel(QStringLiteral("..."), GroupBox_Status);
  Label_FBStatus->setObjectName(QStringLiteral("Label_FBStatus"));
  Label_FBStatus->setWordWrap(true);
  status->addWidget(Label_FBStatus);
  page->addWidget(GroupBox_Status);
}

void TForm_Akkumatik_Toolbox::ConnectControls() {
  // User changes go to the model; the model's changes come back through Refresh.
  TQXAkkumatikRemote& r = *remote_;
  // One connection serves both channels: the two buttons share a parent and exclude each other, so
  // picking channel 2 switches FB_Kanal1 off and arrives here with on == false.
  connect(FB_Kanal1, &QRadioButton::toggled, this, [this, &r](bool on) {
    if (!refreshing_) {
      Tell(r.UserSetKanal(on));
    }
  });
  // Uses activated, which Qt emits for a user's choice and not when code sets the index. It also
  // fires when the same entry is picked again.
  auto comboTo = [this](QComboBox* c, std::function<void(int)> set) {
    connect(c, &QComboBox::activated, this, [this, set](int i) {
      if (!refreshing_) set(i);
    });
  };
  comboTo(FB_AkkuTyp, [this, &r](int i) { Tell(r.UserSetAkkuTyp(i)); });
  comboTo(FB_Programm, [&r](int i) { r.UserSetProgramm(i); });
  comboTo(FB_LadeArt, [&r](int i) { r.UserSetLadeArt(i); });
  comboTo(FB_ChargeStopMode, [&r](int i) { r.UserSetStopMode(i); });
  comboTo(FB_Stromwahl, [&r](int i) { r.UserSetStromwahl(i); });
  // The field is given as a member pointer, so one helper serves all six numbers. The maximum is a
  // function because the rules can change it later; it is asked at each Enter, not fixed when
  // connecting.
  auto spinTo = [this, &r](QSpinBox* s, int TQXAkkumatikFields::*field, std::function<int()> max) {
    // Outside a refill only the user changes a field.
    connect(s, &QSpinBox::valueChanged, this, [this, &r, field](int v) {
      if (!refreshing_) r.UserSetNumber(r.Fields.*field, v);
    });
    s->installEventFilter(new TQXEnterReleased(s, [this, &r, field, s, max] {
      // With LadeStromMax at 9950, a typed 12000 goes on to be lowered to 9950, while 9950 or less
      // returns here untouched. Values below the minimum are not handled at this point.
      if (r.Fields.*field <= max()) return;
      r.UserSetNumber(r.Fields.*field, max());
      // The edit ends here: the field shows what the model holds, although it has the focus.
      const QSignalBlocker b(s);
      // Refresh spares a field being typed into, so the lowered value is written directly. The
      // signal blocker keeps this from reaching the model as another user change.
      s->setValue(r.Fields.*field);
      Refresh();
    }));
  };
  // The fixed maxima here (65535, 9 and 5000) are repeated in Refresh as soft maxima. Change both
  // places together, or Enter would lower a number to a different limit than the field has.
  spinTo(FB_Kapazitaet, &TQXAkkumatikFields::Kapazitaet, [] { return 65535; });
  spinTo(FB_Zellenzahl, &TQXAkkumatikFields::Zellenzahl, [&r] { return r.Rules.ZellenMax; });
  spinTo(FB_Zyklenzahl, &TQXAkkumatikFields::Zyklenzahl, [] { return 9; });
  spinTo(FB_LadeStrom, &TQXAkkumatikFields::LadeStrom, [&r] { return r.Rules.LadeStromMax; });
  spinTo(FB_EntladeStrom, &TQXAkkumatikFields::EntladeStrom, [] { return 5000; });
  spinTo(FB_Menge, &TQXAkkumatikFields::Menge, [] { return 65535; });
  connect(FB_SettingsComboBox, &QComboBox::activated, this,
          [this](int i) { SettingSelected(FB_SettingsComboBox->itemText(i)); });
  connect(FB_AddSettings, &QPushButton::clicked, this, &TForm_Akkumatik_Toolbox::AddSettingsClick);
  connect(FB_RemoveSettings, &QPushButton::clicked, this, &TForm_Akkumatik_Toolbox::RemoveSettingsClick);
  connect(FB_WriteAkkuSettings, &QPushButton::clicked, this, &TForm_Akkumatik_Toolbox::WriteAkkuSettingsClick);
  connect(FB_UpdateName, &QPushButton::clicked, this, &TForm_Akkumatik_Toolbox::UpdateNameClick);
  connect(Button_Uebertragen, &QPushButton::clicked, this, [this, &r] { Tell(r.Senden()); });
  connect(Button_START, &QPushButton::clicked, this, [this, &r] { Tell(r.StartClicked()); });
  connect(Button_STOP, &QPushButton::clicked, this, [&r] { r.StopClicked(); });
  // The guard keeps a change reported during a refill from starting a second Refresh inside the
  // first.
  r.Changed = [this] {
    if (!refreshing_) Refresh();
  };
}

TForm_Akkumatik_Toolbox::~TForm_Akkumatik_Toolbox() {
  // A remote handed in from outside can outlive this form, and its callback captures this;
  // clearing it prevents a call into a destroyed window.
  if (remote_) remote_->Changed = nullptr;
}

// Rebuilds the list from the model and selects the given name. An empty or unknown name gives
// index -1, which shows no entry.
void TForm_Akkumatik_Toolbox::FillSettingList(const std::string& select) {
  const QSignalBlocker block(FB_SettingsComboBox);
  FB_SettingsComboBox->clear();
  for (const std::string& n : remote_->Settings.Names()) FB_SettingsComboBox->addItem(Q(n));
  // Items were added in the order of Names(), and IndexOf counts in that same order, so its result
  // fits the list directly.
  FB_SettingsComboBox->setCurrentIndex(select.empty() ? -1 : remote_->Settings.IndexOf(select));
}

// Shows the model; a field the user is typing into keeps what is typed (the kit's refill).
void TForm_Akkumatik_Toolbox::Refresh() {
  // Works on refreshing_, the flag tested by the control handlers, so that values written below
  // are not taken for user input.
  TQXToolboxRefill refill(refreshing_);
  const TQXAkkumatikRemote& r = *remote_;
  const TQXAkkumatikFields& f = r.Fields;
  const TQXAkkumatikRuleState& s = r.Rules;
  auto words = [](const std::vector<std::string>& items) {
    QStringList l;
    for (const std::string& i : items) l << DeviceWord(i);
    return l;
  };
  // The maximum goes first, so the value is set against the limit valid now, not the one left from
  // an earlier battery type or channel.
  auto num = [&refill](QSpinBox* sp, int v, int max) {
    SetNumberSoftMaximum(sp, max);
    refill.Set(sp, v);
  };
  // Setting a radio button from code does emit toggled, unlike activated on the lists, so this
  // line relies on the refreshing_ check in the channel handler.
  FB_Kanal1->setChecked(f.Kanal1);
  FB_Kanal2->setChecked(!f.Kanal1);
  refill.Set(FB_AkkuTyp, f.AkkuTyp);
  // Entries and index are passed together because the rules can change the list's length; an index
  // alone could point into the old entries.
  refill.SetItems(FB_Programm, words(s.Programme), f.Programm);
  refill.SetItems(FB_LadeArt, words(s.Ladearten), f.LadeArt);
  refill.Set(FB_ChargeStopMode, f.ChargeStopMode);
  refill.Set(FB_Stromwahl, f.Stromwahl);
  num(FB_Kapazitaet, f.Kapazitaet, 65535);
  num(FB_Zellenzahl, f.Zellenzahl, s.ZellenMax);
  num(FB_Zyklenzahl, f.Zyklenzahl, 9);
  num(FB_LadeStrom, f.LadeStrom, s.LadeStromMax);
  num(FB_EntladeStrom, f.EntladeStrom, 5000);
  num(FB_Menge, f.Menge, 65535);
  StyleGroup(GroupBox_Charge, s.ChargeEnabled);
  GroupBox_Discharge->setVisible(s.DischargeVisible);
  StyleGroup(GroupBox_Discharge, s.DischargeEnabled);
  FB_Programm->setEnabled(s.ProgrammEnabled);
  FB_LadeArt->setEnabled(s.LadeArtEnabled);
  FB_LadeStrom->setEnabled(s.LadeStromEnabled);
  FB_EntladeStrom->setEnabled(s.EntladeStromEnabled);
  FB_Zyklenzahl->setEnabled(s.ZyklenEnabled);
  FB_ChargeStopMode->setEnabled(s.StopModeEnabled);
  FB_Stromwahl->setEnabled(s.StromwahlEnabled);
  FB_Menge->setEnabled(s.MengeEnabled);
  FB_WriteAkkuSettings->setEnabled(r.WriteEnabled);
  Button_Uebertragen->setEnabled(r.SendenEnabled);
  Button_START->setEnabled(r.StartEnabled);
  Button_STOP->setEnabled(r.StopEnabled);
  // The model keeps the caption in German, and it serves as the translation key here.
  GroupBox_Status->setTitle(tr(r.StatusCaption.c_str()));
  Label_FBStatus->setText(Q(r.StatusLabel));
}

// An empty text means there is nothing to report, so callers can pass a model answer straight in
// without testing it.
void TForm_Akkumatik_Toolbox::Tell(const std::string& text) {
  if (!text.empty()) ShowMessageBox(TMsgKind::Information, text, "Quorvix", mbOK);
}

void TForm_Akkumatik_Toolbox::AddSettingsClick() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, tr("Setting Name"), tr("Bitte geben Sie den Namen für das Setting ein."),
                                             QLineEdit::Normal, QString(), &ok);
  // Cancel is told by ok, not by the text: an empty name that was confirmed still goes to the
  // model, which refuses it with a message.
  if (!ok) return;
  Tell(remote_->AddSetting(S(name)));
  FillSettingList(remote_->SelectedSetting);
  Refresh();
}

void TForm_Akkumatik_Toolbox::RemoveSettingsClick() {
  remote_->SelectedSetting = S(FB_SettingsComboBox->currentText());
  // With nothing selected there is nothing to confirm; the call is made just for the message the
  // model answers.
  if (remote_->SelectedSetting.empty()) {
    Tell(remote_->RemoveSetting());
    return;
  }
  const std::string q = S(tr("Akku-Setting")) + "\n\n\"" + remote_->SelectedSetting + "\"" + S(tr(" wirklich Löschen ?"));
  if (ShowMessageBox(TMsgKind::Confirmation, q, "Quorvix", mbYes | mbNo) != mrYes) return;
  Tell(remote_->RemoveSetting());
  // The removed name can no longer be selected, so the list is left without a current entry.
  FillSettingList("");
  Refresh();
}

void TForm_Akkumatik_Toolbox::WriteAkkuSettingsClick() {
  remote_->SelectedSetting = S(FB_SettingsComboBox->currentText());
  Tell(remote_->WriteSetting());
  Refresh();
}

void TForm_Akkumatik_Toolbox::UpdateNameClick() {
  remote_->SelectedSetting = S(FB_SettingsComboBox->currentText());
  if (remote_->SelectedSetting.empty()) {
    // Same pattern as in removal: no name prompt appears without a selection, and the model
    // supplies the message.
    Tell(remote_->RenameSetting(""));
    return;
  }
  bool ok = false;
  const QString name = QInputDialog::getText(this, tr("Setting Umbenennen"), tr("Bitte geben Sie einen neuen Namen ein."),
                                             QLineEdit::Normal, Q(remote_->SelectedSetting), &ok);
  if (!ok) return;
  Tell(remote_->RenameSetting(S(name)));
  // Names are sorted, so a renamed setting may move to another position; the list is rebuilt and
  // the selection found again by name.
  FillSettingList(remote_->SelectedSetting);
  Refresh();
}

// Returns false when the user cancels, which tells the caller to stop; otherwise the caller may go
// on. No question is asked when the window is hidden, nothing was modified, or no setting has been
// loaded that the edits could belong to.
bool TForm_Akkumatik_Toolbox::AskSaveChanges(bool withCancel) {
  TQXAkkumatikRemote& r = *remote_;
  if (!isVisible() || !r.Modified || r.PreviousSetting.empty()) return true;
  const std::string q = S(tr("Aktuelles Setting wurde geändert,")) + "\n" + S(tr("aber noch nicht gespeichert!")) +
                        "\n\n" + S(tr("Geändertes Akku-Setting speichern ?")) + "\n\n\"" + r.PreviousSetting + "\"";
  const int a = ShowMessageBox(TMsgKind::Confirmation, q, "Quorvix", mbYes | mbNo | (withCancel ? mbCancel : 0));
  if (a == mrCancel) return false;
  if (a == mrYes) {
    // WriteSetting writes into the selected setting, but the edits belong to the one loaded last.
    // The selection is therefore switched for the write and put back afterwards. If "A" was loaded
    // and "B" is selected, the values go into "A" and "B" stays selected.
    const std::string selected = r.SelectedSetting;
    r.SelectedSetting = r.PreviousSetting;
    Tell(r.WriteSetting());
    r.SelectedSetting = selected;
  } else {
    // Answering No drops the changed mark, so the same edits are not asked about again; the fields
    // themselves are not reset here.
    r.Modified = false;
  }
  return true;
}

void TForm_Akkumatik_Toolbox::SettingSelected(const QString& name) {
  // Must come before loading, which replaces the fields and would lose the unsaved edits. Cancel
  // is not offered, so the result needs no check.
  AskSaveChanges(false);
  const std::string told = remote_->LoadSetting(S(name));
  // A setting refused at loading leaves the list on the setting shown before.
  if (remote_->SelectedSetting != S(name)) FillSettingList(remote_->SelectedSetting);
  Tell(told);
  Refresh();
}

void TForm_Akkumatik_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  TQXAkkumatikRemote& r = *remote_;
  // Set before RebindDriver, because the binding callback returns early while shown_ is false and
  // would not make the remote the driver's sink.
  shown_ = true;
  RebindDriver();
  IToolboxPort* port = ToolboxPort();
  if (port && port->PortStatus() != 2) port->SetPortStatus(2);
  // Old commands are cleared before ReadSWVersion below; in the reverse order the version query
  // could be thrown away with them.
  if (TQXAkkumatik* d = r.Driver()) d->ClearCommandQueue();
  // A stored active setting refused at loading is told as at its pick.
  const std::string refused = r.RestoreDialogState();
  // Follows RestoreDialogState, which can change the selected setting; filling earlier could show
  // the wrong entry.
  FillSettingList(r.SelectedSetting);
  r.StatusFree = true;
  r.EnableFBCommandButtons();
  if (TQXAkkumatik* d = r.Driver(); d && port && port->Active()) d->ReadSWVersion();
  Refresh();
  // Both messages wait until Refresh has run, so the window already shows the restored state
  // behind the message boxes.
  Tell(refused);
  Tell(r.UnreadableNote());
}

bool TForm_Akkumatik_Toolbox::FormClose(bool releasing) {
  // On a normal close, Cancel keeps the window open. On a release Cancel is not offered, and
  // closing goes on whatever the question returned.
  if (!AskSaveChanges(!releasing) && !releasing) return false;
  std::string note;
  // A failed write is reported but does not hold the window open; the frame's own close still runs
  // and decides the result.
  if (!remote_->CloseAndSave(&note)) Tell(note);
  return TQXToolboxFrame::FormClose(releasing);
}
