/*
 * Builds the window's controls and carries values between them, the read-out protocol's view, the
 * driver's settings and the data sets. The two read-out buttons call the protocol, which answers
 * through its Changed callback, and ShowView then copies the view into the controls. The altitude
 * and smoothing settings run through option bindings that tie a parameter name to a driver field
 * and a control; they are registered before BindOptions is called. Write walks these bindings from
 * control to field and, where wanted, on to a data set.
 */
#include "Picolario_Toolbox.h"

#include "DeviceServices.h"
#include "Log.h"
#include "Picolario.h"
#include "Picolario_Protocol.h"
#include "ToolboxOptions.h"
#include "ToolboxPort.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Picolario Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Position;
  return c;
}

// Returns the driver's own settings by reference, so the bindings write straight into the driver.
// Without a driver they read and write one static object shared by all windows, which spares each
// binding a null test.
TQXPicolarioSettings& Opt(const IQXReceiveContext& s) {
  static TQXPicolarioSettings none;
  auto* d = DeviceService<TQXPicolario>(s);
  return d ? d->Settings : none;
}

}  // namespace

// A protocol that is null or of another type leaves protocol_ null; the window then still offers
// the settings, but ShowView disables both read-out buttons.
TForm_Picolario_Toolbox::TForm_Picolario_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                                 std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(), owner, session),
      protocol_(dynamic_cast<TQXPicolarioProtocol*>(protocol)),
      grafikNeuanzeige_(std::move(grafikNeuanzeige)) {
  setObjectName(QStringLiteral("TForm_Picolario_Toolbox"));

  auto* step1 = new QGroupBox(tr(" 1. Anzahl Aufzeichnungen auslesen "), this);
  auto* l1 = new QHBoxLayout(step1);
  Picolario_AnzahlLogsLesen = new QPushButton(tr("Anzahl Aufzeichnungen auslesen"), step1);
  FlugAnzahl = new QLineEdit(step1);
  FlugAnzahl->setReadOnly(true);
  l1->addWidget(Picolario_AnzahlLogsLesen);
  l1->addWidget(FlugAnzahl);
  Body()->addWidget(step1);

  auto* step2 = new QGroupBox(tr(" 2. Aufzeichnung auslesen "), this);
  auto* l2 = new QFormLayout(step2);
  AufzeichnungCombo = new QComboBox(step2);
  Picolario_AufzeichnungLesen = new QPushButton(tr("Aufzeichnung auslesen"), step2);
  TelegrammCountLabel = new QLabel(QStringLiteral("0"), step2);
  l2->addRow(AufzeichnungCombo, Picolario_AufzeichnungLesen);
  l2->addRow(tr("gelesene Telegramme"), TelegrammCountLabel);
  Body()->addWidget(step2);

  auto* alt = new QGroupBox(tr(" Einstellungen Höhenberechnung "), this);
  auto* l3 = new QVBoxLayout(alt);
  HoeheNormal = new QRadioButton(tr("Höhenwerte nicht anpassen"), alt);
  HoeheMinusErsterWert = new QRadioButton(tr("ersten Höhenwert von den folgenden abziehen"), alt);
  HoeheUmXxVerringern = new QRadioButton(tr("Höhe um "), alt);
  HoeheMinusErsterWert->setChecked(true);
  HoehenAbzug = NumberSpin(alt, -9999, 9999, 100);
  auto* row = new QHBoxLayout;
  row->addWidget(HoeheUmXxVerringern);
  row->addWidget(HoehenAbzug);
  row->addWidget(new QLabel(tr("verringern"), alt));
  HoehenmassCombo = new QComboBox(alt);
  // The position in this list is the stored Hoehenmass value, 0 for metres up to 3 for feet, so
  // reordering the items would change the meaning of existing data sets.
  HoehenmassCombo->addItems({tr("Meter"), tr("km (1km = 1000m)"), tr("Zoll (1\" = 2,54 cm)"), tr("Fuß (1ft = 0,3048 m)")});
  auto* unit = new QFormLayout;
  unit->addRow(tr("Höhenmass"), HoehenmassCombo);
  l3->addWidget(HoeheNormal);
  l3->addWidget(HoeheMinusErsterWert);
  l3->addLayout(row);
  l3->addLayout(unit);
  Body()->addWidget(alt);

  auto* smooth = new QGroupBox(tr(" Glättung der Steigung "), this);
  auto* l4 = new QHBoxLayout(smooth);
  Track_Range = new QSlider(Qt::Horizontal, smooth);
  Track_Range->setRange(6, 700);
  Track_Range->setTickInterval(30);
  Track_Range->setValue(120);
  Label8 = new QLabel(smooth);
  l4->addWidget(new QLabel(tr("Glättung über"), smooth));
  l4->addWidget(Track_Range);
  l4->addWidget(Label8);
  Body()->addWidget(smooth);
  ButtonEinstellungen = new QPushButton(tr("Einstellungen übernehmen"), this);
  Body()->addWidget(ButtonEinstellungen);

  // Maps the three radio buttons to the stored number: 2 for a fixed reduction, 0 for unchanged
  // heights, 1 for subtracting the first value, which is also the result when none is checked.
  auto mode = [this] { return HoeheUmXxVerringern->isChecked() ? 2 : HoeheNormal->isChecked() ? 0 : 1; };
  Options().Add({"Hoehenberechnung", [this] { return TQXOptionValue(Opt(Session()).Hoehenberechnung); },
                 [this](const TQXOptionValue& v) { Opt(Session()).Hoehenberechnung = std::get<int32_t>(v); },
                 [mode] { return TQXOptionValue(static_cast<int32_t>(mode())); },
                 [this](const TQXOptionValue& v) {
                   // A number other than 0 or 2 selects subtracting the first value, matching
                   // mode() in the other direction.
                   const int m = std::get<int32_t>(v);
                   (m == 0 ? HoeheNormal : m == 2 ? HoeheUmXxVerringern : HoeheMinusErsterWert)->setChecked(true);
                 }});
  BindInteger(
      "HoeheVerringerung", HoehenAbzug, [this] { return Opt(Session()).HoeheVerringerung; },
      [this](int32_t v) { Opt(Session()).HoeheVerringerung = v; });
  Options().Add({"Hoehenmass", [this] { return TQXOptionValue(Opt(Session()).Hoehenmass); },
                 [this](const TQXOptionValue& v) { Opt(Session()).Hoehenmass = std::get<int32_t>(v); },
                 [this] { return TQXOptionValue(static_cast<int32_t>(HoehenmassCombo->currentIndex())); },
                 [this](const TQXOptionValue& v) { HoehenmassCombo->setCurrentIndex(std::get<int32_t>(v)); }});
  Options().Add({"Glaettungsspanne", [this] { return TQXOptionValue(Opt(Session()).Glaettungsspanne); },
                 [this](const TQXOptionValue& v) { Opt(Session()).Glaettungsspanne = std::get<int32_t>(v); },
                 [this] { return TQXOptionValue(static_cast<int32_t>(Track_Range->value())); },
                 [this](const TQXOptionValue& v) { Track_Range->setValue(std::get<int32_t>(v)); }});
  // Connected only after the defaults are set, so setting them reports no change. Picking another
  // radio button toggles two of them, so VorgabewertChange runs twice for one choice.
  for (QRadioButton* b : {HoeheNormal, HoeheMinusErsterWert, HoeheUmXxVerringern})
    connect(b, &QRadioButton::toggled, this, [this] { VorgabewertChange(); });
  connect(HoehenmassCombo, &QComboBox::currentIndexChanged, this, [this] { VorgabewertChange(); });
  connect(Track_Range, &QSlider::valueChanged, this, [this](int p) {
    // 0.05 s per record; halves go to the even number.
    Label8->setText(QString::number(static_cast<int>(std::nearbyint(p * 0.1))) + tr(" Sek."));
    VorgabewertChange();
  });
  // The slider got its 120 before the signal was connected, so the first text, 12 seconds, is set
  // by hand.
  Label8->setText(QString::number(static_cast<int>(std::nearbyint(Track_Range->value() * 0.1))) + tr(" Sek."));
  connect(ButtonEinstellungen, &QPushButton::clicked, this, [this] { UseSettings(); });

  if (protocol_) {
    protocol_->Changed = [this] { ShowView(); };
    connect(Picolario_AnzahlLogsLesen, &QPushButton::clicked, this, [this] { protocol_->AnzahlLogsLesen(); });
    connect(Picolario_AufzeichnungLesen, &QPushButton::clicked, this, [this] {
      // An empty list has index -1, which becomes 0; the choice must be in the view before the
      // read-out starts from it.
      protocol_->View().Gewaehlt = std::max(0, AufzeichnungCombo->currentIndex());
      protocol_->AufzeichnungLesen();
    });
  }
  // A driver made anew takes the altitude settings shown.
  BindOptions();
  ShowView();
}

