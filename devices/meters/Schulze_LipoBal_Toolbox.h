#pragma once
// The LipoBal toolbox: the balancer's messages, and per cell whether it is balanced and for how
// long.
#include "Schulze_LipoBal.h"
#include "ToolboxFrame.h"

#include <array>

class QLineEdit;
class QPlainTextEdit;
class TQXLed;

class TForm_LipoBal_Toolbox : public TQXToolboxFrame, public ILipoBalSink {
  Q_OBJECT
 public:
  explicit TForm_LipoBal_Toolbox(QWidget* owner, IQXReceiveContext& session);
  ~TForm_LipoBal_Toolbox() override;

  QPlainTextEdit* Memo1 = nullptr;
  std::array<TQXLed*, 14> Led_Zelle{};
  std::array<QLineEdit*, 14> Edit_Zelle{};

  void SetBalancerLed(int n, bool on) override;
  void SetBalanceTime(int n, int seconds) override;
  void AddMessage(const std::string& line) override;
  void ClearAll() override;
};
