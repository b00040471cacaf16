// The HID port over the HID library's calls (here the stand-in library): the report descriptor
// decides whether reports carry their number, both ways; a failed open says why; a device that
// goes away leaves its loss behind its last report.
#include "FakeHidLibrary.h"
#include "platform/HidPort.h"
#include "UsbQueue.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cerrno>
#include <cstring>

using fakehid::TBus;

namespace {

struct HidLibraryPort : ::testing::Test {
  void SetUp() override {
    TBus::Get().Reset();
    SetHidrawClassDir(TBus::Get().ClassDir());
  }
  void TearDown() override {
    TBus::Get().Reset();
    SetHidrawClassDir("/sys/class/hidraw");
  }
  static fakehid::TDeviceScript Logger(int reportNumber) {
    fakehid::TDeviceScript s;
    s.VendorId = 0x1209;
    s.ProductId = 0x0001;
    s.Product = "Logger";
    s.Descriptor = fakehid::VendorDescriptor(reportNumber);
    return s;
  }
};

}  // namespace

TEST_F(HidLibraryPort, TheDescriptorDecidesWhetherReportsCarryTheirNumber) {
  struct Case {
    int number;          // report number the descriptor declares, 0: none
    Bytes sent, queued;  // a report from the device, as the port queues it
    Bytes written, got;  // a report to the device, as the device gets it
  };
  const Case cases[] = {
      {0, Bytes("\x11\x22", 2), Bytes("\x00\x11\x22", 3), Bytes("\x00\x05\x06", 3), Bytes("\x05\x06", 2)},
      {2, Bytes("\x02\x11\x22", 3), Bytes("\x02\x11\x22", 3), Bytes("\x02\x05\x06", 3), Bytes("\x02\x05\x06", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("report number " + std::to_string(c.number));
    const std::string path = TBus::Get().Plug(Logger(c.number));
    TDataClass queue;
    THidPort port(queue);
    const auto found = FindHidDevice(port.Enumerate(), "1209:0001/Name:Logger");
    ASSERT_TRUE(found);
    ASSERT_TRUE(port.Open(found->Path)) << port.LastError();
    EXPECT_EQ(port.NumberedReports(), c.number != 0);
    TBus::Get().Send(path, c.sent);
    ASSERT_TRUE(queue.WaitForData(5000));
    auto chunks = queue.TakeAll();
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].Data, c.queued);
    EXPECT_EQ(port.Write(c.written), static_cast<int>(c.written.size()));
    ASSERT_EQ(TBus::Get().Received(path).size(), 1u);
    EXPECT_EQ(TBus::Get().Received(path)[0], c.got);

    // Unplugged after a report: the report, then the empty chunk that marks the loss.
    TBus::Get().Send(path, c.sent);
    ASSERT_TRUE(TBus::Get().WaitRead(path));
    TBus::Get().Unplug(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Active(); }, 5000));
    EXPECT_EQ(port.LastFault(), TPortFault::Missing);
    EXPECT_NE(port.LastError().find("device disconnected"), std::string::npos) << port.LastError();
    EXPECT_EQ(port.Write(c.written), -1);
    chunks = queue.TakeAll();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].Data, c.queued);
    EXPECT_EQ(chunks[1].Data, "");
    port.Close();
    TBus::Get().Reset();
  }
}

TEST_F(HidLibraryPort, FailedOpenTellsWhy) {
  struct Case {
    int error;  // errno of the refused open; 0: the device is not there
    TPortFault fault;
  };
  for (const Case& c : {Case{EBUSY, TPortFault::Busy}, Case{EACCES, TPortFault::NoPermission},
                        Case{0, TPortFault::Missing}}) {
    SCOPED_TRACE(c.error);
    fakehid::TDeviceScript s = Logger(0);
    s.RefuseOpen = c.error;
    std::string path = TBus::Get().Plug(s);
    if (c.error == 0) TBus::Get().Unplug(path);
    TDataClass queue;
    THidPort port(queue);
    EXPECT_FALSE(port.Open(path));
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.LastFault(), c.fault);
    EXPECT_NE(port.LastError().find(path), std::string::npos) << port.LastError();
    EXPECT_NE(port.LastError().find(std::strerror(c.error == 0 ? ENOENT : c.error)), std::string::npos)
        << port.LastError();
  }
}
