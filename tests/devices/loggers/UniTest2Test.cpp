// SM UniTest 2: the memory read-out against a scripted device through the real receive path, and
// the driver's records, lines, efficiency, clock, pauses and data sets.
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FakeSerialPeer.h"
#include "Framing.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ReceiveHarness.h"
#include "ReportingTestSupport.h"
#include "Session.h"
#include "SysUtils.h"
#include "UniTest2.h"
#include "UniTest2_Protocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the 21-byte memory record of the stand. The defaults make a valid record, so a test sets
// just the fields it is about.
struct UT2Rec {
  int32_t tenths = 10;
  int number = 1;
  int volt = 1200, amp = 1000, speed = 6000, charge = 100, temp = 250, energy = 50, scale = 0x7FFF, analog = 0;
  bool header = false;
  Bytes Make() const {
    Bytes r(21, '\0');
    auto w16 = [&](size_t at, int v) {
      r[at] = static_cast<char>(v & 0xFF);
      r[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // The time goes high byte first, unlike the 16-bit fields after it: 300 tenths become 00 00 01
    // 2C, while 1200 in the voltage field becomes B0 04.
    for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((tenths >> (24 - 8 * i)) & 0xFF);
    r[4] = static_cast<char>(number);
    w16(5, volt);
    w16(7, amp);
    w16(9, speed);
    w16(11, charge);
    w16(13, temp);
    w16(15, energy);
    w16(17, scale);
    w16(19, analog);
    return r;
  }
};

// A live line: the ten fields, padded to 71 characters before CR LF.
Bytes UniTest2Line(const std::string& time, int number, const std::string& amp = "10.00", const std::string& temp = "25.0") {
  std::string s = time + ";" + std::to_string(number) + ";12.00;" + amp + ";6000;100;0.50;" + temp + ";0.0;0.0;";
  // Short lines are filled with blanks to 69 characters, 71 with CR LF. The max keeps a longer
  // line from being cut.
  s.resize(std::max<size_t>(s.size(), 69), ' ');
  return s + "\r\n";
}

// Joins the receive harness, the read-out protocol and a scripted serial peer on one fake host.
// What the protocol writes reaches the script, and the script's answers are fed back into the
// receiver. Time moves when the host is advanced, so a test can stop between two records.
struct UT2Rig {
  TFakeHost host;
  std::unique_ptr<TQXReceiveHarness> rx;
  std::unique_ptr<TQXUniTest2Protocol> tb;
  std::unique_ptr<TFakeSerialPeer> peer;
  std::vector<Bytes> memory;
  size_t next = 0;
  std::vector<std::string> captions;

  UT2Rig() {
    SetHost(&host);
    rx = std::make_unique<TQXReceiveHarness>(11, false);
    tb = std::make_unique<TQXUniTest2Protocol>(ActiveSession(), host);
    tb->Changed = [this] {
      // A change notice that leaves the caption as it was adds nothing, so the list shows the
      // sequence of different captions.
      if (captions.empty() || captions.back() != tb->View().Caption) captions.push_back(tb->View().Caption);
    };
    RegisterToolboxProtocol(11, tb.get());
    peer = std::make_unique<TFakeSerialPeer>(host, [this](const Bytes& c) { rx->Feed(c); });
    // A recognisable starting value, so the tests can see that the read-out puts the old cluster
    // size back.
    peer->cluster = -128;
    peer->script = [this](const Bytes& w) {
      TFakeSerialPeer::Answers a;
      // "rl" rewinds to the first record and falls through to the answer below; "l" gets the next
      // one. Answers take 20 ms, and past the end of the memory the stand stays silent.
      if (w == "rl") next = 0;
      if ((w == "rl" || w == "l") && next < memory.size()) a.push_back({memory[next++], 20});
      return a;
    };
    SetToolboxPort(peer.get());
    ActiveSession().State().PortStatus = 1;
  }
  // The global registrations go first, so nothing can reach the port or the protocol once they are
  // destroyed. The peer goes before the receiver because its callback feeds it, and the host is
  // withdrawn last.
  ~UT2Rig() {
    SetToolboxPort(nullptr);
    UnregisterToolboxProtocol(11, tb.get());
    peer.reset();
    tb.reset();
    rx.reset();
    SetHost(nullptr);
  }
  TQXUniTestII& Dev() { return rx->Driver<TQXUniTestII>(); }
};

}  // namespace

TEST(UniTest2ReadOut, TwoMeasurementsBecomeTwoDataSets) {
  UT2Rig r;
  for (auto [n, k] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}) {
    UT2Rec rec;
    rec.number = n;
    rec.tenths = 10 * k;
    r.memory.push_back(rec.Make());
  }
  ASSERT_TRUE(r.Dev().UseLineEndChar);
  r.tb->ButtonDatenspeicherAuslesenClick();
  // The receiver is switched from text lines to blocks of 21 bytes, the size of a memory record,
  // for as long as the read-out runs.
  EXPECT_EQ(r.peer->cluster, 21);
  EXPECT_FALSE(r.Dev().UseLineEndChar);
  EXPECT_TRUE(r.Dev().SpeicherAuslesen);
  r.host.Advance(2000);
  // Six requests for five records: a record taken triggers the next request, and the last "l"
  // stays unanswered, which ends the read-out.
  EXPECT_EQ(r.peer->written, (std::vector<Bytes>{"rl", "l", "l", "l", "l", "l"}));
  const std::string stop = "Stop Datenspeicher auslesen  ";
  // The caption shows the measurement number and the count of records within it, so the count
  // starts again at 1 with measurement 2.
  EXPECT_EQ(r.captions, (std::vector<std::string>{"Stop Datenspeicher auslesen", stop + "1/1", stop + "1/2", stop + "1/3",
                                                  stop + "2/1", stop + "2/2", "Start Datenspeicher auslesen"}));
  ASSERT_EQ(r.host.shown.size(), 1u);
  // The records received, then the number of the last measurement.
  EXPECT_EQ(r.host.shown[0].text, "Datenübertragung beendet!\n\r\n\r5 Datensätze eingelesen (Messungen: 2)");
  // Port, cluster size and line end as before.
  EXPECT_EQ(r.peer->cluster, -128);
  EXPECT_TRUE(r.Dev().UseLineEndChar);
  EXPECT_FALSE(r.Dev().SpeicherAuslesen);
  EXPECT_EQ(ActiveSession().State().PortStatus, 1);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_EQ(r.peer->showNewest, 1);
  EXPECT_EQ(r.rx->Records(0).size(), 5u);
  LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(0));
  const auto sets = r.rx->DataSets(0);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].name, "Log-Daten, Messung 1");
  EXPECT_EQ(sets[1].name, "Log-Daten, Messung 2");
  EXPECT_EQ(sets[0].records.size(), 3u);
  const auto rows = r.rx->Draw(sets[1]);
  EXPECT_TRUE(SameRows(rows, r.rx->Draw(sets[1])));
  // The second record of measurement 2 was stored with 20 tenths, so its time is 2.0 s.
  EXPECT_DOUBLE_EQ(rows[1][0], 2.0);
}

