// The serial port end to end on a pseudo-terminal pair: the test plays the device at the master side.
#include "Log.h"
#include "PtyPair.h"
#include "Receiver.h"
#include "platform/SerialPortNG.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
constexpr int kWaitMs = 5000;


struct SerialPortFixture : ::testing::Test {
  PtyPair pty;
  TSerialPortNG port;
  QSignalSpy clusters{&port, &TSerialPortNG::RxCluster};
  QSignalSpy errors{&port, &TSerialPortNG::ProcessError};
  QSignalSpy writes{&port, &TSerialPortNG::WriteDone};
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();

  void SetUp() override {
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void TearDown() override {
    port.Close();
    Si().ClearSinks();
    Si().Enabled = false;
  }

  TPortSettings Settings(int clusterSize = -1) const {
    TPortSettings s;
    s.PortName = pty.name;
    s.BaudRate = 115200;
    s.ClusterSize = clusterSize;
    s.DTR = false;
    s.RTS = false;
    return s;
  }

  std::vector<TRxDataCluster> Received() const {
    std::vector<TRxDataCluster> out;
    for (const auto& args : clusters) out.push_back(args.at(0).value<TRxDataCluster>());
    return out;
  }
  std::vector<Bytes> Texts() const {
    std::vector<Bytes> out;
    for (const auto& c : Received()) out.push_back(c.Data);
    return out;
  }
  bool WaitClusters(int n) {
    return QTest::qWaitFor([&] { return clusters.count() >= n; }, kWaitMs);
  }
  // Waits without running the main thread's events, so clusters stay waiting in the port.
  bool WaitWaiting(int n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (port.ClusterCount() < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }
};
}  // namespace

TEST_F(SerialPortFixture, ClustersReachTheMainThreadInOrder) {
  ASSERT_TRUE(port.Open(Settings()));
  EXPECT_TRUE(port.Active());
  ASSERT_TRUE(pty.Send("ABC"));
  ASSERT_TRUE(WaitClusters(1));
  ASSERT_TRUE(pty.Send("DEF"));
  ASSERT_TRUE(WaitClusters(2));
  // written back to back: one telegram, not split
  ASSERT_TRUE(pty.Send("GHI"));
  ASSERT_TRUE(pty.Send("JKL"));
  ASSERT_TRUE(WaitClusters(3));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"ABC", "DEF", "GHIJKL"}));
  EXPECT_FALSE(Received()[0].Error);
  // binary bytes pass unchanged
  const Bytes bin("\x00\xff\x0d\x0a\x11\x13", 6);
  ASSERT_TRUE(pty.Send(bin));
  ASSERT_TRUE(WaitClusters(4));
  EXPECT_EQ(Texts().back(), bin);
  EXPECT_EQ(errors.count(), 0);
}

TEST_F(SerialPortFixture, ClusterSizeCutsAndCanChangeWhileOpen) {
  ASSERT_TRUE(port.Open(Settings(4)));
  ASSERT_TRUE(pty.Send("0123456789"));
  ASSERT_TRUE(WaitClusters(3));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"0123", "4567", "89"}));
  port.SetClusterSize(2);
  EXPECT_EQ(port.ClusterSize(), 2);
  ASSERT_TRUE(pty.Send("abcde"));
  ASSERT_TRUE(WaitClusters(6));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"0123", "4567", "89", "ab", "cd", "e"}));
}

TEST_F(SerialPortFixture, EventCharacterEndsTheCluster) {
  TPortSettings s = Settings();
  s.UseEventChar = true;
  s.EventChar = '\r';
  ASSERT_TRUE(port.Open(s));
  ASSERT_TRUE(pty.Send("T1\rT2\rT3"));
  ASSERT_TRUE(WaitClusters(3));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"T1\r", "T2\r", "T3"}));
  port.SetEventChar(true, ';');
  pty.Send("a;b;");
  ASSERT_TRUE(WaitClusters(5));
  EXPECT_EQ(Texts()[3], "a;");
  EXPECT_EQ(Texts()[4], "b;");
}

