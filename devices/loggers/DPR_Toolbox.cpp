#include "DPR_Toolbox.h"

#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DeviceServices.h"
#include "Log.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig(int version) {
  TQXToolboxConfig c;
  c.Caption = version == 1 ? QStringLiteral("DPR V1 Toolbox") : QStringLiteral("DPR V2 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  c.HasSlider = true;
  c.SliderMin = 0;
  c.SliderMax = 180;
  c.SliderDesign = 10;
  return c;
}

TQXDPROptions& Opt(const IQXReceiveContext& s) {
  static TQXDPROptions none;
  auto* d = DeviceService<TQXDPRLogger>(s);
  return d ? d->Options : none;
}

QSlider* Slider(QWidget* p, int lo, int hi, int value) {
  auto* s = new QSlider(Qt::Horizontal, p);
  s->setRange(lo, hi);
  s->setValue(value);
  return s;
}

// The range factor of the over-current display: 50 A, 100 A, 150 A loggers.
int RangeFactor(uint8_t type) { return type == 48 || type == 50 ? 2 : type == 51 ? 3 : 1; }

}  // namespace

TForm_DPR_Toolbox::TForm_DPR_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                     uint8_t type, std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(type <= 48 ? 1 : 2), owner, session),
      protocol_(dynamic_cast<TQXDPRProtocol*>(protocol)),
      type_(type),
      version_(type <= 48 ? 1 : 2) {
  setObjectName(version_ == 1 ? QStringLiteral("TForm_DPR_V1_Toolbox") : QStringLiteral("TForm_DPR_V2_Toolbox"));
  SetAfterWrite(std::move(grafikNeuanzeige));
  PageControl1 = new QTabWidget(this);
  Body()->addWidget(PageControl1);

  auto* notes = new QLabel(tr("<b>Hinweise zum DPR V1</b><br>Vor dem Abziehen des Loggers vom USB-Kabel den Port "
                              "schließen (beim Schließen dieses Fensters geschieht das).<br>Den richtigen Port wählen "
                              "(die Geräteverwaltung des Systems zeigt ihn).<br>Den Logger erst mit dem Verbraucher, "
                              "dann mit dem Akku verbinden, sonst startet er nicht."),
                           PageControl1);
  notes->setWordWrap(true);
  PageControl1->addTab(notes, tr("Hinweise"));

  BuildDataPage();
  BuildCalculationPage();
  BuildSettingsPage();
  BuildAlarmPage();
  ConnectControls();
  ShowView();
}

// "Daten": version, read-out and clearing of the memory.
void TForm_DPR_Toolbox::BuildDataPage() {
  auto* data = new QWidget(PageControl1);
  auto* dl = new QFormLayout(data);
  Button1 = new QPushButton(tr("Ausführen"), data);
  Edit5 = new QLineEdit(QStringLiteral("0"), data);
  Edit5->setReadOnly(true);
  dl->addRow(new QLabel(tr("<b>Version und Einstellungen auslesen</b>"), data));
  dl->addRow(Button1);
  dl->addRow(tr("Firmware Version"), Edit5);
  ButtonDatenspeicherAuslesen = new QPushButton(tr("Start Auslesen"), data);
  Progress = new QProgressBar(data);
  DPR_AnzahlElemente = new QLineEdit(QStringLiteral("0"), data);
  DPR_AnzahlElemente->setReadOnly(true);
  DPR_SpeicherLoeschen = new QCheckBox(tr("nach Auslesen den Speicher löschen"), data);
  DPR_SpeicherLoeschen->setChecked(true);
  dl->addRow(new QLabel(tr("<b>Datenspeicher Auslesen</b>"), data));
  dl->addRow(ButtonDatenspeicherAuslesen, Progress);
  dl->addRow(tr("Anzahl Datenelemente im Speicher"), DPR_AnzahlElemente);
  dl->addRow(DPR_SpeicherLoeschen);
  ButtonSpeicherLoeschen = new QPushButton(tr("Löschen"), data);
  dl->addRow(new QLabel(tr("<b>Datenspeicher Löschen</b>"), data));
  dl->addRow(ButtonSpeicherLoeschen);
  PageControl1->addTab(data, tr("Daten"));
}

