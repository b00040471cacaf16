// A user's session through the real main window at 1600 x 1000 that reads the chart's axes: a
// PowerPeak B6EQ BID on a pseudo-terminal without balancer lead (its six cells read 0.000 V), an
// Akkumatik whose cells keep 50 mV apart while they charge, and CSV imports of 1 hour, 30 hours
// and 10 days. A curve that holds one value over the data set keeps its axis, drawn compact with
// that value as its only label, so the plot keeps at least half of the chart; labels carry the
// digits their value needs; the time axis names each tick's time at any length of recording; the
// X-Y plot offers every curve, also where curves share an axis.
#include "SessionFixture.h"
#include "ShownNumbers.h"

#include "Form_Analyse.h"
#include "Session.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kB6eqTelegram = session::TestData("powerpeak_b6eq") / "readme_example.raw";
const char* const kB6eq = "Robbe PowerPeak B6EQ BID";

std::string Hex4(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// A B6EQ telegram while charging (mode 01, program 00): form feed, input voltage, mode and
// program, voltage, current, charge, temperature (0.1 degrees, positive, Celsius), six cells in mV,
// four digits the driver does not read, carriage return.
Bytes B6eqTelegram(int voltageMv, int currentMa, int chargeMah, int tempDeci, const std::vector<int>& cellsMv) {
  std::string t = "\f64" + Hex4(12201) + "0100" + Hex4(voltageMv) + Hex4(currentMa) + Hex4(chargeMah) + Hex4(tempDeci) +
                  "0100";
  for (int k = 0; k < 6; ++k) t += Hex4(k < static_cast<int>(cellsMv.size()) ? cellsMv[static_cast<size_t>(k)] : 0);
  return t + "0ABA\r";
}

// An Akkumatik line of firmware 122 on channel 1 while charging, with its cells in mV.
Bytes AkkumatikLine(int seconds, const std::vector<int>& cellsMv) {
  const char sep = '\xFF';
  auto num = [](int v, int width) {
    char b[24];
    std::snprintf(b, sizeof b, "%0*d", width, v);
    return std::string(b);
  };
  Bytes t;
  auto field = [&](const std::string& f) {
    t += f;
    t += sep;
  };
  int total = 0;
  for (int c : cellsMv) total += c;
  field("1");
  field(num(seconds / 3600, 2) + ":" + num(seconds / 60 % 60, 2) + ":" + num(seconds % 60, 2));
  field(num(total, 5));                  // battery voltage, mV
  field("+" + num(1500 + 7 * seconds, 5));  // current, mA
  field("+" + num(seconds, 5));          // charge, mAh
  field(num(13800, 5));                  // supply
  field(num(18, 3));                     // resistance per cell
  field(num(24 + seconds / 10, 2));      // battery temperature
  field(num(static_cast<int>(cellsMv.size()), 2));
  for (const char* f : {"02", "0", "1", "5", "0", "0", "0", "0"}) field(f);  // phase 2 .. stop method
  field(num(31, 2));                     // heat sink
  for (int c : cellsMv) field(num(c, 4));
  return t + "\r\n";
}

// Seconds a time label names: "0", or parts of a number and a unit d, h, m or s ("1d 04h",
// "2h 30m 00s", "45.5s"); nothing for any other text.
std::optional<double> LabelSeconds(std::string label) {
  label.erase(0, label.find_first_not_of(' '));
  label.erase(label.find_last_not_of(' ') + 1);
  if (label == "0") return 0.0;
  static const std::regex part(R"((-?)(\d+(?:[.,]\d+)?)([dhms])\s*)");
  double total = 0;
  size_t used = 0;
  for (std::sregex_iterator it(label.begin(), label.end(), part), end; it != end; ++it) {
    if (static_cast<size_t>(it->position()) != used) return std::nullopt;
    const std::optional<double> n = qxtest::ReadNumber((*it)[2]);
    if (!n) return std::nullopt;
    const double unit = (*it)[3] == "d" ? 86400 : (*it)[3] == "h" ? 3600 : (*it)[3] == "m" ? 60 : 1;
    total += *n * unit * ((*it)[1] == "-" ? -1 : 1);
    used += static_cast<size_t>(it->length());
  }
  if (used == 0 || used != label.size()) return std::nullopt;
  return total;
}

class SessionAxisLabels : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_axislabels"; }
  std::vector<std::string> DeviceFiles() const override { return {kB6eq, "Akkumatik"}; }
  void BeforeWindow() override {
    TSessionFixture::BeforeWindow();
    fs::create_directories(root / "Geraete" / "CSV Import");
    fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / "CSV Import" / "test.ini",
                  root / "Geraete" / "CSV Import" / "test.ini");
  }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    form->resize(1600, 1000);
    ShowPage(pgGrafik);
  }

  // The charger on a pseudo-terminal, one telegram a moment, each whole; the data set shown.
  void RecordB6eq(const std::vector<Bytes>& telegrams) {
    ChooseDevice(kB6eq);
    if (HasFatalFailure()) return;
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    for (const Bytes& t : telegrams) {
      ASSERT_TRUE(pty.Send(t));
      QTest::qWait(15);
    }
    ASSERT_TRUE(WaitRecords(0, static_cast<int>(telegrams.size()), 100));
    StopRecording();
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    PickDataSet(0);
  }

  // The Akkumatik on a pseudo-terminal: it answers the version query with firmware 122 and
  // charges a 4-cell pack for 30 seconds, its cells 50 mV apart from the lowest to the highest.
  void RecordAkkumatik() {
    ChooseDevice("Akkumatik");
    if (HasFatalFailure()) return;
    PtyPair pty;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    constexpr int kSeconds = 30;
    for (int s = 1; s <= kSeconds; ++s) {
      const int c = 3700 + 7 * s;
      ASSERT_TRUE(pty.Send(AkkumatikLine(s, {c, c + 20, c + 35, c + 50})));
    }
    ASSERT_TRUE(WaitRecords(0, kSeconds, 100));
    StopRecording();
    ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 1);
    PickDataSet(0);
  }

  // Draws as the window shows it now.
  void Redraw() {
    QCoreApplication::processEvents();
    Chart().replot();
  }
  int CurveOf(const std::string& name) const {
    for (int i = 0; i < Chart().SeriesCount(); ++i)
      if (Chart().Series(i).Title == name) return i;
    return -1;
  }
  QStringList Labels(int axis) const { return Chart().QcpAxis(axis)->tickVectorLabels().toList(); }
  bool AxisShown(int axis) const { return axis >= 0 && axis < Chart().AxisCount() && Chart().Axis(axis).Visible; }
  ::testing::AssertionResult PlotKeepsHalf() {
    Redraw();
    const int plot = Chart().axisRect()->width(), width = Chart().width();
    if (2 * plot >= width) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "plot " << plot << " px of a chart " << width << " px wide";
  }
  // Each axis's labels and title end before the next axis outwards begins (an axis of one label
  // has its title beside the label, in one column).
  ::testing::AssertionResult NoAxisOverItsNeighbour() {
    Redraw();
    for (bool right : {false, true}) {
      std::vector<std::pair<int, int>> axes;  // offset, axis
      for (int k = 0; k < Chart().AxisCount(); ++k)
        if (AxisShown(k) && Chart().Axis(k).OtherSide == right) axes.emplace_back(Chart().QcpAxis(k)->offset(), k);
      std::sort(axes.begin(), axes.end());
      for (size_t n = 0; n + 1 < axes.size(); ++n) {
        const int k = axes[n].second;
        const int label = Chart().AxisLabelWidth(k), title = Chart().AxisTitleWidth(k);
        const int end = axes[n].first + (Labels(k).size() == 1 ? std::max(label, title) : label + title);
        if (end > axes[n + 1].first)
          return ::testing::AssertionFailure() << Chart().Axis(k).Title << " reaches " << end << " px, "
                                               << Chart().Axis(axes[n + 1].second).Title << " begins at "
                                               << axes[n + 1].first << " px";
      }
    }
    return ::testing::AssertionSuccess();
  }
  // The curve's axis is shown compact: the one label, nothing else.
  ::testing::AssertionResult CompactWith(const std::string& curve, const QString& label) {
    const int i = CurveOf(curve);
    if (i < 0) return ::testing::AssertionFailure() << "no curve " << curve;
    const int k = Chart().Series(i).VertAxis;
    if (Chart().PointCount(i) == 0) return ::testing::AssertionFailure() << curve << " has no point";
    if (!AxisShown(k)) return ::testing::AssertionFailure() << curve << " has no axis shown";
    if (Labels(k) != QStringList{QString::fromStdString(qxtest::Shown(label.toStdString()))})
      return ::testing::AssertionFailure() << curve << "'s axis reads " << Labels(k).join(" | ").toStdString();
    return ::testing::AssertionSuccess();
  }
  // The curve's axis is a scale: at least two labels, all different.
  ::testing::AssertionResult Scale(const std::string& curve) {
    const int i = CurveOf(curve);
    if (i < 0) return ::testing::AssertionFailure() << "no curve " << curve;
    const int k = Chart().Series(i).VertAxis;
    if (!AxisShown(k)) return ::testing::AssertionFailure() << curve << " has no axis shown";
    const QStringList l = Labels(k);
    if (l.size() < 2 || QStringList(l).removeDuplicates() > 0)
      return ::testing::AssertionFailure() << curve << "'s axis reads " << l.join(" | ").toStdString();
    return ::testing::AssertionSuccess();
  }
};

