/*
 * Offers the six options that shape the driver's derived values and ties each field to its option
 * and to the data-set parameter of the same meaning. The constructor builds the fields, registers
 * one binding per option and then starts the binding as a whole; reading and writing go through
 * the accessors given there. Storing and showing is left to the base class.
 */
#include "Hyperion_Emeter_Toolbox.h"

#include "DeviceUtils.h"
#include "Hyperion_Emeter.h"
#include "Log.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// HasOptions belongs to the option bindings made in the constructor; the GMVIS toolbox, which has
// none, leaves it out.
TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Hyperion_Emeter Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Position;
  c.StaysOnTop = true;
  c.HasSlider = true;
  c.SliderDesign = 100;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  c.HasOptions = true;
  return c;
}

TQXHyperionEmeter* Driver(const IQXReceiveContext& s) { return DeviceService<TQXHyperionEmeter>(s); }

// The driver's option (the defaults while another device is current).
TQXEmeterOptions& Opt(const IQXReceiveContext& s) {
  // Gives the accessors something to refer to without a driver, so they need no null test. It is
  // static because a reference to it is returned.
  static TQXEmeterOptions none;
  TQXHyperionEmeter* d = Driver(s);
  return d ? d->Options : none;
}

}  // namespace

TForm_Hyperion_Emeter_Toolbox::TForm_Hyperion_Emeter_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                             std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  // The callback is moved on to the base; the parameter must not be used after this line.
  SetAfterWrite(std::move(grafikNeuanzeige));
  auto* prop = new QGroupBox(tr(" Kenngrösse des verwendeten Propellers "), this);
  auto* pl = new QFormLayout(prop);
  // 0 has to stay allowed: it makes the driver take the reported efficiency instead of calculating
  // one.
  Hyperion_EmeterN100W_Wert = NumberSpin(prop, 0, 99999, 0, "Hyperion_EmeterN100W_Wert");
  pl->addRow(tr("n100W-Wert [rpm]"), Hyperion_EmeterN100W_Wert);
  pl->addRow(new QLabel(tr("Drehzahl des Propellers bei 100 W Wellenleistung"), prop));
  pl->addRow(new QLabel(tr("= 0: gemeldeter Wirkungsgrad wird angezeigt"), prop));
  pl->addRow(new QLabel(tr("> 0: Wirkungsgrad wird berechnet"), prop));
  Body()->addWidget(prop);

  auto* more = new QGroupBox(tr("Weitere Vorgabewerte"), this);
  auto* ml = new QFormLayout(more);
  // Entered in mA; the driver divides by 1000 and lowers only the current used for the power.
  Hyperion_EmeterStromoffset = NumberSpin(more, 0, 99999, 0, "Hyperion_EmeterStromoffset");
  // The lower limit 1 keeps the division of the speed valid. A divisor of 7 turns 14000 into 2000
  // in the graph, and the calculated efficiency follows; the live speed row stays undivided.
  Hyperion_EmeterDrehzahlTeiler = NumberSpin(more, 1, 99999, 1, "Hyperion_EmeterDrehzahlTeiler");
  Hyperion_EmeterAnzahlMotoren = NumberSpin(more, 1, 99999, 1, "Hyperion_EmeterAnzahlMotoren");
  // The cell voltage is the total divided by this number: 14.8 V with 4 cells gives 3.7 V.
  Hyperion_EmeterAnzahlZellen = NumberSpin(more, 1, 9999, 1, "Hyperion_EmeterAnzahlZellen");
  CheckBoxStromInvertieren = new QCheckBox(tr("Strom invertieren"), more);
  CheckBoxStromInvertieren->setObjectName(QStringLiteral("CheckBoxStromInvertieren"));
  ml->addRow(tr("Strom-Offsetwert BEC [mA]"), Hyperion_EmeterStromoffset);
  ml->addRow(tr("Drehzahl-Teiler"), Hyperion_EmeterDrehzahlTeiler);
  ml->addRow(tr("Anzahl Motoren"), Hyperion_EmeterAnzahlMotoren);
  ml->addRow(tr("Anzahl Zellen"), Hyperion_EmeterAnzahlZellen);
  ml->addRow(CheckBoxStromInvertieren);
  Body()->addWidget(more);

  // The names here must match those in SchreibeInDatensatz and LoadOptionsFromDataSet of the
  // driver letter by letter; with a different name the driver would find no value and draw with
  // the default. The accessors look the driver up at each call, so they follow a change of device.
  BindInteger(
      "n100W", Hyperion_EmeterN100W_Wert, [this] { return Opt(Session()).N100W; },
      [this](int32_t v) { Opt(Session()).N100W = v; });
  BindInteger(
      "Stromoffset", Hyperion_EmeterStromoffset, [this] { return Opt(Session()).Stromoffset; },
      [this](int32_t v) { Opt(Session()).Stromoffset = v; });
  BindInteger(
      "AnzahlMotoren", Hyperion_EmeterAnzahlMotoren, [this] { return Opt(Session()).AnzahlMotoren; },
      [this](int32_t v) { Opt(Session()).AnzahlMotoren = v; });
  BindInteger(
      "AnzahlZellen", Hyperion_EmeterAnzahlZellen, [this] { return Opt(Session()).AnzahlZellen; },
      [this](int32_t v) { Opt(Session()).AnzahlZellen = v; });
  BindInteger(
      "DrehzahlTeiler", Hyperion_EmeterDrehzahlTeiler, [this] { return Opt(Session()).DrehzahlTeiler; },
      [this](int32_t v) { Opt(Session()).DrehzahlTeiler = v; });
  BindBool(
      "StromInvertieren", CheckBoxStromInvertieren, [this] { return Opt(Session()).StromInvertieren; },
      [this](bool v) { Opt(Session()).StromInvertieren = v; });
  // Called once all six bindings exist; a further option belongs above this line.
  BindOptions();
}

void TForm_Hyperion_Emeter_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug("procedure TForm_Hyperion_Emeter_Toolbox.FormShow");
  TQXToolboxFrame::FormShow();
}

// The result is the base's decision and has to be passed on.
bool TForm_Hyperion_Emeter_Toolbox::FormClose(bool releasing) {
  SiDeviceMethode->LogDebug("procedure TForm_Hyperion_Emeter_Toolbox.FormClose");
  return TQXToolboxFrame::FormClose(releasing);
}
