/*
 * Builds the settings page and the calculation page of the UniLog window and moves values between
 * their controls and the program. The settings page works on Engine().Policy().UniLog:
 * PageToSettings copies the controls into it, SettingsToPage copies it back, and the
 * SettingsDecoded callback uses the latter. The calculation page works on the driver's Calc
 * through bound getters and setters, and lists its controls a second time in defaults_ as text
 * values. The constructor creates the settings controls before it connects them, because the
 * connections use the pointers set while building.
 */
#include "UniLog_Toolbox.h"

#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "HostServices.h"
#include "platform/QtText.h"
#include "SysUtils.h"
#include "ToolboxFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// The result can be null when the session has no such driver, so callers test it before use.
TQXUniLog* Driver(const IQXReceiveContext& s) { return DeviceService<TQXUniLog>(s); }

// QT_TRANSLATE_NOOP only marks the text for translation; tr(kWettbewerb) looks it up when it is
// shown. The context string must stay equal to the class name, or tr() no longer finds the
// translation.
const char* const kWettbewerb = QT_TRANSLATE_NOOP(
    "TForm_UniLog_Toolbox",
    "!!! W e t t b e w e r b s m o d u s - C o m p e t i t i o n   m o d e !!!\r\n\r\nDa der UniLog im Limiter Modus "
    "aktiv in das Servosignal eingreift,\r\ndarf hier nur der Reglerkanal über den UniLog geleitet werden!\r\n\r\nBei "
    "erreichtem Limit wird ein Servoimpuls von 900 µs an den Regler ausgegeben.\r\nEs muss sichergestellt sein, dass "
    "damit der Antrieb abgeschaltet ist!\r\n\r\nHinweis: Im Limiter Modus ist die Speicherrate automatisch 1/16 s "
    "und\r\nder Speicher wird bei jedem Start gelöscht (nur der letzte Flug ist im Speicher).");

// The returned function holds the control's pointer, not its value: it reads the control at the
// time of the call, so the control must outlive it. The helpers below work the same way.
std::function<std::string()> NumOf(QDoubleSpinBox* s) { return [s] { return FloatToStr(s->value()); }; }
std::function<void(const std::string&)> SetNum(QDoubleSpinBox* s) {
  return [s](const std::string& v) { s->setValue(StrToFloatTolerant(v)); };
}
std::function<std::string()> IntOf(QSpinBox* s) { return [s] { return std::to_string(s->value()); }; }
// atoi gives 0 for text that does not start with a number, and QSpinBox::setValue moves a value
// outside the range to the nearest limit, so bad text never leaves the box out of range.
std::function<void(const std::string&)> SetInt(QSpinBox* s) {
  return [s](const std::string& v) { s->setValue(std::atoi(v.c_str())); };
}
std::function<std::string()> BoolOf(QCheckBox* b) { return [b] { return std::string(b->isChecked() ? "1" : "0"); }; }
// Accepts "-1" as well as "1" for on, while BoolOf writes only "1" or "0". Other text, "true"
// included, switches the box off.
std::function<void(const std::string&)> SetBool(QCheckBox* b) {
  return [b](const std::string& v) { b->setChecked(v == "1" || v == "-1"); };
}
std::function<std::string()> TextOf(QLineEdit* e) { return [e] { return S(e->text()); }; }
std::function<void(const std::string&)> SetText(QLineEdit* e) {
  return [e](const std::string& v) { e->setText(Q(v)); };
}

}  // namespace

TForm_UniLog_Toolbox::TForm_UniLog_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                            std::function<void()> grafikNeuanzeige)
    : TQXSMLoggerForm(QStringLiteral("UniLog Toolbox"), owner, session, protocol, kTypeUniLog, std::move(grafikNeuanzeige)) {
  setObjectName(QStringLiteral("TForm_UniLog_Toolbox"));
  BuildSettingsPage();
  ConnectSettingsPage();
  BuildCalculationPage();
  // The calculation values shown are the driver's defaults, also for a driver made anew.
  BindOptions();
}

