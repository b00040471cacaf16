// The USB HID port with an in-process device, through the receive queue to the main thread.
#include "platform/HidPort.h"
#include "Log.h"

#include <cerrno>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>

namespace {
// An upper limit, not a delay: the waits end as soon as their condition holds, so the full 5 s
// pass only when something fails.
constexpr int kWaitMs = 5000;

// What the test does to a device: reports it sends, reports it got, whether it is still there.
struct FakeHidState {
  // Guards input, written and unplugged, which the test and the port's reading side use from
  // different threads. numbered is read without it and is therefore set before Open().
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Bytes> input;
  std::vector<Bytes> written;
  bool unplugged = false;
  bool numbered = false;

  void Send(const Bytes& report) {
    {
      std::lock_guard<std::mutex> g(mu);
      input.push_back(report);
    }
    // Notified after the lock is released, so the woken reader does not run straight into a held
    // mutex.
    cv.notify_all();
  }
  void Unplug() {
    {
      std::lock_guard<std::mutex> g(mu);
      unplugged = true;
    }
    cv.notify_all();
  }
};

// Shares the state with the test, which can thus go on sending, unplugging and looking at written
// reports while the port owns the device.
class FakeHidDevice : public IHidDevice {
 public:
  explicit FakeHidDevice(std::shared_ptr<FakeHidState> s) : s_(std::move(s)) {}
  // Returns the length of one report, 0 when the time runs out without one, and -1 once the device
  // is gone.
  int Read(uint8_t* buf, size_t size, int timeoutMs) override {
    std::unique_lock<std::mutex> lk(s_->mu);
    // The condition is tested before sleeping and after each wake-up, so a report sent before the
    // call is not missed and a stray wake-up does not end the wait.
    s_->cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return s_->unplugged || !s_->input.empty(); });
    // Tested before the queue: once unplugged, reports still waiting are no longer delivered.
    if (s_->unplugged) return -1;
    if (s_->input.empty()) return 0;
    const Bytes r = std::move(s_->input.front());
    s_->input.pop_front();
    // A report longer than the buffer is cut and its rest dropped; it does not carry over into the
    // next read.
    const size_t n = std::min(size, r.size());
    std::copy_n(r.data(), n, reinterpret_cast<char*>(buf));
    return static_cast<int>(n);
  }
  int Write(const Bytes& report) override {
    std::lock_guard<std::mutex> g(s_->mu);
    if (s_->unplugged) return -1;
    s_->written.push_back(report);
    return static_cast<int>(report.size());
  }
  bool NumberedReports() const override { return s_->numbered; }
  std::string ErrorText() const override { return "Gerät entfernt"; }

 private:
  std::shared_ptr<FakeHidState> s_;
};

// Enumerate() answers from devices and Open() from states. Keeping the two apart lets a test list
// a device under a new path or open one that is not listed.
class FakeHidBackend : public IHidBackend {
 public:
  std::vector<THidDeviceInfo> devices;
  std::map<std::string, std::shared_ptr<FakeHidState>> states;  // by path

  std::shared_ptr<FakeHidState> Add(THidDeviceInfo info) {
    auto st = std::make_shared<FakeHidState>();
    // Must come before the move on the next line, which takes info.Path away. Adding the same path
    // again replaces the state, and Open() then reaches the newest one.
    states[info.Path] = st;
    devices.push_back(std::move(info));
    return st;
  }
  std::vector<THidDeviceInfo> Enumerate() override { return devices; }
  std::unique_ptr<IHidDevice> Open(const std::string& path, std::string& error) override {
    auto it = states.find(path);
    if (it == states.end()) {
      error = "Failed to open a device with path '" + path + "': Permission denied";
      // Set after the message is built, since the allocations for the text could change errno.
      errno = EACCES;  // as hidraw's open() leaves it
      return nullptr;
    }
    return std::make_unique<FakeHidDevice>(it->second);
  }
};

THidDeviceInfo Info(uint16_t vid, uint16_t pid, std::string serial, std::string product, std::string path, int iface = 0) {
  THidDeviceInfo d;
  d.VendorId = vid;
  d.ProductId = pid;
  d.Serial = std::move(serial);
  d.Product = std::move(product);
  d.Path = std::move(path);
  d.Interface = iface;
  return d;
}

// Low byte everywhere except at index 1, which holds the high byte: n = 300 gives 2C 01 2C 2C and
// so on. Neighbouring numbers therefore differ, which makes a swapped or lost report visible. len
// must be at least 2.
Bytes Report(int n, size_t len = 64) {
  Bytes r(len, static_cast<char>(n));
  r[1] = static_cast<char>(n >> 8);
  return r;
}

