/*
 * Builds the window for a DPS supply and ties it to the protocol object in both directions. Edits
 * in the number fields go through TakeInputs into the protocol's inputs, and button clicks call
 * its methods, which work from those inputs. Changes come back through the IDpsView methods, which
 * only repaint widgets. The constructor therefore sets ranges, registers as sink and fills the
 * fields before it connects any signal.
 */
#include "DPS_Toolbox.h"

#include "HostServices.h"

#include "platform/QtText.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = TForm_DPS_Netzteile::tr("DPS Netzteil Toolbox");
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

// Without mouse and focus the user cannot toggle the box, so only setChecked changes it, and it is
// spared the greyed look of a disabled one.
QCheckBox* Flag(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QCheckBox(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAttribute(Qt::WA_TransparentForMouseEvents);  // shows the supply's flags only
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// dps_ is null when the protocol is of another kind; the widgets are then built but stay
// unconnected.
TForm_DPS_Netzteile::TForm_DPS_Netzteile(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), dps_(dynamic_cast<TQXDpsProtocol*>(protocol)) {
  auto* display = new QGroupBox(tr(" Display Values "), this);
  auto* d = new QGridLayout(display);
  d->addWidget(new QLabel(tr("Out"), display), 0, 1);
  d->addWidget(new QLabel(tr("Limits"), display), 0, 2);
  U_Label = new QLabel(display);
  I_Label = new QLabel(display);
  P_Label = new QLabel(display);
  U_Limit_Text = new QLabel(display);
  I_Limit_Text = new QLabel(display);
  P_Limit_Text = new QLabel(display);
  // The three arrays belong together by index: entry r fills grid row r + 1, below the headings in
  // row 0.
  QLabel* out[] = {U_Label, I_Label, P_Label};
  QLabel* lim[] = {U_Limit_Text, I_Limit_Text, P_Limit_Text};
  const QString names[] = {tr("U"), tr("I"), tr("P")};
  for (int r = 0; r < 3; ++r) {
    d->addWidget(new QLabel(names[r], display), r + 1, 0);
    d->addWidget(out[r], r + 1, 1);
    d->addWidget(lim[r], r + 1, 2);
  }
  RemoteControl = Flag(display, "RemoteControl", tr("Remote Control"));
  AusgangAktiv = Flag(display, "AusgangAktiv", tr("Ausgang aktiv"));
  CheckBox4 = Flag(display, "CheckBox4", tr("Übertemperatur"));
  CheckBox5 = Flag(display, "CheckBox5", tr("P-Begrenzung gewählt"));
  CheckBox6 = Flag(display, "CheckBox6", tr("I-Begrenzung gewählt"));
  CheckBox7 = Flag(display, "CheckBox7", tr("U-Begrenzung gewählt"));
  CheckBox8 = Flag(display, "CheckBox8", tr("Feinjustage"));
  // Rows 0 to 3 hold the headings and U, I, P, so the seven flags take rows 4 to 10 across all
  // three columns.
  int row = 4;
  for (QCheckBox* b : {RemoteControl, AusgangAktiv, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8})
    d->addWidget(b, row++, 0, 1, 3);
  Body()->addWidget(display);

  auto* set = new QGroupBox(tr(" Set ...  "), this);
  auto* s = new QGridLayout(set);
  // The supply takes whole volts and watts, hundredths of an ampere and hundredths of a volt.
  U_Limit = NumberSpin(set, 0, 0, 0);
  // The working ranges follow further down, once the model is known.
  I_Limit = NumberDoubleSpin(set, 0, 0, 2, 0);
  P_Limit = NumberSpin(set, 0, 0, 0);
  Spannung = NumberDoubleSpin(set, 0, 0, 2, 0);
  Set_U_Limit = new QPushButton(tr("Set"), set);
  Set_I_Limit = new QPushButton(tr("Set"), set);
  Set_P_Limit = new QPushButton(tr("Set"), set);
  Set_Spannung = new QPushButton(tr("Set"), set);
  s->addWidget(new QLabel(tr("U-Limit [V]"), set), 0, 0);
  s->addWidget(U_Limit, 0, 1);
  s->addWidget(Set_U_Limit, 0, 2);
  s->addWidget(new QLabel(tr("I-Limit [A]"), set), 1, 0);
  s->addWidget(I_Limit, 1, 1);
  s->addWidget(Set_I_Limit, 1, 2);
  s->addWidget(new QLabel(tr("P-Limit [W]"), set), 2, 0);
  s->addWidget(P_Limit, 2, 1);
  s->addWidget(Set_P_Limit, 2, 2);
  s->addWidget(new QLabel(tr("Spannung [V]"), set), 3, 0);
  s->addWidget(Spannung, 3, 1);
  s->addWidget(Set_Spannung, 3, 2);
  WerteUebernehmen = new QPushButton(tr("Werte aus Anzeige übernehmen"), set);
  Kalibrieren = new QPushButton(tr("Spannung Kalibrieren"), set);
  AusgangAnAus = new QPushButton(tr("Ausgang  [ AN ]"), set);
  s->addWidget(WerteUebernehmen, 4, 0, 1, 3);
  s->addWidget(Kalibrieren, 5, 0, 1, 3);
  s->addWidget(AusgangAnAus, 6, 0, 1, 3);
  Body()->addWidget(set);

  // Nothing is connected without a protocol, which is why the handlers below and TakeInputs use
  // dps_ without a test.
  if (!dps_) return;
  const TQXDpsModel& m = dps_->Model();
  U_Limit->setRange(0, m.VoltMax);
  Spannung->setRange(0, m.VoltMax);
  // Milliamperes to amperes: 5000 gives an upper bound of 5.00 A.
  I_Limit->setRange(0, m.AmpereMaxMa / 1000.0);
  // The supply holds no power limit: it is set as the current limit that gives it at the
  // voltage limit, so 0 W would set nothing.
  P_Limit->setRange(1, m.WattMax);
  dps_->SetSink(this);
  // The sink hears of later changes only, so the present state is fetched by hand. The status is
  // skipped until one has arrived, which leaves the labels empty instead of showing zeros.
  InputsChanged(dps_->Inputs());
  FactorChanged(dps_->Korrekturwert());
  if (dps_->HasStatus()) StatusChanged(dps_->Status());
  // Connected after the ranges are set, because setRange can move a value (a power field at 0 goes
  // to 1) and would then call TakeInputs with fields not yet filled.
  for (QSpinBox* b : {U_Limit, P_Limit}) connect(b, &QSpinBox::valueChanged, this, [this] { TakeInputs(); });
  for (QDoubleSpinBox* b : {I_Limit, Spannung})
    connect(b, &QDoubleSpinBox::valueChanged, this, [this] { TakeInputs(); });
  connect(Set_Spannung, &QPushButton::clicked, this, [this] { dps_->SetSpannung(); });
  connect(Set_U_Limit, &QPushButton::clicked, this, [this] { dps_->SetULimit(); });
  connect(Set_I_Limit, &QPushButton::clicked, this, [this] { dps_->SetILimit(); });
  connect(Set_P_Limit, &QPushButton::clicked, this, [this] {
    // SetPLimit also gives false while a sequence runs, so the message is kept for a voltage limit
    // of 0 V, where no current can be worked out.
    if (dps_->SetPLimit() || dps_->Status().VoltLimitCv > 0) return;
    ShowMessageBox(TMsgKind::Warning,
                   S(tr("Das Spannungslimit steht auf 0 V: daraus lässt sich kein Strom für das P-Limit berechnen. "
                        "Es wurde nichts gesendet.")),
                   "Quorvix", mbOK);
  });
  connect(AusgangAnAus, &QPushButton::clicked, this, [this] { dps_->AusgangAnAus(); });
  connect(Kalibrieren, &QPushButton::clicked, this, [this] { dps_->Kalibrieren(); });
  connect(WerteUebernehmen, &QPushButton::clicked, this, [this] { dps_->WerteUebernehmen(); });
}

// Another view may have taken the sink since, and that one must stay registered. The protocol has
// to outlive the window, as it is still used here.
TForm_DPS_Netzteile::~TForm_DPS_Netzteile() {
  if (dps_ && dps_->Sink() == this) dps_->SetSink(nullptr);
}

// Any edit copies all four fields, each in the protocol's unit: 1.25 A becomes 1250 mA and 4.35 V
// becomes 435 centivolts. Rounding matters because a binary fraction can lie just below the number
// shown.
void TForm_DPS_Netzteile::TakeInputs() {
  TQXDpsInputs& in = dps_->Inputs();
  in.VoltLimitV = U_Limit->value();
  in.AmpereLimitMa = static_cast<int32_t>(std::lround(I_Limit->value() * 1000.0));
  in.WattLimitW = P_Limit->value();
  in.VoltCv = dps::ToHundredths(Spannung->value());
}

void TForm_DPS_Netzteile::InputsChanged(const TQXDpsInputs& in) {
  // `in` refers to the protocol's own inputs. Without the blockers the first setValue would run
  // TakeInputs, which would write the old contents of the other fields over the values still to be
  // shown.
  const QSignalBlocker b1(U_Limit), b2(I_Limit), b3(P_Limit), b4(Spannung);
  U_Limit->setValue(in.VoltLimitV);
  I_Limit->setValue(in.AmpereLimitMa / 1000.0);
  P_Limit->setValue(in.WattLimitW);
  Spannung->setValue(in.VoltCv / 100.0);
}

void TForm_DPS_Netzteile::StatusChanged(const TQXDpsStatus& st) {
  U_Label->setText(Q(FloatToStr(st.Volt()) + " V"));
  I_Label->setText(Q(FloatToStr(st.Ampere()) + " A"));
  P_Label->setText(Q(FloatToStr(st.Watt()) + " W"));
  // Integer division shows whole volts, as the limit is set in whole volts: 2100 reads 21 V.
  U_Limit_Text->setText(Q(std::to_string(st.VoltLimitCv / 100) + " V"));
  I_Limit_Text->setText(Q(FloatToStr(st.AmpereLimit()) + " A"));
  P_Limit_Text->setText(Q(std::to_string(st.PowerLimitDw / 10) + " W"));
  RemoteControl->setChecked(st.Remote());
  AusgangAktiv->setChecked(st.OutputOn());
  CheckBox4->setChecked(st.OverTemperature());
  CheckBox5->setChecked(st.PowerLimited());
  CheckBox6->setChecked(st.CurrentLimited());
  CheckBox7->setChecked(st.VoltageLimited());
  CheckBox8->setChecked(st.Fine());
  // The font is copied and put back so that only its weight changes.
  QFont f = AusgangAnAus->font();
  f.setBold(st.OutputOn());
  AusgangAnAus->setFont(f);
  // The caption names what the next click does, so it reads AUS while the output is on.
  AusgangAnAus->setText(st.OutputOn() ? tr("Ausgang  [ AUS ]") : tr("Ausgang  [ AN ]"));
}

// Output switch and value takeover stay enabled during a sequence: neither goes through Run.
void TForm_DPS_Netzteile::Busy(bool running) {
  for (QPushButton* b : {Set_U_Limit, Set_I_Limit, Set_P_Limit, Set_Spannung, Kalibrieren}) b->setEnabled(!running);
}

void TForm_DPS_Netzteile::FactorChanged(double factor) {
  // Three decimals: 1.0204 appears as [1.020].
  Kalibrieren->setText(tr("Spannung Kalibrieren [%1]").arg(Q(Format("%.3f", {factor}))));
}

void TForm_DPS_Netzteile::FormShow() {
  // The frame comes first; the protocol's part then calls back into InputsChanged and
  // FactorChanged and may open the port.
  TQXToolboxFrame::FormShow();
  if (dps_) dps_->FormShow();
}