TEST_F(SerialPortFixture, WriteReachesTheDeviceAndReportsTheCount) {
  ASSERT_TRUE(port.Open(Settings()));
  ASSERT_TRUE(port.Write("hello\r\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes.count() >= 1; }, kWaitMs));
  EXPECT_EQ(writes.at(0).at(0).toLongLong(), 7);
  EXPECT_EQ(pty.Receive(7), "hello\r\n");
  ASSERT_TRUE(port.Write(Bytes("\x00\x80\xff", 3)));
  EXPECT_EQ(pty.Receive(3), Bytes("\x00\x80\xff", 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return writes.count() >= 2; }, kWaitMs));
  EXPECT_EQ(writes.at(1).at(0).toLongLong(), 3);
}

// A device's closing command written just before the close (a charger leaving PC mode) reaches it.
TEST_F(SerialPortFixture, WhatWasWrittenBeforeTheCloseReachesTheDevice) {
  for (const size_t size : {size_t{5}, size_t{2000}}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(port.Open(Settings()));
    Bytes last(size, 'C');
    last.back() = '\r';
    ASSERT_TRUE(port.Write(last));
    port.Close();
    EXPECT_EQ(pty.Receive(size), last);
  }
}

// What a test waits on rather than a time: every byte handed to Write is counted until it has
// left, every byte taken off the line is held until the owner takes it; counted per opening.
TEST_F(SerialPortFixture, TrafficCountsEveryByteUnderWay) {
  // Waits without running the main thread's events: what arrives stays held in the port.
  const auto received = [&](uint64_t n) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (port.Traffic().Received < n) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  };
  ASSERT_TRUE(port.Open(Settings()));
  const uint64_t opening = port.Traffic().Opening;
  ASSERT_TRUE(port.Write("hello"));
  EXPECT_EQ(port.Traffic().Written, 5u);
  EXPECT_EQ(pty.Receive(5), "hello");
  EXPECT_EQ(port.Traffic().Unsent, 0u);

  ASSERT_TRUE(pty.Send("ABC"));
  ASSERT_TRUE(received(3));
  EXPECT_EQ(port.Traffic().Held, 3u);
  ASSERT_TRUE(WaitClusters(1));
  EXPECT_EQ(port.Traffic().Held, 0u);
  ASSERT_TRUE(pty.Send("XY"));
  ASSERT_TRUE(received(5));
  port.ClearRxQueue();
  EXPECT_EQ(port.Traffic().Held, 0u);
  EXPECT_EQ(port.Traffic().Received, 5u);

  port.Close();
  EXPECT_FALSE(port.Write("zz"));
  EXPECT_EQ(port.Traffic().Written, 5u);
  ASSERT_TRUE(port.Open(Settings()));
  EXPECT_EQ(port.Traffic().Opening, opening + 1);
  EXPECT_EQ(port.Traffic().Written, 0u);
  EXPECT_EQ(port.Traffic().Received, 0u);
  ASSERT_TRUE(pty.Send("Q"));
  ASSERT_TRUE(WaitClusters(2));
  EXPECT_EQ(port.Traffic().Received, 1u);
  EXPECT_EQ(port.Traffic().Held, 0u);
}

TEST_F(SerialPortFixture, WaitingClustersCanBeReadOrCleared) {
  ASSERT_TRUE(port.Open(Settings(2)));
  ASSERT_TRUE(pty.Send("R1"));
  ASSERT_TRUE(WaitWaiting(1));
  EXPECT_FALSE(port.NextClusterError());
  TRxDataCluster c;
  ASSERT_TRUE(port.ReadNextCluster(c));
  EXPECT_EQ(c.Data, "R1");
  EXPECT_FALSE(port.ReadNextCluster(c));

  ASSERT_TRUE(pty.Send("X1X2"));
  ASSERT_TRUE(WaitWaiting(2));
  port.ClearRxQueue();
  EXPECT_EQ(port.ClusterCount(), 0);
  // the notifications already queued for the cleared clusters deliver nothing
  QCoreApplication::processEvents();
  EXPECT_EQ(clusters.count(), 0);
  ASSERT_TRUE(pty.Send("OK"));
  ASSERT_TRUE(WaitClusters(1));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"OK"}));
}

