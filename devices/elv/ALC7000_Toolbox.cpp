/*
 * Shows the four channels as tabs and joins their controls to the protocol object. A change by the
 * user goes at once into the link's page and marks the field as edited; the buttons just name the
 * channel, and the link takes the values from its page. In the other direction the link calls back
 * with captions, progress and single fields to refill. The flag showing_ keeps the two directions
 * apart, so that filling a control is not taken for an edit. Without a link of the expected type
 * the window is still built, but its controls have no effect.
 */
#include "ALC7000_Toolbox.h"

#include "platform/QtText.h"
#include "ToolboxPort.h"
#include "ToolboxRefill.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("ELV ALC 7000 Toolbox");

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = kCaption;
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  return c;
}

}  // namespace

TForm_ELV_ALC7000_Toolbox::TForm_ELV_ALC7000_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                     IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), link_(dynamic_cast<TQXALC7000Link*>(protocol)) {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  for (int k = 0; k < 4; ++k) PageControl1->addTab(BuildChannel(k), tr("Kanal %1").arg(k + 1));
  Body()->addWidget(PageControl1);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // The link reports a sent command by its index, 0..67, while the text beside the bar shows the
  // index plus one.
  ProgressBar->setRange(0, TQXALC7000Link::kEntries - 1);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  StatusLabel = new QLabel(QStringLiteral("1 / 68"), this);
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  auto* row = new QHBoxLayout();
  row->addWidget(ProgressBar, 1);
  row->addWidget(StatusLabel);
  Body()->addLayout(row);
  if (link_) {
    link_->SetSink(this);
    // The controls take over the link's pages in place of their own starting values, because
    // "Setzen" sends what the pages hold.
    for (int k = 0; k < 4; ++k) ShowPage(k);
  }
  resize(380, 330);
}

TForm_ELV_ALC7000_Toolbox::~TForm_ELV_ALC7000_Toolbox() {
  // Keeps the link from calling into a destroyed window. The comparison leaves a sink alone that
  // another window has set in the meantime.
  if (link_ && link_->Sink() == this) link_->SetSink(nullptr);
}

// The controls get their starting values before any signal is connected, so these do not count as
// edits. The limits repeat the clamps in SetSendStrings and Decode_Parameter and have to change
// together with them.
QWidget* TForm_ELV_ALC7000_Toolbox::BuildChannel(int k) {
  ChannelPage& p = Page(k);
  auto* page = new QWidget(this);
  auto* v = new QVBoxLayout(page);
  auto* form = new QFormLayout();
  const QString prefix = QStringLiteral("K%1_").arg(k + 1);
  SetNumberChannel(page, tr("Kanal %1").arg(k + 1));
  p.Funktion = new QComboBox(page);
  p.Funktion->setObjectName(prefix + QStringLiteral("Funktion"));
  // The place in the list is the number sent with "F" and compared with the "f" answer, so the
  // order must stay. The same holds for the battery types below, sent with "T".
  p.Funktion->addItems({tr("Laden"), tr("Entladen"), tr("Entladen-Laden"), tr("Test"), tr("Zyklen"), tr("Auffrischen")});
  p.Zellen = NumberSpin(page, 1, 20, 6);
  p.Zellen->setObjectName(prefix + QStringLiteral("Zellen"));
  p.Ladestrom = NumberSpin(page, 1, k < 2 ? 3500 : 1000, 100);
  p.Ladestrom->setObjectName(prefix + QStringLiteral("Ladestrom"));
  p.Entladestrom = NumberSpin(page, 1, 3500, 100);
  p.Entladestrom->setObjectName(prefix + QStringLiteral("Entladestrom"));
  p.Kapazitaet = NumberSpin(page, TQXALC7000Link::kMinCapacity, TQXALC7000Link::kMaxCapacity, 100, nullptr,
                            TQXALC7000Link::kCapacityStep);
  p.Kapazitaet->setObjectName(prefix + QStringLiteral("Kapazitaet"));
  p.AkkuTyp = new QComboBox(page);
  p.AkkuTyp->setObjectName(prefix + QStringLiteral("AkkuTyp"));
  p.AkkuTyp->addItems({tr("NC/ NiMH"), tr("Blei")});
  form->addRow(tr("Programm"), p.Funktion);
  form->addRow(tr("Zellenanzahl"), p.Zellen);
  form->addRow(tr("Ladestrom (mA)"), p.Ladestrom);
  form->addRow(tr("Entladestrom (mA)"), p.Entladestrom);
  form->addRow(tr("Nennkapazität (mAh)"), p.Kapazitaet);
  form->addRow(tr("Akkutyp"), p.AkkuTyp);
  v->addLayout(form);
  auto* buttons = new QHBoxLayout();
  p.Auslesen = new QPushButton(tr("Auslesen"), page);
  p.Setzen = new QPushButton(tr("Setzen"), page);
  p.Start = new QPushButton(tr("Starte Kanal"), page);
  p.STOP = new QPushButton(tr("S T O P"), page);
  p.Auslesen->setObjectName(prefix + QStringLiteral("Auslesen"));
  p.Setzen->setObjectName(prefix + QStringLiteral("Setzen"));
  p.Start->setObjectName(prefix + QStringLiteral("Start"));
  p.STOP->setObjectName(prefix + QStringLiteral("STOP"));
  for (QPushButton* b : {p.Auslesen, p.Setzen, p.Start, p.STOP}) buttons->addWidget(b);
  v->addLayout(buttons);
  v->addStretch(1);

  // A change of the user's is read into the page and stays the user's until "Setzen" or "Auslesen".
  using F = TQXALC7000Field;
  // Makes one handler per field; k and field are captured by value because the handler runs after
  // this method has returned. The whole page is read, but just the changed field is marked, so
  // answers go on filling the others.
  auto changed = [this, k](F field) {
    return [this, k, field] {
      if (!link_ || showing_) return;
      ReadPage(k);
      link_->Edited(k, field);
    };
  };
  connect(p.Zellen, &QSpinBox::valueChanged, this, changed(F::Zellen));
  connect(p.Ladestrom, &QSpinBox::valueChanged, this, changed(F::Ladestrom));
  connect(p.Entladestrom, &QSpinBox::valueChanged, this, changed(F::Entladestrom));
  connect(p.Kapazitaet, &QSpinBox::valueChanged, this, changed(F::Kapazitaet));
  connect(p.Funktion, &QComboBox::currentIndexChanged, this, changed(F::Funktion));
  connect(p.AkkuTyp, &QComboBox::currentIndexChanged, this, changed(F::AkkuTyp));
  // The link is tested at the click, since the connections are made with or without one.
  connect(p.Auslesen, &QPushButton::clicked, this, [this, k] {
    if (link_) link_->AuslesenClick(k);
  });
  // No values are passed: the change handlers have already put them into the link's page.
  connect(p.Setzen, &QPushButton::clicked, this, [this, k] {
    if (link_) link_->SetzenClick(k);
  });
  // Starting a channel writes no settings. Edits not yet given with "Setzen" stay in the page and
  // do not reach the charger by this.
  connect(p.Start, &QPushButton::clicked, this, [this, k] {
    if (link_) link_->StartClick(k);
  });
  connect(p.STOP, &QPushButton::clicked, this, [this, k] {
    if (link_) link_->StopClick(k);
  });
  return page;
}

