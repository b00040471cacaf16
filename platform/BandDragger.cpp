/*
 * Lets the left mouse button drag the edges of a chart's selection band by filtering the chart's
 * events before the chart sees them. A press stores the edge that EdgeAt finds, moves rewrite that
 * edge's axis value, and a release clears it, with edge_ carrying the state between events.
 * Returning true keeps an event from the chart, so a press away from the edges still reaches it.
 */
#include "BandDragger.h"

#include "ChartEditing.h"
#include "QXChart.h"

#include <QMouseEvent>

#include <cmath>

TQXBandDragger::TQXBandDragger(TQXChart* chart) : QObject(chart), chart_(chart) {
  // Of looks for this name among the chart's direct children, so repeated calls through it do not
  // install a second filter.
  setObjectName("BandDragger");
  chart->installEventFilter(this);
  chart->setMouseTracking(true);
}

TQXBandDragger* TQXBandDragger::Of(TQXChart* chart) {
  if (!chart) return nullptr;
  if (auto* d = chart->findChild<TQXBandDragger*>("BandDragger", Qt::FindDirectChildrenOnly)) return d;
  return new TQXBandDragger(chart);
}

int TQXBandDragger::EdgeAt(int x) const {
  if (!chart_) return 0;
  const int i = FindSelectionBand(*chart_);
  if (i < 0 || !chart_->Tool(i).Active) return 0;
  const TQXToolSettings& t = chart_->Tool(i);
  const double p1 = chart_->QcpBottomAxis()->coordToPixel(t.X1);
  const double p2 = chart_->QcpBottomAxis()->coordToPixel(t.X2);
  const double d1 = std::fabs(p1 - x), d2 = std::fabs(p2 - x);
  // With edges at pixels 100 and 106, x = 103 is 3 from both and takes the start edge, while x =
  // 104 takes the end edge.
  if (d1 <= kGrabPixels && d1 <= d2) return 1;
  if (d2 <= kGrabPixels) return 2;
  return 0;
}

bool TQXBandDragger::eventFilter(QObject* watched, QEvent* e) {
  if (watched != chart_ || !chart_) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      if (m->button() != Qt::LeftButton) return false;
      edge_ = EdgeAt(m->pos().x());
      return edge_ != 0;
    }
    case QEvent::MouseMove: {
      if (edge_ == 0) {
        // The edges show that they can be taken.
        if (m->buttons() == Qt::NoButton) {
          if (EdgeAt(m->pos().x())) chart_->setCursor(Qt::SizeHorCursor);
          else if (chart_->cursor().shape() == Qt::SizeHorCursor) chart_->unsetCursor();
        }
        return false;
      }
      const int i = FindSelectionBand(*chart_);
      // If the band is gone in mid-drag, the drag ends and the event goes on to the chart.
      if (i < 0) {
        edge_ = 0;
        return false;
      }
      TQXToolSettings t = chart_->Tool(i);
      const double x = chart_->QcpBottomAxis()->pixelToCoord(m->pos().x());
      (edge_ == 1 ? t.X1 : t.X2) = x;
      chart_->SetTool(i, t);
      chart_->replot(QCustomPlot::rpQueuedReplot);
      emit Moved();
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (edge_ == 0 || m->button() != Qt::LeftButton) return false;
      edge_ = 0;
      return true;
    }
    default:
      return false;
  }
}
