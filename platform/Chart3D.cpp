/*
 * Draws a track of valued points inside a box that the user turns with the mouse, using plain
 * QPainter lines and no 3D library. AddPoint collects the points, and each repaint derives the
 * axis ranges from them, projects box and track onto the widget and colours the segments by value
 * class. The mouse handlers change only the two view angles and tag_, which switches paintEvent to
 * a plain one-colour track during a drag.
 */
#include "Chart3D.h"

#include "GPS_TChart_To_KML.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kColourClasses = 16;
constexpr int kDragTag = 111;

QColor RampColor(int n) {
  const TKmlColor c = KmlColorRamp(n);
  return QColor(c.Red, c.Green, c.Blue);
}

void Widen(TQXAxisRange& r) {
  // The projection divides by Max - Min, so a flat axis needs some width: 5..5 becomes 4..6, which
  // also puts the track in the middle.
  if (r.Max > r.Min) return;
  r.Min -= 1;
  r.Max += 1;
}
}  // namespace

std::vector<int> TrackSegmentClasses(const std::vector<TQXTrackPoint>& points) {
  std::vector<int> out;
  if (points.size() < 2) return out;
  // A segment takes the value of its starting point, so the last point's value counts neither here
  // nor below. Both limits start at 0, which keeps zero inside the range: values 5, 8, 20 give mn
  // = 0 and mx = 8, with two classes returned.
  double mx = 0, mn = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    mx = std::max(mx, static_cast<double>(points[i].Value));
    mn = std::min(mn, static_cast<double>(points[i].Value));
  }
  out.reserve(points.size() - 1);
  for (size_t i = 0; i + 1 < points.size(); ++i)
    out.push_back(KmlValueBucket(kColourClasses, points[i].Value, mx, mn));
  return out;
}

TQXChart3D::TQXChart3D(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumSize(100, 100);
}

void TQXChart3D::AddPoint(double x, double y, double z, int value) {
  // One NaN or infinite coordinate could spoil the ranges that place the whole track, so such a
  // point is dropped.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  points_.push_back({x, y, z, value});
  update();
}

void TQXChart3D::Clear() {
  points_.clear();
  update();
}

void TQXChart3D::Ranges(TQXAxisRange& x, TQXAxisRange& y, TQXAxisRange& z) const {
  if (points_.empty()) {
    // Without points a unit range still lets paintEvent draw the empty box.
    x = y = z = {0, 1};
    return;
  }
  x = {points_[0].X, points_[0].X};
  y = {points_[0].Y, points_[0].Y};
  z = {points_[0].Z, points_[0].Z};
  for (const TQXTrackPoint& p : points_) {
    x.Min = std::min(x.Min, p.X);
    x.Max = std::max(x.Max, p.X);
    y.Min = std::min(y.Min, p.Y);
    y.Max = std::max(y.Max, p.Y);
    z.Min = std::min(z.Min, p.Z);
    z.Max = std::max(z.Max, p.Z);
  }
  Widen(x);
  Widen(y);
  Widen(z);
}

void TQXChart3D::paintEvent(QPaintEvent*) {
  // Without antialiasing: every segment shows its class colour exactly.
  QPainter painter(this);
  TQXAxisRange xr, yr, zr;
  Ranges(xr, yr, zr);
  // X and depth get the same scale on the screen.
  const int side = std::max(1, std::min(width(), height()) * 6 / 10);
  // Millimetres per pixel; if the screen reports no usable size, 1 and 1 treat the pixels as
  // square.
  double mmH = 1, mmV = 1;
  if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
    const QSizeF mm = s->physicalSize();
    const QSize px = s->size();
    if (mm.width() > 0 && mm.height() > 0 && px.width() > 0 && px.height() > 0) {
      mmH = mm.width() / px.width();
      mmV = mm.height() / px.height();
    }
  }
  EqualAxisScaleRanges(xr, zr, side, side, mmH, mmV);
  xRange_ = xr;
  zRange_ = zr;

  // Normalised cube -1..1, turned and tilted, then onto the widget.
  const double rot = rotation_ * std::numbers::pi / 180, elev = elevation_ * std::numbers::pi / 180;
  const QPointF centre(width() / 2.0, height() / 2.0);
  // Each coordinate is scaled to -1..1, turned about the vertical axis, then tilted. It is a
  // parallel projection, so depth does not shrink anything. With both angles 0 and side = 200, the
  // largest x lands 100 pixels right of the centre. The minus before ry is there because widget y
  // grows downwards.
  auto project = [&](double x, double y, double z) {
    const double nx = 2 * (x - xr.Min) / (xr.Max - xr.Min) - 1;
    const double ny = 2 * (y - yr.Min) / (yr.Max - yr.Min) - 1;
    const double nz = 2 * (z - zr.Min) / (zr.Max - zr.Min) - 1;
    const double rx = nx * std::cos(rot) - nz * std::sin(rot);
    const double rz = nx * std::sin(rot) + nz * std::cos(rot);
    const double ry = ny * std::cos(elev) - rz * std::sin(elev);
    return centre + QPointF(rx, -ry) * (side / 2.0);
  };

  // The box's edges.
  painter.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
  const double X[2] = {xr.Min, xr.Max}, Y[2] = {yr.Min, yr.Max}, Z[2] = {zr.Min, zr.Max};
  // Each of the four passes draws one edge along each axis, twelve in all.
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      painter.drawLine(project(X[0], Y[a], Z[b]), project(X[1], Y[a], Z[b]));
      painter.drawLine(project(X[a], Y[0], Z[b]), project(X[a], Y[1], Z[b]));
      painter.drawLine(project(X[a], Y[b], Z[0]), project(X[a], Y[b], Z[1]));
    }
  if (points_.size() < 2) return;

  if (tag_ == kDragTag) {
    // While the user turns the view: the track in one colour.
    QPainterPath path(project(points_[0].X, points_[0].Y, points_[0].Z));
    for (size_t i = 1; i < points_.size(); ++i) path.lineTo(project(points_[i].X, points_[i].Y, points_[i].Z));
    painter.setPen(QPen(trackColor_, 2));
    painter.drawPath(path);
    return;
  }
  const std::vector<int> classes = TrackSegmentClasses(points_);
  for (size_t i = 0; i < classes.size(); ++i) {
    painter.setPen(QPen(RampColor(classes[i]), 2));
    painter.drawLine(project(points_[i].X, points_[i].Y, points_[i].Z),
                     project(points_[i + 1].X, points_[i + 1].Y, points_[i + 1].Z));
  }
}

void TQXChart3D::mousePressEvent(QMouseEvent* e) {
  const Qt::MouseButton b = e->button();
  tag_ = b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton ? kDragTag : 0;
  last_ = e->pos();
  update();
}

void TQXChart3D::mouseMoveEvent(QMouseEvent* e) {
  if (tag_ != kDragTag) return;
  const QPoint d = e->pos() - last_;
  // Moving the reference point along makes d the step since the last event, so angles add up
  // without counting a distance twice.
  last_ = e->pos();
  // Half a degree per pixel: from 350, a move of 40 pixels right gives 370, which wraps to 10. The
  // tilt stops at 89 degrees either way, short of a straight view from above or below.
  rotation_ = std::fmod(rotation_ + d.x() * 0.5, 360.0);
  elevation_ = std::clamp(elevation_ + d.y() * 0.5, -89.0, 89.0);
  update();
}

void TQXChart3D::mouseReleaseEvent(QMouseEvent*) {
  tag_ = 0;
  update();
}
