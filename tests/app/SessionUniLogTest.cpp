// A session with the SM UniLog: its toolbox from the device menu reads the logger's memory out
// over a pseudo-terminal (two measurements: two data sets), each data set on every page, the
// table exported, the recording saved and reopened, another device chosen and the UniLog again.
#include "SMLoggerKit.h"
#include "Session.h"
#include "SessionFixture.h"
#include "UniLog_Toolbox.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>

namespace {

// A memory record of measurement `messung` at `time` (12.00 V).
Bytes UniLogSessionRecord(uint8_t messung, uint32_t time) {
  Bytes r(24, '\0');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((time >> (8 * i)) & 0xFF);
  r[5] = static_cast<char>((messung - 1) << 3);
  r[8] = static_cast<char>(0xB0);
  r[9] = 0x04;
  SMSetRecordChecksum(r, 24);
  return r;
}

class SessionUniLog : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_unilog"; }
  std::vector<std::string> DeviceFiles() const override { return {"SM UniLog", "NMEA 0183"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    for (int i = 0; i < kFirst + kSecond; ++i)
      memory.push_back(UniLogSessionRecord(i < kFirst ? 1 : 2, 1000u * static_cast<uint32_t>(i < kFirst ? i : i - kFirst)));
    ChooseDevice("SM UniLog");
    ChooseSerialPort(pty.name);
  }
  // The logger: takes whole commands from what the program wrote and answers them; true when the
  // program wrote anything.
  bool Serve() {
    char buf[256];
    bool moved = false;
    pollfd p{pty.master, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(pty.master, buf, sizeof buf);
      if (n <= 0) break;
      pending.append(buf, static_cast<size_t>(n));
      moved = true;
    }
    while (!pending.empty()) {
      size_t len = 1;
      if (static_cast<uint8_t>(pending[0]) == 0xC0) {
        if (pending.size() < 15) return moved;
        len = 15;
      } else if (pending[0] == 'r') {
        if (pending.size() < 2) return moved;
        len = 2;
      }
      const Bytes c = pending.substr(0, len);
      ++asked;
      pending.erase(0, len);
      Bytes answer;
      if (c == "T") {
        answer = "F";
      } else if (static_cast<uint8_t>(c[0]) == 0xC0) {
        answer = Bytes(24, '\0');
        answer[7] = static_cast<char>(memory.size());
        answer[8] = 112;
        SMSetRecordChecksum(answer, 24);
      } else if (c == "rl") {
        next = 0;
      }
      if (c == "rl" || c == "l") answer = next < memory.size() ? memory[next++] : Bytes();
      if (c == "w" && next > 0) answer = memory[next - 1];
      if (!answer.empty()) pty.Send(answer);
    }
    return moved;
  }
  static constexpr int kFirst = 7, kSecond = 5;
  PtyPair pty;
  std::vector<Bytes> memory;
  Bytes pending;
  size_t next = 0;
  int asked = 0;
};

}  // namespace

TEST_F(SessionUniLog, MemoryReadOutShowsOnEveryPageAndTravelsThroughFiles) {
  QAction* toolbox = Action("Geraet_GeraeteToolbox");
  ASSERT_NE(toolbox, nullptr);
  ASSERT_TRUE(toolbox->isEnabled());
  toolbox->trigger();
  auto* w = form->findChild<TForm_UniLog_Toolbox*>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->isVisible());

  // "Datenspeicher auslesen": the logger's memory arrives as the recording of channel 1.
  ASSERT_TRUE(w->ButtonDatenspeicherAuslesen->isEnabled());
  w->ButtonDatenspeicherAuslesen->click();
  // After its last record the logger is silent: the read-out ends by its answer time-out, on the
  // program's clock, which moves on only while nothing is in flight.
  QElapsedTimer quiet;
  quiet.start();
  ASSERT_TRUE(QTest::qWaitFor(
      [this, w, &quiet] {
        if (Serve()) {
          quiet.restart();
        } else if (quiet.elapsed() > 200) {
          host.Advance(100);
          quiet.restart();
        }
        return !w->Engine().SessionActive();
      },
      30000))
      << "port " << ActiveSession().State().PortStatus << " asked " << asked << " messages: " << host.shown.size() << (host.shown.empty() ? "" : " " + host.shown.back().text) << " windows "
      << ::testing::PrintToString(modalsClosed);
  EXPECT_EQ(w->Engine().SessionState(), smStatusDone);
  if (ActiveSession().State().PortStatus != 0) StopRecording();
  ASSERT_EQ(RecordCount(*ActiveSession().Stream(0)), kFirst + kSecond);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  EXPECT_EQ(DataSetNames().size(), 2u);
  // The newest data set is shown after the read-out.
  EXPECT_EQ(ShownDataSet(), 1);
  EXPECT_EQ(TableRows(), kSecond);

  const int rows[2] = {kFirst, kSecond};
  for (int page : Pages()) {
    for (int d : {0, 1}) {
      SCOPED_TRACE("page " + std::to_string(page) + " data set " + std::to_string(d));
      ShowPage(page);
      PickDataSet(d);
      EXPECT_EQ(ShownDataSet(), d);
      EXPECT_EQ(TableRows(), rows[d]);
      ShowPage(pgGrafik);
      // The chart page draws the data set when it is picked there.
      PickDataSet(d);
      EXPECT_TRUE(ChartShowsData());
      EXPECT_EQ(static_cast<int>(Chart().PointCount(0)), rows[d]);
    }
  }
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);

  PickDataSet(0);
  EXPECT_EQ(session::CsvRows(ExportCsv("messung1.csv")), kFirst);
  EXPECT_EQ(session::HtmlRows(ExportHtml("messung1.html")), kFirst);

  // Saved, the device left, the file opened again: the UniLog with its toolbox entry comes back.
  const std::string file = SaveAs("unilog.qxr");
  ShowPage(pgGrafik);
  const std::vector<std::string> curves = CurveListTexts();
  ASSERT_FALSE(curves.empty());
  ChooseDevice("NMEA 0183");
  EXPECT_FALSE(Action("Geraet_GeraeteToolbox")->isEnabled());
  Open(file);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "SM UniLog");
  EXPECT_TRUE(Action("Geraet_GeraeteToolbox")->isEnabled());
  EXPECT_EQ(CurveListTexts(), curves);
  ASSERT_EQ(ActiveSession().Stream(0)->DataSetCount(), 2);
  ShowPage(pgGrafik);
  PickDataSet(1);
  EXPECT_EQ(TableRows(), kSecond);
  EXPECT_TRUE(ChartShowsData());
}
