// A user's session through the real main window with the devices on a pseudo-terminal: the SM
// UniLog toolbox reads out the logger's memory and runs a live query, then the Akkumatik records
// the lines of both its channels. The logger and the charger at the far end answer as the Parts'
// telegram layouts say (Parts 4.101 to 4.103, 6.101 to 6.103).
#include "AkkumatikLines.h"
#include "controllers/ToolboxController.h"
#include "Akkumatik.h"
#include "Akkumatik_Toolbox.h"
#include "AllDevices.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"
#include "controllers/QXChannelBarController.h"
#include "RecordView.h"
#include "Session.h"
#include "SMLoggerEngine.h"
#include "SMLoggerKit.h"
#include "ToolboxWindowFactory.h"
#include "UniLog.h"
#include "UniLog_Toolbox.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>

#include "ProgramWindowFixture.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

const char* const kWarning = "Toolboxwerte im Datensatz nicht vorhanden oder unvollständig!";

// A UniLog record: time, record type 0 and the measurement number in byte 6,
// 12.00 V, 2.00 A, the checksum behind.
Bytes UniLogRecord(uint8_t messung, uint32_t timeMs) {
  Bytes r(24, '\0');
  for (int i = 0; i < 4; ++i) r[static_cast<size_t>(i)] = static_cast<char>((timeMs >> (8 * i)) & 0xFF);
  r[5] = static_cast<char>((messung - 1) << 3);
  r[8] = static_cast<char>(1200 & 0xFF);
  r[9] = static_cast<char>(1200 >> 8);
  r[10] = static_cast<char>(200);
  SMSetRecordChecksum(r, 24);
  return r;
}

// The settings block: records in memory, firmware 1.12, the checksum.
Bytes UniLogSettings(uint16_t records) {
  Bytes b(24, '\0');
  b[6] = static_cast<char>(records >> 8);
  b[7] = static_cast<char>(records & 0xFF);
  b[8] = 112;
  b[10] = 2;
  SMSetRecordChecksum(b, 24);
  return b;
}

// The device at the far end of the pseudo-terminal: takes whole commands from what the program
// wrote and answers each as the device would.
struct TPeer {
  const PtyPair& pty;
  Bytes pending;
  std::vector<Bytes> commands;
  std::function<Bytes(const Bytes& command)> answer;
  // Cuts one command off the front; 0 while it is incomplete.
  std::function<size_t(const Bytes& pending)> commandLength;

  void Serve() {
    pty.ReadAvailable(pending);
    while (!pending.empty()) {
      const size_t n = commandLength(pending);
      if (n == 0 || n > pending.size()) return;
      const Bytes c = pending.substr(0, n);
      pending.erase(0, n);
      commands.push_back(c);
      const Bytes a = answer ? answer(c) : Bytes();
      if (!a.empty()) {
        EXPECT_TRUE(pty.Send(a));
      }
    }
  }
  size_t Count(const Bytes& c) const { return static_cast<size_t>(std::count(commands.begin(), commands.end(), c)); }
};

// The SM UniLog: "T" wakes it ("F"), the read frame gives the settings block, "rl"/"l" the memory
// records one by one, "w" the last again, "v" one live record.
struct TUniLogPeer : TPeer {
  std::vector<Bytes> memory;
  size_t next = 0;
  std::function<Bytes()> live;
  explicit TUniLogPeer(const PtyPair& p) : TPeer{p} {
    commandLength = [](const Bytes& b) -> size_t {
      if (static_cast<uint8_t>(b[0]) == 0xC0) return b.size() >= 15 ? 15 : 0;
      if (b[0] == 'r') return b.size() >= 2 ? 2 : 0;
      return 1;
    };
    answer = [this](const Bytes& c) -> Bytes {
      if (c == "T") return "F";
      if (static_cast<uint8_t>(c[0]) == 0xC0) return UniLogSettings(static_cast<uint16_t>(memory.size()));
      if (c == "rl") next = 0;
      if (c == "rl" || c == "l") return next < memory.size() ? memory[next++] : Bytes();
      if (c == "w") return next > 0 ? memory[next - 1] : Bytes();
      if (c == "v" && live) return live();
      return {};
    };
  }
};

