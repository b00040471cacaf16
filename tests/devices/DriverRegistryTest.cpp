// The descriptors the driver families register: every code creates its driver under the class
// name of the descriptor and with the descriptor's constants.
#include "AllDevices.h"
#include "DeviceUtils.h"
#include "RecordTrailer.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <vector>

TEST(DriverRegistry, EveryRegisteredCodeCreatesItsDriver) {
  RegisterAllDevices();
  int drivers = 0;
  for (int code = 1; code <= kMaxDeviceType; ++code) {
    const TQXDriverDescriptor* d = DriverDescriptor(static_cast<uint8_t>(code));
    if (!d) continue;
    ++drivers;
    EXPECT_FALSE(d->ClassName.empty()) << code;
    EXPECT_NE(std::find(d->Codes.begin(), d->Codes.end(), code), d->Codes.end()) << code;
    ActiveSession().CreateDevice(static_cast<uint8_t>(code), DeviceTypeToName(static_cast<uint8_t>(code)));
    TQXDevice* dev = ActiveSession().Device();
    EXPECT_EQ(dev->ClassName(), d->ClassName) << code;
    EXPECT_EQ(dev->Constants, d->Constants) << code;
  }
  EXPECT_GT(drivers, 0);
  ActiveSession().FreeDevice();
}

// A driver that names a toolbox window offers the toolbox command.
TEST(DriverRegistry, ADriverWithAToolboxWindowOffersTheCommand) {
  RegisterAllDevices();
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (d->Toolbox.ClassName.empty()) continue;
    ActiveSession().CreateDevice(d->Codes.front(), DeviceTypeToName(d->Codes.front()));
    EXPECT_TRUE(ActiveSession().Device()->Constants.HasToolbox) << d->ClassName;
  }
  ActiveSession().FreeDevice();
}

// The toolbox command of drivers without a window: the PowerCube reads out its memory, the
// UniLog 2 starts the logger's own program; the Cellpro chargers keep the command disabled.
TEST(DriverRegistry, ToolboxCommandsWithoutAWindow) {
  RegisterAllDevices();
  for (int code : {17, 171}) {
    ASSERT_NE(DriverDescriptor(static_cast<uint8_t>(code)), nullptr) << code;
    EXPECT_TRUE(DriverDescriptor(static_cast<uint8_t>(code))->Constants.HasToolbox) << code;
  }
  for (int code : {117, 118}) {
    ASSERT_NE(DriverDescriptor(static_cast<uint8_t>(code)), nullptr) << code;
    EXPECT_FALSE(DriverDescriptor(static_cast<uint8_t>(code))->Constants.ToolboxEnabled) << code;
  }
}

namespace {
struct SentPort : IQXDevicePort {
  std::vector<Bytes> sent;
  bool Active() const override { return true; }
  void ClearRxQueue() override {}
  void SendString(const Bytes& data) override { sent.push_back(data); }
};
bool In(uint8_t code, std::initializer_list<int> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}
}  // namespace

// What the main window once decided by type code, every driver answers for itself: the 3D track
// (drawn for the varios and the GPS receivers, started again with the chart but for the SM GPS
// logger), the line end behind an imported line (none for NMEA sentences), GPS data (the varios,
// the GPS receivers and the flight recorder), the wake-up "T" on
// opening the port (LipoWatch) and the cluster size that follows the firmware (Akkumatik).
TEST(DriverRegistry, DriversAnswerWhatTheWindowOnceAskedByTypeCode) {
  RegisterAllDevices();
  for (int c = 1; c <= kMaxDeviceType; ++c) {
    const auto code = static_cast<uint8_t>(c);
    ActiveSession().CreateDevice(code, DeviceTypeToName(code));
    TQXDevice& dev = *ActiveSession().Device();
    const TQXTrackValues track = dev.Constants.TrackPoint;
    EXPECT_EQ(track.Drawn(), In(code, {107, 108, 132, 141, 142})) << c;
    if (track.Drawn()) {
      EXPECT_EQ(track.ClearedWithChart, code != 142) << c;
    }
    EXPECT_EQ(dev.Constants.ImportLineEnd, code == 141 ? "" : "\r\n") << c;
    EXPECT_EQ(dev.Constants.HasGPSData, In(code, {107, 108, 132, 141, 142, 174})) << c;
    SentPort port;
    EXPECT_EQ(dev.WakeOnOpen(port), code == 98) << c;
    EXPECT_EQ(port.sent, code == 98 ? std::vector<Bytes>{"T"} : std::vector<Bytes>{}) << c;
    EXPECT_EQ(dev.IniClusterSize(5), code == 12 ? 77 : 5) << c;
  }
  ActiveSession().FreeDevice();
}

