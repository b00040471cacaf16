/*
 * Builds the window for two charger channels and carries values between its controls and the link,
 * which owns the parameters, change flags and requests. A user's edit runs through the change
 * handler made in BuildChannel into the link's Change; the link answers through the ICAC1View
 * callbacks, which refill the controls or texts from the link's state. All refills share filling_,
 * which the change handler tests, so a value coming from the link is not reported back as a user's
 * edit. Controls must exist before the constructor registers the window as sink, because the
 * callbacks write to them at once. Without a link the window still opens, showing default
 * parameters.
 */
#include "MultiProfiCAC1_Toolbox.h"

#include "ToolboxRefill.h"
#include "platform/QtText.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <cmath>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("MultiProfi CAC-1 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  return c;
}

// The link's item texts are plain strings without Qt, so they are translated here, under this
// window's context.
QString Item(const char* text) { return QCoreApplication::translate("TMultiProfi_CAC1_Toolbox", text); }

// True when a field shows what it holds, not a number being typed.
bool Settled(const QSpinBox* box) {
  // cleanText leaves out the suffix, so "30 min" compares as "30". Group separators are switched
  // off because the spin box shows none by default: a locale that writes 1000 as "1.000" would
  // otherwise never match.
  QLocale locale = box->locale();
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return box->cleanText() == locale.toString(box->value());
}

// QDoubleSpinBox makes textFromValue public, so the box itself formats the comparison text; in
// QSpinBox it is protected, hence the locale work above.
bool Settled(const QDoubleSpinBox* box) { return box->cleanText() == box->textFromValue(box->value()); }

QLineEdit* ReadOnly(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  return e;
}

}  // namespace

// The cast yields null when the protocol is another type or absent. Each use of link_ therefore
// tests it first.
TMultiProfi_CAC1_Toolbox::TMultiProfi_CAC1_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                   IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), link_(dynamic_cast<TQXMultiProfiCAC1Link*>(protocol)) {
  Body()->addWidget(new QLabel(tr("Hinweis : 0 bzw. 0,0 bedeutet immer Automatikmodus !"), this));
  auto* channels = new QHBoxLayout();
  channels->addWidget(BuildChannel(0));
  channels->addWidget(BuildChannel(1));
  Body()->addLayout(channels);
  auto* temps = new QGroupBox(tr(" Temperaturen / Eingangsspannung "), this);
  auto* form = new QFormLayout(temps);
  AkkuTemp = ReadOnly(temps, "AkkuTemp");
  KuehlerTemp = ReadOnly(temps, "KuehlerTemp");
  Eingangsspannung = ReadOnly(temps, "Eingangsspannung");
  form->addRow(tr("Akku"), AkkuTemp);
  form->addRow(tr("Kühler"), KuehlerTemp);
  form->addRow(tr("Eingangsspannung"), Eingangsspannung);
  Body()->addWidget(temps);
  // Registering comes after all controls are built. The two calls that follow fetch what the link
  // already holds, as a callback only reports later changes.
  if (link_) link_->SetSink(this);
  ParamsRead();
  TextsChanged();
}

TMultiProfi_CAC1_Toolbox::~TMultiProfi_CAC1_Toolbox() {
  // The sink is cleared only while it is still this window, so a window registered since then
  // keeps its callbacks. The link has to outlive the window, as it is read here.
  if (link_ && link_->Sink() == this) link_->SetSink(nullptr);
}