// The Akkumatik: every command frame (02h .. 03h) is answered with "A122 ".
struct TAkkumatikPeer : TPeer {
  explicit TAkkumatikPeer(const PtyPair& p) : TPeer{p} {
    commandLength = [](const Bytes& b) -> size_t {
      if (b[0] != '\x02') return 1;
      const size_t end = b.find('\x03');
      return end == Bytes::npos ? 0 : end + 1;
    };
    answer = [](const Bytes& c) -> Bytes { return c[0] == '\x02' ? Bytes("A122 ") : Bytes(); };
  }
};

// Message boxes as the real program shows them: modal, so the event loop and the timers go on
// while the box is open. whileShown plays what happens until the user answers.
// answerFor gives the user's answer (0: the scripted or first one).
struct TModalHost : TFakeHost {
  std::function<void(const Shown&)> whileShown;
  std::function<int(const Shown&)> answerFor;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string& caption, int buttons) override {
    const Shown box{kind, text, caption, buttons};
    if (whileShown) whileShown(box);
    if (const int a = answerFor ? answerFor(box) : 0) {
      shown.push_back(box);
      return a;
    }
    return TFakeHost::MessageBox(kind, text, caption, buttons);
  }
};

class SessionUniLogAkkumatikTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_ul"; }
  TFakeHost& ProgramHost() override { return modal; }
  void BeforeWindow() override {
    RegisterAllDevices();
    RegisterToolboxWindows();
    for (const char* ini : {"SM UniLog.ini", "Akkumatik.ini"})
      fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Geraete" / ini, root / "Geraete" / ini);
  }
  void SetUp() override {
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    ASSERT_TRUE(ActiveSession().State().InitialisierungBeendet);
  }
  void TearDown() override {
    modal.whileShown = nullptr;
    if (app && app->Ports().SerialPortOpen()) app->Receiver().PortGeschlossenClick(true);
    TProgramWindowFixture::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Lets the program and the peer work until done() holds or the real-time limit passed.
  bool Pump(TPeer& peer, const std::function<bool()>& done, int limitMs = kPtyWaitMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
      peer.Serve();
      if (done()) return true;
      pollfd p{pty.master, POLLIN, 0};
      ::poll(&p, 1, 2);
    }
    return done();
  }

  TForm_UniLog_Toolbox* UniLogToolbox() const { return form->findChild<TForm_UniLog_Toolbox*>(); }
  TForm_Akkumatik_Toolbox* AkkumatikToolbox() const { return form->findChild<TForm_Akkumatik_Toolbox*>(); }

  // Records of a data set.
  static int Records(int channel, int dataSet) {
    const TQXLogMemoryStream* s = ActiveSession().Stream(channel);
    if (!s || dataSet < 0 || dataSet >= s->DataSetCount()) return -1;
    return s->DataSet[static_cast<size_t>(dataSet)]->RecordCount;
  }
  static int DataSets(int channel) {
    const TQXLogMemoryStream* s = ActiveSession().Stream(channel);
    return s ? s->DataSetCount() : -1;
  }
  int Warnings() const {
    int n = 0;
    for (const auto& m : modal.shown)
      if (m.text.find(kWarning) != std::string::npos) ++n;
    return n;
  }

  // The UniLog chosen on the pty, its toolbox shown (which reads the settings), and a memory of
  // two measurements of three records read out: two data sets.
  void UniLogReadOut(TUniLogPeer& peer, const std::function<void()>& beforeAnswers = {}) {
    ASSERT_TRUE(app->Ports().SetDevice("SM UniLog"));
    ASSERT_EQ(ActiveSession().Device()->DeviceType, kTypeUniLog);
    ChooseSerialPort(pty.name);
    for (int i = 0; i < 6; ++i) peer.memory.push_back(UniLogRecord(i < 3 ? 1 : 2, 1000u * static_cast<uint32_t>(i % 3)));
    app->Toolbox().Action()->trigger();
    TForm_UniLog_Toolbox* tb = UniLogToolbox();
    ASSERT_NE(tb, nullptr);
    ASSERT_TRUE(tb->isVisible());
    if (beforeAnswers) beforeAnswers();
    TQXSMLoggerEngine& e = tb->Engine();
    ASSERT_TRUE(Pump(peer, [&] { return !e.SessionActive(); }));

    tb->ButtonDatenspeicherAuslesen->click();
    // After the last record the logger stays silent: the answer time-out ends the read-out.
    ASSERT_TRUE(Pump(peer, [&] { return peer.Count("l") == peer.memory.size() && peer.pending.empty(); }));
    modal.Advance(800);
    ASSERT_TRUE(Pump(peer, [&] { return !e.SessionActive(); }));
    ASSERT_EQ(e.SessionState(), smStatusDone);
    ASSERT_EQ(DataSets(0), 2);
    EXPECT_EQ(Records(0, 0), 3);
    EXPECT_EQ(Records(0, 1), 3);
  }

  // One live poll: the cycle passes, "v" goes out and its answer is recorded. A poll that gets
  // nothing recorded fails the test and ends the polling.
  bool Poll(TUniLogPeer& peer, int cycle) {
    if (pollFailed) return false;
    const size_t recorded = ActiveSession().Stream(0)->Daten.size();
    modal.Advance(cycle);
    ++polled;
    if (Pump(peer, [&] { return ActiveSession().Stream(0)->Daten.size() > recorded; }, 2000)) return true;
    ADD_FAILURE() << "poll " << polled << " not recorded";
    pollFailed = true;
    return false;
  }

  // "Start Live-Aufzeichnung", `polls` polls answered, "Stop Live-Aufzeichnung". A box shown
  // meanwhile stays open for `userPolls` polls before the user answers it; the messages shown
  // while the query ran are returned.
  std::vector<std::string> UniLogLiveQuery(TUniLogPeer& peer, int polls, int userPolls) {
    std::vector<std::string> shown;
    TForm_UniLog_Toolbox* tb = UniLogToolbox();
    EXPECT_NE(tb, nullptr);
    if (!tb) return shown;
    TQXSMLoggerEngine& e = tb->Engine();
    tb->ButtonLiveabfrage->click();
    EXPECT_TRUE(Pump(peer, [&] { return e.SessionState() == smSessionLive; }));
    EXPECT_EQ(tb->ButtonLiveabfrage->text().toStdString(), "Stop Live-Aufzeichnung");
    const int cycle = e.LiveZyklusMs();
    polled = 0;
    pollFailed = false;
    modal.whileShown = [&](const TFakeHost::Shown& box) {
      shown.push_back(box.text);
      for (int k = 0; k < userPolls && polled < polls && e.SessionState() == smSessionLive; ++k)
        if (!Poll(peer, cycle)) break;
    };
    while (polled < polls)
      if (!Poll(peer, cycle)) break;
    modal.whileShown = nullptr;
    tb->ButtonLiveabfrage->click();
    EXPECT_FALSE(e.SessionActive());
    EXPECT_EQ(tb->ButtonLiveabfrage->text().toStdString(), "Start Live-Aufzeichnung");
    return shown;
  }

  PtyPair pty;
  TModalHost modal;
  int polled = 0;
  bool pollFailed = false;
};

}  // namespace

