/*
 * Draws the converter load of twelve balancer outputs as bars on a fixed 0 to 100 scale. The
 * window offers itself to the TQXPulsar_Equal driver as its sink through the step given to
 * BindDriver; from then on ShowLoads copies each set of loads into the chart, until the destructor
 * detaches the window.
 */
#include "Pulsar_Equal_Toolbox.h"

#include "platform/BarChartWidget.h"
#include "DeviceUtils.h"

#include <QVBoxLayout>

namespace {

TQXToolboxConfig MakeConfig() {
  TQXToolboxConfig c;
  c.Caption = QStringLiteral("Pulsar EQUAL Toolbox");
  c.HasCloseButton = false;  // the window's close box closes it
  return c;
}

}  // namespace

TForm_Pulsar_Equal_Toolbox::TForm_Pulsar_Equal_Toolbox(QWidget* owner, IQXReceiveContext& session)
    : TQXToolboxFrame(MakeConfig(), owner, session) {
  Equal_Chart = new TQXBarChart(this);
  Equal_Chart->setObjectName(QStringLiteral("Equal_Chart"));
  Equal_Chart->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  Equal_Chart->SetSlots(12);
  Equal_Chart->SetRange(0, 100);
  Equal_Chart->SetTitles(tr("Balancerausgang"), tr("Wandlerauslastung [%]"));
  Body()->addWidget(Equal_Chart, 1);
  resize(420, 300);
  // The cast yields the same IPulsarSink pointer that the destructor passes when it detaches.
  BindDriver([this] { AttachToolboxSink<TQXPulsar_Equal>(Session(), static_cast<IPulsarSink*>(this)); });
}

TForm_Pulsar_Equal_Toolbox::~TForm_Pulsar_Equal_Toolbox() {
  // A newer window of the next device may have taken the place already.
  DetachToolboxSink<TQXPulsar_Equal>(Session(), static_cast<IPulsarSink*>(this));
}

void TForm_Pulsar_Equal_Toolbox::ShowLoads(const std::array<double, 12>& loads) {
  Equal_Chart->SetValues(std::vector<double>(loads.begin(), loads.end()));
}