const char* const kCells[] = {"Zelle 1", "Zelle 2", "Zelle 3", "Zelle 4", "Zelle 5", "Zelle 6"};

}  // namespace

// Built from the telegram layout, so that it runs everywhere: voltage, current, charge and
// temperature change, the input voltage stays, the cells read 0 V.
TEST_F(SessionAxisLabels, B6eqCellsWithoutBalancerGetCompactAxesAndLeaveThePlotHalfTheChart) {
  std::vector<Bytes> telegrams;
  for (int i = 0; i < 30; ++i) telegrams.push_back(B6eqTelegram(15000 + 20 * i, 2000 + 10 * i, 3 * i, 250 + i, {}));
  RecordB6eq(telegrams);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(ChartShowsData());
  Redraw();
  Screenshot(form, "b6eq");
  for (const char* cell : kCells) EXPECT_TRUE(CompactWith(cell, "0"));
  EXPECT_TRUE(CompactWith("Eingangsspannung", "12.201"));
  for (const char* curve : {"Spannung", "Strom", "Ladung", "Leistung", "Energie", "Temperatur"}) EXPECT_TRUE(Scale(curve));
  EXPECT_TRUE(PlotKeepsHalf());
  EXPECT_TRUE(NoAxisOverItsNeighbour());
  // One axis per curve as well.
  form->Grafik_YAxisReduce->trigger();
  ASSERT_FALSE(form->Grafik_YAxisReduce->isChecked());
  for (const char* cell : kCells) EXPECT_TRUE(CompactWith(cell, "0"));
  EXPECT_TRUE(PlotKeepsHalf());
  form->Grafik_YAxisReduce->trigger();
}

