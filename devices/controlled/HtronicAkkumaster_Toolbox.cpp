/*
 * Builds the charger window with one page per channel and keeps it in step with the link object
 * behind it. Edits run from a widget's signal through ReadPage into the link's page record, while
 * clicks on the record box and the stop button go straight to the link. In the other direction the
 * link calls the window as its sink to set the record box, totals, status text and current limits.
 * The window also runs without a link: the pages still work, but nothing is forwarded. Widgets
 * must exist before the sink is set, because the callbacks write to them unchecked.
 */
#include "HtronicAkkumaster_Toolbox.h"

#include "platform/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A free function because its result goes to the base class constructor, which runs before c4_ and
// link_ are set.
TQXToolboxConfig MakeConfig(bool c4) {
  TQXToolboxConfig c;
  c.Caption = c4 ? QStringLiteral("Akkumaster C4 ToolBox") : QStringLiteral("Akkumaster C3 ToolBox");
  return c;
}

}  // namespace

// The dynamic_cast yields null when the protocol is of another type, so link_ must be tested
// before each use.
TForm_HtronicAkkumaster_ToolBox::TForm_HtronicAkkumaster_ToolBox(QWidget* owner, IQXReceiveContext& session,
                                                                 IToolboxProtocol* protocol, bool c4)
    : TQXToolboxFrame(MakeConfig(c4), owner, session), link_(dynamic_cast<TQXAkkumasterLink*>(protocol)), c4_(c4) {
  Pages = new QTabWidget(this);
  auto* hint = new QLabel(this);
  hint->setWordWrap(true);
  hint->setTextFormat(Qt::RichText);
  hint->setText(tr("<p><b>Hinweise</b></p>"
                   "<p>Reagiert das Ladegerät nicht mehr, muss es am Gerät neu gestartet werden.</p>"
                   "<p>Die Stromfelder nehmen höchstens den Strom der Stromvariante, die das Gerät meldet "
                   "(0,5 A oder 2 A).</p>"
                   "<p>Mit \"Daten aufzeichnen\" wird die Aufzeichnung ein- und ausgeschaltet; \"S T O P\" "
                   "beendet das Programm am Ladegerät.</p>"));
  Pages->addTab(hint, tr("Hinweise"));
  // pages_ has room for four channels, but for the C3 only entry 0 is filled; the pointers in the
  // other three stay null.
  const int channels = c4 ? 4 : 1;
  for (int k = 0; k < channels; ++k) Pages->addTab(BuildChannel(k), tr("Kanal %1").arg(k + 1));
  auto* status = new QGroupBox(tr(" Statusinformationen "), this);
  auto* sl = new QVBoxLayout(status);
  StatusMemo = new QPlainTextEdit(status);
  StatusMemo->setObjectName(c4 ? QStringLiteral("C4StatusMemo") : QStringLiteral("C3StatusMemo"));
  StatusMemo->setReadOnly(true);
  StatusMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  sl->addWidget(StatusMemo);
  Pages->addTab(status, tr("Status"));
  Body()->addWidget(Pages);

  CheckBox1 = new QCheckBox(
      tr("Ohne Aufzeichnung den Kanal stoppen. (Deaktivierung kann Geräteendstufe beschädigen!)"), this);
  // Ticked and disabled, so the user can read the setting but not change it.
  CheckBox1->setChecked(true);
  CheckBox1->setEnabled(false);
  Body()->addWidget(CheckBox1);
  auto* totals = new QFormLayout();
  GesamtLadeStrom = new QLabel(QStringLiteral("0 A"), this);
  GesamtEntladeStrom = new QLabel(QStringLiteral("0 A"), this);
  totals->addRow(tr("Gesamtladestrom:"), GesamtLadeStrom);
  totals->addRow(tr("Gesamtentladestrom:"), GesamtEntladeStrom);
  Body()->addLayout(totals);
  // Comes last, once the memo, labels and pages exist. The limits are applied before ReadPage
  // copies the start values, so the link's page records begin with numbers that the fields accept.
  // The start currents of 100 mA lie below both limits, so opening the window lowers nothing and
  // shows no message.
  if (link_) {
    link_->SetSink(this);
    ApplyCurrentVariant();
    for (int k = 0; k < channels; ++k) ReadPage(k);
  }
}