TEST_F(SessionUniLogAkkumatikTest, OneLiveQueryIsOneDataSetAndNoWarningBoxWhilePolling) {
  TUniLogPeer peer(pty);
  UniLogReadOut(peer);
  if (HasFatalFailure()) return;
  const int readOutSets = DataSets(0);
  const int boxesBefore = Warnings();

  // What the main window's status bar says meanwhile (listened to while this test runs).
  std::vector<std::string> statusLines;
  QObject listening;
  QObject::connect(form->statusBar(), &QStatusBar::messageChanged, &listening,
                   [&](const QString& m) { statusLines.push_back(m.toStdString()); });

  // The live answers: the logger's own clock in bytes 1-4 (the program stamps its own time) and
  // the number of the measurement it would record next. A box shown meanwhile takes the user
  // three polls to answer, as a modal box does while the polling goes on behind it.
  uint32_t clock = 73000;
  peer.live = [&] {
    clock += 1000;
    return UniLogRecord(3, clock);
  };
  const int polls = 45;
  const std::vector<std::string> whilePolling = UniLogLiveQuery(peer, polls, 3);
  for (const std::string& m : whilePolling) EXPECT_EQ(m.find(kWarning), std::string::npos) << m;
  EXPECT_EQ(Warnings(), boxesBefore);

  // One live session: one more data set holding every poll, each record with the next counter
  // and the live time counter x cycle.
  ASSERT_EQ(DataSets(0), readOutSets + 1);
  EXPECT_EQ(Records(0, readOutSets), polls);
  EXPECT_EQ(form->ChannelBar().DataSetCombo->count(), readOutSets + 1);
  const TQXLogMemoryStream& s = *ActiveSession().Stream(0);
  const size_t first = static_cast<size_t>(s.DataSet[static_cast<size_t>(readOutSets)]->StartOffset);
  uint32_t previous = 0;
  for (size_t pos = first; pos + 32 <= s.Daten.size(); pos += 32) {
    const Bytes r = s.Daten.substr(pos, 32);
    const TQXRecordView v(r);
    if (pos > first) {
      EXPECT_EQ(v.Counter(), previous + 1) << "record at " << pos;
    }
    EXPECT_EQ(TQXFieldReader(r).DWordLE(0), v.Counter() * 1000u) << "record at " << pos;
    previous = v.Counter();
  }

  // The live set carries the toolbox values: neither the status bar nor a box warns.
  const auto told = std::count_if(statusLines.begin(), statusLines.end(),
                                  [](const std::string& m) { return m.find(kWarning) != std::string::npos; });
  EXPECT_EQ(told, 0);

  // Stepping back to the read-out sets and forward again: each set was reported already, no box.
  form->ChannelBar().DataSetBack->trigger();
  form->ChannelBar().DataSetBack->trigger();
  form->ChannelBar().DataSetForward->trigger();
  form->ChannelBar().DataSetForward->trigger();
  EXPECT_EQ(ActiveSession().Stream(0)->ShownDataSet, readOutSets);
  EXPECT_EQ(Warnings(), boxesBefore);
}

