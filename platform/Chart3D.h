#pragma once
// The 3D chart: a track of points (X to the side, Y up, Z into the depth) drawn with our own
// projection. A mouse drag rotates the view and draws the track in one colour; after the release
// each segment takes the colour of its value class (green through yellow to red).
#include "ChartLayout.h"

#include <QColor>
#include <QWidget>

#include <vector>

struct TQXTrackPoint {
  double X = 0, Y = 0, Z = 0;
  int Value = 0;  // the coloured value x 100, truncated
};

// Colour classes 1..16 of the segments of a track: segment i (point i to i + 1) by point i's
// value, between the minimum and maximum of all values but the last point's (both start at 0).
std::vector<int> TrackSegmentClasses(const std::vector<TQXTrackPoint>& points);

class TQXChart3D : public QWidget {
  Q_OBJECT
 public:
  explicit TQXChart3D(QWidget* parent = nullptr);

  void AddPoint(double x, double y, double z, int value);
  void Clear();
  const std::vector<TQXTrackPoint>& Points() const { return points_; }
  // 111 while a mouse button is held (the user rotates), 0 otherwise.
  int Tag() const { return tag_; }
  double Rotation() const { return rotation_; }
  double Elevation() const { return elevation_; }
  // X and Z ranges as drawn: the same scale on screen, by the screen's physical resolution.
  TQXAxisRange DrawnXRange() const { return xRange_; }
  TQXAxisRange DrawnZRange() const { return zRange_; }
  // Colour of the track while dragging.
  QColor TrackColor() const { return trackColor_; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void Ranges(TQXAxisRange& x, TQXAxisRange& y, TQXAxisRange& z) const;
  std::vector<TQXTrackPoint> points_;
  int tag_ = 0;
  double rotation_ = 35;   // degrees about the vertical axis
  double elevation_ = 25;  // degrees the view looks down
  QPoint last_;
  QColor trackColor_{0x00, 0x00, 0xFF};
  TQXAxisRange xRange_, zRange_;
};
