/*
 * Checks the live widgets without the main window: each test fills a plain model, hands its
 * address to a Qt model or widget, and reads back cells, painted pixels or plot data. The model
 * must outlive the widget, and later changes to it are taken over by Refresh.
 */
#include "platform/LiveWidgets.h"

#include <QImage>
#include <QPainter>
#include <qcustomplot.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(LiveWidgets, GridModelFollowsTheGrid) {
  TStringGrid g;
  g.Resize(3, 3);
  g.SetRow(0, {"Name", "Wert", "Einheit"});
  g.SetRow(1, {"Spannung", "12,5", "V"});
  TStringGridModel m(&g);
  EXPECT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.columnCount(), 3);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Wert");
  EXPECT_EQ(m.data(m.index(0, 1), Qt::DisplayRole).toString(), "12,5");
  g.SetRowCount(5);
  // Column comes before row here. Grid row 0 serves as the header, so grid row 4 is model row 3.
  g.SetCell(2, 4, "A");
  m.Refresh();
  EXPECT_EQ(m.rowCount(), 4);
  EXPECT_EQ(m.data(m.index(3, 2), Qt::DisplayRole).toString(), "A");
}

TEST(LiveWidgets, GaugesAndDigitsPaintAnyValue) {
  // Odd scales and values must paint without fault.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In order: a normal scale, one of zero length, a reversed one, a value that is not a number,
  // and a huge scale with a value far below it.
  struct Case { double lo, hi, v; };
  const Case cases[] = {{0, 100, 50}, {0, 0, 5}, {10, -10, 3}, {0, 100, nan}, {0, 1e300, -1e300}};
  for (const auto& c : cases) {
    TGaugeModel m;
    m.ScaleMin = c.lo;
    m.ScaleMax = c.hi;
    m.Value = c.v;
    m.MinMaxValid = true;
    m.Caption = "Spannung";
    m.Caption2 = "12,50 V";
    TGaugeWidget w(&m);
    w.resize(200, 160);
    QImage img(w.size(), QImage::Format_ARGB32);
    w.render(&img);
    EXPECT_FALSE(img.isNull());
  }
  TBigDigitModel d;
  d.Text = "12,34";
  d.Caption = "Strom [A]";
  TBigDigitWidget bw(&d);
  bw.resize(300, 100);
  QImage img(bw.size(), QImage::Format_ARGB32);
  bw.render(&img);
  // The digits are drawn in green on black.
  bool green = false;
  for (int y = 0; y < img.height() && !green; ++y)
    for (int x = 0; x < img.width() && !green; ++x) green = qGreen(img.pixel(x, y)) > 200 && qRed(img.pixel(x, y)) < 50;
  EXPECT_TRUE(green);
}

TEST(LiveWidgets, CellBarsTakeTheModelValues) {
  TCellBarsModel m;
  m.Values = {3.71, 3.72, 3.69};
  m.Visible = true;
  TCellBarsWidget w(&m);
  w.resize(300, 200);
  w.Refresh();
  EXPECT_EQ(w.Plot()->plottableCount(), 1);
  // The pointer is used again after the second Refresh, so Refresh must change the data of this
  // plottable and not replace it.
  auto* bars = qobject_cast<QCPBars*>(w.Plot()->plottable(0));
  ASSERT_NE(bars, nullptr);
  EXPECT_EQ(bars->data()->size(), 3);
  m.Values.clear();
  w.Refresh();
  EXPECT_EQ(bars->data()->size(), 0);
}
