/*
 * Builds the toolbox window of the DPR loggers and keeps its controls in step with the settings
 * held by the protocol object. User input travels through TakeControls into the protocol's view,
 * and ShowView paints that view back, including the derived texts such as the recording time. The
 * flag showing_ separates the two directions, so that painting is not mistaken for input. The
 * calculation page works differently: its fields are bound to the options of the session's logger.
 * The constructor has to build the pages before it connects the controls and paints for the first
 * time.
 */
#include "DPR_Toolbox.h"

#include "DPR_Logger.h"
#include "DPR_Protocol.h"
#include "DeviceServices.h"
#include "Log.h"
#include "platform/QtText.h"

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

// The two versions differ only in the caption.
TQXToolboxConfig MakeConfig(int version) {
  TQXToolboxConfig c;
  c.Caption = version == 1 ? QStringLiteral("DPR V1 Toolbox") : QStringLiteral("DPR V2 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  c.HasSlider = true;
  c.SliderMin = 0;
  c.SliderMax = 180;
  c.SliderDesign = 10;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

// Looks the logger up on each call, so the bindings below follow a change of the session's device.
// Without a DPR logger they read and write one shared stand-by object, which spares each of them a
// null check.
TQXDPROptions& Opt(const IQXReceiveContext& s) {
  static TQXDPROptions none;
  auto* d = DeviceService<TQXDPRLogger>(s);
  return d ? d->Options : none;
}

QSlider* Slider(QWidget* p, int lo, int hi, int value) {
  auto* s = new QSlider(Qt::Horizontal, p);
  // Qt limits a value to the range in force, so the range is set first.
  s->setRange(lo, hi);
  s->setValue(value);
  return s;
}

QLineEdit* ReadOnly(QWidget* p, const char* name) {
  auto* e = new QLineEdit(p);
  e->setReadOnly(true);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

// A link between the two settings pages.
QLabel* PageLink(QWidget* p, const QString& text, const char* name) {
  // The link target is a dummy; the page change happens in the linkActivated handlers. The
  // captions contain < and > signs and must be escaped, or the rich text would take them for
  // markup.
  auto* l = new QLabel(QStringLiteral("<a href=\"page\">%1</a>").arg(text.toHtmlEscaped()), p);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextFormat(Qt::RichText);
  return l;
}

}  // namespace

// Types up to 48 are version 1, higher ones version 2. The test is repeated for the base class,
// which is built before version_ exists. If the protocol handed in is not a TQXDPRProtocol,
// protocol_ is null: the window still opens, but its job buttons stay unconnected and nothing is
// painted.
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

  // The order of these calls fixes the tab numbers: notes 0, data 1, calculation 2, settings 3 and
  // 4. The page links in ConnectControls rely on them.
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
  // Matches the default of SpeicherLoeschen in the protocol's view. ShowView does not set this
  // box, and its signal is not connected yet, so the two starting values have to agree.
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
  // Each field gets a Bind call with an option name, a getter and a setter. The bindings must be
  // complete before BindOptions at the end.
  auto* calc = new QWidget(PageControl1);
  auto* cl = new QFormLayout(calc);
  cl->addRow(new QLabel(tr("<b>Erweiterte Einstellungen für die Berechnungen</b>"), calc));
  auto* cells = NumberSpin(calc, 1, 999, 1);
  cells->setObjectName(version_ == 1 ? QStringLiteral("DPRV1AnzahlZellen") : QStringLiteral("DPRV2AnzahlZellen"));
  auto* invert = new QCheckBox(tr("Strom invertieren (Entladung)"), calc);
  invert->setObjectName(QStringLiteral("CheckBoxStromInvertieren"));
  if (version_ == 1) {
    auto* offset = NumberSpin(calc, -999, 999, 0);
    offset->setObjectName(QStringLiteral("DPRV1Stromoffset"));
    cl->addRow(tr("Stromoffset"), offset);
    // Version 1 edits the offset in whole numbers, version 2 with decimals, yet both use the same
    // option. The cast drops a fraction: 2.5 appears as 2.
    BindInteger(
        "StromOffset", offset, [this] { return static_cast<int32_t>(Opt(Session()).StromOffset); },
        [this](int32_t v) { Opt(Session()).StromOffset = v; });
  } else {
    auto* n100 = NumberSpin(calc, 0, 999999, 0);
    n100->setObjectName(QStringLiteral("DPRV2N100W_Wert"));
    auto* offset = NumberDoubleSpin(calc, -999, 999, 2, 0);
    offset->setSingleStep(0.1);
    offset->setObjectName(QStringLiteral("DPRV2Stromoffset"));
    auto* motors = NumberSpin(calc, 1, 99, 1);
    motors->setObjectName(QStringLiteral("DPRV2AnzahlMotoren"));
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
  auto* note = new QLabel(tr("<b>Hinweise zu diesen Einstellungen</b><br>Die Werte passen die aufgezeichneten Daten "
                             "nachträglich an und werden mit jedem Datensatz gespeichert."),
                          calc);
  note->setWordWrap(true);
  cl->addRow(note);
  ButtonUebernehmen = new QPushButton(tr("Übernehmen"), calc);
  ButtonUebernehmen->setObjectName(QStringLiteral("ButtonDatenUebernehmen"));
  cl->addRow(ButtonUebernehmen);
  connect(ButtonUebernehmen, &QPushButton::clicked, this, [this] {
    // Applying the values while the memory image comes in would empty that image.
    // RefusedWhileReading shows its message itself, so returning is enough.
    if (protocol_ && protocol_->RefusedWhileReading()) return;
    SchreibeInDatensatz();
  });
  // The index is kept for the handler that enables the button on this page alone. The notes page
  // is in front when the window is built, so the button starts disabled in version 2.
  const int page = PageControl1->addTab(calc, tr("Berechnungen"));
  if (version_ == 2) {
    // Version 2 applies the options only from their page.
    ButtonUebernehmen->setEnabled(false);
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this, page](int i) { ButtonUebernehmen->setEnabled(i == page); });
  }
  // A driver made anew takes the calculation values shown.
  BindOptions();
}

