/*
 * Lets the user edit the LipoWatch's logger settings and the conversion of its A1 input. The
 * constructor builds both pages and connects the controls. The logger settings live in the
 * engine's policy: SettingsToPage shows them and PageToSettings takes them back. The A1 values
 * live in the driver and are reached through the bindings. Choices travel as bare combo box
 * indexes, so the order of the entries is part of the stored meaning.
 */
#include "LipoWatch_Toolbox.h"

#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "LipoWatch.h"
#include "platform/QtText.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace {
// Looks the driver up for each use instead of keeping a pointer; callers must allow for null.
TQXLipoWatch* Driver(const IQXReceiveContext& s) { return DeviceService<TQXLipoWatch>(s); }
}  // namespace

// Registers the A1 bindings and defaults_ before the closing BindOptions call, so a new binding
// belongs above that call.
TForm_LipoWatch_Toolbox::TForm_LipoWatch_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                                                  std::function<void()> grafikNeuanzeige)
    : TQXSMLoggerForm(QStringLiteral("LipoWatch Toolbox"), owner, session, protocol, kTypeLipoWatch, std::move(grafikNeuanzeige)) {
  setObjectName(QStringLiteral("TForm_LipoWatch_Toolbox"));
  QWidget* p = TabSheetEinstellungen;
  // The index 0 to 5 is what PageToSettings stores in Speicherrate. Inserting or sorting entries
  // would give stored indexes another rate.
  ComboBoxSpeicherrate = new QComboBox(p);
  ComboBoxSpeicherrate->addItems({"1/4 s (max. 5 h)", "1/2 s (max. 10 h)", "1 s    (max. 20 h)", "2 s    (max. 40 h)",
                                  "5 s   (max. 100 h)", "10 s (max. 200 h)"});
  SettingsLayout->addRow(tr("Speicherrate"), ComboBoxSpeicherrate);
  ComboBoxMessModus = new QComboBox(p);
  ComboBoxMessModus->addItems({tr("absolut"), tr("relativ")});
  SettingsLayout->addRow(tr(" Messung "), ComboBoxMessModus);
  CheckBoxAutostartUAbsinken = new QCheckBox(tr("Autostart bei U-Absinken"), p);
  SettingsLayout->addRow(tr(" Autostart "), CheckBoxAutostartUAbsinken);
  auto* s = new QHBoxLayout;
  CheckBoxAutostart_s = new QCheckBox(tr("Autostart nach: "), p);
  SpinEditAutostartSekunden = NumberSpin(p, 15, 90, 15, nullptr, 5);  // the logger holds 5 s steps
  SpinEditAutostartSekunden->setSuffix(" s");
  s->addWidget(CheckBoxAutostart_s);
  s->addWidget(SpinEditAutostartSekunden);
  SettingsLayout->addRow(QString(), s);
  auto* rx = new QHBoxLayout;
  CheckBoxRxStart = new QCheckBox(tr("Rx Start: "), p);
  // Index 0 to 8 means 1.1 ms plus index times 0.1 ms, so index 4 is 1.5 ms. Index 9, the last
  // entry, is no pulse length.
  ComboBox_RxImpuls = new QComboBox(p);
  ComboBox_RxImpuls->addItems({"1.1 ms", "1.2 ms", "1.3 ms", "1.4 ms", "1.5 ms", "1.6 ms", "1.7 ms", "1.8 ms", "1.9 ms",
                               tr("Rx an")});
  rx->addWidget(CheckBoxRxStart);
  rx->addWidget(ComboBox_RxImpuls);
  SettingsLayout->addRow(QString(), rx);
  auto* ab = new QHBoxLayout;
  ComboBox_Abregelung = new QComboBox(p);
  ComboBox_Abregelung->addItems({tr("aus"), tr("weich"), tr("hart")});
  ComboBox_Schwelle = new QComboBox(p);
  // Index i stands for 2.0 V + i / 10: index 0 is 2.0 V, index 12 is 3.2 V and the last, 17, is
  // 3.7 V.
  for (int i = 0; i < 18; ++i) ComboBox_Schwelle->addItem(Q(FormatFloat("0.0", 2.0 + i / 10.0) + " V"));
  // Matches the mode box, which starts on its first entry, "aus".
  ComboBox_Schwelle->setEnabled(false);
  ab->addWidget(new QLabel(tr("Modus:"), p));
  ab->addWidget(ComboBox_Abregelung);
  ab->addWidget(new QLabel(tr("Schwelle:"), p));
  ab->addWidget(ComboBox_Schwelle);
  SettingsLayout->addRow(tr(" Abregelung "), ab);
  ComboBox_Zellentyp = new QComboBox(p);
  ComboBox_Zellentyp->addItems({"LiPo", "LiFePo"});
  SettingsLayout->addRow(tr(" Zellentyp "), ComboBox_Zellentyp);

  auto changed = [this] { SettingChanged(); };
  // activated comes from a choice by the user and not from setCurrentIndex, so filling these boxes
  // in SettingsToPage does not report a change.
  for (QComboBox* c : {ComboBoxSpeicherrate, ComboBoxMessModus, ComboBox_Schwelle, ComboBox_RxImpuls, ComboBox_Zellentyp})
    connect(c, &QComboBox::activated, this, changed);
  // The threshold can be chosen with "weich" (1) or "hart" (2), not with "aus" (0). SettingsToPage
  // repeats this rule because setting the index by code does not get here.
  connect(ComboBox_Abregelung, &QComboBox::activated, this, [this, changed](int i) {
    ComboBox_Schwelle->setEnabled(i > 0);
    changed();
  });
  connect(CheckBoxAutostartUAbsinken, &QCheckBox::clicked, this, changed);
  connect(CheckBoxAutostart_s, &QCheckBox::clicked, this, changed);
  connect(SpinEditAutostartSekunden, &QSpinBox::valueChanged, this, changed);
  // The enabled states follow the new check state first, then the change is reported.
  connect(CheckBoxRxStart, &QCheckBox::clicked, this, [this, changed] {
    EnableAutostart();
    changed();
  });

  // "Berechnungen": the A1 input.
  QWidget* c = TabSheetBerechnungen;
  auto* check = new QCheckBox(QStringLiteral("A1"), c);
  auto* name = new QLineEdit(c);
  auto* off = NumberDoubleSpin(c, -1e6, 1e6, 3, 0);
  auto* fak = NumberDoubleSpin(c, -1e6, 1e6, 3, 0);
  check->setObjectName(QStringLiteral("CheckboxA1"));
  name->setObjectName(QStringLiteral("EditA1Name"));
  off->setObjectName(QStringLiteral("EditA1Offset"));
  fak->setObjectName(QStringLiteral("EditA1Faktor"));
  SetNumberCaption(off, tr("%1 Offset").arg(QStringLiteral("A1")));
  SetNumberCaption(fak, tr("%1 Faktor").arg(QStringLiteral("A1")));
  auto* unit = new QLineEdit(c);
  auto* row = new QHBoxLayout;
  row->addWidget(check);
  row->addWidget(name);
  row->addWidget(off);
  row->addWidget(fak);
  row->addWidget(unit);
  CalcLayout->addRow(tr(" Externe Eingänge umrechnen "), row);
  AddDefaultRow();
  // The lookup runs at each call, so the getters and setters below work on the driver the session
  // has at that moment. Without one, the getters give neutral values (offset 0, factor 1,
  // unchecked, empty texts) and the setters do nothing.
  auto d = [this] { return Driver(Session()); };
  BindBool("A1Checked", check, [d] { return d() && d()->A1Checked; }, [d](bool v) { if (d()) d()->A1Checked = v; });
  BindText("A1Name", name, [d] { return d() ? d()->A1Name : std::string(); },
           [d](const std::string& v) { if (d()) d()->A1Name = v; });
  BindFloat("A1Offset", off, [d] { return d() ? d()->A1Offset : 0.0; }, [d](double v) { if (d()) d()->A1Offset = v; });
  BindFloat("A1Faktor", fak, [d] { return d() ? d()->A1Faktor : 1.0; }, [d](double v) { if (d()) d()->A1Faktor = v; });
  BindText("A1Einheit", unit, [d] { return d() ? d()->A1Einheit : std::string(); },
           [d](const std::string& v) { if (d()) d()->A1Einheit = v; });
  // These entries read and write the controls, not the driver. The check box is written as "1" but
  // read back as set from "1" or "-1"; any other text clears it.
  defaults_ = {
      {"Externe Eingaenge", "A1Umrechnen", [check] { return std::string(check->isChecked() ? "1" : "0"); },
       [check](const std::string& v) { check->setChecked(v == "1" || v == "-1"); }},
      {"Externe Eingaenge", "A1Name", [name] { return S(name->text()); }, [name](const std::string& v) { name->setText(Q(v)); }},
      {"Externe Eingaenge", "A1Offset", [off] { return FloatToStr(off->value()); },
       [off](const std::string& v) { off->setValue(StrToFloatTolerant(v)); }},
      {"Externe Eingaenge", "A1Faktor", [fak] { return FloatToStr(fak->value()); },
       [fak](const std::string& v) { fak->setValue(StrToFloatTolerant(v)); }},
      {"Externe Eingaenge", "A1Einheit", [unit] { return S(unit->text()); }, [unit](const std::string& v) { unit->setText(Q(v)); }}};
  // The calculation values shown are the driver's defaults, also for a driver made anew.
  BindOptions();
}