// A driver that ends a transfer at the cut (it overrides CutTransfer) or tells one runs (it
// overrides TransferRunning), itself or through a base class of the tree, declares itself a
// read-out, so that the read-out tables of the program walk it. Found from the driver headers.
// (A read-out run by a toolbox protocol is told by the protocol; the table finds those drivers
// through their cut.)
TEST(DriverRegistry, EveryDriverWithATransferDeclaresItselfAReadOut) {
  namespace fs = std::filesystem;
  const std::regex classHead(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
  std::map<std::string, std::string> base;  // class -> its first base
  std::set<std::string> transfer;            // classes that override one of the two
  for (const auto& e : fs::recursive_directory_iterator(fs::path(QX_SOURCE_DIR) / "devices")) {
    if (e.path().extension() != ".h") continue;
    std::ifstream in(e.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::pair<size_t, std::string>> classes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), classHead); it != std::sregex_iterator(); ++it) {
      base[(*it)[1]] = (*it)[2];
      classes.push_back({static_cast<size_t>(it->position()), (*it)[1]});
    }
    for (const char* mark : {"CutTransfer() override", "TransferRunning() const override"})
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        std::string owner;
        for (const auto& [pos, name] : classes)
          if (pos < at) owner = name;
        ASSERT_FALSE(owner.empty()) << e.path() << ": " << mark;
        transfer.insert(owner);
      }
  }
  // A toolbox protocol tells its driver's transfer (the device asks it): only the drivers count here.
  const auto isDevice = [&base](std::string c) {
    for (int depth = 0; !c.empty() && depth < 20; ++depth, c = base.count(c) ? base[c] : std::string())
      if (c == "TQXDevice") return true;
    return false;
  };
  std::erase_if(transfer, [&](const std::string& c) { return !isDevice(c); });
  ASSERT_FALSE(transfer.empty());
  // The iCharger 106B+ shares the B series' bulk handling but its model sends no bulk marks.
  const std::set<std::string> withoutTransfer = {"TQXiCharger106bPlus"};
  RegisterAllDevices();
  int found = 0;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (withoutTransfer.count(d->ClassName)) continue;
    bool hasTransfer = false;
    for (std::string c = d->ClassName; !c.empty() && !hasTransfer; c = base.count(c) ? base[c] : std::string())
      hasTransfer = transfer.count(c) > 0;
    if (!hasTransfer) continue;
    ++found;
    EXPECT_TRUE(d->Constants.ReadOut) << d->ClassName << " ends or tells a transfer but is no read-out";
  }
  EXPECT_GE(found, static_cast<int>(transfer.size()));
}

// Every read-out tells the fields its data-set split keeps: a file written during its transfer
// splits the records that wait with the driver and puts the fields back, so that the split at
// the transfer's end judges the records as if no file had been written. Records of another run
// (other bytes, counters far ahead) split in between leave the following decisions as they were.
TEST(DriverRegistry, EveryReadOutTellsTheStateOfItsSplit) {
  RegisterAllDevices();
  const auto records = [](char fill, uint32_t from, int count, size_t length) {
    std::vector<Bytes> r;
    for (int k = 0; k < count; ++k) r.push_back(MakeStoredRecord(Bytes(length, fill), 0, from + static_cast<uint32_t>(k)));
    return r;
  };
  const auto split = [](TQXDevice& dev, const std::vector<Bytes>& recs, bool first) {
    std::vector<bool> starts;
    for (const Bytes& r : recs) {
      starts.push_back(dev.DatensatzAenderung(r, first));
      first = false;
    }
    return starts;
  };
  int sensitive = 0;
  for (const TQXDriverDescriptor* d : RegisteredDrivers()) {
    if (!d->Constants.ReadOut) continue;
    for (uint8_t code : d->Codes) {
      SCOPED_TRACE(d->ClassName + " " + std::to_string(code));
      for (size_t length : {size_t{24}, size_t{64}}) {
        const std::vector<Bytes> before = records('\x01', 1, 5, length), other = records('\x02', 500, 7, length),
                                 after = records('\x01', 6, 5, length);
        ActiveSession().CreateDevice(code, DeviceTypeToName(code));
        TQXDevice& alone = *ActiveSession().Device();
        ASSERT_TRUE(alone.SplitState().Known());
        split(alone, before, true);
        const std::vector<bool> expected = split(alone, after, false);
        ActiveSession().CreateDevice(code, DeviceTypeToName(code));
        TQXDevice& dev = *ActiveSession().Device();
        split(dev, before, true);
        {
          const TQXSplitState state = dev.SplitState();
          const std::any taken = state.Take();
          split(dev, other, true);
          state.Put(taken);
        }
        EXPECT_EQ(split(dev, after, false), expected) << length;
        // Without the fields put back the other run would show.
        ActiveSession().CreateDevice(code, DeviceTypeToName(code));
        TQXDevice& unkept = *ActiveSession().Device();
        split(unkept, before, true);
        split(unkept, other, true);
        if (split(unkept, after, false) != expected) ++sensitive;
      }
    }
  }
  EXPECT_GT(sensitive, 0) << "no read-out's split follows what came before";
  ActiveSession().FreeDevice();
}
