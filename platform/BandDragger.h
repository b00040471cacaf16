#pragma once
// Drags the edges of the selection band (tag 10100) of a chart with the left mouse button: a press
// within a few pixels of an edge takes that edge (no zoom starts), moving carries it along the
// bottom axis, releasing lets it go.
#include <QObject>
#include <QPointer>

#include <functional>

class TQXChart;

class TQXBandDragger : public QObject {
  Q_OBJECT
 public:
  // Installs itself on the chart's mouse events; freed with the chart.
  explicit TQXBandDragger(TQXChart* chart);
  // The dragger of a chart, created on first use.
  static TQXBandDragger* Of(TQXChart* chart);
  // 0 none, 1 start edge, 2 end edge.
  int DraggedEdge() const { return edge_; }
  // Edge under pixel x of the chart (within the grab distance), 0 when none; the band must show.
  int EdgeAt(int x) const;
  static constexpr int kGrabPixels = 4;

 signals:
  // An edge was moved to a new position.
  void Moved();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<TQXChart> chart_;
  int edge_ = 0;
};