// The charger's own telegram, repeated: every value but the energy stays.
TEST_F(SessionAxisLabels, B6eqRealTelegramDrawsItsValuesAsCompactAxes) {
  if (!fs::exists(kB6eqTelegram)) GTEST_SKIP() << "no charger telegram in " << kB6eqTelegram.parent_path().string();
  const Bytes real = session::ReadText(kB6eqTelegram);
  ASSERT_EQ(real.size(), 60u);
  RecordB6eq(std::vector<Bytes>(12, real));
  ASSERT_FALSE(HasFatalFailure());
  Redraw();
  Screenshot(form, "b6eq_real");
  for (const char* cell : kCells) EXPECT_TRUE(CompactWith(cell, "0"));
  EXPECT_TRUE(CompactWith("Spannung", "15.786"));
  EXPECT_TRUE(CompactWith("Strom", "0.199"));
  EXPECT_TRUE(CompactWith("Ladung", "9"));
  EXPECT_TRUE(CompactWith("Eingangsspannung", "12.201"));
  EXPECT_TRUE(Scale("Energie"));
  EXPECT_TRUE(PlotKeepsHalf());
}

TEST_F(SessionAxisLabels, AkkumatikBalanceOf50MillivoltsReads50) {
  RecordAkkumatik();
  ASSERT_FALSE(HasFatalFailure());
  Redraw();
  Screenshot(form, "akkumatik");
  EXPECT_TRUE(CompactWith("Balance", "50"));
  EXPECT_TRUE(Scale("Strom"));
  EXPECT_TRUE(PlotKeepsHalf());
  EXPECT_TRUE(NoAxisOverItsNeighbour());
  // No label of any axis carries more digits than its values have (three decimals).
  for (int k = 0; k < Chart().AxisCount(); ++k)
    for (const QString& l : Labels(k)) {
      const qsizetype dot = l.indexOf('.');
      EXPECT_TRUE(dot < 0 || l.size() - dot - 1 <= 3) << Chart().Axis(k).Title << ": " << l.toStdString();
    }
}

