/*
 * Shows the driver's Startselect option as a checkbox with two explaining texts. The driver is
 * looked up through the session at each use and not stored, so the window also works while there
 * is none. Toggling the box writes the field at once.
 */
#include "HET20_Toolbox.h"

#include "DeviceUtils.h"
#include "HET20.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("ELV HET 20 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Ok");
  return c;
}

TQXELV_HET20* Driver(const IQXReceiveContext& s) { return DeviceService<TQXELV_HET20>(s); }

}  // namespace

TForm_ELV_HET20_Toolbox::TForm_ELV_HET20_Toolbox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  ELV_HET20_Startselect = new QCheckBox(tr("Start der Aufzeichnung mit steigendem Strom "), this);
  ELV_HET20_Startselect->setObjectName(QStringLiteral("ELV_HET20_Startselect"));
  TQXELV_HET20* d = Driver(Session());
  // Without a driver the box starts checked, like the field's own default.
  ELV_HET20_Startselect->setChecked(d ? d->Startselect : true);
  Body()->addWidget(ELV_HET20_Startselect);
  for (const QString& text :
       {tr("Ist diese Funktion eingeschaltet, startet Quorvix die Aufzeichnung der Daten wenn der Strom einen Wert > "
           "0 hat (genau wird auf > 20mA geprüft). Wird diese Funktion abgeschaltet, startet Quorvix die Aufzeichnung "
           "sofort, wenn der Button zum Aufzeichnung starten gedrückt wird."),
        tr("Es besteht so die Möglichkeit, entweder nur die reinen Entladedaten oder alternativ auch die Phase vor "
           "und nach dem Entladen mit aufzuzeichnen.")}) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    Body()->addWidget(label);
  }
  // Button1 is a second pointer to the frame's close button, not a button of its own.
  Button1 = ButtonSchliessen;
  Button1->setObjectName(QStringLiteral("Button1"));
  // Connected after setChecked, so the initial state is not written back to the driver.
  connect(ELV_HET20_Startselect, &QCheckBox::toggled, this, [this](bool on) {
    if (TQXELV_HET20* drv = Driver(Session())) drv->Startselect = on;
  });
  // Here the box is the source: the driver found at the call takes over the state shown in the
  // window.
  BindDriver([this] {
    if (TQXELV_HET20* drv = Driver(Session())) drv->Startselect = ELV_HET20_Startselect->isChecked();
  });
  resize(380, 220);
}
