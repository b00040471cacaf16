/*
 * Builds the charger's toolbox window and ties its controls to the protocol object. Clicks become
 * short commands or, for the settings group, a TSettings read from the controls at that moment.
 * The protocol reports back as this window's IAlmView: PollChanged sets the check box, and both
 * callbacks end in UpdateSendButton. The model type given to the constructor fixes the limits, the
 * battery list and whether charge and discharge currents are separate.
 */
#include "ALM_Toolbox.h"

#include "platform/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

TQXToolboxConfig MakeConfig(uint8_t type) {
  TQXToolboxConfig c;
  // Types other than 86 and 87 take the 700x caption, as they take its limits in the constructor.
  c.Caption = type == 86   ? QStringLiteral("ALM Toolbox - ELV ALM 7010")
              : type == 87 ? QStringLiteral("ALM Toolbox - ELV ALM 9010")
                           : QStringLiteral("ALM Toolbox - ELV ALM 700x");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;  // the position is stored, not restored
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

}  // namespace

// A protocol of another kind leaves alm_ null; the window is then still built completely, but its
// buttons stay unconnected.
TForm_ELV_ALM_Toolbox::TForm_ELV_ALM_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                             uint8_t type)
    : TQXToolboxFrame(MakeConfig(type), owner, session), alm_(dynamic_cast<TQXAlmProtocol*>(protocol)), type_(type) {
  auto* settings = new QGroupBox(tr(" Einstellung "), this);
  auto* g = new QGridLayout(settings);
  ALMFunktionen = new QComboBox(settings);
  // The order is part of the protocol: the index picks the command in SettingsCommands, from 0 for
  // "FL" to 6 for "FZ". A new entry has to be added at the same place in both lists.
  ALMFunktionen->addItems({tr("Laden"), tr("Entladen"), tr("Auto"), tr("Test"), tr("Wartung"), tr("Auffrischen"),
                           tr("Zyklen")});
  // The step is 10 mAh because the command carries tens; a typed 1005 is sent as 100, meaning 1000
  // mAh.
  Kapazitaet = NumberSpin(settings, alm::kMinCapacity, alm::kMaxCapacity, 1000, "Kapazitaet", alm::kCapacityStep);
  Zellenzahl = NumberSpin(settings, 1, 20, 6, "Zellenzahl");
  ALMTyp = new QComboBox(settings);
  ALMStromVorwahl = new QComboBox(settings);
  // Indices 0 to 3 are presets, while 4 (manual) and 5 are tested by number in the codec, and 4
  // also in ALMStromVorwahlChange.
  ALMStromVorwahl->addItems({tr("C20"), tr("C10"), tr("C5"), tr("C1"), tr("Manuell"), tr("Super Schnell")});
  ALMLadeStromEingabe = NumberSpin(settings, 1, 9999, 100, "ALMLadeStromEingabe");
  ALMEntladeStromEingabe = NumberSpin(settings, 1, 9999, 100, "ALMEntladeStromEingabe");
  Ladestrom = new QLabel(tr("Laden"), settings);
  Entladestrom = new QLabel(tr("Entladen"), settings);
  FunktionSetzen = new QPushButton(tr("Senden"), settings);
  g->addWidget(new QLabel(tr("Funktion"), settings), 0, 0);
  g->addWidget(ALMFunktionen, 0, 1);
  g->addWidget(new QLabel(tr("Kapazität [mAh]"), settings), 1, 0);
  g->addWidget(Kapazitaet, 1, 1);
  g->addWidget(new QLabel(tr("Zellenzahl"), settings), 2, 0);
  g->addWidget(Zellenzahl, 2, 1);
  g->addWidget(new QLabel(tr("Akkutyp"), settings), 3, 0);
  g->addWidget(ALMTyp, 3, 1);
  g->addWidget(new QLabel(tr("Strom"), settings), 4, 0);
  g->addWidget(ALMStromVorwahl, 4, 1);
  g->addWidget(Ladestrom, 5, 0);
  g->addWidget(ALMLadeStromEingabe, 5, 1);
  g->addWidget(Entladestrom, 6, 0);
  g->addWidget(ALMEntladeStromEingabe, 6, 1);
  g->addWidget(FunktionSetzen, 7, 1);
  Body()->addWidget(settings);

  auto* special = new QGroupBox(tr(" Spezialfunktionen ... "), this);
  auto* s = new QGridLayout(special);
  ALMAnzeigeAuswahl = new QComboBox(special);
  ALMAnzeigeAuswahl->addItems({tr("Akkuspannung"), tr("Lade-/Entladestrom"), tr("Kapazität"), tr("Nennkapazität"),
                               tr("Nennspannung"), tr("Typ")});
  // Nothing is chosen at first, so "Anzeigen" sends nothing until the user picks an entry.
  ALMAnzeigeAuswahl->setCurrentIndex(-1);
  ALMAnzeigeSetzen = new QPushButton(tr("Anzeigen"), special);
  ALM_entriegelt = new QRadioButton(tr("Entriegelt"), special);
  ALM_verriegelt = new QRadioButton(tr("Verriegelt"), special);
  ALM_entriegelt->setChecked(true);
  BetriebsmodusSetzen = new QPushButton(tr("Senden"), special);
  s->addWidget(ALMAnzeigeAuswahl, 0, 0);
  s->addWidget(ALMAnzeigeSetzen, 0, 1);
  s->addWidget(ALM_entriegelt, 1, 0);
  s->addWidget(ALM_verriegelt, 2, 0);
  s->addWidget(BetriebsmodusSetzen, 2, 1);
  Body()->addWidget(special);

  auto* channel = new QGridLayout;
  Kanal_UseK1 = new QPushButton(tr("Kanal 1 nutzen"), this);
  Kanal_UseK2 = new QPushButton(tr("Kanal 2 nutzen"), this);
  KanalStarten = new QPushButton(tr("Start"), this);
  KanalStoppen = new QPushButton(tr("STOP"), this);
  channel->addWidget(Kanal_UseK1, 0, 0);
  channel->addWidget(Kanal_UseK2, 0, 1);
  channel->addWidget(KanalStarten, 1, 0);
  channel->addWidget(KanalStoppen, 1, 1);
  Body()->addLayout(channel);
  DatenAbholen = new QCheckBox(tr("Daten vom Lader abfragen und aufzeichnen"), this);
  Body()->addWidget(DatenAbholen);

  // By model: channel buttons, maxima and battery types.
  const bool twoChannels = type == 86 || type == 87;
  Kanal_UseK1->setEnabled(twoChannels);
  Kanal_UseK2->setEnabled(twoChannels);
  // The spins were created with a common maximum of 9999; this narrows or widens it by model, so
  // type 87 can discharge at up to 20000. The initial 100 fits each of these limits.
  const int charge = type == 87 ? 5000 : type == 86 ? 3500 : 1000;
  const int discharge = type == 87 ? 20000 : type == 86 ? 3500 : 1000;
  ALMLadeStromEingabe->setMaximum(charge);
  ALMEntladeStromEingabe->setMaximum(discharge);
  Zellenzahl->setMaximum(type == 86 || type == 87 ? 20 : 12);
  ALMTyp->addItems({tr("NiCd / NiMH"), tr("Blei")});
  // Lithium comes last so that the first two indices mean the same on all models; without it, type
  // 87 cannot reach index 2, which is "TL".
  if (type != 87) ALMTyp->addItem(tr("Lithium"));
  ALMTyp->setCurrentIndex(0);
  // Called by hand because the signal is connected only below, and the current fields need their
  // state from the start.
  ALMStromVorwahlChange();

  // Connected ahead of the null check, so the current fields follow the selection even without a
  // protocol.
  connect(ALMStromVorwahl, &QComboBox::currentIndexChanged, this, [this] { ALMStromVorwahlChange(); });
  if (!alm_) return;
  alm_->SetSink(this);
  connect(FunktionSetzen, &QPushButton::clicked, this, [this] { alm_->SendSettings(Settings()); });
  connect(ALMAnzeigeSetzen, &QPushButton::clicked, this, [this] {
    static const char* const kDisplay[] = {"AU", "AI", "AE", "AK", "AS", "AT"};
    const int i = ALMAnzeigeAuswahl->currentIndex();
    // The index is -1 while nothing is selected, so the check also guards the array access.
    if (i >= 0 && i < 6) Send(kDisplay[i]);
  });
  connect(BetriebsmodusSetzen, &QPushButton::clicked, this,
          [this] { Send(ALM_entriegelt->isChecked() ? "ME" : "MV"); });
  connect(Kanal_UseK1, &QPushButton::clicked, this, [this] { Send("K1"); });
  connect(Kanal_UseK2, &QPushButton::clicked, this, [this] { Send("K2"); });
  connect(KanalStarten, &QPushButton::clicked, this, [this] { Send("S1"); });
  connect(KanalStoppen, &QPushButton::clicked, this, [this] { Send("S0"); });
  connect(DatenAbholen, &QCheckBox::toggled, this, [this](bool on) {
    alm_->SetPolling(on);
    // Needed besides PollChanged: SetPolling returns without a callback when its timers already
    // match.
    UpdateSendButton();
  });
}