// The grouped cells share the axis "Zellspannung [V]": the X-Y plot still offers each of them.
TEST_F(SessionAxisLabels, XYPlotOffersEveryCurve) {
  RecordAkkumatik();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(form->Grafik_YAxisReduce->isChecked());
  Trigger("Tools_XYAnalyse");
  TForm_Analyse* xy = app->Chart().XYAnalyse();
  ASSERT_TRUE(xy && xy->isVisible());
  xy->CheckButton->click();
  std::vector<int> drawn;
  for (int i = 0; i < Chart().SeriesCount(); ++i)
    if (Chart().PointCount(i) > 0) drawn.push_back(i);
  ASSERT_GE(drawn.size(), 10u);
  ASSERT_EQ(xy->ComboX->count(), static_cast<int>(drawn.size()));
  QStringList texts;
  for (int j = 0; j < xy->ComboX->count(); ++j) texts << xy->ComboX->itemText(j);
  EXPECT_EQ(QStringList(texts).removeDuplicates(), 0) << texts.join(" | ").toStdString();
  auto choose = [](QComboBox* c, int j) {
    c->setCurrentIndex(j);
    emit c->activated(j);
  };
  // Each curve chosen as X, against the first as Y: the plot's X values are that curve's values.
  for (size_t n = 0; n < drawn.size(); ++n) {
    const int i = drawn[n];
    const QString name = Chart().SeriesName(i);
    int j = -1;
    for (int t = 0; t < texts.size(); ++t)
      if (texts[t].startsWith(name + " ") || texts[t] == name) j = t;
    ASSERT_GE(j, 0) << "no entry for " << name.toStdString() << " in " << texts.join(" | ").toStdString();
    choose(xy->ComboY, 0);
    choose(xy->ComboX, j);
    std::vector<double> want, got;
    for (const TQXPoint& p : Chart().Points(i)) want.push_back(p.Y);
    for (int p = 0; p < xy->AnalyseSeries->dataCount(); ++p) got.push_back(xy->AnalyseSeries->data()->at(p)->key);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << name.toStdString();
    EXPECT_EQ(xy->AnalyseChart->xAxis->label(), texts[j]);
  }
  Screenshot(xy, "xy");
}

struct TimeCase {
  const char* name;
  int lines;
  int stepSeconds;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class SessionTimeAxis : public SessionAxisLabels, public ::testing::WithParamInterface<TimeCase> {};

// A CSV import whose time runs over the recording's length: each label names its tick's time
// (within one step), and the labels increase from tick to tick.
TEST_P(SessionTimeAxis, LabelsNameEachTickAtAnyLength) {
  const TimeCase& c = GetParam();
  std::ofstream csv(root / "Geraete" / "CSV Import" / "import.csv", std::ios::binary);
  for (int i = 0; i < c.lines; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "%06d;a;b;c;12500;%d;%d;4100;4110;4120;4130;4140;4150;253;198;%d;z\r\n",
                  i * c.stepSeconds, 11100 + i % 50, 250 + i % 7, i);
    csv << line;
  }
  csv.close();
  host.answers = {mrNo};
  form->Datei_CSVFileImportieren->trigger();
  ASSERT_TRUE(ActiveSession().Device()->IsCsvImport);
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), c.lines);
  ASSERT_TRUE(ChartShowsData());
  Redraw();
  Screenshot(form, c.name);
  QCPAxis* bottom = Chart().QcpBottomAxis();
  const QVector<double> ticks = bottom->tickVector();
  const QVector<QString> labels = bottom->tickVectorLabels();
  ASSERT_GE(ticks.size(), 3) << "range " << bottom->range().lower << ".." << bottom->range().upper;
  ASSERT_EQ(labels.size(), ticks.size());
  const double step = ticks[1] - ticks[0];
  std::vector<std::string> read;
  for (const QString& l : labels) read.push_back(l.toStdString());
  SCOPED_TRACE(::testing::PrintToString(read));
  std::optional<double> before;
  for (qsizetype t = 0; t < ticks.size(); ++t) {
    const std::optional<double> s = LabelSeconds(labels[t].toStdString());
    ASSERT_TRUE(s.has_value()) << "label \"" << labels[t].toStdString() << "\" names no time";
    EXPECT_LE(std::fabs(*s - ticks[t]), step) << "label \"" << labels[t].toStdString() << "\" at " << ticks[t] << " s";
    if (before) {
      EXPECT_GT(*s, *before) << "label \"" << labels[t].toStdString() << "\" after " << *before << " s";
    }
    before = s;
  }
}

INSTANTIATE_TEST_SUITE_P(Recordings, SessionTimeAxis,
                         ::testing::Values(TimeCase{"OneHour", 361, 10}, TimeCase{"ThirtyHours", 1081, 100},
                                           TimeCase{"TenDays", 1201, 720}),
                         [](const ::testing::TestParamInfo<TimeCase>& i) { return std::string(i.param.name); });