// "Einstellungen": the logger's own settings.
void TForm_UniLog_Toolbox::BuildSettingsPage() {
  QWidget* p = TabSheetEinstellungen;
  ComboBoxSpeicherrate = new QComboBox(p);
  // The index is stored as Speicherrate, so the order of the entries must not change. The times in
  // brackets all come from 25920 records: at 1/4 s that is 6480 s or 1:48 h, at 10 s it is 259200
  // s or 3 days.
  ComboBoxSpeicherrate->addItems({"1/16 s ( --> 27 min)", "1/8 s ( --> 54 min)", "1/4 s ( --> 1:48 h)",
                                  "1/2 s ( --> 3:36 h)", "1 s ( --> 7:12 h)", "2 s ( --> 14:24 h)", "5 s ( --> 36 h)",
                                  "10 s ( --> 3 d)", "30 s ( --> 9 d)", "1 min ( --> 18 d)", "2 min ( --> 36 d)",
                                  "5 min ( --> 90 d)"});
  SettingsLayout->addRow(tr("Speicherrate"), ComboBoxSpeicherrate);
  auto* sensor = new QHBoxLayout;
  // Qt makes radio buttons with the same parent exclusive, so Blatt and Pole switch each other off
  // without a button group.
  RadioButtonBlatt = new QRadioButton(tr("Blatt"), p);
  RadioButtonBlatt->setToolTip(tr("Anzahl der Propellerblätter"));
  RadioButtonPole = new QRadioButton(tr("Pole"), p);
  RadioButtonPole->setToolTip(tr("Anzahl der Magnetpole (nicht Polpaare!)"));
  SpinEditBlattzahl = NumberSpin(p, 1, 20, 1);
  SpinEditPolzahl = NumberSpin(p, 2, 40, 2);
  // The arrows move by 2, so from an even pole count they reach only even ones.
  SpinEditPolzahl->setSingleStep(2);
  sensor->addWidget(RadioButtonBlatt);
  sensor->addWidget(SpinEditBlattzahl);
  sensor->addWidget(RadioButtonPole);
  sensor->addWidget(SpinEditPolzahl);
  SettingsLayout->addRow(tr("Drehzahlsensor"), sensor);
  auto* start = new QHBoxLayout;
  CheckBoxAutostart = new QCheckBox(tr("Autostart bei: "), p);
  SpinEditStartstrom = NumberSpin(p, 1, 50, 3);
  SpinEditStartstrom->setSuffix(" A");
  CheckBoxAutostart_s = new QCheckBox(tr("Autostart nach: "), p);
  SpinEditAutostartSekunden = NumberSpin(p, 15, 90, 15);
  SpinEditAutostartSekunden->setSuffix(" s");
  start->addWidget(CheckBoxAutostart);
  start->addWidget(SpinEditStartstrom);
  start->addWidget(CheckBoxAutostart_s);
  start->addWidget(SpinEditAutostartSekunden);
  SettingsLayout->addRow(tr("Start"), start);
  auto* rx = new QHBoxLayout;
  CheckBoxRxStart = new QCheckBox(tr("Rx Start: "), p);
  ComboBoxRxImpuls = new QComboBox(p);
  // The index is stored as RxImpuls: "1.5 ms" is 4, and the last entry, which is no pulse length,
  // is 9.
  ComboBoxRxImpuls->addItems({"1.1 ms", "1.2 ms", "1.3 ms", "1.4 ms", "1.5 ms", "1.6 ms", "1.7 ms", "1.8 ms", "1.9 ms",
                              tr("Rx an")});
  rx->addWidget(CheckBoxRxStart);
  rx->addWidget(ComboBoxRxImpuls);
  SettingsLayout->addRow(QString(), rx);
  ComboBoxStromsensor = new QComboBox(p);
  ComboBoxStromsensor->addItems({"40 / 80 A", "150 A", "400 A", "20 A"});
  SettingsLayout->addRow(tr("Stromsensor"), ComboBoxStromsensor);
  ComboBoxA1Modus = new QComboBox(p);
  ComboBoxA1Modus->addItems({tr("Temperatur"), tr("Millivolt"), "Speed 250", "Speed 450"});
  SettingsLayout->addRow(tr("A1 Modus"), ComboBoxA1Modus);
  ComboBoxA2Modus = new QComboBox(p);
  // The A2 and A3 lists differ, so an index has a meaning only together with its input: Millivolt
  // is 1 for A2 but 2 for A3.
  ComboBoxA2Modus->addItems({tr("auto Temp."), tr("Millivolt"), tr("Kapazität")});
  SettingsLayout->addRow(tr("A2 Modus"), ComboBoxA2Modus);
  ComboBoxA3Modus = new QComboBox(p);
  ComboBoxA3Modus->addItems({tr("auto Temp."), tr("Energie"), tr("Millivolt")});
  SettingsLayout->addRow(tr("A3 Modus"), ComboBoxA3Modus);
  // The logger stores the ratio in tenths.
  SpinEditGetriebe = NumberDoubleSpin(p, 0.1, 25.0, 1, 1.0);
  SpinEditGetriebe->setSuffix(" : 1");
  SettingsLayout->addRow(tr("Getriebe"), SpinEditGetriebe);
  auto* lim = new QHBoxLayout;
  CheckBoxLimiter = new QCheckBox(tr("Limiter"), p);
  CheckBoxLimiter->setToolTip(tr("erst ab FW V1.07 wirksam!"));
  SpinEditLimiterWert = NumberSpin(p, 100, 3000, 3000);
  SpinEditLimiterWert->setSuffix(" Wmin");
  lim->addWidget(CheckBoxLimiter);
  lim->addWidget(SpinEditLimiterWert);
  SettingsLayout->addRow(tr("Competition mode"), lim);
}

