// The stand-in HID library: the library's own header gives the calls and the device list's
// layout; the bus below answers them.
#include "FakeHidLibrary.h"

#include <hidapi.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace fakehid {

// A plugged (or unplugged) device with its open handles.
struct TNode {
  TDeviceScript script;
  std::string path;
  std::string name;  // hidrawN
  bool plugged = true;
  // Reports as hid_write passed them on. They can still be asked for after an unplug, since only
  // Reset takes the node out of gNodes.
  std::vector<Bytes> received;
  // Not owned. hid_open_path adds a handle and hid_close takes it out before deleting it, so
  // Deliver never reaches a freed one.
  std::vector<hid_device*> handles;
};

}  // namespace fakehid

// An open handle: the reports waiting for a read.
struct hid_device_ {
  // Shared, so that a handle still open after Reset has emptied gNodes keeps its node and finds it
  // unplugged.
  std::shared_ptr<fakehid::TNode> node;
  std::deque<fakehid::Bytes> input;
  bool handedOut = false;  // a report was read; the reader has not come back for the next one
  std::condition_variable cv;
  std::wstring error;
};

namespace {

using fakehid::Bytes;
using fakehid::TNode;

// Guards the nodes, their handles and the handles' queues and error texts alike; a waiting read
// gives it up through its handle's cv.
std::mutex gMu;
std::map<std::string, std::shared_ptr<TNode>> gNodes;  // by path
// Only Reset sets it back, so a device plugged in again gets a new path and the old node keeps its
// own.
int gNextNode = 0;
std::wstring gError;  // of the last call without a device

// A text as the library gives it: decoded from the locale's multibyte form (the C library's error
// texts come in it), byte by byte where that fails.
std::wstring Wide(const std::string& s) {
  // Without a target mbstowcs only counts the characters, leaving out the terminator; -1 reports a
  // sequence the locale cannot decode.
  const size_t n = std::mbstowcs(nullptr, s.c_str(), 0);
  if (n == static_cast<size_t>(-1)) return std::wstring(s.begin(), s.end());
  std::wstring w(n, L'\0');
  std::mbstowcs(w.data(), s.c_str(), n);
  return w;
}

wchar_t* NewWide(const std::string& s) {
  const std::wstring w = Wide(s);
  // The extra zeroed element is the terminator, as only the characters are copied. It must come
  // from the C heap because hid_free_enumeration releases it with free.
  auto* out = static_cast<wchar_t*>(std::calloc(w.size() + 1, sizeof(wchar_t)));
  std::wmemcpy(out, w.c_str(), w.size());
  return out;
}

std::filesystem::path ClassPath() {
  // The process id keeps test programs that run at the same time out of each other's folders.
  return std::filesystem::temp_directory_path() / ("qx_fake_hidraw_" + std::to_string(::getpid()));
}

// Whether the descriptor has a Report ID item (long items skipped).
bool Numbered(const Bytes& d) {
  for (size_t i = 0; i < d.size();) {
    const auto b = static_cast<uint8_t>(d[i]);
    if (b == 0xFE) {
      // A long item is prefix, size byte, tag byte and data: FE 02 10 AA BB moves on by 3 + 2 = 5.
      // A missing size byte counts as 0.
      i += 3 + (i + 1 < d.size() ? static_cast<uint8_t>(d[i + 1]) : 0);
      continue;
    }
    // The mask drops the two size bits, so 85h (one data byte) gives 84h and matches.
    if ((b & 0xFC) == 0x84) return true;
    // Size code 3 stands for four data bytes, the others for themselves: 26 FF 00 has code 2 and
    // takes three bytes.
    i += 1 + ((b & 3) == 3 ? 4 : (b & 3));
  }
  return false;
}

// Under gMu.
void Deliver(TNode& n, const std::vector<Bytes>& reports) {
  if (!n.plugged) return;
  for (hid_device* h : n.handles) {
    // Each handle gets its own copy, so one reader cannot take a report away from another.
    for (const Bytes& r : reports) h->input.push_back(r);
    h->cv.notify_all();
  }
}

}  // namespace

