/*
 * Lets the user state the current and its direction, and hands both to the driver, which writes
 * the current into each telegram and the direction into each new data set. At opening the window
 * takes the driver's values; from then on every edit goes straight to the driver, and the
 * BindDriver callback copies the window's state over as a whole.
 */
#include "GmVisCommander_Toolbox.h"

#include "DeviceUtils.h"
#include "GmVisCommander.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("GMVIS Commander Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Ok");
  return c;
}

// May give null, so every user tests the result; it is fetched anew at each call rather than kept.
TQXGmVisCommander* Driver(const IQXReceiveContext& s) { return DeviceService<TQXGmVisCommander>(s); }

}  // namespace

TForm_GMVISCommander_ToolBox::TForm_GMVISCommander_ToolBox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  auto* box = new QGroupBox(tr(" manuelle Vorgaben "), this);
  auto* lay = new QVBoxLayout(box);
  auto* row = new QHBoxLayout();
  row->addWidget(new QLabel(tr("mitgeführter Stromwert (A)"), box));
  AmpSpinEdit = NumberDoubleSpin(box, 0.001, 100.0, 3, 0.001, "AmpSpinEdit");
  AmpSpinEdit->setSingleStep(1.0);
  SetNumberTextWidth(AmpSpinEdit, 5);  // the record keeps five characters: "12,34", "0,001"
  row->addWidget(AmpSpinEdit);
  lay->addLayout(row);
  auto* radios = new QHBoxLayout();
  LadenRadio = new QRadioButton(tr("Laden"), box);
  LadenRadio->setObjectName(QStringLiteral("LadenRadio"));
  EntladenRadio = new QRadioButton(tr("Entladen"), box);
  EntladenRadio->setObjectName(QStringLiteral("EntladenRadio"));
  radios->addWidget(LadenRadio);
  radios->addWidget(EntladenRadio);
  lay->addLayout(radios);
  Body()->addWidget(box);

  const TQXGmVisCommander* d = Driver(Session());
  // The fields are filled before the signals are connected, so filling them does not write back to
  // the driver. Without a driver the smallest current and charging are shown.
  AmpSpinEdit->setValue(d ? d->AmpWert : 0.001);
  (d && !d->Laden ? EntladenRadio : LadenRadio)->setChecked(true);
  connect(AmpSpinEdit, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (TQXGmVisCommander* g = Driver(Session())) g->AmpWert = v;
  });
  // One connection is enough: the two buttons share a parent and exclude each other, so choosing
  // EntladenRadio switches this one off and Laden becomes false.
  connect(LadenRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (TQXGmVisCommander* g = Driver(Session())) g->Laden = on;
  });
  // The driver records with the current and direction the window shows.
  BindDriver([this] {
    if (TQXGmVisCommander* g = Driver(Session())) {
      g->AmpWert = AmpSpinEdit->value();
      g->Laden = LadenRadio->isChecked();
    }
  });
}