// "Einstellungen I": recording time, sample rate, recorded channels and trigger.
void TForm_DPR_Toolbox::BuildSettingsPage() {
  auto* set1 = new QWidget(PageControl1);
  auto* sl = new QVBoxLayout(set1);
  auto* time = new QGroupBox(tr("Aufnahmezeit"), set1);
  auto* tl = new QFormLayout(time);
  DPR_LogZeit = ReadOnly(time, "DPR_LogZeit");
  tl->addRow(tr("Zeit in HH:MM:SS"), DPR_LogZeit);
  sl->addWidget(time);

  auto* samples = new QGroupBox(tr("Samples pro Sekunde"), set1);
  auto* rl = new QHBoxLayout(samples);
  DPR_Samples = Slider(samples, 1, 50, 1);
  DPR_SamplesShow = ReadOnly(samples, "DPR_SamplesShow");
  rl->addWidget(DPR_Samples);
  rl->addWidget(DPR_SamplesShow);
  sl->addWidget(samples);

  auto* channels = new QGroupBox(tr("Aufzeichnungskanäle"), set1);
  auto* cl = new QVBoxLayout(channels);
  // The order is that of TQXDPRBox and of the flag arrays in TakeControls and ShowView; a new
  // channel has to be added at the same place in all of them.
  const char* names[] = {QT_TR_NOOP("Strom"), QT_TR_NOOP("Spannung"), QT_TR_NOOP("Temperatur 1"), QT_TR_NOOP("Temperatur 2"),
                         QT_TR_NOOP("Strom / Spannung mit besserer Genauigkeit"), QT_TR_NOOP("Drehzahl")};
  for (size_t i = 0; i < Channels.size(); ++i) {
    // Version 1 has no speed channel, so its entry gets no box. Code that walks through Channels
    // tests each pointer for that reason.
    if (i == 5 && version_ == 1) continue;
    Channels[i] = new QCheckBox(tr(names[i]), channels);
    cl->addWidget(Channels[i]);
    // Uses clicked, which Qt sends for user actions and not for setChecked, so painting does not
    // set off the channel rules. The controls are taken first, because ChannelClicked expects the
    // new state in the settings already.
    connect(Channels[i], &QCheckBox::clicked, this, [this, i] {
      if (showing_ || !protocol_) return;
      TakeControls();
      protocol_->ChannelClicked(static_cast<TQXDPRBox>(i));
    });
  }
  sl->addWidget(channels);

  auto* trigger = new QGroupBox(tr("Aufzeichnungstrigger"), set1);
  auto* gl = new QFormLayout(trigger);
  // Both buttons share the group box as parent, so Qt lets only one of them be on.
  DPR_TriggerDelayed = new QRadioButton(tr("Verzögert"), trigger);
  DPR_TriggerCurrent = new QRadioButton(tr("Stromerkennung"), trigger);
  auto* radios = new QHBoxLayout;
  radios->addWidget(DPR_TriggerDelayed);
  radios->addWidget(DPR_TriggerCurrent);
  gl->addRow(radios);
  Label7 = new QLabel(tr("Verzögerungszeit (s)"), trigger);
  gl->addRow(Label7);
  // The range for the delay in seconds; ShowView changes it to 3..20 when the trigger is a
  // current.
  DPR_TriggerSet = Slider(trigger, 2, 129, 2);
  DPR_TriggerShow = ReadOnly(trigger, "DPR_TriggerShow");
  gl->addRow(DPR_TriggerSet, DPR_TriggerShow);
  sl->addWidget(trigger);

  ButtonSettingsI = new QPushButton(tr("Einstellungen setzen"), set1);
  DPR_NextSettings = PageLink(set1, tr("Einstellungen II >>>"), "DPR_NextSettings");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ButtonSettingsI);
  bottom->addStretch();
  bottom->addWidget(DPR_NextSettings);
  sl->addLayout(bottom);
  PageControl1->addTab(set1, tr("Einstellungen I"));
}