// Runs the main thread's event loop until pred holds or the deadline passes.
bool RunEventsUntil(const std::function<bool()>& pred, int ms = kWaitMs) {
  if (pred()) return true;
  QEventLoop loop;
  QTimer check;
  // Asks every millisecond while the loop keeps delivering queued jobs. The deadline below quits
  // the same loop, so the final pred() is what tells success from time running out.
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (pred()) loop.quit();
  });
  check.start(1);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return pred();
}

// The log is shared by the whole process, so each test swaps in its own memory sink and removes it
// afterwards. Tests can then search just their own entries.
struct HidFixture : ::testing::Test {
  std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
  std::shared_ptr<TSiMemorySink> sink = std::make_shared<TSiMemorySink>();
  void SetUp() override {
    Si().ClearSinks();
    Si().AddSink(sink);
    Si().Enabled = true;
  }
  void TearDown() override {
    Si().ClearSinks();
    Si().Enabled = false;
  }
};
}  // namespace

TEST_F(HidFixture, ReportsReachTheMainThreadInOrderWithReportNumberFirst) {
  auto dev = backend->Add(Info(0x0483, 0x5751, "A1", "Logger", "/dev/hidraw3"));
  TDataClass queue;
  QObject receiver;
  std::vector<Bytes> got;
  bool allOnMain = true;
  // Takes entries off the queue and hands each job to the last function, which posts it to
  // receiver's thread. got needs no lock because of that: it is changed and read on the main
  // thread.
  TOutputThread out(
      queue,
      [&](const TOneData& d) {
        allOnMain &= QThread::currentThread() == receiver.thread();
        got.push_back(d.Data);
      },
      [&](std::function<void()> job) { QMetaObject::invokeMethod(&receiver, std::move(job), Qt::QueuedConnection); });
  THidPort port(queue, backend);
  ASSERT_TRUE(port.Open("/dev/hidraw3"));
  EXPECT_TRUE(port.Active());
  const int n = 200;
  // Sent without waiting for any to arrive, so the reports pile up and their order is really put
  // to the test.
  for (int i = 0; i < n; ++i) dev->Send(Report(i));
  ASSERT_TRUE(RunEventsUntil([&] { return got.size() >= static_cast<size_t>(n); }));
  ASSERT_EQ(got.size(), static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // 64 bytes of report plus the leading number, which is 0 for a device without numbered
    // reports.
    ASSERT_EQ(got[static_cast<size_t>(i)].size(), 65u) << i;
    EXPECT_EQ(got[static_cast<size_t>(i)][0], '\0');
    EXPECT_EQ(got[static_cast<size_t>(i)].substr(1), Report(i)) << i;
  }
  EXPECT_TRUE(allOnMain);
  port.Close();
  EXPECT_FALSE(port.Active());
  out.Stop();
}

TEST_F(HidFixture, NumberedReportsKeepTheirNumber) {
  auto dev = backend->Add(Info(0x0483, 0x5751, "", "Charger", "/dev/hidraw0"));
  dev->numbered = true;
  TDataClass queue;
  THidPort port(queue, backend);
  ASSERT_TRUE(port.Open("/dev/hidraw0"));
  // The literal is split because "\x02abc" would read a, b and c as further hex digits.
  dev->Send(Bytes("\x02" "abc", 4));
  ASSERT_TRUE(queue.WaitForData(kWaitMs));
  const auto all = queue.TakeAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].Data, Bytes("\x02" "abc", 4));
}

TEST_F(HidFixture, DeviceFileDecidesTheReportNumbering) {
  // A logger that numbers its reports (02h in) without declaring report numbers.
  struct Case {
    std::optional<bool> file;
    bool descriptor;
    Bytes expected;
  };
  // The device file decides when it says something; without a value the descriptor does.
  // Unnumbered input gets a 00 in front, so 02 61 62 63 arrives as 00 02 61 62 63, while numbered
  // input stays at four bytes.
  const Case cases[] = {{true, false, Bytes("\x02" "abc", 4)},
                        {false, true, Bytes("\x00\x02" "abc", 5)},
                        {std::nullopt, false, Bytes("\x00\x02" "abc", 5)},
                        {std::nullopt, true, Bytes("\x02" "abc", 4)}};
  for (const Case& c : cases) {
    auto dev = backend->Add(Info(0x18EF, 0xE030, "", "Logger", "/dev/hidraw3"));
    dev->numbered = c.descriptor;
    TDataClass queue;
    THidPort port(queue, backend);
    port.SetReportNumbering(c.file);
    ASSERT_TRUE(port.Open("/dev/hidraw3"));
    EXPECT_EQ(port.NumberedReports(), c.file.value_or(c.descriptor));
    dev->Send(Bytes("\x02" "abc", 4));
    ASSERT_TRUE(queue.WaitForData(kWaitMs));
    const auto all = queue.TakeAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Data, c.expected);
    port.Close();
  }
  // The sink gathers the entries of all four rounds. The message is about a device file that
  // contradicts the descriptor, as in the first two cases.
  EXPECT_TRUE(sink->Contains("es gilt die Gerätedatei"));
}