TEST_F(SerialPortFixture, ModemLinesAndFlowControlOnAPseudoTerminalAreNotFatal) {
  TPortSettings s = Settings();
  s.DTR = true;
  s.RTS = true;
  s.FlowControl = TFlowControl::XonXoff;
  ASSERT_TRUE(port.Open(s));
  EXPECT_EQ(port.XonChar(), 0x11);
  EXPECT_EQ(port.XoffChar(), 0x13);
  port.SetDTR(false);
  port.SetRTS(false);
  port.SetFlowControl(TFlowControl::RtsCts);
  port.SetRTS(true);  // under RTS/CTS the handshake owns the line
  EXPECT_EQ(port.FlowControl(), TFlowControl::RtsCts);
  ASSERT_TRUE(pty.Send("still here"));
  ASSERT_TRUE(WaitClusters(1));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"still here"}));
  EXPECT_TRUE(port.Active());
  EXPECT_EQ(errors.count(), 0);
  EXPECT_TRUE(sink->Contains("DTR kann nicht gesetzt werden"));  // a pseudo-terminal has no modem lines
  EXPECT_TRUE(sink->Contains("RTS wird von der Flusskontrolle gesteuert"));
}

TEST_F(SerialPortFixture, PortThatCannotBeOpenedStaysClosedAndSaysWhy) {
  TPortSettings s = Settings();
  s.PortName = "/dev/quorvix-no-such-port";
  EXPECT_FALSE(port.Open(s));
  EXPECT_FALSE(port.Active());
  EXPECT_FALSE(port.LastError().Msg.empty());
  EXPECT_NE(port.LastError().Code, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() >= 1; }, kWaitMs));
  EXPECT_EQ(errors.at(0).at(0).value<TRxErrorMsg>().PortName, s.PortName);
  EXPECT_FALSE(port.Write("x"));

  s = Settings();
  s.DataBits = 9;
  EXPECT_FALSE(port.Open(s));
  EXPECT_FALSE(port.Active());
  EXPECT_NE(port.LastError().Msg.find("Datenbits"), std::string::npos);
}

// CI runs as root, where file modes never refuse: the system's answer is injected in the layer.
TEST_F(SerialPortFixture, OpenFailuresTellTheReason) {
  const struct {
    int err;
    TPortFault fault;
  } cases[] = {{EACCES, TPortFault::NoPermission},
               {EPERM, TPortFault::NoPermission},
               {EBUSY, TPortFault::Busy},
               {ENOENT, TPortFault::Missing},
               {EIO, TPortFault::Other}};
  for (const auto& c : cases) {
    TSerialPortNG::SetOpenErrnoHook([&](const std::string&) { return c.err; });
    EXPECT_FALSE(port.Open(Settings())) << c.err;
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.LastError().Fault, c.fault) << c.err;
    EXPECT_EQ(port.LastError().PortName, pty.name);
  }
  TSerialPortNG::SetOpenErrnoHook(nullptr);
  const std::string text = PortOpenErrorText(pty.name, [&] {
    TSerialPortNG::SetOpenErrnoHook([](const std::string&) { return EACCES; });
    port.Open(Settings());
    TSerialPortNG::SetOpenErrnoHook(nullptr);
    return port.LastError();
  }());
  EXPECT_NE(text.find(pty.name), std::string::npos) << text;
  EXPECT_NE(text.find("dialout"), std::string::npos) << text;

  // Real failures: a name that does not exist, and a port another opening holds.
  TPortSettings s = Settings();
  s.PortName = "/dev/quorvix-no-such-port";
  EXPECT_FALSE(port.Open(s));
  EXPECT_EQ(port.LastError().Fault, TPortFault::Missing);
  ASSERT_TRUE(port.Open(Settings()));
  TSerialPortNG second;
  EXPECT_FALSE(second.Open(Settings()));
  EXPECT_EQ(second.LastError().Fault, TPortFault::Busy) << second.LastError().Msg;
}

TEST_F(SerialPortFixture, CloseStopsDeliveryAndTheSamePortOpensAgain) {
  ASSERT_TRUE(port.Open(Settings()));
  ASSERT_TRUE(pty.Send("first"));
  ASSERT_TRUE(WaitClusters(1));
  port.Close();
  EXPECT_FALSE(port.Active());
  EXPECT_FALSE(port.Write("x"));
  ASSERT_TRUE(port.Open(Settings()));
  ASSERT_TRUE(pty.Send("second"));
  ASSERT_TRUE(WaitClusters(2));
  EXPECT_EQ(Texts(), (std::vector<Bytes>{"first", "second"}));
}