TEST(UniTest2ReadOut, EndsWithTheCause) {
  struct Case {
    const char* name;
    int records;       // valid records before the end
    bool badRecord;    // one refused on the way
    bool userStops;
    std::string expected;
  };
  const Case cases[] = {
      {"empty memory", 0, false, false, "Keine Antwort vom Gerät erhalten!"},
      {"stopped", 2, false, true, "(Abbruch durch Benutzer)"},
      {"refused", 2, true, false, "(Abbruch)\n\r\n\r1 Datensätze verworfen"},
  };
  for (const Case& c : cases) {
    UT2Rig r;
    for (int i = 0; i < c.records; ++i) r.memory.push_back(UT2Rec().Make());
    if (c.badRecord) {
      UT2Rec bad;
      // Measurement number 40 makes the record one the driver refuses. It is put between the two
      // good ones, so the read-out has to get past it to reach the second.
      bad.number = 40;
      r.memory.insert(r.memory.begin() + 1, bad.Make());
    }
    // With 100 records the memory cannot run out before the user stops, which would end the
    // read-out with another message.
    if (c.userStops) r.memory.resize(100, UT2Rec().Make());
    r.tb->ButtonDatenspeicherAuslesenClick();
    // After 45 ms two answers of 20 ms have come and the third is under way. The other cases get
    // two seconds, enough for the read-out to end by itself.
    r.host.Advance(c.userStops ? 45 : 2000);
    if (c.userStops) r.tb->ButtonDatenspeicherAuslesenClick();
    r.host.Advance(2000);
    ASSERT_EQ(r.host.shown.size(), 1u) << c.name;
    EXPECT_NE(r.host.shown[0].text.find(c.expected), std::string::npos) << c.name << ": " << r.host.shown[0].text;
    // With an empty memory there is no new data set, so the display is not told to show the
    // newest.
    EXPECT_EQ(r.peer->showNewest, c.records > 0 ? 1 : 0) << c.name;
    EXPECT_EQ(r.peer->cluster, -128) << c.name;
    EXPECT_FALSE(r.Dev().SpeicherAuslesen) << c.name;
  }
}

