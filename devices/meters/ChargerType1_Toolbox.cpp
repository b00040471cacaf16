/*
 * Shows the battery test option as a check box and keeps it in step with the driver and the
 * settings file. A click acts on the driver at once, whereas the file is written only on closing.
 */
#include "ChargerType1_Toolbox.h"

#include "DeviceUtils.h"
#include "OmniXML_INI.h"
#include "ChargerType1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QString::fromUtf8(TQXSpectraII::kSection);
  return c;
}

// Looked up anew for each use, because the driver can be replaced while the window lives; callers
// check for null.
TQXSpectraII* Driver(const IQXReceiveContext& s) { return DeviceService<TQXSpectraII>(s); }

// Also false when there is no settings file or the key is absent.
bool Stored() { return SettingsFile && SettingsFile->ReadBool(TQXSpectraII::kSection, TQXSpectraII::kOptionKey, false); }

}  // namespace

TForm_SpectraII_Toolbox::TForm_SpectraII_Toolbox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  auto* box = new QGroupBox(tr(" Akkutest "), this);
  auto* lay = new QVBoxLayout(box);
  Spectra_AkkuTest_ausblenden = new QCheckBox(tr("Akkutest ausblenden"), box);
  Spectra_AkkuTest_ausblenden->setObjectName(QStringLiteral("Spectra_AkkuTest_ausblenden"));
  Spectra_AkkuTest_ausblenden->setToolTip(tr("Akkutest bei Ladestart ausblenden"));
  auto* hint = new QLabel(tr("Zu Beginn eines Ladevorganges testet Spectra II den angeschlossenen Akku und startet "
                             "erst danach den eigentlichen Ladevorgang. Dadurch entsteht ein zusätzlicher "
                             "Datensatz, den man mit 'Akkutest ausblenden' vermeiden kann."),
                          box);
  hint->setWordWrap(true);
  lay->addWidget(Spectra_AkkuTest_ausblenden);
  lay->addWidget(hint);
  Body()->addWidget(box);
  // Set before the signal is connected, so taking over the driver's state does not write back to
  // it.
  if (const TQXSpectraII* d = Driver(Session())) Spectra_AkkuTest_ausblenden->setChecked(d->AkkutestAusblenden);
  connect(Spectra_AkkuTest_ausblenden, &QCheckBox::toggled, this, [this](bool on) {
    if (TQXSpectraII* d = Driver(Session())) d->AkkutestAusblenden = on;
  });
  // A driver made anew reads the option from Settings.xml, which the window writes only on close:
  // it takes what the box shows.
  BindDriver([this] {
    if (TQXSpectraII* d = Driver(Session())) d->AkkutestAusblenden = Spectra_AkkuTest_ausblenden->isChecked();
  });
  resize(380, 180);
}

void TForm_SpectraII_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  // If this changes the box, toggled fires and the driver follows the stored value too.
  Spectra_AkkuTest_ausblenden->setChecked(Stored());
}

bool TForm_SpectraII_Toolbox::FormClose(bool releasing) {
  // Stored only when it differs, so a window never shown keeps what Settings.xml holds.
  const bool on = Spectra_AkkuTest_ausblenden->isChecked();
  // Stored() is false without a file, so the file is checked separately before writing.
  if (SettingsFile && Stored() != on) SettingsFile->WriteBool(TQXSpectraII::kSection, TQXSpectraII::kOptionKey, on);
  return TQXToolboxFrame::FormClose(releasing);
}