// "Einstellungen II / Warnungen": the alarms (and the speed sensor's pulses).
void TForm_DPR_Toolbox::BuildAlarmPage() {
  // The sliders here hold raw steps, and the fields beside them show what DPRShown makes of those
  // steps.
  auto* set2 = new QWidget(PageControl1);
  auto* al = new QVBoxLayout(set2);
  // A group of the page: its check box "Enabled" (none for the pulses), slider and display.
  auto group = [&](const QString& title, QCheckBox** enabled, QSlider*& slider, QLineEdit*& shown, int lo, int hi,
                   int value, const char* shownName) {
    auto* g = new QGroupBox(title, set2);
    auto* gl = new QHBoxLayout(g);
    if (enabled) {
      *enabled = new QCheckBox(tr("Enabled"), g);
      gl->addWidget(*enabled);
    }
    slider = Slider(g, lo, hi, value);
    shown = ReadOnly(g, shownName);
    gl->addWidget(slider);
    gl->addWidget(shown);
    al->addWidget(g);
  };
  // The ranges equal the limits to which DPRSettingsBlock clamps. A wider slider would show values
  // that are not written as shown.
  group(tr("Hochstrom (A)"), &DPR_AlarmCurrent, DPR_AlarmISet, DPR_AlarmIShow, 0, 404, 1, "DPR_AlarmIShow");
  group(tr("Unterspannung (V)"), &DPR_AlarmVoltage, DPR_AlarmUSet, DPR_AlarmUShow, 0, 911, 0, "DPR_AlarmUShow");
  group(tr("zu hohe Temperatur 1 (°C)"), &DPR_AlarmTemp, DPR_AlarmTSet, DPR_AlarmTShow, 0, 255, 50, "DPR_AlarmTShow");
  // Version 1 has no slider for the pulses, so later code tests DPR_ImpulseUPM before using it.
  if (version_ == 2)
    group(tr("Drehzahl (Impulse pro Umdrehung)"), nullptr, DPR_ImpulseUPM, DPR_ImpulseShow, 1, 256, 1,
          "DPR_ImpulseShow");
  ButtonSettings = new QPushButton(tr("Einstellungen setzen"), set2);
  Label16 = PageLink(set2, tr("<<< Einstellungen I"), "Label16");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(ButtonSettings);
  bottom->addStretch();
  bottom->addWidget(Label16);
  al->addLayout(bottom);
  PageControl1->addTab(set2, tr("Einstellungen II / Warnungen"));
}

