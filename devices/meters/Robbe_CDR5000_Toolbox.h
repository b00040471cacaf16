#pragma once
// The CDR 5000 toolbox: the cell-tap cable option. The option is the driver's (read from
// Settings.xml when the driver is created); the window shows it, changes it and redraws.
#include "ToolboxFrame.h"

#include <functional>

class QCheckBox;

class TForm_CDR5000_Toolbox : public TQXToolboxFrame {
  Q_OBJECT
 public:
  TForm_CDR5000_Toolbox(QWidget* owner, IQXReceiveContext& session, std::function<void()> grafikNeuanzeige);

  QCheckBox* Use5PinHarness = nullptr;
  void Use5PinHarnessClick();

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;

 private:
  std::function<void()> redraw_;
};
