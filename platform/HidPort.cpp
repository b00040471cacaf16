/*
 * Finds, opens, reads and writes USB HID devices through hidapi, behind a backend interface that
 * THidPort gets from outside. Opening starts a reader thread that pushes each report into the
 * port's queue; an empty entry there means that the device was lost. Close stops and joins that
 * thread before it frees the device, and Open closes first, so there is one reader at a time. The
 * port's mutex guards the paths and error texts that both threads touch. A device can also be
 * opened by a textual identity, which is looked up among the enumerated devices.
 */
#include "HidPort.h"

#include "IniFile.h"
#include "Log.h"
#include "SerialCluster.h"

#include <hidapi.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

namespace {
std::string Utf8(const wchar_t* w) {
  std::string out;
  if (w == nullptr) return out;
  for (; *w != 0; ++w) {
    auto c = static_cast<uint32_t>(*w);
    // Surrogates and values beyond Unicode have no UTF-8 form and become the replacement
    // character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes, for example U+00FC: 0xFC >> 6 is 3, giving C3, and the low six bits 3C give BC.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Hex4(uint16_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(v));
  return buf;
}

// Reads exactly four hex digits of either case at pos; out is written only when all four are
// valid.
bool ParseHex4(const std::string& s, size_t pos, uint16_t& out) {
  if (pos + 4 > s.size()) return false;
  unsigned v = 0;
  for (size_t i = pos; i < pos + 4; ++i) {
    const char c = s[i];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
    else return false;
  }
  out = static_cast<uint16_t>(v);
  return true;
}

std::mutex gClassDirMu;
std::string gClassDir = "/sys/class/hidraw";

std::string HidrawClassDir() {
  std::lock_guard<std::mutex> g(gClassDirMu);
  return gClassDir;
}

// Owns the hidapi handle from construction on and closes it when destroyed, so nobody may be
// reading or writing by then.
class THidApiDevice : public IHidDevice {
 public:
  THidApiDevice(hid_device* dev, bool numbered) : dev_(dev), numbered_(numbered) {}
  ~THidApiDevice() override { hid_close(dev_); }

  // hidapi keeps one error text per device; reads and writes from two threads take turns.
  int Read(uint8_t* buf, size_t size, int timeoutMs) override {
    // The lock is held through the whole wait, so a Write may have to wait up to timeoutMs for a
    // running read.
    std::lock_guard<std::mutex> g(mu_);
    const int n = hid_read_timeout(dev_, buf, size, timeoutMs);
    if (n < 0) error_ = Utf8(hid_error(dev_));
    return n;
  }
  int Write(const Bytes& report) override {
    std::lock_guard<std::mutex> g(mu_);
    const int n = hid_write(dev_, reinterpret_cast<const unsigned char*>(report.data()), report.size());
    if (n < 0) error_ = Utf8(hid_error(dev_));
    return n;
  }
  bool NumberedReports() const override { return numbered_; }
  std::string ErrorText() const override {
    std::lock_guard<std::mutex> g(mu_);
    return error_;
  }

 private:
  hid_device* dev_;
  bool numbered_;
  mutable std::mutex mu_;
  std::string error_;
};

class THidApiBackend : public IHidBackend {
 public:
  std::vector<THidDeviceInfo> Enumerate() override {
    std::vector<THidDeviceInfo> out;
    // Vendor 0 and product 0 match any device. Strings a device does not supply are null here and
    // become empty through Utf8.
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* d = list; d != nullptr; d = d->next) {
      THidDeviceInfo i;
      i.VendorId = d->vendor_id;
      i.ProductId = d->product_id;
      i.Serial = Utf8(d->serial_number);
      i.Product = Utf8(d->product_string);
      i.Manufacturer = Utf8(d->manufacturer_string);
      i.Path = d->path ? d->path : "";
      i.Interface = d->interface_number;
      out.push_back(std::move(i));
    }
    hid_free_enumeration(list);
    return out;
  }

  std::unique_ptr<IHidDevice> Open(const std::string& path, std::string& error) override {
    hid_device* dev = hid_open_path(path.c_str());
    if (dev == nullptr) {
      // errno of the failed open tells busy from forbidden; the caller reads it after the text.
      const int code = errno;
      error = Utf8(hid_error(nullptr));
      if (error.empty()) error = "USB HID Gerät " + path + " kann nicht geöffnet werden";
      errno = code;
      return nullptr;
    }
    return std::make_unique<THidApiDevice>(dev, NumberedReports(path));
  }

 private:
  // hidraw hands the report number only to devices that declare report numbers.
  static bool NumberedReports(const std::string& path) {
    // The node name leads to the descriptor: "/dev/hidraw3" gives "hidraw3" and so
    // hidraw3/device/report_descriptor below the class directory.
    const size_t slash = path.rfind('/');
    const std::string node = slash == std::string::npos ? path : path.substr(slash + 1);
    Bytes desc;
    if (node.empty() || !ReadFileBytes(HidrawClassDir() + "/" + node + "/device/report_descriptor", desc)) {
      SiDevice->LogWarning("USB HID: Report-Deskriptor von " + path + " nicht lesbar, Reports ohne Nummer angenommen");
      return false;
    }
    return HidDescriptorUsesReportIds(desc);
  }
};
}  // namespace