QWidget* TMultiProfi_CAC1_Toolbox::BuildChannel(int ch) {
  using C = TQXCAC1Control;
  const bool k1 = ch == 0;
  auto* box = new QGroupBox(k1 ? tr(" Kanal 1 ") : tr(" Kanal 2 "), this);
  SetNumberChannel(box, tr("Kanal %1").arg(ch + 1));
  auto* form = new QFormLayout(box);
  Channel& c = K[static_cast<size_t>(ch)];
  const QString prefix = k1 ? QStringLiteral("K1") : QStringLiteral("K2");
  auto name = [&](QWidget* w, const char* n) { w->setObjectName(prefix + QString::fromLatin1(n)); };

  c.ZellenTyp = new QComboBox(box);
  name(c.ZellenTyp, "ZellenTyp");
  for (const char* t : TQXMultiProfiCAC1Link::CellTypeItems()) c.ZellenTyp->addItem(Item(t));
  c.Ladeart = new QComboBox(box);
  name(c.Ladeart, "Ladeart");
  // The kit's number fields: a number outside the limits is named and never written.
  c.Zyklus = NumberSpin(box, 0, TQXMultiProfiCAC1Link::kMaxZyklus, 0);
  name(c.Zyklus, "Zyklus");
  c.Zeit = NumberSpin(box, 0, TQXMultiProfiCAC1Link::kMaxZeit, 0);
  name(c.Zeit, "Zeit");
  c.Zeit->setSuffix(QStringLiteral(" min"));
  // Limits come in mA and the field works in A: 8000 becomes a maximum of 8.0, 2000 one of 2.0,
  // with 0.1 A per step.
  auto amps = [&](QDoubleSpinBox*& s, const char* n, int maxMa) {
    s = NumberDoubleSpin(box, 0, maxMa / 1000.0, 1, 0);
    name(s, n);
    s->setSingleStep(0.1);
    s->setSuffix(QStringLiteral(" A"));
  };
  amps(c.Entladestrom, "Entladestrom", TQXMultiProfiCAC1Link::MaxEntladestrom(ch));
  amps(c.Ladestrom, "Ladestrom", TQXMultiProfiCAC1Link::MaxLadestrom(ch));
  c.Zellenzahl = NumberSpin(box, 1, TQXMultiProfiCAC1Link::MaxZellenzahl(ch), 1);
  name(c.Zellenzahl, "Zellenzahl");
  c.Status = ReadOnly(box, k1 ? "Status1" : "Status2");

  form->addRow(tr("Akkutyp"), c.ZellenTyp);
  form->addRow(tr("Ladeart"), c.Ladeart);
  form->addRow(tr("Zyklen"), c.Zyklus);
  form->addRow(tr("Zeit"), c.Zeit);
  form->addRow(tr("Entladestrom"), c.Entladestrom);
  form->addRow(tr("Ladestrom"), c.Ladestrom);
  form->addRow(tr("Zellenzahl"), c.Zellenzahl);
  form->addRow(tr("Status"), c.Status);

  // The user's changes go to the link; the fill from the link changes nothing back.
  auto change = [this, ch](C control, int value) {
    // filling_ is read when the signal arrives, not when the handler is made, so one handler
    // serves both the user's edits and the refills.
    if (!filling_ && link_) link_->Change(ch, control, value);
  };
  // Most tenths have no exact binary form, so the product is rounded to the nearest mA; a plain
  // cast could lose one. 1.5 A gives 1500.
  auto ma = [](double a) { return static_cast<int>(std::lround(a * 1000)); };
  // Signals are connected after the cell types were added: the first item put into an empty combo
  // box selects index 0 and emits currentIndexChanged, which would count as a user's change.
  connect(c.ZellenTyp, &QComboBox::currentIndexChanged, this, [change](int i) { change(C::ZellenTyp, i); });
  connect(c.Ladeart, &QComboBox::currentIndexChanged, this, [change](int i) { change(C::Ladeart, i); });
  connect(c.Zyklus, &QSpinBox::valueChanged, this, [change](int v) { change(C::Zyklus, v); });
  connect(c.Zeit, &QSpinBox::valueChanged, this, [change](int v) { change(C::Zeit, v); });
  connect(c.Zellenzahl, &QSpinBox::valueChanged, this, [change](int v) { change(C::Zellenzahl, v); });
  connect(c.Ladestrom, &QDoubleSpinBox::valueChanged, this, [change, ma](double v) { change(C::Ladestrom, ma(v)); });
  connect(c.Entladestrom, &QDoubleSpinBox::valueChanged, this,
          [change, ma](double v) { change(C::Entladestrom, ma(v)); });
  return box;
}

