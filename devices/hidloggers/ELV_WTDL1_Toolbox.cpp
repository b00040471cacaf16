/*
 * Builds the logger's window and keeps it in step with the protocol object, which does all the
 * talking to the device. The buttons call Send or Read on the protocol; the protocol changes its
 * view and calls Changed, which redraws the whole window through ShowView. The protocol is held by
 * plain pointer and may be null, in which case the window opens with its buttons disabled.
 */
#include "ELV_WTDL1_Toolbox.h"

#include "ELV_WTDL1.h"
#include "ELV_WTDL1_Protocol.h"
#include "HidLogger_Toolbox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("WTDL1 Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Position;
  return c;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

// The cast yields null for a missing protocol or one of another type, so every later use of
// protocol_ is guarded.
TForm_ELV_WTDL1_Toolbox::TForm_ELV_WTDL1_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), protocol_(dynamic_cast<TQXWTDL1Toolbox*>(protocol)) {
  setObjectName(QStringLiteral("TForm_ELV_WTDL1_Toolbox"));

  auto* info = new QGroupBox(tr(" Geräteinfos "), this);
  auto* form = new QFormLayout;
  LabelFirmware = NamedLabel(info, "LabelFirmware", QStringLiteral("0.0"));
  LabelPeriod = NamedLabel(info, "LabelPeriod", QStringLiteral("0 min"));
  LabelTime = NamedLabel(info, "LabelTime", QStringLiteral("00.00.0000"));
  LabelAction = NamedLabel(info, "LabelAction", QStringLiteral("-"));
  form->addRow(tr("Firmware:"), LabelFirmware);
  form->addRow(tr("Messintervall:"), LabelPeriod);
  form->addRow(tr("Uhrzeit:"), LabelTime);
  form->addRow(tr("Aktion:"), LabelAction);
  WTDL1_Status = new QPlainTextEdit(info);
  WTDL1_Status->setObjectName(QStringLiteral("WTDL1_Status"));
  WTDL1_Status->setReadOnly(true);
  WTDL1_Status->setMinimumHeight(110);
  Button1 = new QPushButton(tr("Lesen"), info);
  Button1->setObjectName(QStringLiteral("Button1"));
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addLayout(form);
  infoLayout->addWidget(WTDL1_Status, 1);
  infoLayout->addWidget(Button1);
  Body()->addWidget(info, 1);

  CommandCombo = new QComboBox(this);
  CommandCombo->setObjectName(QStringLiteral("CommandCombo"));
  // The position of an entry is the command: the index goes unchanged to Send as its Item. Entry 1
  // is kReadOut and entry 7 kSeconds, so entries and enum must keep the same order.
  CommandCombo->addItems({tr("Uhrzeit nach PC Uhr setzen"), tr("Übertrage nur die fehlerfrei gespeicherten Messdaten"),
                          tr("Gib den gesamten Flash-Inhalt aus. "), tr("Löscht den gesamten 2 MByte-Flash "),
                          tr("Breche die Datenübertragung ab"), tr("Messintervall auf 1 / 3 Minuten setzen"),
                          tr("Messintervall auf 10 / 30 Sekunden setzen"),
                          tr("Messintervall auf 1 / 3 Sekunden setzen")});
  CommandCombo->setCurrentIndex(1);
  SendButton = new QPushButton(tr("Senden"), this);
  SendButton->setObjectName(QStringLiteral("SendButton"));
  Body()->addWidget(CommandCombo);
  Body()->addWidget(SendButton);

  if (protocol_) {
    protocol_->Changed = [this] { ShowView(); };
    connect(SendButton, &QPushButton::clicked, this, [this] { protocol_->Send(CommandCombo->currentIndex()); });
    // "Lesen": the information requests of the read-out item, without the transfer.
    connect(Button1, &QPushButton::clicked, this, [this] { protocol_->Read(); });
  }
  // The protocol may already hold answers, so the first drawing replaces the placeholder texts at
  // once.
  ShowView();
}

// Changed captures this window. It is emptied here because a later Notify, from the time-out for
// instance, would otherwise call into a destroyed object.
TForm_ELV_WTDL1_Toolbox::~TForm_ELV_WTDL1_Toolbox() {
  if (protocol_) protocol_->Changed = nullptr;
}

void TForm_ELV_WTDL1_Toolbox::ShowView() {
  if (!protocol_) {
    SendButton->setEnabled(false);
    Button1->setEnabled(false);
    return;
  }
  const TQXWTDL1View& v = protocol_->view;
  LabelFirmware->setText(QString::fromStdString(v.firmware));
  LabelPeriod->setText(QString::fromStdString(v.period));
  LabelTime->setText(QString::fromStdString(v.time));
  LabelAction->setText(QString::fromStdString(v.action));
  ShowStatusLines(WTDL1_Status, v.status);
  // Only "Senden" follows sendEnabled. "Lesen" stays clickable during a read-out, where Send
  // refuses it with a message.
  SendButton->setEnabled(v.sendEnabled);
}