void TForm_UniLog_Toolbox::ConnectSettingsPage() {
  auto changed = [this] { SettingChanged(); };
  // activated comes only from a choice by the user, so setCurrentIndex in SettingsToPage does not
  // report a change.
  for (QComboBox* c : {ComboBoxSpeicherrate, ComboBoxRxImpuls, ComboBoxStromsensor, ComboBoxA1Modus, ComboBoxA2Modus,
                       ComboBoxA3Modus})
    connect(c, &QComboBox::activated, this, changed);
  // Unlike activated and clicked, valueChanged also fires when code calls setValue with a new
  // value. Filling the page therefore reaches SettingChanged, and SettingsDecoded raises
  // loadingPage_ around it.
  for (QSpinBox* s : {SpinEditBlattzahl, SpinEditPolzahl, SpinEditStartstrom, SpinEditAutostartSekunden, SpinEditLimiterWert})
    connect(s, &QSpinBox::valueChanged, this, changed);
  connect(SpinEditGetriebe, &QDoubleSpinBox::valueChanged, this, changed);
  // Live records are stamped with the A1 mode shown here.
  connect(ComboBoxA1Modus, &QComboBox::currentIndexChanged, this, [this](int i) { Engine().Policy().UniLog.A1Modus = i; });
  for (QCheckBox* c : {CheckBoxAutostart, CheckBoxAutostart_s, CheckBoxRxStart}) connect(c, &QCheckBox::clicked, this, changed);
  // Serves both radio buttons because it reads the state of RadioButtonPole instead of the
  // signal's argument. Only the count that belongs to the chosen sensor can be edited.
  auto pole = [this, changed] {
    SpinEditPolzahl->setEnabled(RadioButtonPole->isChecked());
    SpinEditBlattzahl->setEnabled(!RadioButtonPole->isChecked());
    changed();
  };
  connect(RadioButtonBlatt, &QRadioButton::clicked, this, pole);
  connect(RadioButtonPole, &QRadioButton::clicked, this, pole);
  // Switching the limiter on needs a Yes; with another answer the box is cleared again. setChecked
  // does not emit clicked, so clearing it does not call this handler a second time. changed() runs
  // last and therefore meets the final state of the box.
  connect(CheckBoxLimiter, &QCheckBox::clicked, this, [this, changed](bool on) {
    if (on) {
      PageControl1->setCurrentWidget(TabSheetEinstellungen);
      const std::string q = S(tr(kWettbewerb)) + "\r\n\r\n" + S(tr("Limiter Modus aktivieren?"));
      if (ShowMessageBox(TMsgKind::Confirmation, q, "Quorvix", mbYes | mbNo) != mrYes) CheckBoxLimiter->setChecked(false);
    }
    changed();
  });
  // Shows settings that arrived in the policy. The callback holds this, so it must not be called
  // after the window is gone.
  Engine().SettingsDecoded = [this] {
    loadingPage_ = true;
    // Read before SettingsToPage overwrites the box: the warning appears only when the limiter
    // goes from off on the page to on in the settings, not each time settings with an active
    // limiter arrive.
    const bool wasOn = CheckBoxLimiter->isChecked();
    SettingsToPage();
    if (Engine().Policy().UniLog.Limiter && !wasOn) {
      PageControl1->setCurrentWidget(TabSheetEinstellungen);
      ShowMessageBox(TMsgKind::Warning, S(tr(kWettbewerb)), "Quorvix", mbOK);
    }
    loadingPage_ = false;
  };
  // setChecked does not emit clicked, so the handler above does not run here and the pole count
  // has to be disabled by hand.
  RadioButtonBlatt->setChecked(true);
  SpinEditPolzahl->setEnabled(false);
  // Index 2 is 1/4 s, the same fallback PageToSettings uses when no rate is selected.
  ComboBoxSpeicherrate->setCurrentIndex(2);
  ComboBoxStromsensor->setCurrentIndex(0);
  ComboBoxA1Modus->setCurrentIndex(0);
  ComboBoxA2Modus->setCurrentIndex(0);
  ComboBoxA3Modus->setCurrentIndex(0);
  // Writes the start values into the policy, so that page and settings agree before the user
  // changes anything.
  PageToSettings();
}