void TForm_ELV_ALC7000_Toolbox::ReadPage(int k) {
  // During a refill some controls still hold old values, and reading them now would overwrite the
  // link's page.
  if (!link_ || showing_) return;
  const ChannelPage& p = Page(k);
  TQXALC7000Page& m = link_->Page(k);
  m.Funktion = p.Funktion->currentIndex();
  m.Zellen = p.Zellen->value();
  m.Ladestrom = p.Ladestrom->value();
  m.Entladestrom = p.Entladestrom->value();
  m.Kapazitaet = p.Kapazitaet->value();
  m.AkkuTyp = p.AkkuTyp->currentIndex();
}

// Needs a link, which the constructor has checked. m is the link's own page, not a copy: without
// showing_, the first change of a control would run its handler, and that would write the controls
// not yet filled over the values still to be shown.
void TForm_ELV_ALC7000_Toolbox::ShowPage(int k) {
  const TQXALC7000Page& m = link_->Page(k);
  ChannelPage& p = Page(k);
  showing_ = true;
  p.Funktion->setCurrentIndex(m.Funktion);
  p.Zellen->setValue(m.Zellen);
  p.Ladestrom->setValue(m.Ladestrom);
  p.Entladestrom->setValue(m.Entladestrom);
  p.Kapazitaet->setValue(m.Kapazitaet);
  p.AkkuTyp->setCurrentIndex(m.AkkuTyp);
  showing_ = false;
}

void TForm_ELV_ALC7000_Toolbox::FieldChanged(int k, TQXALC7000Field field) {
  // k indexes the pages, so it is checked before either page is fetched.
  if (!link_ || k < 0 || k > 3) return;
  const TQXALC7000Page& m = link_->Page(k);
  ChannelPage& p = Page(k);
  bool complete = true;
  {
    // The inner block matters: the refill has to be over before ReadPage is called, because
    // ReadPage returns at once while showing_ is set.
    TQXToolboxRefill refill(showing_);
    switch (field) {
      case TQXALC7000Field::Funktion: refill.Set(p.Funktion, m.Funktion); break;
      case TQXALC7000Field::Zellen: refill.Set(p.Zellen, m.Zellen); break;
      case TQXALC7000Field::Ladestrom: refill.Set(p.Ladestrom, m.Ladestrom); break;
      case TQXALC7000Field::Entladestrom: refill.Set(p.Entladestrom, m.Entladestrom); break;
      case TQXALC7000Field::Kapazitaet: refill.Set(p.Kapazitaet, m.Kapazitaet); break;
      case TQXALC7000Field::AkkuTyp: refill.Set(p.AkkuTyp, m.AkkuTyp); break;
    }
    complete = refill.Complete();
  }
  // A control left as the user has it stays what "Setzen" sends.
  if (!complete) ReadPage(k);
}

void TForm_ELV_ALC7000_Toolbox::CaptionChanged(const std::string& description) {
  // The link passes an empty text when nothing is being sent, and the window's own title comes
  // back.
  setWindowTitle(description.empty() ? kCaption : Q(description));
}

void TForm_ELV_ALC7000_Toolbox::ProgressChanged(int position, const std::string& text) {
  ProgressBar->setValue(position);
  StatusLabel->setText(Q(text));
}

// A disabled tab widget disables the controls and buttons on its pages too, so no "Setzen" or
// "Starte Kanal" can come in during the first read-out.
void TForm_ELV_ALC7000_Toolbox::PagesEnabled(bool on) { PageControl1->setEnabled(on); }

void TForm_ELV_ALC7000_Toolbox::ShowFirstPage() { PageControl1->setCurrentIndex(0); }

void TForm_ELV_ALC7000_Toolbox::FormShow() {
  TQXToolboxFrame::FormShow();
  if (!link_) return;
  // May run at every show; the link itself returns early once its first read-out has begun. The
  // argument keeps it from sending before a port and a device are chosen.
  link_->FormShow(ToolboxPortChosen());
}
