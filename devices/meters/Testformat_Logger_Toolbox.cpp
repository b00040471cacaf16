/*
 * Lets the user edit the current offset, the cell count and the current inversion that
 * TQXTestLogger applies to its records. Three widgets are bound to the fields of the driver's
 * Options under the parameter names that LoadOptionsFromDataSet reads, so both places must keep
 * the same spelling. Showing the window calls LeseVomDatensatz and the button calls
 * SchreibeInDatensatz. The callback given to the constructor is handed to the frame through
 * SetAfterWrite.
 */
#include "Testformat_Logger_Toolbox.h"

#include "DeviceUtils.h"
#include "Log.h"
#include "Testformat_Logger.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Testformat Logger Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::PositionAndSlider;
  c.HasSlider = true;
  c.SliderMin = 0;
  c.SliderMax = 180;
  c.SliderDesign = 10;
  c.SliderLabel = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Sichtbarkeit:");
  c.CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schliessen");
  return c;
}

// Returns a reference in either case, so the getters and setters need no null check. Without a
// test logger driver they share one static object, and what is written there reaches no device.
TQXTestLoggerOptions& Opt(const IQXReceiveContext& s) {
  static TQXTestLoggerOptions none;
  auto* d = DeviceService<TQXTestLogger>(s);
  return d ? d->Options : none;
}

}  // namespace

TForm_TestLogger_Toolbox::TForm_TestLogger_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                   std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  // The callback is moved into the frame; the parameter must not be used after this line.
  SetAfterWrite(std::move(grafikNeuanzeige));
  auto* head = new QLabel(tr("Erweiterte Einstellungen für die Berechnungen"), this);
  QFont bold = head->font();
  bold.setBold(true);
  head->setFont(bold);
  Body()->addWidget(head);
  auto* form = new QFormLayout();
  TestLoggerStromoffset = NumberDoubleSpin(this, -1000, 1000, 3, 0, "TestLoggerStromoffset");
  TestLoggerStromoffset->setSingleStep(0.1);
  TestLoggerAnzahlZellen = NumberSpin(this, 1, 9999, 1, "TestLoggerAnzahlZellen");
  CheckBoxStromInvertieren = new QCheckBox(tr("Strom invertieren (Entladung)"), this);
  CheckBoxStromInvertieren->setObjectName(QStringLiteral("CheckBoxStromInvertieren"));
  form->addRow(tr("Stromoffset"), TestLoggerStromoffset);
  form->addRow(tr("Anzahl Zellen"), TestLoggerAnzahlZellen);
  form->addRow(CheckBoxStromInvertieren);
  Body()->addLayout(form);
  auto* note = new QLabel(tr("<b>Hinweise zu diesen Einstellungen</b><br>Die Werte korrigieren die aufgezeichneten "
                             "Daten nachträglich und werden je Datensatz gespeichert."),
                          this);
  note->setWordWrap(true);
  Body()->addWidget(note);
  ButtonUebernehmen = new QPushButton(tr("Übernehmen"), this);
  ButtonUebernehmen->setObjectName(QStringLiteral("ButtonDatenUebernehmen"));
  Body()->addWidget(ButtonUebernehmen, 0, Qt::AlignRight);
  connect(ButtonUebernehmen, &QPushButton::clicked, this, [this] { SchreibeInDatensatz(); });

  // The getters and setters look the driver up through Opt on every call and hold no reference to
  // its options, so they follow the session if its driver changes.
  BindFloat(
      "StromOffset", TestLoggerStromoffset, [this] { return Opt(Session()).StromOffset; },
      [this](double v) { Opt(Session()).StromOffset = v; });
  BindInteger(
      "AnzahlZellen", TestLoggerAnzahlZellen, [this] { return Opt(Session()).AnzahlZellen; },
      [this](int32_t v) { Opt(Session()).AnzahlZellen = v; });
  BindBool(
      "StromInvertieren", CheckBoxStromInvertieren, [this] { return Opt(Session()).StromInvertieren; },
      [this](bool v) { Opt(Session()).StromInvertieren = v; });
  BindOptions();
}

void TForm_TestLogger_Toolbox::FormShow() {
  SiDeviceMethode->LogDebug("TForm_TestLogger_Toolbox.FormShow");
  // The frame's own handling runs first. The data set is then read on each showing, because
  // another one may have been selected while the window was hidden.
  TQXToolboxFrame::FormShow();
  LeseVomDatensatz();
}