TEST_F(SerialPortFixture, VanishedDeviceIsReportedAndClosesThePort) {
  ASSERT_TRUE(port.Open(Settings()));
  pty.CloseMaster();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Active(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() >= 1; }, kWaitMs));
  const TRxErrorMsg e = errors.at(0).at(0).value<TRxErrorMsg>();
  EXPECT_NE(e.Code, 0);
  EXPECT_FALSE(e.Msg.empty());
  EXPECT_EQ(e.PortName, pty.name);
  QCoreApplication::processEvents();
  EXPECT_EQ(errors.count(), 1);  // reported once, no storm of read errors
  EXPECT_TRUE(sink->Contains("Gerät nicht mehr vorhanden"));
}

// The device goes while bytes wait to be written (its end reads nothing): the close that follows
// writes into the gone device no more, and the port closes once, with one report.
TEST_F(SerialPortFixture, VanishedDeviceWithBytesWaitingClosesOnce) {
  ASSERT_TRUE(port.Open(Settings()));
  ASSERT_TRUE(port.Write(Bytes(256 * 1024, 'x')));
  // The terminal took what it holds; the rest waits in the port.
  ASSERT_TRUE(QTest::qWaitFor([&] { return port.Traffic().Written == 256u * 1024u; }, kWaitMs));
  QTest::qWait(50);
  pty.CloseMaster();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Active(); }, kWaitMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() >= 1; }, kWaitMs));
  QTest::qWait(100);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.at(0).at(0).value<TRxErrorMsg>().Fault, TPortFault::Missing);
  EXPECT_GT(port.Traffic().Unsent, 0u) << "the bytes waiting are counted as not sent";
  EXPECT_FALSE(port.Write("y"));
  // The same name opens again once a device is there.
  PtyPair again;
  TPortSettings s = Settings();
  s.PortName = again.name;
  ASSERT_TRUE(port.Open(s));
  ASSERT_TRUE(port.Write("z"));
  EXPECT_EQ(again.Receive(1), "z");
}

TEST_F(SerialPortFixture, NothingIsDroppedWhileTheWindowThreadIsBusy) {
  // The window thread does not run its events (a save, a redraw, a modal box): the work thread
  // keeps reading and everything waits for it, in order.
  TPortSettings s = Settings();
  s.UseEventChar = true;
  s.EventChar = '\n';
  ASSERT_TRUE(port.Open(s));
  constexpr int kLines = 25000;
  Bytes all;
  for (int i = 0; i < kLines; ++i) all += "T" + std::to_string(i) + ";12.5;3\n";
  ASSERT_TRUE(pty.Send(all));  // returns once the work thread has read it all
  ASSERT_TRUE(WaitWaiting(kLines)) << port.ClusterCount();
  ASSERT_TRUE(WaitClusters(kLines));
  const std::vector<Bytes> got = Texts();
  ASSERT_EQ(got.size(), static_cast<size_t>(kLines));
  for (int i = 0; i < kLines; i += 997) EXPECT_EQ(got[static_cast<size_t>(i)], "T" + std::to_string(i) + ";12.5;3\n");
  EXPECT_EQ(got.back(), "T" + std::to_string(kLines - 1) + ";12.5;3\n");
  EXPECT_EQ(errors.count(), 0);
  EXPECT_FALSE(sink->Contains("verworfen"));
}

TEST_F(SerialPortFixture, WaitingClustersGoOnInBoundedBatchesWithOtherEventsBetween) {
  TPortSettings s = Settings();
  s.UseEventChar = true;
  s.EventChar = '\n';
  ASSERT_TRUE(port.Open(s));
  const int n = 3 * TSerialPortNG::kDeliveryBatch + 5;
  auto line = [](int i) { return "L" + std::to_string(i) + "\n"; };
  Bytes all;
  for (int i = 0; i < n; ++i) all += line(i);
  ASSERT_TRUE(pty.Send(all));
  ASSERT_TRUE(WaitWaiting(n)) << port.ClusterCount();
  // An event of the window posted while the clusters wait: it runs after one batch, not after all
  // of them (the window stays responsive), and that batch held more than one cluster.
  int seenByOther = -1;
  QMetaObject::invokeMethod(&port, [&] { seenByOther = static_cast<int>(clusters.count()); }, Qt::QueuedConnection);
  ASSERT_TRUE(WaitClusters(n));
  EXPECT_EQ(seenByOther, TSerialPortNG::kDeliveryBatch);
  const std::vector<Bytes> got = Texts();
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], line(i));
}