TForm_HtronicAkkumaster_ToolBox::~TForm_HtronicAkkumaster_ToolBox() {
  // Detaches only if this window is still the sink; if another view has registered since, its
  // registration stays. Without this the link would keep a pointer to a destroyed window.
  if (link_ && link_->Sink() == this) link_->SetSink(nullptr);
}

// Creates the widgets of channel k, stores them in Page(k) and returns the finished tab. The
// signals are connected after all start values are set, because ReadPage reads nearly every
// pointer of the page and would meet null ones during the build.
QWidget* TForm_HtronicAkkumaster_ToolBox::BuildChannel(int k) {
  ChannelPage& p = Page(k);
  auto* page = new QWidget(this);
  SetNumberChannel(page, tr("Kanal %1").arg(k + 1));
  auto* v = new QVBoxLayout(page);
  p.DirektStart = new QRadioButton(tr("Direktstart"), page);
  p.InfoLabel = new QLabel(c4_ ? tr("Mit dieser Funktion kann einer am Ladegerät gestarteter Vorgang mit Quorvix "
                                    "aufgezeichnet werden")
                               : tr("Mit dieser Funktion kann ein am Ladegerät gestarteter Vorgang mit Quorvix "
                                    "aufgezeichnet werden."),
                           page);
  p.InfoLabel->setWordWrap(true);
  p.PCStart = new QRadioButton(tr("PC initiierter Start"), page);
  // Set before the connections are made, so a new page starts with the battery and program groups
  // enabled and the hint for the direct start greyed.
  p.PCStart->setChecked(true);
  v->addWidget(p.DirektStart);
  v->addWidget(p.InfoLabel);
  v->addWidget(p.PCStart);

  p.AkkuGroup = new QGroupBox(tr(" Akku "), page);
  auto* akku = new QFormLayout(p.AkkuGroup);
  p.Kapazitaet = NumberSpin(page, 100, 16000, 800);
  p.Zellenzahl = new QComboBox(page);
  p.Zellenzahl->addItem(tr("1 Zelle"));
  for (int n = 2; n <= 12; ++n) p.Zellenzahl->addItem(tr("%1 Zellen").arg(n));
  // The index is the cell count minus one, so 5 preselects 6 cells. ReadPage hands on this index,
  // not the count.
  p.Zellenzahl->setCurrentIndex(5);
  p.AkkuTyp = new QComboBox(page);
  // Here the number in brackets equals the index, whereas the program names below count from 1:
  // "(7)" has index 6. Reordering either list changes what the link receives.
  p.AkkuTyp->addItems({QStringLiteral("(0) NiCd"), QStringLiteral("(1) NiMH"), QStringLiteral("(2) PB")});
  akku->addRow(tr("Kapazität (mAh)"), p.Kapazitaet);
  akku->addRow(tr("Zellenzahl"), p.Zellenzahl);
  akku->addRow(tr("Akkutyp"), p.AkkuTyp);
  v->addWidget(p.AkkuGroup);

  p.ProgrammGroup = new QGroupBox(tr(" Programmtyp "), page);
  auto* prog = new QFormLayout(p.ProgrammGroup);
  p.Programmname = new QComboBox(page);
  p.Programmname->addItems({tr("(1) Nur laden"), tr("(2) Nur entladen"), tr("(3) entladen / laden"),
                            tr("(4) laden / entladen / laden"), tr("(5) 2 * entladen / laden"), tr("(6) Formieren"),
                            tr("(7) Formieren alle n Tage"), tr("(8) Auffrischen")});
  // Both current fields start with the 2 A ceiling; ApplyCurrentVariant narrows them to 500 for
  // the smaller variant.
  p.Ladestrom = NumberSpin(page, 10, 2000, 100);
  p.Entladestrom = NumberSpin(page, 10, 2000, 100);
  p.FormierenWarten = NumberSpin(page, 1, 30, 1);
  p.WartezeitLabel = new QLabel(tr("Wartezeit (Tage)"), page);
  prog->addRow(tr("Programmname"), p.Programmname);
  prog->addRow(tr("Ladestrom (mA)"), p.Ladestrom);
  prog->addRow(tr("Entladestrom (mA)"), p.Entladestrom);
  prog->addRow(p.WartezeitLabel, p.FormierenWarten);
  v->addWidget(p.ProgrammGroup);

  auto* extraRow = new QHBoxLayout();
  p.ExtraOnOff = new QCheckBox(page);
  p.ExtraGroup = new QGroupBox(tr(" Programmwiederholungen "), page);
  auto* extra = new QFormLayout(p.ExtraGroup);
  p.Wiederholungen = NumberSpin(page, 1, 9, 1);
  p.Wartezeit = NumberSpin(page, 0, 43200, 10);
  p.Speicher = NumberSpin(page, 0, 7, 0);
  extra->addRow(tr("Wiederholungen"), p.Wiederholungen);
  extra->addRow(tr("Wartezeit (Min)"), p.Wartezeit);
  extra->addRow(tr("Speicher"), p.Speicher);
  extraRow->addWidget(p.ExtraOnOff, 0, Qt::AlignTop);
  extraRow->addWidget(p.ExtraGroup, 1);
  v->addLayout(extraRow);

  auto* bottom = new QHBoxLayout();
  p.StartStop = new QCheckBox(tr("Daten aufzeichnen"), page);
  p.StartStop->setObjectName(QStringLiteral("K%1_StartStop").arg(k + 1));
  p.STOP = new QPushButton(tr("S T O P"), page);
  p.STOP->setObjectName(QStringLiteral("K%1_STOP").arg(k + 1));
  bottom->addWidget(p.StartStop);
  bottom->addStretch(1);
  bottom->addWidget(p.STOP);
  v->addLayout(bottom);
  v->addStretch(1);

  // One handler serves all the inputs: any change copies the whole page again, so no field needs
  // its own slot.
  auto changed = [this, k] { ReadPage(k); };
  for (QSpinBox* s : {p.Kapazitaet, p.Ladestrom, p.Entladestrom, p.FormierenWarten, p.Wiederholungen, p.Wartezeit,
                      p.Speicher})
    connect(s, &QSpinBox::valueChanged, this, changed);
  for (QComboBox* c : {p.Zellenzahl, p.AkkuTyp, p.Programmname})
    connect(c, &QComboBox::currentIndexChanged, this, changed);
  // Watching one radio button is enough: the two share a parent and exclude each other, so
  // choosing either one toggles this one.
  connect(p.DirektStart, &QRadioButton::toggled, this, changed);
  connect(p.ExtraOnOff, &QCheckBox::toggled, this, [this, k](bool on) {
    if (link_) link_->SetExtra(k, on);
    ReadPage(k);
  });
  // Uses clicked, not toggled, because clicked fires only on user action. A state set by
  // StartStopChanged therefore never returns to the link as a new request.
  connect(p.StartStop, &QCheckBox::clicked, this, [this, k](bool on) {
    if (link_) link_->SetStartStop(k, on);
  });
  connect(p.STOP, &QPushButton::clicked, this, [this, k] {
    if (link_) link_->StopClick(k);
  });
  UpdateEnabled(k);
  return page;
}

