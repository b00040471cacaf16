/*
 * Shows what the fetch protocol keeps in its view and hands button presses back to it. The window
 * holds no fetch state of its own: a click runs Send, the protocol calls Changed once its view has
 * altered, and ShowView copies status lines and button state into the widgets.
 */
#include "IISI_Cockpit_Toolbox.h"

#include "HidLogger_Toolbox.h"
#include "IISI_Cockpit.h"
#include "IISI_Cockpit_Protocol.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("IISI Cockpit Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Position;
  return c;
}

}  // namespace

// The cast gives null when the passed protocol is of another type; the window then opens without
// connections and with the button disabled.
TForm_IISI_Cockpit_Toolbox::TForm_IISI_Cockpit_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                       IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), protocol_(dynamic_cast<TQXIISICockpitToolbox*>(protocol)) {
  setObjectName(QStringLiteral("TForm_IISI_Cockpit_Toolbox"));
  Body()->addWidget(new QLabel(tr("Statusmeldungen"), this));
  IISI_Status = new QPlainTextEdit(this);
  IISI_Status->setObjectName(QStringLiteral("IISI_Status"));
  IISI_Status->setReadOnly(true);
  Body()->addWidget(IISI_Status, 1);
  SendButton = new QPushButton(tr("Daten abholen"), this);
  SendButton->setObjectName(QStringLiteral("SendButton"));
  Body()->addWidget(SendButton);
  resize(463, 176);
  if (protocol_) {
    protocol_->Changed = [this] { ShowView(); };
    connect(SendButton, &QPushButton::clicked, this, [this] { protocol_->Send(); });
  }
  ShowView();
}

// Changed captures this window, so it is emptied here; otherwise a later Notify would call into a
// destroyed object.
TForm_IISI_Cockpit_Toolbox::~TForm_IISI_Cockpit_Toolbox() {
  if (protocol_) protocol_->Changed = nullptr;
}

void TForm_IISI_Cockpit_Toolbox::ShowView() {
  if (!protocol_) {
    SendButton->setEnabled(false);
    return;
  }
  ShowStatusLines(IISI_Status, protocol_->view.status);
  SendButton->setEnabled(protocol_->view.sendEnabled);
}