void TForm_UniLog_Toolbox::BuildCalculationPage() {
  // "Berechnungen": the driver's options, kept in the data sets.
  QWidget* c = TabSheetBerechnungen;
  auto* n100 = NumberSpin(c, 0, 999999, 0);
  n100->setObjectName(QStringLiteral("UniLogN100W_Wert"));
  auto* offset = NumberSpin(c, 0, 99999, 0);
  auto* faktor = NumberDoubleSpin(c, -99999, 99999, 5, 0);
  auto* motoren = NumberSpin(c, 1, 99999, 1);
  auto* zellen = NumberSpin(c, 1, 9999, 1);
  auto* invers = new QCheckBox(tr("Stromanzeige invers"), c);
  invers->setObjectName(QStringLiteral("CheckBoxStromInvertieren"));
  CalcLayout->addRow(tr("n100W-Wert (rpm)"), n100);
  CalcLayout->addRow(tr("Strom-Offsetwert (mA)"), offset);
  CalcLayout->addRow(tr("Drehzahlfaktor"), faktor);
  CalcLayout->addRow(tr("Motoren"), motoren);
  CalcLayout->addRow(tr("Zellen"), zellen);
  CalcLayout->addRow(QString(), invers);
  // Looks the driver up on each call instead of keeping a pointer, so the bindings below follow a
  // driver that has been replaced.
  auto d = [this] { return Driver(Session()); };
  // Without a driver the getter gives a fallback and the setter does nothing. The other bindings
  // follow this pattern; for motors and cells the fallback is 1, the smallest count their boxes
  // are built with.
  BindInteger("n100W", n100, [d] { return d() ? d()->Calc.N100W : 0; }, [d](int32_t v) { if (d()) d()->Calc.N100W = v; });
  BindInteger("Stromoffset", offset, [d] { return d() ? d()->Calc.StromOffset : 0; },
              [d](int32_t v) { if (d()) d()->Calc.StromOffset = v; });
  BindInteger("AnzahlMotoren", motoren, [d] { return d() ? d()->Calc.AnzahlMotoren : 1; },
              [d](int32_t v) { if (d()) d()->Calc.AnzahlMotoren = v; });
  BindInteger("AnzahlZellen", zellen, [d] { return d() ? d()->Calc.AnzahlZellen : 1; },
              [d](int32_t v) { if (d()) d()->Calc.AnzahlZellen = v; });
  BindFloat("DrehzahlFaktor", faktor, [d] { return d() ? d()->Calc.DrehzahlFaktor : 1.0; },
            [d](double v) { if (d()) d()->Calc.DrehzahlFaktor = v; });
  BindBool("StromInvertieren", invers, [d] { return d() && d()->Calc.StromInvertieren; },
           [d](bool v) { if (d()) d()->Calc.StromInvertieren = v; });
  // Each entry has a section, a key, a reader and a writer. The keys are separate from the option
  // names bound above: the motor count is "Motorenanzahl" here but "AnzahlMotoren" there, so
  // renaming one does not rename the other.
  defaults_ = {{"Propeller", "n100W", IntOf(n100), SetInt(n100)},
               {"Vorgaben", "Stromoffset", IntOf(offset), SetInt(offset)},
               {"Vorgaben", "Drehzahlfaktor", NumOf(faktor), SetNum(faktor)},
               {"Vorgaben", "Motorenanzahl", IntOf(motoren), SetInt(motoren)},
               {"Vorgaben", "Zellenanzahl", IntOf(zellen), SetInt(zellen)},
               {"Vorgaben", "StromInvertieren", BoolOf(invers), SetBool(invers)}};
  // Must come after the assignment to defaults_, because BuildInputsGroup appends its own entries
  // and the assignment would discard them.
  QGroupBox* inputs = BuildInputsGroup(c);
  // The firmware is nothing the user edits: a data set gets the version the driver holds (from
  // the logger's settings or the data set shown), never one a control kept from before.
  {
    auto version = [d] { return TQXOptionValue(d() ? d()->SWVersion : 111); };
    auto setVersion = [d](const TQXOptionValue& v) {
      // std::get throws std::bad_variant_access if the option holds a type other than int32_t.
      if (d()) d()->SWVersion = std::get<int32_t>(v);
    };
    Options().Add({"SW_Version", version, setVersion, version, setVersion});
  }
  CalcLayout->addRow(inputs);
  // By now this class has put 26 entries into defaults_: 6 above and 5 for each of the 4 inputs.
  AddDefaultRow();
}