// The mode list depends on the cell type, so list and selected index are set together from one
// copy of the link's parameters. The caller passes a refill already built over filling_. Without a
// link the three mode-dependent fields are disabled.
void TMultiProfi_CAC1_Toolbox::FillModes(TQXToolboxRefill& refill, int ch) {
  Channel& c = K[static_cast<size_t>(ch)];
  const TQXCAC1Params p = link_ ? link_->Params(ch) : TQXCAC1Params();
  QStringList modes;
  for (const char* m : TQXMultiProfiCAC1Link::ModeItems(p.ZellenTyp)) modes << Item(m);
  refill.SetItems(c.Ladeart, modes, p.Ladeart);
  const bool have = link_ != nullptr;
  c.Zyklus->setEnabled(have && link_->ZyklusEnabled(ch));
  c.Entladestrom->setEnabled(have && link_->EntladestromEnabled(ch));
  c.Ladestrom->setEnabled(have && link_->LadestromEnabled(ch));
}

// The division by 1000.0 keeps the fraction: 2500 mA shows as 2.5 A, where whole-number division
// would give 2.
void TMultiProfi_CAC1_Toolbox::ParamsRead() {
  TQXToolboxRefill refill(filling_);
  for (int ch = 0; ch < 2; ++ch) {
    Channel& c = K[static_cast<size_t>(ch)];
    const TQXCAC1Params p = link_ ? link_->Params(ch) : TQXCAC1Params();
    refill.Set(c.ZellenTyp, p.ZellenTyp);
    FillModes(refill, ch);
    refill.Set(c.Zyklus, p.Zyklus);
    refill.Set(c.Zeit, p.Zeit);
    refill.Set(c.Ladestrom, p.Ladestrom / 1000.0);
    refill.Set(c.Entladestrom, p.Entladestrom / 1000.0);
    refill.Set(c.Zellenzahl, p.Zellenzahl);
  }
}

// The callback names no channel, so both are refreshed. The number fields keep their contents;
// only their enabled state may change.
void TMultiProfi_CAC1_Toolbox::ModesChanged() {
  TQXToolboxRefill refill(filling_);
  FillModes(refill, 0);
  FillModes(refill, 1);
}

// Combo boxes hold no half-typed text and are taken as they are. A number field counts only when
// Settled: with the text "12" over a held value of 5, w stays null.
void TMultiProfi_CAC1_Toolbox::Written(int ch, TQXCAC1Control control) {
  const Channel& c = K[ch == 1 ? 1 : 0];
  QWidget* w = nullptr;
  switch (control) {
    case TQXCAC1Control::ZellenTyp: w = c.ZellenTyp; break;
    case TQXCAC1Control::Ladeart: w = c.Ladeart; break;
    case TQXCAC1Control::Zyklus: w = Settled(c.Zyklus) ? c.Zyklus : nullptr; break;
    case TQXCAC1Control::Zeit: w = Settled(c.Zeit) ? c.Zeit : nullptr; break;
    case TQXCAC1Control::Zellenzahl: w = Settled(c.Zellenzahl) ? c.Zellenzahl : nullptr; break;
    case TQXCAC1Control::Ladestrom: w = Settled(c.Ladestrom) ? c.Ladestrom : nullptr; break;
    case TQXCAC1Control::Entladestrom: w = Settled(c.Entladestrom) ? c.Entladestrom : nullptr; break;
  }
  // A field holding a number still being typed stays the user's.
  TQXToolboxRefill::Taken(w);
}

// The link keeps status texts untranslated, so they are looked up here in the "LiveDaten" context
// at each update; temperatures and input voltage are shown as they come.
void TMultiProfi_CAC1_Toolbox::TextsChanged() {
  if (!link_) return;
  for (int ch = 0; ch < 2; ++ch)
    K[static_cast<size_t>(ch)].Status->setText(QCoreApplication::translate("LiveDaten", link_->Status(ch).c_str()));
  AkkuTemp->setText(Q(link_->AkkuTemp()));
  KuehlerTemp->setText(Q(link_->KuehlerTemp()));
  Eingangsspannung->setText(Q(link_->Eingangsspannung()));
}

// The frame does its own showing first, then the link starts its tick.
void TMultiProfi_CAC1_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  if (link_) link_->FormShow();
}
