/*
 * Builds the toolbox window that edits the driver's test-stand options and starts or stops the
 * memory read-out. Each option is tied to an input field and to a driver member under the name
 * that LoadOptionsFromDataSet reads from the data set. The read-out logic lies in the protocol
 * object: the button passes clicks to it, and its Changed callback brings ShowView to redraw
 * caption and close button. Driver and protocol may both be absent; the options then go to a
 * placeholder and the read-out button is disabled.
 */
#include "UniTest2_Toolbox.h"

#include "DeviceServices.h"
#include "Log.h"
#include "ToolboxFrame.h"
#include "UniTest2.h"
#include "UniTest2_Protocol.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("UniTest2 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::PositionAndAlpha;
  c.StaysOnTop = true;
  c.HasSlider = true;
  c.SliderMin = 0;
  c.SliderMax = 150;
  c.SliderDesign = 5;
  // The macro only marks the text for translation under the frame's context; it does not translate
  // it here.
  c.SliderLabel = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Sichtbarkeit:");
  c.HasOptions = true;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

// Looks the driver up on every call because it can be made anew while the window is open, so the
// reference must not be kept. Without a driver, reads and writes go to one shared static object
// and reach no device.
TQXUniTest2Options& Opt(const IQXReceiveContext& s) {
  static TQXUniTest2Options none;
  auto* d = DeviceService<TQXUniTestII>(s);
  return d ? d->Options : none;
}

}  // namespace