// "Externe Eingänge umrechnen": four inputs, each bound to the driver and to the defaults file.
QGroupBox* TForm_UniLog_Toolbox::BuildInputsGroup(QWidget* c) {
  auto d = [this] { return Driver(Session()); };
  auto* group = new QGroupBox(tr(" Externe Eingänge umrechnen "), c);
  auto* grid = new QGridLayout(group);
  QCheckBox* check[4];
  QLineEdit *name[4], *unit[4];
  QDoubleSpinBox *off[4], *fak[4];
  // Row k of the grid, kUniLogInputs[k], stem[k] and the driver's Calc arrays all mean the same
  // input, so their orders must match.
  for (int k = 0; k < 4; ++k) {
    check[k] = new QCheckBox(QString::fromLatin1(kUniLogInputs[k]), group);
    name[k] = new QLineEdit(group);
    off[k] = NumberDoubleSpin(group, -1e6, 1e6, 3, 0);
    fak[k] = NumberDoubleSpin(group, -1e6, 1e6, 3, 0);
    unit[k] = new QLineEdit(group);
    grid->addWidget(check[k], k, 0);
    grid->addWidget(name[k], k, 1);
    grid->addWidget(off[k], k, 2);
    grid->addWidget(fak[k], k, 3);
    grid->addWidget(unit[k], k, 4);
  }
  // Names are made of stem and suffix: for k = 2 the check box is the option "A2Checked", but its
  // key in the defaults is "A2Umrechnen".
  const std::string stem[4] = {"Rpm", "A1", "A2", "A3"};
  // The columns have no heading: each field's messages name its input.
  for (int k = 0; k < 4; ++k) {
    SetNumberCaption(off[k], tr("%1 Offset").arg(QString::fromLatin1(kUniLogInputs[k])));
    SetNumberCaption(fak[k], tr("%1 Faktor").arg(QString::fromLatin1(kUniLogInputs[k])));
  }
  // One loop per property registers the options grouped by property: the four Checked options
  // first, then the four names, and so on. The lambdas copy k, since the loop variable is gone
  // when they are called.
  for (int k = 0; k < 4; ++k)
    BindBool(stem[k] + "Checked", check[k], [d, k] { return d() && d()->Calc.Checked[k]; },
             [d, k](bool v) { if (d()) d()->Calc.Checked[k] = v; });
  for (int k = 0; k < 4; ++k)
    BindText(stem[k] + "Name", name[k], [d, k] { return d() ? d()->Calc.Name[k] : std::string(); },
             [d, k](const std::string& v) { if (d()) d()->Calc.Name[k] = v; });
  for (int k = 0; k < 4; ++k)
    BindFloat(stem[k] + "Offset", off[k], [d, k] { return d() ? d()->Calc.Offset[k] : 0.0; },
              [d, k](double v) { if (d()) d()->Calc.Offset[k] = v; });
  for (int k = 0; k < 4; ++k)
    BindFloat(stem[k] + "Faktor", fak[k], [d, k] { return d() ? d()->Calc.Faktor[k] : 1.0; },
              [d, k](double v) { if (d()) d()->Calc.Faktor[k] = v; });
  for (int k = 0; k < 4; ++k)
    BindText(stem[k] + "Einheit", unit[k], [d, k] { return d() ? d()->Calc.Einheit[k] : std::string(); },
             [d, k](const std::string& v) { if (d()) d()->Calc.Einheit[k] = v; });
  // Here the entries are grouped by input instead: five for Rpm, then five for A1, A2 and A3.
  for (int k = 0; k < 4; ++k) {
    defaults_.push_back({"Externe Eingaenge", stem[k] + "Umrechnen", BoolOf(check[k]), SetBool(check[k])});
    defaults_.push_back({"Externe Eingaenge", stem[k] + "Name", TextOf(name[k]), SetText(name[k])});
    defaults_.push_back({"Externe Eingaenge", stem[k] + "Offset", NumOf(off[k]), SetNum(off[k])});
    defaults_.push_back({"Externe Eingaenge", stem[k] + "Faktor", NumOf(fak[k]), SetNum(fak[k])});
    defaults_.push_back({"Externe Eingaenge", stem[k] + "Einheit", TextOf(unit[k]), SetText(unit[k])});
  }
  // Indexes 2 and 3 are A2 and A3, the inputs whose boxes ReadParams enables or disables.
  checkA2_ = check[2];
  checkA3_ = check[3];
  return group;
}

