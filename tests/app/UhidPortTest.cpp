// The USB HID port over hidapi and hidraw with a virtual device of the kernel (uhid): a logger
// that numbers its reports without declaring it is read and written as the device file says.
// Skipped where the kernel lacks uhid or the test may not use it.
#include "platform/HidPort.h"
#include "UsbQueue.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// Vendor page, 64-byte input and 10-byte output reports, no report numbers.
const uint8_t kDescriptor[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
                               0x95, 0x40, 0x09, 0x01, 0x81, 0x02, 0x95, 0x0A, 0x09, 0x01, 0x91, 0x02, 0xC0};
const char* const kName = "Quorvix uhid logger";

class TUhidDevice {
 public:
  TUhidDevice() {
    fd_ = ::open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (fd_ < 0) return;
    uhid_event ev{};
    ev.type = UHID_CREATE2;
    std::strncpy(reinterpret_cast<char*>(ev.u.create2.name), kName, sizeof(ev.u.create2.name) - 1);
    std::memcpy(ev.u.create2.rd_data, kDescriptor, sizeof(kDescriptor));
    ev.u.create2.rd_size = sizeof(kDescriptor);
    ev.u.create2.bus = BUS_USB;
    ev.u.create2.vendor = 0x1209;
    ev.u.create2.product = 0x0001;
    if (::write(fd_, &ev, sizeof(ev)) != static_cast<ssize_t>(sizeof(ev))) Close();
  }
  ~TUhidDevice() { Close(); }
  bool Ok() const { return fd_ >= 0; }
  bool Send(const Bytes& report) {
    uhid_event ev{};
    ev.type = UHID_INPUT2;
    ev.u.input2.size = static_cast<uint16_t>(report.size());
    std::memcpy(ev.u.input2.data, report.data(), report.size());
    return ::write(fd_, &ev, sizeof(ev)) == static_cast<ssize_t>(sizeof(ev));
  }
  // The next output report the host wrote, empty after timeoutMs.
  Bytes Output(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      uhid_event ev{};
      if (::read(fd_, &ev, sizeof(ev)) <= 0) break;
      if (ev.type == UHID_OUTPUT)
        return Bytes(reinterpret_cast<const char*>(ev.u.output.data), std::min<size_t>(ev.u.output.size, UHID_DATA_MAX));
    }
    return Bytes();
  }

 private:
  void Close() {
    if (fd_ < 0) return;
    uhid_event ev{};
    ev.type = UHID_DESTROY;
    (void)!::write(fd_, &ev, sizeof(ev));
    ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
};

}  // namespace

TEST(UhidPort, NumberedAsTheDeviceFileSays) {
  TUhidDevice dev;
  if (!dev.Ok()) GTEST_SKIP() << "no uhid here (kernel module or access missing)";
  TDataClass queue;
  THidPort port(queue);
  std::optional<THidDeviceInfo> found;
  for (int i = 0; i < 150 && !found; ++i) {
    found = FindHidDevice(port.Enumerate(), kName);
    if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!found) GTEST_SKIP() << "the uhid device got no hidraw node";
  port.SetReportNumbering(true);
  ASSERT_TRUE(port.Open(found->Path)) << port.LastError();
  Bytes in(64, '\0');
  in[0] = 0x02;
  in[1] = 0x04;
  in[2] = static_cast<char>(0xA1);
  ASSERT_TRUE(dev.Send(in));
  ASSERT_TRUE(queue.WaitForData(3000));
  const auto got = queue.TakeAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Data, in) << "no 00h in front";
  const Bytes out("\x01\x03\xF2\x08\xF7\x00\x00\x00\x00\x00\x00", 11);
  ASSERT_EQ(port.Write(out), 11) << port.LastError();
  EXPECT_EQ(dev.Output(3000), out);
  port.Close();
}