// The firmware field shows the logger's version once the logger told it (the settings it sends
// when the toolbox opens), nothing before, and keeps it through the read-out: the data sets read
// are shown with the version the logger told.
TEST_F(SessionUniLogAkkumatikTest, UniLogFirmwareIsTheLoggersOwnFromFirstToLast) {
  TUniLogPeer peer(pty);
  std::string beforeAnswers = "?";
  UniLogReadOut(peer, [&] { beforeAnswers = UniLogToolbox()->LabelVersion->text().toStdString(); });
  EXPECT_EQ(beforeAnswers, "");  // nothing read yet
  if (HasFatalFailure()) return;
  TForm_UniLog_Toolbox* tb = UniLogToolbox();
  EXPECT_EQ(tb->LabelVersion->text().toStdString(), "V1.12");
  form->ChannelBar().DataSetBack->trigger();
  EXPECT_EQ(tb->LabelVersion->text().toStdString(), "V1.12");
  EXPECT_EQ(ActiveSession().Device()->GetSWVersionStr(), "V1.12");
  // The end message counts what it says: the records read, and the measurements.
  bool told = false;
  for (const auto& m : modal.shown) told = told || m.text.find("6 Datensätze eingelesen (Messungen: 2)") != std::string::npos;
  EXPECT_TRUE(told);
}

