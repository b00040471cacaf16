#pragma once
// The Pulsar Equal toolbox: the converter load of each balancer output as a bar.
#include "Pulsar_Equal.h"
#include "ToolboxFrame.h"

class TQXBarChart;

class TForm_Pulsar_Equal_Toolbox : public TQXToolboxFrame, public IPulsarSink {
  Q_OBJECT
 public:
  explicit TForm_Pulsar_Equal_Toolbox(QWidget* owner, IQXReceiveContext& session);
  ~TForm_Pulsar_Equal_Toolbox() override;

  TQXBarChart* Equal_Chart = nullptr;
  void ShowLoads(const std::array<double, 12>& loads) override;
};
