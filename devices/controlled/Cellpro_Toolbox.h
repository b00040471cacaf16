#pragma once
// The Cellpro Multi4's toolbox window: hidden and without controls; it holds the poller that asks
// for the charger's data every second while the window exists.
#include "Cellpro_Protocol.h"
#include "ToolboxFrame.h"

class TForm_CellProMulti4_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_CellProMulti4_Toolbox(QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol);
  // Released without the close handler, the window still ends the polling.
  ~TForm_CellProMulti4_Toolbox() override;

  TQXCellproMulti4Poller* Poller() const { return poller_; }

 protected:

 private:
  TQXCellproMulti4Poller* poller_ = nullptr;
};