std::shared_ptr<IHidBackend> HidApiBackend() {
  static std::shared_ptr<IHidBackend> backend = std::make_shared<THidApiBackend>();
  return backend;
}

void SetHidrawClassDir(const std::string& dir) {
  std::lock_guard<std::mutex> g(gClassDirMu);
  gClassDir = dir;
}

// Builds the text that FindHidDevice takes apart again: vendor 1A2B, product 00FF, serial 42 and
// interface 1 give "1A2B:00FF/SN:42/If:1". Without a serial the product name stands in, and
// interfaces of 0 or below add nothing.
std::string HidIdentity(const THidDeviceInfo& d) {
  std::string id = Hex4(d.VendorId) + ":" + Hex4(d.ProductId);
  id += d.Serial.empty() ? "/Name:" + d.Product : "/SN:" + d.Serial;
  if (d.Interface > 0) id += "/If:" + std::to_string(d.Interface);
  return id;
}

std::optional<THidDeviceInfo> FindHidDevice(const std::vector<THidDeviceInfo>& devices, const std::string& identity) {
  uint16_t vid = 0;
  uint16_t pid = 0;
  const bool isId = identity.size() >= 10 && ParseHex4(identity, 0, vid) && identity[4] == ':' &&
                    ParseHex4(identity, 5, pid) && identity[9] == '/';
  // A text that is not in the identity form is compared with the product names, and the first
  // match wins.
  if (!isId) {
    for (const auto& d : devices)
      if (!identity.empty() && d.Product == identity) return d;
    return std::nullopt;
  }
  std::string rest = identity.substr(10);
  int iface = -1;
  if (const size_t at = rest.rfind("/If:"); at != std::string::npos) {
    const std::string num = rest.substr(at + 4);
    // Only one to three digits count as an interface number, which also keeps stoi in range;
    // otherwise the ending stays part of the serial or name.
    if (!num.empty() && num.size() < 4 && num.find_first_not_of("0123456789") == std::string::npos) {
      iface = std::stoi(num);
      rest.resize(at);
    }
  }
  std::string serial;
  std::string name;
  bool bySerial = false;
  if (rest.rfind("SN:", 0) == 0) {
    serial = rest.substr(3);
    bySerial = true;
  } else if (rest.rfind("Name:", 0) == 0) {
    name = rest.substr(5);
  } else {
    return std::nullopt;
  }
  const THidDeviceInfo* best = nullptr;
  for (const auto& d : devices) {
    if (d.VendorId != vid || d.ProductId != pid) continue;
    // An identity by name matches only devices without a serial, since HidIdentity would have
    // named the others by it.
    if (bySerial ? d.Serial != serial : (!d.Serial.empty() || d.Product != name)) continue;
    // Without an interface above 0 in the identity, only devices whose interface is 0 or below
    // match.
    if (iface > 0 ? d.Interface != iface : d.Interface > 0) continue;
    best = &d;
    break;
  }
  if (best == nullptr) return std::nullopt;
  return *best;
}

// Steps from item to item instead of searching for the byte, because data bytes may hold the same
// value. In 06 00 FF 85 01 the first item has size 2, so the walk moves on 3 bytes and finds 85,
// which is 84 with a size of 1.
bool HidDescriptorUsesReportIds(const Bytes& desc) {
  size_t i = 0;
  while (i < desc.size()) {
    const auto b = static_cast<uint8_t>(desc[i]);
    if (b == 0xFE) {  // long item: size byte, tag byte, data
      if (i + 1 >= desc.size()) break;
      i += 3 + static_cast<uint8_t>(desc[i + 1]);
      continue;
    }
    size_t size = b & 0x03;
    // The two size bits stand for 0, 1, 2 or 4 data bytes.
    if (size == 3) size = 4;
    if ((b & 0xFC) == 0x84) return true;  // global item Report ID
    i += 1 + size;
  }
  return false;
}

THidPort::THidPort(TDataClass& queue, std::shared_ptr<IHidBackend> backend)
    : queue_(queue), backend_(std::move(backend)) {}

THidPort::~THidPort() { Close(); }

std::vector<THidDeviceInfo> THidPort::Enumerate() { return backend_->Enumerate(); }

