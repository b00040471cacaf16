/*
 * Ties the polling to the life of a window that neither shows itself nor stores anything.
 */
#include "Cellpro_Toolbox.h"

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Form_CellPro_Toolbox");
  c.OnShow = TQXToolboxConfig::ShowPlacement::Nothing;
  c.OnRelease = TQXToolboxConfig::ReleaseStore::Nothing;
  return c;
}

}  // namespace

TForm_CellProMulti4_Toolbox::TForm_CellProMulti4_Toolbox(QWidget* owner, IQXReceiveContext& session,
                                                         IToolboxProtocol* protocol)
    : TQXToolboxFrame(MakeConfig(), owner, session), poller_(dynamic_cast<TQXCellproMulti4Poller*>(protocol)) {}

// The poller is not owned: it must outlive the window, and is null when another protocol was
// passed.
TForm_CellProMulti4_Toolbox::~TForm_CellProMulti4_Toolbox() {
  if (poller_) poller_->Stop();
}