// Released, or stopped ("Stop Datenspeicher auslesen"), while the stand's answer to the last
// request is on its way: the record is taken before the read-out ends and nothing more is asked.
TEST(UniTest2ReadOut, ReleaseOrStopTakesTheRecordAlreadyAskedFor) {
  for (const bool release : {true, false}) {
    SCOPED_TRACE(release ? "release" : "stop");
    UT2Rig r;
    r.memory.resize(50, UT2Rec().Make());
    r.tb->ButtonDatenspeicherAuslesenClick();
    r.host.Advance(45);  // two records came, "l" for the third went out
    ASSERT_EQ(r.rx->Records(0).size(), 2u);
    ASSERT_EQ(r.peer->written.back(), Bytes("l"));
    const size_t sent = r.peer->written.size();
    if (release) r.tb->Release();
    else r.tb->ButtonDatenspeicherAuslesenClick();
    // The host was not advanced since the 45 ms mark and the third answer is still due, so the
    // call itself must let the time run until the record is in.
    EXPECT_EQ(r.rx->Records(0).size(), 3u) << "the record asked for was dropped";
    EXPECT_EQ(r.peer->written.size(), sent) << "asked for more";
    EXPECT_FALSE(r.Dev().SpeicherAuslesen);
    EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
    r.host.Advance(2000);
    EXPECT_EQ(r.peer->written.size(), sent);
    EXPECT_EQ(r.rx->Records(0).size(), 3u);
  }
}

TEST(UniTest2Driver, RecordFieldsAndEfficiency) {
  TQXUniTest2Reading d;
  UT2Rec rec;
  // 0x12C is 300 tenths, hence 30.0 s.
  rec.tenths = 0x12C;
  rec.speed = 51000;
  rec.scale = 25000;
  ASSERT_TRUE(DecodeUniTest2(rec.Make(), d));
  EXPECT_DOUBLE_EQ(d.Time, 30.0);
  // Raw 51000 stands for 60000: 50000 plus ten for each of the 1000 counts above it.
  EXPECT_DOUBLE_EQ(d.Speed, 60000);
  // Both weight values fit tenths up to 20000 counts and whole units above: 25000 gives 2000 +
  // 5000. 0xA000 is negative with magnitude 24576, so it gives -(2000 + 4576).
  EXPECT_DOUBLE_EQ(UniTest2Scale(d.ScaleRaw, false), 7000.0);
  EXPECT_DOUBLE_EQ(UniTest2Scale(0xA000, false), -6576.0);
  // As torque, 0x7FFF reads as 0 and other values are hundredths: 2000 gives 20.0.
  EXPECT_DOUBLE_EQ(UniTest2Scale(0x7FFF, true), 0);
  EXPECT_DOUBLE_EQ(UniTest2Scale(2000, true), 20.0);

  struct Case {
    bool torque;
    int n100W, motors;
    double scale, power, expected;
  };
  // From n100W the power grows with the cube of the speed: (6000 / 5000)^3 x 100 W = 172.8 W,
  // which is 86.4 % of 200 W and doubles with two motors. As torque, 20 at 6000 rpm is 125.64 W,
  // or 62.82 %. The result is -100 without an n100W, with zero power and two motors, and for n100W
  // 1000, where the formula would give 10800 %.
  const Case cases[] = {{false, 5000, 1, 0, 200, 86.4},      {false, 5000, 2, 0, 200, 172.8},
                        {true, 0, 1, 20, 200, 62.82},         {true, 0, 2, 20, 0, -100},
                        {false, 1000, 1, 0, 200, -100},       {false, 0, 1, 0, 200, -100}};
  for (const Case& c : cases) {
    TQXUniTest2Options o;
    o.WaageDrehmoment = c.torque;
    o.n100W = c.n100W;
    o.AnzahlMotoren = c.motors;
    EXPECT_NEAR(UniTest2Efficiency(6000, c.scale, c.power, o), c.expected, 1e-9) << c.n100W << " " << c.motors;
  }
}