// "Berechnungen": the driver's options, kept in the data sets.
void TForm_DPR_Toolbox::BuildCalculationPage() {
  auto* calc = new QWidget(PageControl1);
  auto* cl = new QFormLayout(calc);
  cl->addRow(new QLabel(tr("<b>Erweiterte Einstellungen für die Berechnungen</b>"), calc));
  auto* cells = new QSpinBox(calc);
  cells->setRange(1, 999);
  auto* invert = new QCheckBox(tr("Strom invertieren (Entladung)"), calc);
  if (version_ == 1) {
    auto* offset = new QSpinBox(calc);
    offset->setRange(-999, 999);
    cl->addRow(tr("Stromoffset"), offset);
    BindInteger(
        "StromOffset", offset, [this] { return static_cast<int32_t>(Opt(Session()).StromOffset); },
        [this](int32_t v) { Opt(Session()).StromOffset = v; });
  } else {
    auto* n100 = new QSpinBox(calc);
    n100->setRange(0, 999999);
    auto* offset = new QDoubleSpinBox(calc);
    offset->setRange(-999, 999);
    offset->setSingleStep(0.1);
    auto* motors = new QSpinBox(calc);
    motors->setRange(1, 99);
    cl->addRow(tr("N100W - Wert"), n100);
    cl->addRow(tr("Stromoffset"), offset);
    cl->addRow(tr("Anzahl Motoren"), motors);
    BindInteger(
        "n100W", n100, [this] { return Opt(Session()).N100W; }, [this](int32_t v) { Opt(Session()).N100W = v; });
    BindFloat(
        "StromOffset", offset, [this] { return Opt(Session()).StromOffset; },
        [this](double v) { Opt(Session()).StromOffset = v; });
    BindInteger(
        "AnzahlMotoren", motors, [this] { return Opt(Session()).AnzahlMotoren; },
        [this](int32_t v) { Opt(Session()).AnzahlMotoren = v; });
  }
  cl->addRow(tr("Anzahl Zellen"), cells);
  cl->addRow(invert);
  BindInteger(
      "AnzahlZellen", cells, [this] { return Opt(Session()).AnzahlZellen; },
      [this](int32_t v) { Opt(Session()).AnzahlZellen = v; });
  BindBool(
      "StromInvertieren", invert, [this] { return Opt(Session()).StromInvertieren; },
      [this](bool v) { Opt(Session()).StromInvertieren = v; });
  auto* apply = new QPushButton(tr("Übernehmen"), calc);
  cl->addRow(apply);
  connect(apply, &QPushButton::clicked, this, [this] { SchreibeInDatensatz(); });
  PageControl1->addTab(calc, tr("Berechnungen"));
}

// "Einstellungen I": sample rate, recorded channels and trigger.
void TForm_DPR_Toolbox::BuildSettingsPage() {
  auto* set1 = new QWidget(PageControl1);
  auto* sl = new QFormLayout(set1);
  DPR_LogZeit = new QLineEdit(set1);
  DPR_LogZeit->setReadOnly(true);
  DPR_Samples = Slider(set1, 1, 50, 1);
  sl->addRow(tr("Zeit in HH:MM:SS"), DPR_LogZeit);
  sl->addRow(tr("Samples pro Sekunde"), DPR_Samples);
  const char* names[] = {QT_TR_NOOP("Strom"), QT_TR_NOOP("Spannung"), QT_TR_NOOP("Temperatur 1"), QT_TR_NOOP("Temperatur 2"),
                         QT_TR_NOOP("Strom / Spannung mit besserer Genauigkeit"), QT_TR_NOOP("Drehzahl")};
  for (size_t i = 0; i < Channels.size(); ++i) {
    if (i == 5 && version_ == 1) continue;
    Channels[i] = new QCheckBox(tr(names[i]), set1);
    sl->addRow(Channels[i]);
    connect(Channels[i], &QCheckBox::clicked, this, [this, i] {
      if (showing_ || !protocol_) return;
      TakeControls();
      protocol_->ChannelClicked(static_cast<TQXDPRBox>(i));
    });
  }
  DPR_TriggerDelayed = new QRadioButton(tr("Verzögert"), set1);
  DPR_TriggerCurrent = new QRadioButton(tr("Stromerkennung"), set1);
  DPR_TriggerSet = Slider(set1, 2, 129, 2);
  DPR_TriggerShow = new QLabel(set1);
  auto* trig = new QHBoxLayout;
  trig->addWidget(DPR_TriggerDelayed);
  trig->addWidget(DPR_TriggerCurrent);
  sl->addRow(trig);
  sl->addRow(DPR_TriggerSet, DPR_TriggerShow);
  PageControl1->addTab(set1, tr("Einstellungen I"));
}