// Every data set the recording opens carries the calculation values the toolbox shows at that
// moment (changed, not applied): the sets of a read-out and of two live queries. None of them is
// reported as lacking values, and the values come back with the file; a set of a file written
// without them is still reported.
TEST_F(SessionUniLogAkkumatikTest, NewDataSetsCarryTheToolboxCalculationValues) {
  TUniLogPeer peer(pty);
  UniLogReadOut(peer, [&] {
    auto* n100 = UniLogToolbox()->findChild<QSpinBox*>("UniLogN100W_Wert");
    ASSERT_NE(n100, nullptr);
    n100->setValue(4321);
  });
  if (HasFatalFailure()) return;
  std::vector<std::string> statusLines;
  QObject listening;
  QObject::connect(form->statusBar(), &QStatusBar::messageChanged, &listening,
                   [&](const QString& m) { statusLines.push_back(m.toStdString()); });
  uint32_t clock = 9000;
  peer.live = [&] {
    clock += 1000;
    return UniLogRecord(3, clock);
  };
  UniLogLiveQuery(peer, 3, 0);
  UniLogLiveQuery(peer, 3, 0);
  ASSERT_EQ(DataSets(0), 4);
  auto param = [](int set, const std::string& name) {
    std::string v;
    StringListValue(ActiveSession().Stream(0)->DataSet[static_cast<size_t>(set)]->Parameters, name, v);
    return v;
  };
  for (int d = 0; d < 4; ++d) {
    EXPECT_EQ(param(d, "n100W"), "4321") << "data set " << d;
    EXPECT_FALSE(param(d, "Stromoffset").empty()) << "data set " << d;
  }
  for (int d = 0; d < 4; ++d) {
    form->ChannelBar().DataSetCombo->setCurrentIndex(d);
    emit form->ChannelBar().DataSetCombo->activated(d);
  }
  EXPECT_EQ(Warnings(), 0);
  for (const std::string& m : statusLines) EXPECT_EQ(m.find(kWarning), std::string::npos) << m;

  // Saved and opened again: the values are the file's. Set 1 then stored without them.
  const std::string file = (root / "unilog.qxr").string();
  modal.fileAnswers = {file};
  form->Datei_SpeichernAls->trigger();
  ASSERT_TRUE(fs::exists(file));
  modal.answers.assign(5, mrNo);
  modal.fileAnswers = {file};
  form->Datei_Laden->trigger();
  modal.answers.clear();
  ASSERT_EQ(DataSets(0), 4);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(param(d, "n100W"), "4321") << "data set " << d;
  EXPECT_EQ(Warnings(), 0);
  ActiveSession().Stream(0)->DataSet[1]->Parameters.clear();
  modal.fileAnswers = {file};
  form->Datei_SpeichernAls->trigger();
  modal.answers.assign(5, mrNo);
  modal.fileAnswers = {file};
  form->Datei_Laden->trigger();
  modal.answers.clear();
  form->ChannelBar().DataSetCombo->setCurrentIndex(1);
  emit form->ChannelBar().DataSetCombo->activated(1);
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(SessionUniLogAkkumatikTest, AkkumatikRecordsBothChannelsAfterTheUniLogToolbox) {
  // The UniLog session: its toolbox reads out the memory and runs a short live query.
  TUniLogPeer logger(pty);
  UniLogReadOut(logger);
  if (HasFatalFailure()) return;
  uint32_t clock = 5000;
  logger.live = [&] {
    clock += 1000;
    return UniLogRecord(3, clock);
  };
  UniLogLiveQuery(logger, 5, 0);
  ASSERT_EQ(DataSets(0), 3);

  // The Akkumatik chosen; the UniLog recording is not kept ("Nein" to saving it).
  modal.answerFor = [](const TFakeHost::Shown& box) { return box.buttons == (mbYes | mbNo | mbCancel) ? mrNo : 0; };
  ASSERT_TRUE(app->Ports().SetDevice("Akkumatik"));
  modal.answerFor = nullptr;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* dev = dynamic_cast<TQXAkkumatik*>(ActiveSession().Device());
  ASSERT_NE(dev, nullptr);
  ChooseSerialPort(pty.name);
  // Nothing of the UniLog toolbox is left in the receive path.
  EXPECT_EQ(UniLogToolbox(), nullptr);
  EXPECT_EQ(ToolboxProtocol(kTypeUniLog), nullptr);
  EXPECT_FALSE(ActiveSession().State().AnzeigeUnterdruecken);
  EXPECT_FALSE(app->Receiver().ImportActive);
  EXPECT_TRUE(app->Receiver().RxDataBuffer.empty());
  for (int c : {0, 1}) {
    EXPECT_EQ(ActiveSession().Stream(c)->RecordEnabled, 1) << c;
    EXPECT_TRUE(ActiveSession().Stream(c)->Daten.empty()) << c;
  }

  // "Geräte Toolbox...": showing it opens the closed port with recording, which asks the
  // firmware, and the toolbox asks once more; the charger answers both (firmware 122).
  TAkkumatikPeer charger(pty);
  app->Toolbox().Action()->trigger();
  TForm_Akkumatik_Toolbox* tb = AkkumatikToolbox();
  ASSERT_NE(tb, nullptr);
  ASSERT_TRUE(tb->isVisible());
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);
  ASSERT_TRUE(app->Ports().SerialPortOpen());
  ASSERT_TRUE(Pump(charger, [&] { return dev->SWVersionValid && charger.Count(Bytes("\x02" "30A\x03", 5)) >= 1; }));
  EXPECT_EQ(dev->SWVersion, 122);
  EXPECT_TRUE(Pump(charger, [&] { return tb->Button_START->isEnabled(); }));

  // START: the battery parameters and the start of the chosen channel go out (100 ms apart) and
  // are answered.
  auto lastCode = [&] { return charger.commands.empty() ? Bytes() : charger.commands.back().substr(1, 2); };
  tb->Button_START->click();
  auto queueDone = [&] { return dev->QueuedCommands() == 0 && (lastCode() == "44" || lastCode() == "48"); };  // "D", "H"
  for (int k = 0; k < 40 && !queueDone(); ++k) {
    modal.Advance(50);
    Pump(charger, queueDone, 100);
  }
  ASSERT_TRUE(queueDone());

  // The charger sends a line of each channel every second: both channels record every line into
  // one data set each, which the user sees in the data-set list.
  const int seconds = 12;
  for (int t = 1; t <= seconds; ++t) {
    ASSERT_TRUE(pty.Send(AkkumatikLine122('1', t) + AkkumatikLine122('2', t)));
    modal.Advance(1000);
    ASSERT_TRUE(Pump(charger, [&] { return RecordCount(*ActiveSession().Stream(0)) >= t && RecordCount(*ActiveSession().Stream(1)) >= t; }))
        << "second " << t << ": Clustersize " << dev->ClusterSize << ", Daten " << ActiveSession().Stream(0)->Daten.size();
  }
  EXPECT_EQ(DataSets(0), 1);
  EXPECT_EQ(DataSets(1), 1);
  EXPECT_EQ(Records(0, 0), seconds);
  EXPECT_EQ(Records(1, 0), seconds);
  EXPECT_EQ(form->ChannelBar().DataSetCombo->count(), 1);

  // STOP goes out and is answered.
  tb->Button_STOP->click();
  auto stopped = [&] { return dev->QueuedCommands() == 0 && (lastCode() == "41" || lastCode() == "42"); };  // "A", "B"
  EXPECT_TRUE(Pump(charger, stopped));
}