// Each handler follows the same path: take the controls into the settings, apply a rule where one
// exists, then paint again.
void TForm_DPR_Toolbox::ConnectControls() {
  for (QSlider* s : {DPR_Samples, DPR_TriggerSet, DPR_AlarmISet, DPR_AlarmUSet, DPR_AlarmTSet, DPR_ImpulseUPM})
    if (s) connect(s, &QSlider::valueChanged, this, [this] {
        // valueChanged also comes from the setValue calls in ShowView. Taking the controls then
        // would overwrite settings not yet painted with the old positions of other sliders. The
        // ShowView call below needs no such test, as it returns at once while a painting runs.
        if (!showing_) TakeControls();
        ShowView();
      });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{DPR_TriggerDelayed, DPR_TriggerCurrent, DPR_AlarmCurrent,
                                                                    DPR_AlarmVoltage, DPR_AlarmTemp})
    connect(b, &QAbstractButton::clicked, this, [this, b] {
      if (showing_ || !protocol_) return;
      // Must come before the corrections below, since it copies each control and would undo them.
      TakeControls();
      auto& s = protocol_->View().Settings;
      // An enabled alarm takes temperature 2.
      if (b->isChecked() && (b == DPR_AlarmCurrent || b == DPR_AlarmVoltage || b == DPR_AlarmTemp)) s.Temp2 = false;
      // Seconds and amperes have different ranges, so a change of trigger begins at the lowest
      // value of the new kind: 3 A or 2 s.
      if (b == DPR_TriggerDelayed || b == DPR_TriggerCurrent) s.Trigger = s.TriggerCurrent ? 3 : 2;
      ShowView();
    });

  // Index 4 is the alarm page and 3 the first settings page, as the constructor adds them.
  connect(DPR_NextSettings, &QLabel::linkActivated, this, [this] { PageControl1->setCurrentIndex(4); });
  connect(Label16, &QLabel::linkActivated, this, [this] { PageControl1->setCurrentIndex(3); });
  if (protocol_) {
    // Answers and progress reach the window by this way: the protocol decodes into its view and
    // then calls Changed.
    protocol_->Changed = [this] { ShowView(); };
    connect(Button1, &QPushButton::clicked, this, [this] { protocol_->Button1Click(); });
    connect(ButtonDatenspeicherAuslesen, &QPushButton::clicked, this,
            [this] { protocol_->ButtonDatenspeicherAuslesenClick(); });
    connect(ButtonSpeicherLoeschen, &QPushButton::clicked, this, [this] { protocol_->ButtonSpeicherLoeschenClick(); });
    for (QPushButton* b : {ButtonSettingsI, ButtonSettings})
      connect(b, &QPushButton::clicked, this, [this] {
        // Either button writes the settings of both pages. Taking the controls first makes the
        // block carry what the window shows.
        TakeControls();
        protocol_->Button2Click();
      });
    connect(DPR_SpeicherLoeschen, &QCheckBox::toggled, this,
            [this](bool on) { protocol_->View().SpeicherLoeschen = on; });
  }
}

// Copies the complete state of both settings pages, not just the control that changed. It applies
// no rules; the callers do that afterwards.
void TForm_DPR_Toolbox::TakeControls() {
  if (!protocol_) return;
  TQXDPRSettings& s = protocol_->View().Settings;
  // Same order as Channels. A missing box leaves its flag as it is, so in version 1 the speed flag
  // is not touched here.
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
  // Without the slider the pulses from the last settings answer, or the default, stay.
  if (DPR_ImpulseUPM) s.Pulses = DPR_ImpulseUPM->value();
}