// ---------------------------------------------------------------- the library's calls

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
  std::lock_guard<std::mutex> g(gMu);
  hid_device_info* first = nullptr;
  // Points at the link to fill next, so the first entry needs no special case; calloc's zeroed
  // next ends the list. The order is that of the path texts: hidraw10 comes before hidraw2.
  hid_device_info** tail = &first;
  for (const auto& [path, n] : gNodes) {
    const fakehid::TDeviceScript& s = n->script;
    if (!n->plugged || (vendor_id != 0 && vendor_id != s.VendorId) || (product_id != 0 && product_id != s.ProductId))
      continue;
    auto* d = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    d->path = strdup(path.c_str());
    d->vendor_id = s.VendorId;
    d->product_id = s.ProductId;
    d->serial_number = NewWide(s.Serial);
    d->manufacturer_string = NewWide(s.Manufacturer);
    d->product_string = NewWide(s.Product);
    d->interface_number = s.Interface;
    *tail = d;
    tail = &d->next;
  }
  return first;
}

void hid_free_enumeration(hid_device_info* devs) {
  while (devs != nullptr) {
    hid_device_info* next = devs->next;
    std::free(devs->path);
    std::free(devs->serial_number);
    std::free(devs->manufacturer_string);
    std::free(devs->product_string);
    std::free(devs);
    devs = next;
  }
}

hid_device* hid_open_path(const char* path) {
  std::lock_guard<std::mutex> g(gMu);
  const auto it = gNodes.find(path != nullptr ? path : "");
  // A missing or unplugged device wins over the script's RefuseOpen; 0 from either way lets the
  // open go on.
  const int refused = it == gNodes.end() || !it->second->plugged ? ENOENT : it->second->script.RefuseOpen;
  if (refused != 0) {
    gError = Wide(std::string("Failed to open a device with path '") + (path ? path : "") + "': " + std::strerror(refused));
    // Set last, because building the message may itself change errno.
    errno = refused;
    return nullptr;
  }
  auto* h = new hid_device;
  h->node = it->second;
  it->second->handles.push_back(h);
  gError.clear();
  return h;
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
  std::unique_lock<std::mutex> lk(gMu);
  dev->handedOut = false;  // back for the next: the caller has taken in the one before
  const auto ready = [&] { return !dev->node->plugged || !dev->input.empty(); };
  // A negative time waits without limit, 0 only looks. An unplug ends the wait too.
  if (milliseconds < 0) dev->cv.wait(lk, ready);
  else dev->cv.wait_for(lk, std::chrono::milliseconds(milliseconds), ready);
  // Asked before the queue, so reports still unread at an unplug are not handed out any more.
  if (!dev->node->plugged) {
    dev->error = L"hid_read_timeout: unexpected poll error (device disconnected)";
    return -1;
  }
  if (dev->input.empty()) return 0;
  const Bytes r = std::move(dev->input.front());
  dev->input.pop_front();
  dev->handedOut = true;
  // A report longer than the buffer is cut and its rest is lost, since it has already left the
  // queue.
  const size_t n = std::min(length, r.size());
  std::memcpy(data, r.data(), n);
  return static_cast<int>(n);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  std::function<std::vector<Bytes>(const Bytes&)> answer;
  Bytes got;
  {
    std::lock_guard<std::mutex> g(gMu);
    TNode& n = *dev->node;
    if (!n.plugged) {
      dev->error = Wide(std::strerror(ENODEV));
      return -1;
    }
    if (length == 0) {
      dev->error = Wide(std::strerror(EINVAL));
      return -1;
    }
    got.assign(reinterpret_cast<const char*>(data), length);
    // Without numbers in the descriptor, 00h and 64 bytes arrive as 64 bytes; with numbers all 65
    // stay.
    if (got[0] == '\0' && !Numbered(n.script.Descriptor)) got.erase(0, 1);
    n.received.push_back(got);
    answer = n.script.Answer;
  }
  // The script may send by itself: it runs without the lock.
  if (answer) {
    const std::vector<Bytes> reports = answer(got);
    std::lock_guard<std::mutex> g(gMu);
    // Deliver looks at plugged again, so a device unplugged while its script ran sends no answer.
    Deliver(*dev->node, reports);
  }
  // Counts the caller's bytes, including a 00h taken off above.
  return static_cast<int>(length);
}