TEST_F(HidFixture, DeviceThatFailsToOpenLeavesThePortClosed) {
  TDataClass queue;
  THidPort port(queue, backend);
  EXPECT_FALSE(port.Open("/dev/hidraw9"));
  EXPECT_FALSE(port.Active());
  EXPECT_NE(port.LastError().find("Permission denied"), std::string::npos);
  EXPECT_EQ(port.LastFault(), TPortFault::NoPermission);
  EXPECT_TRUE(sink->Contains("USB HID Gerät kann nicht geöffnet werden"));
  // The HID layer's own messages belong to the session "Device".
  for (const TSiLogEntry& e : sink->Entries())
    if (e.Title.find("USB HID") != std::string::npos) {
      EXPECT_EQ(e.Session, "Device") << e.Title;
    }
  // The length is given because the text starts with a zero byte and would otherwise count as
  // empty.
  EXPECT_EQ(port.Write(Bytes("\0x", 2)), -1);

  EXPECT_FALSE(port.OpenIdentity("16C0:05DF/SN:missing"));
  EXPECT_FALSE(port.Active());
  EXPECT_NE(port.LastError().find("nicht gefunden"), std::string::npos);
  EXPECT_EQ(port.LastFault(), TPortFault::Missing);
  // An empty path is refused too, but clears the fault left by the lookup before it.
  EXPECT_FALSE(port.Open(""));
  EXPECT_EQ(port.LastFault(), TPortFault::None);
}

TEST_F(HidFixture, OpenedByIdentityAfterThePathChanged) {
  backend->Add(Info(0x16C0, 0x05DF, "", "Other", "/dev/hidraw1"));
  auto dev = backend->Add(Info(0x16C0, 0x05DF, "0815", "Logger", "/dev/hidraw2"));
  // Both devices share vendor and product id, so the serial number has to tell them apart.
  const std::string id = HidIdentity(backend->devices[1]);
  EXPECT_EQ(id, "16C0:05DF/SN:0815");
  // plugged in again: another hidraw node, same identity
  backend->devices[1].Path = "/dev/hidraw7";
  // The new path leads to the same state, so what the port writes can still be checked through
  // dev.
  backend->states["/dev/hidraw7"] = dev;
  TDataClass queue;
  THidPort port(queue, backend);
  ASSERT_TRUE(port.OpenIdentity(id));
  EXPECT_EQ(port.DevicePath(), "/dev/hidraw7");
  EXPECT_EQ(port.Write(Bytes("\0\x10\x20", 3)), 3);
  ASSERT_EQ(dev->written.size(), 1u);
  EXPECT_EQ(dev->written[0], Bytes("\0\x10\x20", 3));
}

TEST_F(HidFixture, UnpluggedDeviceClosesThePortAndSaysWhy) {
  auto dev = backend->Add(Info(1, 2, "", "X", "/dev/hidraw4"));
  TDataClass queue;
  THidPort port(queue, backend);
  ASSERT_TRUE(port.Open("/dev/hidraw4"));
  // Whether this report still gets through depends on which thread is faster, so the test makes no
  // claim about it.
  dev->Send(Report(1));
  dev->Unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Active(); }, kWaitMs));
  EXPECT_EQ(port.LastError(), "Gerät entfernt");
  EXPECT_TRUE(sink->Contains("USB HID Lesefehler"));
  EXPECT_EQ(port.Write(Bytes("\0x", 2)), -1);
  // Closing must also work on a port that has already closed itself after the read error.
  port.Close();
}

TEST_F(HidFixture, WriteRefusesReportsOfNoLength) {
  backend->Add(Info(1, 2, "", "X", "/dev/hidraw5"));
  TDataClass queue;
  THidPort port(queue, backend);
  ASSERT_TRUE(port.Open("/dev/hidraw5"));
  EXPECT_EQ(port.Write(""), -1);
  // One byte more than a report of kMaxReportBytes with its number in front.
  EXPECT_EQ(port.Write(Bytes(THidPort::kMaxReportBytes + 2, 'x')), -1);
  EXPECT_NE(port.LastError().find("Reportlänge"), std::string::npos);
}