// The cast gives null for no protocol or one of another kind, which is why protocol_ is tested
// before each use.
TForm_UniTest2_Toolbox::TForm_UniTest2_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                               std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(), owner, session), protocol_(dynamic_cast<TQXUniTest2Protocol*>(protocol)) {
  setObjectName(QStringLiteral("TForm_UniTest2_Toolbox"));
  SetAfterWrite(std::move(grafikNeuanzeige));

  auto* scale = new QGroupBox(tr(" Waage wird betrieben in ... "), this);
  auto* scaleLayout = new QVBoxLayout(scale);
  UniTest2Schubmessung = new QRadioButton(tr("Schubmessung"), scale);
  UniTest2Drehmomentmessung = new QRadioButton(tr("Drehmomentmessung"), scale);
  UniTest2Drehmomentmessung->setObjectName(QStringLiteral("UniTest2Drehmomentmessung"));
  // Matches the default of WaageDrehmoment, false, and is set before the toggled signal is
  // connected, so it triggers no change.
  UniTest2Schubmessung->setChecked(true);
  scaleLayout->addWidget(UniTest2Schubmessung);
  scaleLayout->addWidget(UniTest2Drehmomentmessung);
  Body()->addWidget(scale);

  auto* prop = new QGroupBox(tr(" Kenngrösse des verwendeten Propellers "), this);
  auto* propLayout = new QFormLayout(prop);
  // 0 is allowed and means no propeller value: UniTest2Efficiency then skips the propeller way.
  UniTest2N100W_Wert = NumberSpin(prop, 0, 999999, 0, "UniTest2N100W_Wert");
  propLayout->addRow(tr("n100W-Wert in [rpm]"), UniTest2N100W_Wert);
  Body()->addWidget(prop);

  auto* more = new QGroupBox(tr("Weitere Vorgabewerte"), this);
  auto* moreLayout = new QFormLayout(more);
  UniTest2Stromoffset = NumberSpin(more, 0, 99999, 0, "UniTest2Stromoffset");
  // The driver multiplies the speed by this value, so 3000 with 2.50 is recorded as 7500. The
  // lower limit of 1 keeps it from reducing the speed.
  UniTest2DrehzahlFaktor = NumberDoubleSpin(more, 1, 9999.99, 2, 1, "UniTest2DrehzahlFaktor");
  UniTest2DrehzahlFaktor->setSingleStep(0.01);
  // At least 1, because the efficiency is multiplied by this number and 0 would wipe it out.
  UniTest2AnzahlMotoren = NumberSpin(more, 1, 99999, 1, "UniTest2AnzahlMotoren");
  // At least 1, because the volts are divided by it: 11.1 V over 3 cells gives 3.7 V.
  UniTest2AnzahlZellen = NumberSpin(more, 1, 9999, 1, "UniTest2AnzahlZellen");
  CheckBoxStromInvertieren = new QCheckBox(tr("Stromanzeige invertieren"), more);
  CheckBoxStromInvertieren->setObjectName(QStringLiteral("CheckBoxStromInvertieren"));
  moreLayout->addRow(tr("Strom-Offsetwert BEC [mA]"), UniTest2Stromoffset);
  moreLayout->addRow(tr("Drehzahl-Teiler"), UniTest2DrehzahlFaktor);
  moreLayout->addRow(tr("Anzahl Motoren"), UniTest2AnzahlMotoren);
  moreLayout->addRow(tr("Anzahl Zellen"), UniTest2AnzahlZellen);
  moreLayout->addRow(CheckBoxStromInvertieren);
  Body()->addWidget(more);

  auto* mem = new QGroupBox(tr(" Datenspeicher komplett auslesen "), this);
  auto* memLayout = new QVBoxLayout(mem);
  // Created without text; ShowView at the end of the constructor sets it.
  ButtonDatenspeicherAuslesen = new QPushButton(mem);
  ButtonDatenspeicherAuslesen->setObjectName(QStringLiteral("ButtonDatenspeicherAuslesen"));
  memLayout->addWidget(ButtonDatenspeicherAuslesen);
  Body()->addWidget(mem);

  // Written out by hand because two radio buttons share one bool. The four functions read the
  // driver, write the driver, read the window and set the window, in this order; swapping two of
  // them would move values the wrong way.
  Options().Add({"WaageDrehmoment", [this] { return TQXOptionValue(Opt(Session()).WaageDrehmoment); },
                 [this](const TQXOptionValue& v) { Opt(Session()).WaageDrehmoment = std::get<bool>(v); },
                 [this] { return TQXOptionValue(UniTest2Drehmomentmessung->isChecked()); },
                 [this](const TQXOptionValue& v) {
                   (std::get<bool>(v) ? UniTest2Drehmomentmessung : UniTest2Schubmessung)->setChecked(true);
                 }});
  // One button is enough: the two exclude each other, so any change of choice toggles this one
  // too.
  connect(UniTest2Drehmomentmessung, &QRadioButton::toggled, this, [this] { VorgabewertChange(); });
  // The names given here have to stay equal to those in LoadOptionsFromDataSet, or a stored value
  // no longer reaches the driver when the data set is converted.
  BindInteger(
      "n100W", UniTest2N100W_Wert, [this] { return Opt(Session()).n100W; },
      [this](int32_t v) { Opt(Session()).n100W = v; });
  BindInteger(
      "Stromoffset", UniTest2Stromoffset, [this] { return Opt(Session()).Stromoffset; },
      [this](int32_t v) { Opt(Session()).Stromoffset = v; });
  BindFloat(
      "DrehzahlFaktor", UniTest2DrehzahlFaktor, [this] { return Opt(Session()).DrehzahlFaktor; },
      [this](double v) { Opt(Session()).DrehzahlFaktor = v; });
  BindInteger(
      "AnzahlMotoren", UniTest2AnzahlMotoren, [this] { return Opt(Session()).AnzahlMotoren; },
      [this](int32_t v) { Opt(Session()).AnzahlMotoren = v; });
  BindInteger(
      "AnzahlZellen", UniTest2AnzahlZellen, [this] { return Opt(Session()).AnzahlZellen; },
      [this](int32_t v) { Opt(Session()).AnzahlZellen = v; });
  BindBool(
      "StromInvertieren", CheckBoxStromInvertieren, [this] { return Opt(Session()).StromInvertieren; },
      [this](bool v) { Opt(Session()).StromInvertieren = v; });

  if (protocol_) {
    // Called after each change of the protocol's view, including every valid record, so the
    // caption counts along during the read-out.
    protocol_->Changed = [this] { ShowView(); };
    connect(ButtonDatenspeicherAuslesen, &QPushButton::clicked, this,
            [this] { protocol_->ButtonDatenspeicherAuslesenClick(); });
  }
  // A driver made anew takes the options shown and, during a read-out, its read-out state.
  BindOptions();
  BindDriver([this] {
    if (protocol_) protocol_->BindDriver();
  });
  ShowView();
}

// Without a protocol the button keeps its start text but cannot be pressed. With one, the caption
// comes already translated from the protocol and is not passed through tr again.
void TForm_UniTest2_Toolbox::ShowView() {
  if (!protocol_) {
    ButtonDatenspeicherAuslesen->setEnabled(false);
    ButtonDatenspeicherAuslesen->setText(tr("Start Datenspeicher auslesen"));
    return;
  }
  const auto& v = protocol_->View();
  ButtonDatenspeicherAuslesen->setText(QString::fromStdString(v.Caption));
  // The close button stays disabled while a read-out runs and is enabled again by End.
  if (ButtonSchliessen) ButtonSchliessen->setEnabled(v.CloseEnabled);
}

void TForm_UniTest2_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug("TForm_UniTest2_Toolbox.FormShow");
  // The frame's own step runs first, and the data set is read afterwards on every show, not just
  // once when the window is built.
  TQXToolboxFrame::FormShow();
  LeseVomDatensatz();
}
