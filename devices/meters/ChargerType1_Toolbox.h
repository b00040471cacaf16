/*
 * Declares a window with one check box, loaded from the settings when shown and saved when closed.
 */
#pragma once
// The Spectra II toolbox: "Akkutest ausblenden".
#include "ToolboxFrame.h"

class QCheckBox;

class TForm_SpectraII_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  explicit TForm_SpectraII_Toolbox(QWidget* owner, IQXReceiveContext& session);

  QCheckBox* Spectra_AkkuTest_ausblenden = nullptr;

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;
};