// A session without a driver counts as success, since there is nothing to read; otherwise the
// driver's own result is passed on.
bool TForm_LipoWatch_Toolbox::ReadParams() {
  TQXLipoWatch* d = Driver(Session());
  return d ? d->GetParamStringValues() : true;
}

// With Rx start checked, both autostart boxes are disabled but keep their check marks, so
// PageToSettings still stores them. Call it after each change of CheckBoxRxStart, by the user or
// by code.
void TForm_LipoWatch_Toolbox::EnableAutostart() {
  const bool on = !CheckBoxRxStart->isChecked();
  CheckBoxAutostart_s->setEnabled(on);
  CheckBoxAutostartUAbsinken->setEnabled(on);
}

void TForm_LipoWatch_Toolbox::SettingsToPage() {
  const TQXLipoWatchSettings& s = Engine().Policy().LipoWatch;
  ComboBoxSpeicherrate->setCurrentIndex(s.Speicherrate);
  ComboBoxMessModus->setCurrentIndex(s.MessModus);
  CheckBoxAutostart_s->setChecked(s.AutostartS);
  SpinEditAutostartSekunden->setValue(s.AutostartSekunden);
  ComboBox_Schwelle->setCurrentIndex(s.Schwelle);
  CheckBoxRxStart->setChecked(s.RxStart);
  ComboBox_RxImpuls->setCurrentIndex(s.RxImpuls);
  ComboBox_Abregelung->setCurrentIndex(s.Abregelung);
  // Setting the index above does not run the activated handler, so the threshold's enabled state
  // is derived here from the setting.
  ComboBox_Schwelle->setEnabled(s.Abregelung > 0);
  CheckBoxAutostartUAbsinken->setChecked(s.AutostartUAbsinken);
  // Has to follow the setChecked of CheckBoxRxStart, whose state it reads.
  EnableAutostart();
  ComboBox_Zellentyp->setCurrentIndex(s.Zellentyp);
}

// Disabled controls are read as well: with Abregelung on "aus" the chosen threshold is still
// stored and reappears when the mode is switched on again.
void TForm_LipoWatch_Toolbox::PageToSettings() {
  TQXLipoWatchSettings& s = Engine().Policy().LipoWatch;
  s.Speicherrate = ComboBoxSpeicherrate->currentIndex();
  s.MessModus = ComboBoxMessModus->currentIndex();
  s.AutostartS = CheckBoxAutostart_s->isChecked();
  s.AutostartSekunden = SpinEditAutostartSekunden->value();
  s.Schwelle = ComboBox_Schwelle->currentIndex();
  s.RxStart = CheckBoxRxStart->isChecked();
  s.RxImpuls = ComboBox_RxImpuls->currentIndex();
  s.Abregelung = ComboBox_Abregelung->currentIndex();
  s.AutostartUAbsinken = CheckBoxAutostartUAbsinken->isChecked();
  s.Zellentyp = ComboBox_Zellentyp->currentIndex();
}
