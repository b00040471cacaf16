/*
 * Builds the charger window and fills it with whatever the link reports. The constructor lays out
 * one label per status value and two buttons, then casts the given protocol to the Akkumaster C5
 * link and registers itself as that link's sink. From then on, status, caption and bound changes
 * arrive through the three view methods, while button clicks go the other way into the link.
 * Without a fitting link the window still opens, but it shows the defaults and its buttons do
 * nothing.
 */
#include "HtronicAkkumasterC5_Toolbox.h"

#include "platform/QtText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Akkumaster C5 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  return c;
}

}  // namespace

TForm_HtronicAkkumasterC5_ToolBox::TForm_HtronicAkkumasterC5_ToolBox(QWidget* owner, IQXReceiveContext& session,
                                                                     IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), link_(dynamic_cast<TQXAkkumasterC5Link*>(protocol)) {
  auto* device = new QGroupBox(tr(" Gerät "), this);
  auto* form = new QFormLayout(device);
  // Creates a label, stores it in the member passed by reference and appends it as a form row, so
  // the order of the calls below is the order on screen.
  auto value = [&](QLabel*& label, const char* name, const QString& caption) {
    label = new QLabel(device);
    label->setObjectName(QString::fromLatin1(name));
    form->addRow(caption, label);
  };
  value(C5_Status, "C5_Status", tr("Status"));
  value(C5_ProgName, "C5_ProgName", tr("Progammname"));
  value(C5_Akkutyp, "C5_Akkutyp", tr("Akkutyp"));
  value(C5_Spannung, "C5_Spannung", tr("Akku Spannung"));
  value(C5_Kapazitaet, "C5_Kapazitaet", tr("Akku Kapazität"));
  value(C5_Temperatur, "C5_Temperatur", tr("Akku Temp. max"));
  value(C5_Ladestrom, "C5_Ladestrom", tr("Ladestrom"));
  value(C5_Entladestrom, "C5_Entladestrom", tr("Entladestrom"));
  Body()->addWidget(device);

  auto* logger = new QGroupBox(tr(" Datenlogger "), this);
  auto* row = new QHBoxLayout(logger);
  Button1 = new QPushButton(tr("Auslesen"), logger);
  Button2 = new QPushButton(tr("Livemode einschalten"), logger);
  row->addWidget(Button1);
  row->addWidget(Button2);
  Body()->addWidget(logger);

  // Filled once by hand, because the sink is only set below and the link may already hold values
  // from earlier.
  StatusChanged(link_ ? link_->Status() : TQXC5Status());
  if (link_) {
    link_->SetSink(this);
    // The window is kept when its device is left: it polls again when the device comes back.
    BindDriver([this] { link_->Bind(); });
    connect(Button1, &QPushButton::clicked, this, [this] { link_->Auslesen(); });
    connect(Button2, &QPushButton::clicked, this, [this] { link_->Livemode(); });
    // The link may already be released when the window opens, so the buttons take its present
    // state instead of waiting for the next change.
    BoundChanged(!link_->Released());
  }
}

TForm_HtronicAkkumasterC5_ToolBox::~TForm_HtronicAkkumasterC5_ToolBox() {
  // Another view may have taken the sink since, and that one must stay connected.
  if (link_ && link_->Sink() == this) link_->SetSink(nullptr);
}

void TForm_HtronicAkkumasterC5_ToolBox::StatusChanged(const TQXC5Status& s) {
  C5_Status->setText(Q(s.Status));
  C5_ProgName->setText(Q(s.ProgName));
  C5_Akkutyp->setText(Q(s.Akkutyp));
  C5_Spannung->setText(Q(s.Spannung));
  C5_Kapazitaet->setText(Q(s.Kapazitaet));
  C5_Temperatur->setText(Q(s.Temperatur));
  C5_Ladestrom->setText(Q(s.Ladestrom));
  C5_Entladestrom->setText(Q(s.Entladestrom));
}

void TForm_HtronicAkkumasterC5_ToolBox::BoundChanged(bool bound) {
  Button1->setEnabled(bound);
  Button2->setEnabled(bound);
}

void TForm_HtronicAkkumasterC5_ToolBox::CaptionChanged(const std::string& request) {
  setWindowTitle(request.empty() ? Config().Caption : Q(request));
}