TForm_ELV_ALM_Toolbox::~TForm_ELV_ALM_Toolbox() {
  // The sink is cleared only if it is still this window, so another window that has taken over
  // keeps its callbacks.
  if (alm_ && alm_->Sink() == this) alm_->SetSink(nullptr);
}

alm::TSettings TForm_ELV_ALM_Toolbox::Settings() const {
  alm::TSettings s;
  s.Function = ALMFunktionen->currentIndex();
  s.CapacityMah = Kapazitaet->value();
  s.Cells = Zellenzahl->value();
  s.BatteryType = ALMTyp->currentIndex();
  s.Current = ALMStromVorwahl->currentIndex();
  s.ChargeMa = ALMLadeStromEingabe->value();
  s.DischargeMa = ALMEntladeStromEingabe->value();
  // Only type 87 sends two currents; for the others the codec uses ChargeMa alone and ignores
  // DischargeMa.
  s.SeparateCurrents = type_ == 87;
  return s;
}

void TForm_ELV_ALM_Toolbox::Send(const std::string& command) {
  if (alm_) alm_->WriteData(command);
}

void TForm_ELV_ALM_Toolbox::ALMStromVorwahlChange() {
  // Index 4 is "Manuell"; with a preset the current fields are not sent, so they are disabled.
  const bool manual = ALMStromVorwahl->currentIndex() == 4;
  ALMLadeStromEingabe->setEnabled(manual);
  Ladestrom->setEnabled(manual);
  ALMEntladeStromEingabe->setEnabled(manual && type_ == 87);
  Entladestrom->setEnabled(manual && type_ == 87);
  // With one shared current the charge field serves both directions, hence the neutral label.
  Ladestrom->setText(type_ == 87 ? tr("Laden") : tr("Strom"));
}

void TForm_ELV_ALM_Toolbox::UpdateSendButton() { UpdateSendButton(alm_ && alm_->SettingsRunning()); }

void TForm_ELV_ALM_Toolbox::UpdateSendButton(bool scriptRunning) {
  // A running script keeps the button off so that a second click cannot start the settings over
  // while they are still going out.
  FunktionSetzen->setEnabled(!DatenAbholen->isChecked() && !scriptRunning);
}

void TForm_ELV_ALM_Toolbox::PollChanged(bool on) {
  if (DatenAbholen->isChecked() != on) {
    // Without the blocker, setChecked would emit toggled and call SetPolling again from inside its
    // own callback.
    const QSignalBlocker block(DatenAbholen);
    DatenAbholen->setChecked(on);
  }
  UpdateSendButton();
}

// The flag is passed on rather than queried: SendSettings reports true before it starts the
// script, when the protocol's own SettingsRunning would still answer false.
void TForm_ELV_ALM_Toolbox::SettingsRunning(bool running) { UpdateSendButton(running); }

void TForm_ELV_ALM_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  ALMStromVorwahlChange();
}