// "Einstellungen II / Warnungen": the alarms.
void TForm_DPR_Toolbox::BuildAlarmPage() {
  auto* set2 = new QWidget(PageControl1);
  auto* al = new QFormLayout(set2);
  DPR_AlarmCurrent = new QCheckBox(tr("Hochstrom (A)"), set2);
  DPR_AlarmISet = Slider(set2, 0, 404, 1);
  DPR_AlarmVoltage = new QCheckBox(tr("Unterspannung (V)"), set2);
  DPR_AlarmUSet = Slider(set2, 0, 911, 0);
  DPR_AlarmTemp = new QCheckBox(tr("zu hohe Temperatur 1 (°C)"), set2);
  DPR_AlarmTSet = Slider(set2, 0, 255, 50);
  al->addRow(DPR_AlarmCurrent, DPR_AlarmISet);
  al->addRow(DPR_AlarmVoltage, DPR_AlarmUSet);
  al->addRow(DPR_AlarmTemp, DPR_AlarmTSet);
  if (version_ == 2) {
    DPR_ImpulseUPM = Slider(set2, 1, 256, 1);
    al->addRow(tr("Drehzahl (Impulse pro Umdrehung)"), DPR_ImpulseUPM);
  }
  ButtonSettings = new QPushButton(tr("Einstellungen setzen"), set2);
  al->addRow(ButtonSettings);
  PageControl1->addTab(set2, tr("Einstellungen II / Warnungen"));
}

void TForm_DPR_Toolbox::ConnectControls() {
  for (QSlider* s : {DPR_Samples, DPR_TriggerSet, DPR_AlarmISet, DPR_AlarmUSet, DPR_AlarmTSet, DPR_ImpulseUPM})
    if (s) connect(s, &QSlider::valueChanged, this, [this] {
        if (!showing_) TakeControls();
        ShowView();
      });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{DPR_TriggerDelayed, DPR_TriggerCurrent, DPR_AlarmCurrent,
                                                                    DPR_AlarmVoltage, DPR_AlarmTemp})
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      if (showing_ || !protocol_) return;
      TakeControls();
      auto& s = protocol_->View().Settings;
      // An enabled alarm takes temperature 2.
      if (b->isChecked() && (b == DPR_AlarmCurrent || b == DPR_AlarmVoltage || b == DPR_AlarmTemp)) s.Temp2 = false;
      if (b == DPR_TriggerDelayed || b == DPR_TriggerCurrent) s.Trigger = s.TriggerCurrent ? 3 : 2;
      ShowView();
    });

  if (protocol_) {
    protocol_->Changed = [this] { ShowView(); };
    connect(Button1, &QPushButton::clicked, this, [this] { protocol_->Button1Click(); });
    connect(ButtonDatenspeicherAuslesen, &QPushButton::clicked, this,
            [this] { protocol_->ButtonDatenspeicherAuslesenClick(); });
    connect(ButtonSpeicherLoeschen, &QPushButton::clicked, this, [this] { protocol_->ButtonSpeicherLoeschenClick(); });
    connect(ButtonSettings, &QPushButton::clicked, this, [this] {
      TakeControls();
      protocol_->Button2Click();
    });
    connect(DPR_SpeicherLoeschen, &QCheckBox::toggled, this,
            [this](bool on) { protocol_->View().SpeicherLoeschen = on; });
  }
}