// Reads the driver's parameters and adapts the A2 and A3 boxes to them. Without a driver there is
// nothing to read, which counts as success.
bool TForm_UniLog_Toolbox::ReadParams() {
  TQXUniLog* d = Driver(Session());
  if (!d) return true;
  // The result is kept until the end, so the steps below also run when it is false.
  const bool all = d->GetParamStringValues();
  // Inputs in a mode without conversion cannot be converted.
  if (!d->A2Convertible) d->Calc.Checked[2] = false;
  // The bound getter reads this flag, so clearing it in the driver, and not just disabling the
  // box, keeps a conversion from staying switched on unseen.
  if (!d->A3Convertible) d->Calc.Checked[3] = false;
  // The pointers are null until BuildInputsGroup has run.
  if (checkA2_) checkA2_->setEnabled(d->A2Convertible);
  if (checkA3_) checkA3_->setEnabled(d->A3Convertible);
  return all;
}

void TForm_UniLog_Toolbox::SettingsToPage() {
  const TQXUniLogSettings& s = Engine().Policy().UniLog;
  // An index outside the list leaves the combo box without a selection (-1); PageToSettings
  // replaces that for the rate.
  ComboBoxSpeicherrate->setCurrentIndex(s.Speicherrate);
  RadioButtonPole->setChecked(s.Pole);
  RadioButtonBlatt->setChecked(!s.Pole);
  // Set by hand, because setChecked does not trigger the radio buttons' clicked handler.
  SpinEditPolzahl->setEnabled(s.Pole);
  SpinEditBlattzahl->setEnabled(!s.Pole);
  // Only the count in use is shown anew; the other box keeps its old value.
  if (s.Pole) SpinEditPolzahl->setValue(s.Polzahl);
  else SpinEditBlattzahl->setValue(s.Blattzahl);
  CheckBoxAutostart->setChecked(s.Autostart);
  SpinEditStartstrom->setValue(s.Startstrom);
  CheckBoxRxStart->setChecked(s.RxStart);
  ComboBoxRxImpuls->setCurrentIndex(s.RxImpuls);
  CheckBoxAutostart_s->setChecked(s.AutostartS);
  SpinEditAutostartSekunden->setValue(s.AutostartSekunden);
  ComboBoxStromsensor->setCurrentIndex(s.Stromsensor);
  // This fires currentIndexChanged, whose handler writes the shown index back into the same
  // A1Modus.
  ComboBoxA1Modus->setCurrentIndex(s.A1Modus);
  ComboBoxA2Modus->setCurrentIndex(s.A2Modus);
  ComboBoxA3Modus->setCurrentIndex(s.A3Modus);
  // No question is asked here, since setChecked does not emit clicked; SettingsDecoded shows the
  // warning instead.
  CheckBoxLimiter->setChecked(s.Limiter);
  SpinEditLimiterWert->setValue(s.LimiterWert);
  SpinEditGetriebe->setValue(s.Getriebe);
}