// Copies the widgets of channel k into the link's own page record through a reference, so the link
// sees the new values at once. Fields that are greyed out are copied too. The enabling comes first
// because it is needed even without a link.
void TForm_HtronicAkkumaster_ToolBox::ReadPage(int k) {
  ChannelPage& p = Page(k);
  UpdateEnabled(k);
  if (!link_) return;
  TQXAkkumasterPage& m = link_->Page(k);
  m.PCStart = p.PCStart->isChecked();
  m.Programm = p.Programmname->currentIndex();
  m.FormierenTage = p.FormierenWarten->value();
  m.AkkuTyp = p.AkkuTyp->currentIndex();
  m.ZellenIndex = p.Zellenzahl->currentIndex();
  m.Kapazitaet = p.Kapazitaet->value();
  m.Entladestrom = p.Entladestrom->value();
  m.Ladestrom = p.Ladestrom->value();
  m.Extra = p.ExtraOnOff->isChecked();
  m.Wiederholungen = p.Wiederholungen->value();
  m.Wartezeit = p.Wartezeit->value();
  m.Speicher = p.Speicher->value();
}

// Derives the enabled state from the current choices alone, so it can be called at any time and in
// any order. A direct start greys the battery and program groups, while the repetition group
// follows only its own box.
void TForm_HtronicAkkumaster_ToolBox::UpdateEnabled(int k) {
  ChannelPage& p = Page(k);
  const bool direkt = p.DirektStart->isChecked();
  p.InfoLabel->setEnabled(direkt);
  p.AkkuGroup->setEnabled(!direkt);
  p.ProgrammGroup->setEnabled(!direkt);
  // Index 6 is "(7) Formieren alle n Tage", the one program with a waiting time in days.
  const bool forming = p.Programmname->currentIndex() == 6;
  p.FormierenWarten->setEnabled(forming);
  p.WartezeitLabel->setEnabled(forming);
  p.ExtraGroup->setEnabled(p.ExtraOnOff->isChecked());
}