TEST_F(SerialPortFixture, AnEventLoopInsideTheHandlerHandsOnTheFollowingClustersInOrder) {
  TPortSettings s = Settings();
  s.UseEventChar = true;
  s.EventChar = '\n';
  ASSERT_TRUE(port.Open(s));
  const int n = 2 * TSerialPortNG::kDeliveryBatch;
  auto line = [](int i) { return "M" + std::to_string(i) + "\n"; };
  // The handler of cluster 10 shows a "message box": an event loop of its own, in which the
  // following clusters arrive and must keep their order around the one still being handled.
  std::vector<Bytes> handled;
  int inside = 0;
  bool boxShown = false;
  QObject::connect(&port, &TSerialPortNG::RxCluster, [&](const TRxDataCluster& c) {
    if (c.Data == line(10) && !boxShown) {
      boxShown = true;
      const size_t before = handled.size();
      (void)QTest::qWaitFor([&] { return handled.size() >= static_cast<size_t>(n - 1); }, kWaitMs);
      inside = static_cast<int>(handled.size() - before);
    }
    handled.push_back(c.Data);
  });
  Bytes all;
  for (int i = 0; i < n; ++i) all += line(i);
  ASSERT_TRUE(pty.Send(all));
  ASSERT_TRUE(WaitWaiting(n)) << port.ClusterCount();
  ASSERT_TRUE(QTest::qWaitFor([&] { return handled.size() >= static_cast<size_t>(n); }, kWaitMs));
  EXPECT_EQ(inside, n - 11);  // everything after cluster 10 came in while its box was open
  // Cluster 10 is stored when its box closes, after the ones that came in meanwhile; no other
  // cluster moves and none is lost or repeated.
  ASSERT_EQ(handled.size(), static_cast<size_t>(n));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(handled[static_cast<size_t>(i)], line(i));
  for (int i = 11; i < n; ++i) ASSERT_EQ(handled[static_cast<size_t>(i - 1)], line(i));
  EXPECT_EQ(handled.back(), line(10));
}

TEST_F(SerialPortFixture, DataBeyondTheWaitingLimitIsReportedOncePerOverflow) {
  port.SetWaitingLimit(20 * 70);  // room for about twenty short clusters
  TPortSettings s = Settings();
  s.UseEventChar = true;
  s.EventChar = '\n';
  ASSERT_TRUE(port.Open(s));
  const auto dropLogs = [&] {
    int n = 0;
    for (const auto& e : sink->Entries()) n += e.Title.find("verworfen") != std::string::npos;
    return n;
  };
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    const int before = clusters.count();
    const int logsBefore = dropLogs();
    Bytes lines;
    for (int i = 0; i < 100; ++i) lines += "L" + std::to_string(i) + "\n";
    ASSERT_TRUE(pty.Send(lines));
    // The window thread runs no events until the work thread has had to drop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (dropLogs() == logsBefore && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(dropLogs(), logsBefore);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.count() >= round; }, kWaitMs));
    QTest::qWait(50);
    EXPECT_EQ(errors.count(), round);  // once, not per dropped cluster
    const auto e = errors.back().at(0).value<TRxErrorMsg>();
    EXPECT_EQ(e.Fault, TPortFault::Overflow);
    EXPECT_EQ(e.PortName, pty.name);
    const int got = clusters.count() - before;
    EXPECT_GT(got, 0);
    EXPECT_LT(got, 100);
    EXPECT_EQ(Texts()[static_cast<size_t>(before)], "L0\n");  // what was queued stays in order
  }
  EXPECT_TRUE(sink->Contains("Bytes verworfen, Empfangsliste voll"));
}