bool THidPort::Open(const std::string& path) {
  auto track = SiDevice->TrackMethod("THidPort.Open " + path);
  // Joins an earlier reader, so device_ and numbered_ can be replaced below without a lock.
  Close();
  {
    std::lock_guard<std::mutex> g(mu_);
    deviceText_ = path;
  }
  std::string error;
  // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
  errno = 0;
  std::unique_ptr<IHidDevice> dev = path.empty() ? nullptr : backend_->Open(path, error);
  if (!dev) {
    const int code = errno;
    if (path.empty()) error = "Kein USB HID Gerät gewählt";
    SetError(error, path.empty() ? TPortFault::None : PortFaultFromErrno(code));
    SiDevice->LogError("USB HID Gerät kann nicht geöffnet werden: " + error);
    return false;
  }
  device_ = std::move(dev);
  // A numbering set on the port outranks what the device's descriptor says.
  numbered_ = numbering_.value_or(device_->NumberedReports());
  if (numbering_ && *numbering_ != device_->NumberedReports())
    SiDevice->LogWarning(std::string("USB HID: Gerätedatei sagt ") + (*numbering_ ? "nummerierte" : "unnummerierte") +
                         " Reports, der Report-Deskriptor von " + path + " nicht; es gilt die Gerätedatei");
  {
    std::lock_guard<std::mutex> g(mu_);
    path_ = path;
    lastError_.clear();
  }
  queue_.ResetDropped();  // losses are told per opening
  // Both flags are set before the thread starts, as ReadLoop ends at once while stop_ is true.
  stop_ = false;
  active_ = true;
  reader_ = std::thread([this] { ReadLoop(); });
  SiDevice->LogMessage("USB HID Gerät geöffnet: " + path);
  return true;
}

bool THidPort::OpenIdentity(const std::string& identity) {
  const auto d = FindHidDevice(Enumerate(), identity);
  if (!d) {
    // An unknown identity also closes the device that was open until now.
    Close();
    const std::string error = "USB HID Gerät nicht gefunden: " + identity;
    SetError(error, TPortFault::Missing);
    SiDevice->LogError(error);
    std::lock_guard<std::mutex> g(mu_);
    deviceText_ = identity;
    return false;
  }
  // Called without holding mu_, which Open locks itself. The device text is set afterwards because
  // Open puts the bare path there.
  const bool ok = Open(d->Path);
  std::lock_guard<std::mutex> g(mu_);
  deviceText_ = d->Product.empty() ? identity : d->Product + " [ID : " + identity + "]";
  return ok;
}

// The order matters: the reader uses device_ until it is joined, which takes about one read slice
// at most when no data comes. Must not be called on the reader thread, which cannot join itself. A
// repeated call does nothing more and logs nothing.
void THidPort::Close() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  const bool wasOpen = device_ != nullptr;
  device_.reset();
  active_ = false;
  if (wasOpen) SiDevice->LogMessage("USB HID Gerät geschlossen: " + DevicePath());
}

std::string THidPort::DevicePath() const {
  std::lock_guard<std::mutex> g(mu_);
  return path_;
}

std::string THidPort::DeviceText() const {
  std::lock_guard<std::mutex> g(mu_);
  return deviceText_;
}

int THidPort::Write(const Bytes& report) {
  // active_ turns false when the reader meets an error, although device_ stays until Close.
  if (!device_ || !active_) {
    SetError("USB HID Port nicht geöffnet");
    return -1;
  }
  // The extra byte is for the report number in front of the data.
  if (report.empty() || report.size() > kMaxReportBytes + 1) {
    SetError("Ungültige Reportlänge: " + std::to_string(report.size()));
    return -1;
  }
  const int n = device_->Write(report);
  if (n < 0) {
    SetError(device_->ErrorText());
    SiDevice->LogError("USB HID Senden fehlgeschlagen: " + LastError());
  }
  return n;
}

std::string THidPort::LastError() const {
  std::lock_guard<std::mutex> g(mu_);
  return lastError_;
}

void THidPort::SetError(const std::string& text, TPortFault fault) {
  std::lock_guard<std::mutex> g(mu_);
  lastError_ = text;
  lastFault_ = fault;
}

TPortFault THidPort::LastFault() const {
  std::lock_guard<std::mutex> g(mu_);
  return lastFault_;
}

void THidPort::ReadLoop() {
  std::vector<uint8_t> buf(kMaxReportBytes + 1);
  const bool numbered = numbered_;
  while (!stop_) {
    const int n = device_->Read(buf.data(), buf.size(), kReadSliceMs);
    // No report within the slice; the loop goes round to look at stop_ again.
    if (n == 0) continue;
    if (n < 0) {
      SetError(device_->ErrorText(), TPortFault::Missing);
      SiDevice->LogError("USB HID Lesefehler, Port geschlossen: " + LastError());
      // Set before the empty entry is pushed, so whoever takes that entry already finds the port
      // inactive and the error stored.
      active_ = false;
      queue_.Push(Bytes());  // the loss, behind the last report
      return;
    }
    Bytes report;
    report.reserve(static_cast<size_t>(n) + 1);
    // Puts a 0 where the report number would be, so byte 0 has the same meaning for all devices:
    // 05 10 is queued as 00 05 10. As n is above 0 here, a real report is never empty.
    if (!numbered) report.push_back('\0');
    report.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(std::min<int>(n, buf.size())));
    queue_.Push(report);
  }
}