void TForm_HtronicAkkumaster_ToolBox::StartStopChanged(int k, bool on) {
  // Page() would throw beyond index 3, and on a C3 the entries 1 to 3 hold null pointers, so the
  // channel is checked against the model and not against the array size.
  if (k < 0 || k >= (c4_ ? 4 : 1)) return;
  const QSignalBlocker block(Page(k).StartStop);
  Page(k).StartStop->setChecked(on);
}

void TForm_HtronicAkkumaster_ToolBox::TotalsChanged(const std::string& charge, const std::string& discharge) {
  GesamtLadeStrom->setText(Q(charge));
  GesamtEntladeStrom->setText(Q(discharge));
}

void TForm_HtronicAkkumaster_ToolBox::StatusChanged(const std::vector<std::string>& lines) {
  StatusMemo->clear();
  // appendPlainText starts a new paragraph for each entry, so a carriage return left in a line
  // would be surplus.
  for (const std::string& l : lines) StatusMemo->appendPlainText(Q(l).remove(QLatin1Char('\r')));
}

void TForm_HtronicAkkumaster_ToolBox::VariantLearned(int, const std::vector<int>& refused) {
  // Only whether the list of refused channels is empty matters here; the limit itself is read from
  // the link, not taken from the first argument.
  ApplyCurrentVariant(!refused.empty());
}

// The current fields take what the charger's variant takes (0,5 A or 2 A): a larger number typed
// is refused by the field. A value already entered above it is named as it is lowered, and so is
// a start that therefore sent nothing.
void TForm_HtronicAkkumaster_ToolBox::ApplyCurrentVariant(bool nothingSent) {
  if (!link_) return;
  // Limits are in mA: variant 0 gives 500, every other value 2000.
  const int limit = link_->StromVariante() == 0 ? 500 : 2000;
  QStringList lowered;
  for (int k = 0; k < (c4_ ? 4 : 1); ++k) {
    ChannelPage& p = Page(k);
    for (QSpinBox* field : {p.Ladestrom, p.Entladestrom}) {
      if (field->maximum() == limit) continue;
      // The text has to be built before setMaximum, which clamps the value: with 800 entered and a
      // limit of 500, value() would already return 500 afterwards. The clamping also emits
      // valueChanged, so ReadPage passes the lowered current to the link. A limit of 2000 never
      // lowers anything, which is why the heading below can name 0,5 A outright.
      if (field->value() > limit)
        lowered << tr("Kanal %1, \"%2\": %3 wurde auf %4 gesenkt (höchstens %4).")
                       .arg(k + 1)
                       .arg(NumberFieldCaption(field))
                       .arg(field->value())
                       .arg(limit);
      field->setMaximum(limit);
    }
  }
  if (lowered.isEmpty()) return;
  QString text = tr("Das Gerät meldet die Stromvariante 0,5 A:") + "\n" + lowered.join("\n");
  if (nothingSent) text += "\n\n" + QCoreApplication::translate("TQXNumberField", "Es wurde nichts gesendet.");
  // Shown after the loop, so a single box lists the lowered fields of all channels; it becomes a
  // warning when a start was refused.
  ShowMessageBox(nothingSent ? TMsgKind::Warning : TMsgKind::Information, S(text));
}

void TForm_HtronicAkkumaster_ToolBox::changeEvent(QEvent* e) {
  TQXToolboxFrame::changeEvent(e);
  // ActivationChange arrives both when the window gains and when it loses focus; isActiveWindow
  // keeps only the gain.
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && link_) link_->FormActivate();
}