// Paints the whole view anew at each call. The setters make the controls send signals, and
// showing_ keeps those handlers from writing back and from calling this method again inside
// itself.
void TForm_DPR_Toolbox::ShowView() {
  if (!protocol_ || showing_) return;
  showing_ = true;
  const auto& v = protocol_->View();
  // A reference to the live settings, not a copy: a handler that wrote to them during the painting
  // would change the values still to be shown.
  const TQXDPRSettings& s = v.Settings;
  Edit5->setText(QString::fromStdString(v.Firmware));
  DPR_AnzahlElemente->setText(QString::fromStdString(v.Elemente));
  Progress->setValue(v.Progress);
  const bool flags[] = {s.Current, s.Voltage, s.Temp1, s.Temp2, s.HiRes, s.Speed};
  for (size_t i = 0; i < Channels.size(); ++i)
    if (Channels[i]) Channels[i]->setChecked(flags[i]);
  // Needs the type, because the same alarm step stands for a different current on the 50, 100 and
  // 150 A loggers.
  const TQXDPRShown shown = DPRShown(s, type_);
  DPR_Samples->setValue(s.Samples);
  DPR_SamplesShow->setText(Q(shown.Samples));
  (s.TriggerCurrent ? DPR_TriggerCurrent : DPR_TriggerDelayed)->setChecked(true);
  Label7->setText(s.TriggerCurrent ? tr("Strom Schwellwert (A)") : tr("Verzögerungszeit (s)"));
  // The range has to change before the value. When a delay of 60 s gives way to a threshold, the
  // slider is first pushed down to 20 and signals that; showing_ lets the signal pass without
  // effect, and setValue then puts in the real 3.
  DPR_TriggerSet->setRange(s.TriggerCurrent ? 3 : 2, s.TriggerCurrent ? 20 : 129);
  DPR_TriggerSet->setTickInterval(s.TriggerCurrent ? 1 : 2);
  DPR_TriggerSet->setValue(s.Trigger);
  DPR_TriggerShow->setText(QString::number(s.Trigger) + (s.TriggerCurrent ? " A" : " s"));
  DPR_AlarmCurrent->setChecked(s.AlarmCurrent);
  DPR_AlarmISet->setValue(s.AlarmI);
  DPR_AlarmIShow->setText(Q(shown.AlarmI));
  DPR_AlarmVoltage->setChecked(s.AlarmVoltage);
  DPR_AlarmUSet->setValue(s.AlarmU);
  DPR_AlarmUShow->setText(Q(shown.AlarmU));
  DPR_AlarmTemp->setChecked(s.AlarmTemp);
  DPR_AlarmTSet->setValue(s.AlarmT);
  DPR_AlarmTShow->setText(Q(shown.AlarmT));
  // Present in version 2 alone.
  if (DPR_ImpulseUPM) {
    DPR_ImpulseUPM->setValue(s.Pulses);
    DPR_ImpulseShow->setText(Q(shown.Impulse));
  }
  // Worked out from the channels and the sample rate, so it follows each change of either.
  DPR_LogZeit->setText(QString::fromStdString(DPRCalcTime(s, version_)));
  showing_ = false;
}

// Runs at each showing, so the calculation fields are filled again from the data set.
void TForm_DPR_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug(version_ == 1 ? "TForm_DPR_V1_Toolbox.FormShow" : "TForm_DPR_V2_Toolbox.FormShow");
  TQXToolboxFrame::FormShow();
  // The same grouping of types as the range factor in DPRShown; the two have to change together,
  // or the title would contradict the alarm current shown.
  const char* range = type_ == 48 || type_ == 50 ? " (100A)" : type_ == 51 ? " (150A)" : " (50A)";
  setWindowTitle(Config().Caption + QString::fromLatin1(range));
  LeseVomDatensatz();
}

// The port goes back to its remembered state on hiding as well as on release, before the frame
// does its own closing.
bool TForm_DPR_Toolbox::FormClose(bool releasing) {
  if (protocol_) protocol_->Close();
  return TQXToolboxFrame::FormClose(releasing);
}