void TForm_DPR_Toolbox::TakeControls() {
  if (!protocol_) return;
  TQXDPRSettings& s = protocol_->View().Settings;
  bool* flags[] = {&s.Current, &s.Voltage, &s.Temp1, &s.Temp2, &s.HiRes, &s.Speed};
  for (size_t i = 0; i < Channels.size(); ++i)
    if (Channels[i]) *flags[i] = Channels[i]->isChecked();
  s.Samples = DPR_Samples->value();
  s.TriggerCurrent = DPR_TriggerCurrent->isChecked();
  s.Trigger = DPR_TriggerSet->value();
  s.AlarmCurrent = DPR_AlarmCurrent->isChecked();
  s.AlarmI = DPR_AlarmISet->value();
  s.AlarmVoltage = DPR_AlarmVoltage->isChecked();
  s.AlarmU = DPR_AlarmUSet->value();
  s.AlarmTemp = DPR_AlarmTemp->isChecked();
  s.AlarmT = DPR_AlarmTSet->value();
  if (DPR_ImpulseUPM) s.Pulses = DPR_ImpulseUPM->value();
}

void TForm_DPR_Toolbox::ShowView() {
  if (!protocol_ || showing_) return;
  showing_ = true;
  const auto& v = protocol_->View();
  const TQXDPRSettings& s = v.Settings;
  Edit5->setText(QString::fromStdString(v.Firmware));
  DPR_AnzahlElemente->setText(QString::fromStdString(v.Elemente));
  Progress->setValue(v.Progress);
  const bool flags[] = {s.Current, s.Voltage, s.Temp1, s.Temp2, s.HiRes, s.Speed};
  for (size_t i = 0; i < Channels.size(); ++i)
    if (Channels[i]) Channels[i]->setChecked(flags[i]);
  DPR_Samples->setValue(s.Samples);
  (s.TriggerCurrent ? DPR_TriggerCurrent : DPR_TriggerDelayed)->setChecked(true);
  DPR_TriggerSet->setRange(s.TriggerCurrent ? 3 : 2, s.TriggerCurrent ? 20 : 129);
  DPR_TriggerSet->setValue(s.Trigger);
  DPR_TriggerShow->setText(QString::number(s.Trigger) + (s.TriggerCurrent ? " A" : " s"));
  DPR_AlarmCurrent->setChecked(s.AlarmCurrent);
  DPR_AlarmISet->setValue(s.AlarmI);
  DPR_AlarmISet->setToolTip(QString::asprintf("%2.2f", (s.AlarmI + 4) * 0.122549019 * RangeFactor(type_)));
  DPR_AlarmVoltage->setChecked(s.AlarmVoltage);
  DPR_AlarmUSet->setValue(s.AlarmU);
  DPR_AlarmUSet->setToolTip(QString::asprintf("%2.2f", s.AlarmU * 0.032941822));
  DPR_AlarmTemp->setChecked(s.AlarmTemp);
  DPR_AlarmTSet->setValue(s.AlarmT);
  DPR_AlarmTSet->setToolTip(QString::asprintf("%3.1f", s.AlarmT * 0.36862745 + 6));
  if (DPR_ImpulseUPM) DPR_ImpulseUPM->setValue(s.Pulses);
  DPR_LogZeit->setText(QString::fromStdString(DPRCalcTime(s, version_)));
  showing_ = false;
}

void TForm_DPR_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug(version_ == 1 ? "TForm_DPR_V1_Toolbox.FormShow" : "TForm_DPR_V2_Toolbox.FormShow");
  TQXToolboxFrame::FormShow();
  const char* range = type_ == 48 || type_ == 50 ? " (100A)" : type_ == 51 ? " (150A)" : " (50A)";
  setWindowTitle(Config().Caption + QString::fromLatin1(range));
  LeseVomDatensatz();
}

bool TForm_DPR_Toolbox::FormClose(bool releasing) {
  if (protocol_) protocol_->Close();
  return TQXToolboxFrame::FormClose(releasing);
}