TEST(HidIdentity, NamesAndLookup) {
  const std::vector<THidDeviceInfo> devs = {
      Info(0x0483, 0x5751, "", "iCharger", "/dev/hidraw0", 0),
      Info(0x0483, 0x5751, "", "iCharger", "/dev/hidraw1", 1),
      Info(0x0483, 0x5751, "SN42", "iCharger", "/dev/hidraw2", 0),
      Info(0x10C4, 0x8468, "", "", "/dev/hidraw3", -1),
  };
  // A serial number takes precedence over the name. The interface is appended for 1 but not for 0
  // or -1, and an empty name still leaves its key in place.
  EXPECT_EQ(HidIdentity(devs[0]), "0483:5751/Name:iCharger");
  EXPECT_EQ(HidIdentity(devs[1]), "0483:5751/Name:iCharger/If:1");
  EXPECT_EQ(HidIdentity(devs[2]), "0483:5751/SN:SN42");
  EXPECT_EQ(HidIdentity(devs[3]), "10C4:8468/Name:");

  const std::pair<std::string, std::string> table[] = {
      {"0483:5751/Name:iCharger", "/dev/hidraw0"},
      {"0483:5751/Name:iCharger/If:1", "/dev/hidraw1"},
      {"0483:5751/SN:SN42", "/dev/hidraw2"},
      {"0483:5751/sn:SN42", ""},  // keys are exact
      {"0483:5751/SN:SN43", ""},
      {"0483:5752/Name:iCharger", ""},
      {"0483:5751/Name:iCharger/If:2", ""},
      {"10c4:8468/Name:", "/dev/hidraw3"},  // hex digits in either case
      {"iCharger", "/dev/hidraw0"},         // a bare product name
      {"", ""},
      {"0483:5751", ""},
      {"zzzz:5751/SN:SN42", ""},
      {"0483:5751/If:1", ""},
  };
  for (const auto& [id, path] : table) {
    const auto d = FindHidDevice(devs, id);
    // An empty path in the table stands for an identity that must find nothing.
    EXPECT_EQ(d ? d->Path : "", path) << id;
  }
  // The way back: each identity has to lead to its own device, although three of them share ids
  // and name.
  for (const auto& d : devs) EXPECT_EQ(FindHidDevice(devs, HidIdentity(d))->Path, d.Path);
}

TEST(HidIdentity, ReportIdsInTheDescriptor) {
  // usage page, usage, collection, report size 8, report count 64, input, end collection
  const Bytes plain("\x06\x00\xff\x09\x01\xa1\x01\x75\x08\x95\x40\x81\x02\xc0", 14);
  EXPECT_FALSE(HidDescriptorUsesReportIds(plain));
  // The same descriptor with 85 01, report id 1, added after the collection starts. Those two
  // bytes alone change the answer.
  const Bytes numbered("\x06\x00\xff\x09\x01\xa1\x01\x85\x01\x75\x08\x95\x40\x81\x02\xc0", 16);
  EXPECT_TRUE(HidDescriptorUsesReportIds(numbered));
  // 0x85 as a data byte of another item is no report id
  EXPECT_FALSE(HidDescriptorUsesReportIds(Bytes("\x09\x85\x75\x08", 4)));
  // long item skipped
  EXPECT_FALSE(HidDescriptorUsesReportIds(Bytes("\xfe\x02\x10\x85\x01\xc0", 6)));
  // cut off descriptors end the scan
  EXPECT_FALSE(HidDescriptorUsesReportIds(Bytes("\x27\x01", 2)));
  // FE opens a long item but its size byte is missing, just as 27 above announces four data bytes
  // and has one. The scan must stop there and not read past the end. In the complete long item
  // further up, FE 02 10 covers the two bytes 85 01.
  EXPECT_FALSE(HidDescriptorUsesReportIds(Bytes("\xfe", 1)));
  EXPECT_FALSE(HidDescriptorUsesReportIds(""));
}

TEST(HidIdentity, RealBackendEnumeratesWithoutDevices) {
  // whatever this machine has: the call returns and every entry has a path
  for (const auto& d : HidApiBackend()->Enumerate()) EXPECT_FALSE(d.Path.empty());
  std::string error;
  // A node that does not exist has to give both a null device and a text.
  EXPECT_EQ(HidApiBackend()->Open("/dev/quorvix-no-hidraw", error), nullptr);
  EXPECT_FALSE(error.empty());
}