void TForm_UniLog_Toolbox::PageToSettings() {
  TQXUniLogSettings& s = Engine().Policy().UniLog;
  // Without a selection the index would be -1, so the box itself is put on 1/4 s first and then
  // read.
  if (ComboBoxSpeicherrate->currentIndex() < 0) ComboBoxSpeicherrate->setCurrentIndex(2);
  s.Speicherrate = ComboBoxSpeicherrate->currentIndex();
  s.Pole = RadioButtonPole->isChecked();
  // Both counts are stored whichever sensor is chosen; Pole tells which one applies.
  s.Polzahl = SpinEditPolzahl->value();
  s.Blattzahl = SpinEditBlattzahl->value();
  s.Autostart = CheckBoxAutostart->isChecked();
  s.Startstrom = SpinEditStartstrom->value();
  s.AutostartS = CheckBoxAutostart_s->isChecked();
  s.AutostartSekunden = SpinEditAutostartSekunden->value();
  s.RxStart = CheckBoxRxStart->isChecked();
  s.RxImpuls = ComboBoxRxImpuls->currentIndex();
  s.Stromsensor = ComboBoxStromsensor->currentIndex();
  s.A1Modus = ComboBoxA1Modus->currentIndex();
  s.A2Modus = ComboBoxA2Modus->currentIndex();
  s.A3Modus = ComboBoxA3Modus->currentIndex();
  s.Getriebe = SpinEditGetriebe->value();
  s.Limiter = CheckBoxLimiter->isChecked();
  s.LimiterWert = SpinEditLimiterWert->value();
}
