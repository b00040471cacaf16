/*
 * Lets the user choose the cell-tap cable and keeps check box, driver and settings file in step.
 * The constructor takes the state from the driver, FormShow lets the stored setting win, a click
 * passes the choice on and redraws, and FormClose writes it back.
 */
#include "Robbe_CDR5000_Toolbox.h"

#include "DeviceUtils.h"
#include "OmniXML_INI.h"
#include "Robbe_CDR5000.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QString::fromUtf8(TQXCDR5000::kSection);
  return c;
}

// Looked up anew at each use and tested for null there, so the window keeps no pointer to a driver
// that may be replaced.
ICdrOptions* CdrOptions(const IQXReceiveContext& s) { return DeviceService<ICdrOptions>(s); }

}  // namespace

TForm_CDR5000_Toolbox::TForm_CDR5000_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                             std::function<void()> grafikNeuanzeige)
    : TQXToolboxFrame(MakeConfig(), owner, session), redraw_(std::move(grafikNeuanzeige)) {
  auto* box = new QGroupBox(tr("  harness-Version auswählen  (Terminalkabel) "), this);
  auto* lay = new QVBoxLayout(box);
  Use5PinHarness = new QCheckBox(tr("5 pin harness"), box);
  Use5PinHarness->setObjectName(QStringLiteral("Use5PinHarness"));
  auto* hint = new QLabel(tr("Verwenden Sie diese Option, wenn der Zellenabgriff mittels 5 pin Kabel erfolgt. "
                             "Alternativ wird der Abgriff mit 7 pin Kabel vorgegeben. "),
                          box);
  hint->setWordWrap(true);
  lay->addWidget(Use5PinHarness);
  lay->addWidget(hint);
  Body()->addWidget(box);
  if (ICdrOptions* o = CdrOptions(Session())) Use5PinHarness->setChecked(o->Use5PinHarness());
  // The clicked signal does not fire on setChecked, which is why FormShow calls the handler itself
  // after changing the box.
  connect(Use5PinHarness, &QCheckBox::clicked, this, [this] { Use5PinHarnessClick(); });
  // The cable check the driver uses is the one the window shows.
  BindDriver([this] {
    if (ICdrOptions* o = CdrOptions(Session())) o->SetUse5PinHarness(Use5PinHarness->isChecked());
  });
  resize(360, 170);
}

void TForm_CDR5000_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  // With no settings file the option counts as off, the same default the driver starts with.
  const bool stored = SettingsFile && SettingsFile->ReadBool(TQXCDR5000::kSection, TQXCDR5000::kHarnessKey, false);
  if (Use5PinHarness->isChecked() != stored) {
    Use5PinHarness->setChecked(stored);
    Use5PinHarnessClick();
  }
}

void TForm_CDR5000_Toolbox::Use5PinHarnessClick() {
  if (ICdrOptions* o = CdrOptions(Session())) o->SetUse5PinHarness(Use5PinHarness->isChecked());
  // The driver must have the new option before the redraw, because the cell order is chosen while
  // records are converted.
  if (redraw_) redraw_();
}

bool TForm_CDR5000_Toolbox::FormClose(bool releasing) {
  // Stored only when it differs, so a window never shown keeps what Settings.xml holds.
  const bool on = Use5PinHarness->isChecked();
  if (SettingsFile && SettingsFile->ReadBool(TQXCDR5000::kSection, TQXCDR5000::kHarnessKey, false) != on)
    SettingsFile->WriteBool(TQXCDR5000::kSection, TQXCDR5000::kHarnessKey, on);
  return TQXToolboxFrame::FormClose(releasing);
}