void TForm_Picolario_Toolbox::ShowView() {
  if (!protocol_) {
    Picolario_AnzahlLogsLesen->setEnabled(false);
    Picolario_AufzeichnungLesen->setEnabled(false);
    return;
  }
  const auto& v = protocol_->View();
  FlugAnzahl->setText(QString::fromStdString(v.FlugAnzahl));
  // The list is rebuilt only when the number of recordings differs, otherwise every progress
  // update during a read-out would throw away the user's selection.
  if (AufzeichnungCombo->count() != v.Aufzeichnungen) {
    AufzeichnungCombo->clear();
    for (int i = 1; i <= v.Aufzeichnungen; ++i) AufzeichnungCombo->addItem(QString::number(i));
    AufzeichnungCombo->setCurrentIndex(v.Aufzeichnungen > 0 ? v.Gewaehlt : -1);
  }
  TelegrammCountLabel->setText(QString::number(v.Telegramme));
  Picolario_AufzeichnungLesen->setEnabled(v.LesenEnabled);
}

// The driver field is set for every binding, but the parameter goes to the target only with
// toDataSet; the target is marked modified in both cases.
void TForm_Picolario_Toolbox::Write(TQXChannelDataSetParams& target, bool toDataSet) {
  SiDeviceMethode->LogDebug("procedure TForm_Picolario_Toolbox.SchreibeInDatensatz");
  for (const TQXOptionBinding& o : Options().Options()) {
    const TQXOptionValue v = o.Control();
    o.SetField(v);
    if (toDataSet) target.WriteParam(o.ParamName, FormatOptionValue(v));
  }
  target.SetDataModified();
}

void TForm_Picolario_Toolbox::SchreibeInDatensatz(int index) {
  TQXChannelDataSetParams target(Session());
  // The target is pinned to the given index, captured by value, instead of the data set shown that
  // UseSettings writes to.
  target.Index = [index] { return index; };
  Write(target, index >= 0);
}

// Reads the controls and not the driver's fields, and uses the same text form as Write, so both
// ways of filling a data set agree.
TStringList TForm_Picolario_Toolbox::NewDataSetParams() const {
  TStringList lines;
  for (const TQXOptionBinding& o : Options().Options())
    lines.push_back(o.ParamName + "=" + FormatOptionValue(o.Control()));
  return lines;
}

void TForm_Picolario_Toolbox::UseSettings() {
  TQXChannelDataSetParams shown(Session());
  Write(shown, true);
  if (grafikNeuanzeige_) grafikNeuanzeige_();
}

void TForm_Picolario_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug("TForm_Picolario_Toolbox.FormShow");
  TQXToolboxFrame::FormShow();
  LeseVomDatensatz();
  // Records are kept only while the port records: the chosen port is opened with recording.
  if (IToolboxPort* p = ToolboxPort(); p && p->PortChosen() && p->PortStatus() != 2) p->SetPortStatus(2);
}