const wchar_t* hid_error(hid_device* dev) {
  std::lock_guard<std::mutex> g(gMu);
  const std::wstring& e = dev != nullptr ? dev->error : gError;
  // The text belongs to the handle or to gError, so the pointer holds only until that text changes
  // or the handle is closed.
  return e.empty() ? L"Success" : e.c_str();
}

void hid_close(hid_device* dev) {
  if (dev == nullptr) return;
  {
    std::lock_guard<std::mutex> g(gMu);
    auto& hs = dev->node->handles;
    hs.erase(std::remove(hs.begin(), hs.end(), dev), hs.end());
  }
  delete dev;
}

// ---------------------------------------------------------------- the bus

namespace fakehid {

Bytes VendorDescriptor(int number) {
  // usage page FF00h, usage 1, collection; [report id]; 0..255, 8 bits x 64: input, output; end
  Bytes d("\x06\x00\xFF\x09\x01\xA1\x01", 7);
  if (number != 0) d += Bytes{'\x85', static_cast<char>(number)};
  // The length is given because the bytes contain 00h, which would otherwise end the text early.
  d += Bytes("\x15\x00\x26\xFF\x00\x75\x08\x95\x40\x09\x01\x81\x02\x09\x01\x91\x02\xC0", 18);
  return d;
}

TBus& TBus::Get() {
  static TBus bus;
  return bus;
}

std::string TBus::Plug(TDeviceScript script) {
  auto n = std::make_shared<TNode>();
  n->script = std::move(script);
  std::lock_guard<std::mutex> g(gMu);
  n->name = "hidraw" + std::to_string(gNextNode++);
  n->path = "/dev/" + n->name;
  const std::filesystem::path dir = ClassPath() / n->name / "device";
  std::filesystem::create_directories(dir);
  // Written before the node enters gNodes, so a device that can be enumerated already has its
  // descriptor on disk.
  std::ofstream(dir / "report_descriptor", std::ios::binary) << n->script.Descriptor;
  gNodes[n->path] = n;
  return n->path;
}

void TBus::Unplug(const std::string& path) {
  std::lock_guard<std::mutex> g(gMu);
  const auto it = gNodes.find(path);
  if (it == gNodes.end()) return;
  it->second->plugged = false;
  for (hid_device* h : it->second->handles) h->cv.notify_all();
  // With an error code a failed removal is ignored instead of throwing.
  std::error_code ec;
  std::filesystem::remove_all(ClassPath() / it->second->name, ec);
}

void TBus::Send(const std::string& path, const Bytes& report) {
  std::lock_guard<std::mutex> g(gMu);
  if (const auto it = gNodes.find(path); it != gNodes.end()) Deliver(*it->second, {report});
}

bool TBus::IsOpen(const std::string& path) const {
  std::lock_guard<std::mutex> g(gMu);
  const auto it = gNodes.find(path);
  return it != gNodes.end() && it->second->plugged && !it->second->handles.empty();
}

bool TBus::WaitRead(const std::string& path, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> g(gMu);
      const auto it = gNodes.find(path);
      if (it == gNodes.end()) return false;
      bool unread = false;
      // An empty queue is not enough: the last report may be copied out but not yet worked on.
      // handedOut falls when the reader calls hid_read_timeout again.
      for (hid_device* h : it->second->handles) unread |= !h->input.empty() || (h->handedOut && it->second->plugged);
      if (!unread) return true;
    }
    if (std::chrono::steady_clock::now() > end) return false;
    // Sleeps with gMu released, so the readers waited for can get on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<Bytes> TBus::Received(const std::string& path) const {
  std::lock_guard<std::mutex> g(gMu);
  const auto it = gNodes.find(path);
  return it == gNodes.end() ? std::vector<Bytes>() : it->second->received;
}

void TBus::Reset() {
  std::lock_guard<std::mutex> g(gMu);
  for (auto& [path, n] : gNodes) {
    n->plugged = false;
    for (hid_device* h : n->handles) h->cv.notify_all();
  }
  gNodes.clear();
  gNextNode = 0;
  std::error_code ec;
  std::filesystem::remove_all(ClassPath(), ec);
}

std::string TBus::ClassDir() const { return ClassPath().string(); }

}  // namespace fakehid