TEST(UniTest2Driver, LinesClockPausesAndOptions) {
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  TQXReceiveHarness rx(11);
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"32760.0", "10.00"}, {"5.0", "0.00"}, {"6.0", "0.00"}, {"7.0", "0.00"}, {"8.0", "0.00"}, {"9.0", "0.00"}};
  for (const auto& [t, a] : lines) ASSERT_TRUE(rx.Receive(UniTest2Line(t, 1, a))) << t;
  // The empty temperature field does not make the line invalid; it is accepted and shows up as a
  // missing value when drawn.
  ASSERT_TRUE(rx.Receive(UniTest2Line("10.0", 1, "0.00", "")));
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  GlobalSettings().Messpausenersatz_Wert = 1;
  // 32760 -> 5 is a clock overrun, not a new data set.
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  ASSERT_EQ(s.DataSetCount(), 1);
  // The cell count belongs to the data set and has to be there before drawing: 12.00 V over 3
  // cells gives the 4.0 checked below.
  StringListSetValue(s.DataSet[0]->Parameters, "AnzahlZellen", "3");
  const auto sets = rx.DataSets(0);
  GlobalSettings().Checkbox_MesspausenAusblendung = true;
  GlobalSettings().Messpausenersatz_Wert = 3;
  std::vector<DrawnRow> rows, again;
  {
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
    again = rx.Draw(sets[0]);
  }
  GlobalSettings().Checkbox_MesspausenAusblendung = false;
  GlobalSettings().Messpausenersatz_Wert = 1;
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_DOUBLE_EQ(rows[0][0], 32760);
  // The overrun adds 32768 to the time: 32768 + 5 = 32773, so the time axis keeps rising.
  EXPECT_DOUBLE_EQ(rows[1][0], 32773);
  // Three of the five pause records repeat the current before it.
  const double amps[] = {10, 10, 10, 10, 0, 0, 0};
  for (size_t i = 0; i < 7; ++i) EXPECT_DOUBLE_EQ(rows[i][2], amps[i]) << i;
  EXPECT_TRUE(std::isnan(rows[6][6]));  // empty temperature: not drawn
  EXPECT_DOUBLE_EQ(rows[0][11], 4.0);
  EXPECT_TRUE(SameRows(rows, again));
}

TEST(UniTest2Driver, HeaderAndDataSetSplit) {
  TQXReceiveHarness rx(11);
  UT2Rec header;
  header.header = true;
  Bytes h = header.Make();
  h[0] = '\xFF';
  h[1] = 1;  // torque, n100W 0x0123
  h[2] = 0x23;
  // The header is received and stored like a record and takes the first row, which is why the
  // measured values are looked up in rows[1].
  ASSERT_TRUE(rx.Receive(h));
  UT2Rec rec;
  rec.scale = 2000;
  rec.tenths = 20;
  ASSERT_TRUE(rx.Receive(rec.Make()));
  TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  ASSERT_EQ(s.DataSetCount(), 1);
  const auto sets = rx.DataSets(0);
  std::vector<DrawnRow> rows;
  {
    const TQXDataSetInWorkScope w(s, 0);
    rows = rx.Draw(sets[0]);
  }
  std::string n100W, torque;
  EXPECT_TRUE(StringListValue(s.DataSet[0]->Parameters, "n100W", n100W));
  EXPECT_TRUE(StringListValue(s.DataSet[0]->Parameters, "WaageDrehmoment", torque));
  // 0x0123 is 291 in decimal, and the torque option is kept as the text "-1" for true.
  EXPECT_EQ(n100W, "291");
  EXPECT_EQ(torque, "-1");
  EXPECT_DOUBLE_EQ(rows[1][8], 20.0);  // the same data set's scale read as torque

  // A fresh driver has no counter or measurement number left from the records above.
  TQXUniTestII driver;
  IQXTelegramDecoder& d = driver;
  struct Step {
    int number;
    uint32_t k;
    bool expected;
  };
  bool first = true;
  // A counter step from 6 to 8 is enough to split here. In the last step the counter follows on,
  // so the split comes from the measurement number alone. The time rises throughout and gives no
  // cause of its own.
  for (const Step& st : {Step{1, 5, true}, Step{1, 6, false}, Step{1, 8, true}, Step{2, 9, true}}) {
    UT2Rec r;
    r.number = st.number;
    r.tenths = static_cast<int32_t>(st.k) * 10;
    EXPECT_EQ(d.DatensatzAenderung(MakeStoredRecord(r.Make(), 0, st.k), first), st.expected) << st.k;
    first = false;
  }
}

TEST(UniTest2Driver, BadInputNeverCrashes) {
  TQXUniTestII driver;
  IQXTelegramDecoder& d = driver;
  FuzzDriver(d, {UT2Rec().Make(), UniTest2Line("12.5", 3)}, 3000, 11);
  UT2Rig r;
  // These blocks have the right length but 0x7F in each byte, so the length alone does not help
  // the driver to sort them out.
  r.memory.assign(5, Bytes(21, '\x7F'));
  r.tb->ButtonDatenspeicherAuslesenClick();
  // Chunks of 0 to 39 bytes arrive while the read-out is running, among them some of exactly 21
  // bytes.
  for (int i = 0; i < 100; ++i) r.rx->Feed(Bytes(static_cast<size_t>(i % 40), static_cast<char>(i)));
  r.host.Advance(5000);
  // The read-out must come to an end on its own; a mode left switched on would make the driver
  // take later live lines for memory records.
  EXPECT_FALSE(r.Dev().SpeicherAuslesen);
  // Live text without line ends stays bounded.
  for (int i = 0; i < 200; ++i) r.rx->Feed(Bytes(1000, 'x'));
  EXPECT_LE(r.rx->Rest().size(), kMaxRestBuffer);
}
