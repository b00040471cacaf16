#pragma once
// Drives the program's real receive path without windows: a chunk goes into TQXReceiver, which
// frames it with the session's driver, evaluates the telegrams and records them into the session's
// channel streams; the data-set update and the live displays are the program's own. The harness
// runs a session of its own, which starts from the program state the test set before. Driver tests read
// the evaluated telegrams, the recorded records, the data sets and the live displays from here.
#include "AllDevices.h"
#include "DatasetDisplay.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "FreshProcessState.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QxrFile.h"
#include "Receiver.h"
#include "RecordTrailer.h"
#include "RecordingFiles.h"
#include "RecordView.h"
#include "ShippedDeviceIni.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// One drawn value: absent values are NaN so that rows compare as a whole.
using DrawnRow = std::vector<double>;

class TQXReceiveHarness {
 public:
  struct Serial : NullSerial {
    Serial() { active = true; }
    int clears = 0;  // receive queue cleared
    void ClearRxQueue() override { ++clears; }
  };
  using Hid = NullHid;
  struct DataSet {
    std::string name;   // as the driver named it
    std::string title;  // as the list shows it ("1) " in front)
    std::vector<Bytes> records;
  };

  // The driver of the type code with its shipped device file, empty channel streams and the port
  // open with recording (recording = false: open without recording).
  explicit TQXReceiveHarness(uint8_t type, bool recording = true) {
    RegisterAllDevices();
    session.State() = stateBefore;
    serial.cluster = CreateDriver(type);
    session.CreateStreams();
    for (int c = 0; c < kChannelCount; ++c) {
      session.Stream(c)->RecordEnabled = 1;
      LogStream_WriteHeader(*session.Stream(c), session.Device(), "test", TQXPortSettings());
    }
    session.State().PortStatus = recording ? 2 : 1;
    session.State().AnzeigeUnterdruecken = false;
    rx.ResetTelegramCounters();
    rx.Auswertung = [this](const Bytes& t, uint8_t mode) {
      evaluated.push_back(t);
      return rx.DatenempfangAuswertung(t, mode);
    };
  }
  ~TQXReceiveHarness() {
    session.FreeStreams();
    session.FreeDevice();
  }
  TQXReceiveHarness(const TQXReceiveHarness&) = delete;
  TQXReceiveHarness& operator=(const TQXReceiveHarness&) = delete;

  TQXDevice& Device() { return *session.Device(); }
  // The driver as a decoder of telegrams, for tests that only decode.
  IQXTelegramDecoder& Decoder() { return *session.Device(); }
  // The channel's telegram counter (the next telegram's).
  int32_t Counter(int channel) const { return session.Stream(channel)->TelegramCounter; }
  // As after opening a recording: a fresh driver, the data sets as stored.
  void NewDriver() { CreateDriver(Device().DeviceType); }
  // As after loading the recording: a fresh driver judges every channel's records at once.
  void Reload() {
    CreateDriver(Device().DeviceType);
    for (int c = 0; c < kChannelCount; ++c) {
      TQXLogMemoryStream* s = session.Stream(c);
      s->DataSet.clear();
      s->SplitPosition = 0;
      s->NextDataSetNo = 0;
      LogStream_DatensatzUpdate(ActiveSession(), *s);
    }
  }
  // What opening the recording leaves: a fresh driver, the data sets as stored and unchanged, the
  // next record recorded starting a data set of its own.
  void AsLoaded(int channel = 0) {
    NewDriver();
    TQXLogMemoryStream& s = *session.Stream(channel);
    s.Info.SetModified(false);
    s.Info.SplitPending = false;
    s.SplitPosition = static_cast<int64_t>(s.Daten.size());
    s.NextDataSetNo = -s.DataSetCount();
    rx.ResetTelegramCounters();
  }
  template <class T>
  T& Driver() {
    auto* d = dynamic_cast<T*>(session.Device());
    EXPECT_NE(d, nullptr);
    return *d;
  }
  Bytes& Rest() { return session.Device()->RestBuffer; }
  LiveDisplays& Live() { return MainLiveDisplays(); }

  // A chunk as the port hands it on.
  void Feed(const Bytes& chunk) {
    Bytes data = chunk;
    rx.HandleDataString(data, session.Device()->RestBuffer);
  }
  // A file of the device imported as "Gerätedaten importieren ..." does it: the program's
  // recording files hand its lines to the receive path with the display held back and form the
  // data sets at the end.
  bool Import(const std::string& text) {
    static int n = 0;
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("qx_harness_import_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    std::ofstream(file, std::ios::binary) << text;
    TQXRecordingFiles files(session);
    files.Receiver = &rx;
    const bool ok = files.ImportFile(file.string(), false);
    std::filesystem::remove(file);
    return ok;
  }
  // One telegram straight into evaluation (a driver whose telegrams need no framing); false
  // when refused or not recorded.
  bool Evaluate(const Bytes& telegram) { return rx.Auswertung(telegram, 0); }
  // The same; true when evaluation took the telegram as valid (recorded or only shown).
  bool Receive(const Bytes& telegram) {
    Evaluate(telegram);
    return rx.RxIndicator() != imgRxInvalid && rx.RxIndicator() != imgRxError;
  }

  // The records stored for a channel (0..9), trailer included.
  std::vector<Bytes> Records(int channel) const {
    std::vector<Bytes> out;
    const TQXLogMemoryStream* s = session.Stream(channel);
    if (!s) return out;
    Split(s->Daten, 0, s->Daten.size(), out);
    return out;
  }
  // The channel's data sets as the data-set update formed them, with their records.
  std::vector<DataSet> DataSets(int channel) const {
    std::vector<DataSet> out;
    TQXLogMemoryStream* s = session.Stream(channel);
    if (!s) return out;
    for (int i = 0; i < s->DataSetCount(); ++i) {
      int64_t first = 0, last = 0;
      DataSet d;
      d.title = s->DataSet[static_cast<size_t>(i)]->Name;
      const size_t p = d.title.find(") ");
      const bool numbered = p != std::string::npos && p > 0 &&
                            d.title.find_first_not_of("0123456789") == p;
      d.name = numbered ? d.title.substr(p + 2) : d.title;
      if (LogStream_GetPositionen(*s, i, first, last))
        Split(s->Daten, static_cast<size_t>(first), static_cast<size_t>(last + 1), d.records);
      out.push_back(d);
    }
    return out;
  }
  // A data set drawn as the display routine does (see DrawRecords).
  std::vector<DrawnRow> Draw(const DataSet& s, int32_t timeStepMs = 1000, LiveDisplays* drawn = nullptr);

  // The program state the test set up before the harness; the harness's session starts from it.
  TQXState stateBefore = ActiveSession().State();
  // The harness's session: the newest living one, so the program's own accessors answer it too.
  TQXSession session{GlobalSettings()};
  Serial serial;
  Hid hid;
  TReceiveRolesStub hooks;
  TQXReceiver rx{session, serial, hid, hooks};
  // Every telegram the framing handed to evaluation, in order.
  std::vector<Bytes> evaluated;

 private:
  // The driver of the code with its shipped device file; returns the port's cluster size.
  int CreateDriver(uint8_t type) {
    session.CreateDevice(type, DeviceTypeToName(type));
    TDevicePortSettings port;
    const std::string ini = ShippedDeviceIni(type);
    EXPECT_TRUE(LoadGeraeteIni(*session.Device(), ini, &port)) << ini;
    return port.ClusterSize;
  }

  void Split(const Bytes& d, size_t pos, size_t end, std::vector<Bytes>& out) const {
    const TQXDevice* dev = session.Device();
    const int64_t s = dev ? dev->ClusterSize : 0;
    if (s > 0) {
      const size_t len = static_cast<size_t>(s + dev->ClusterErweiterung + kRecordTrailerSize);
      for (; pos + len <= end; pos += len) out.push_back(d.substr(pos, len));
      return;
    }
    while (pos + 4 <= end) {
      uint32_t n = 0;
      for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(d[pos + static_cast<size_t>(i)]);
      if (pos + 4 + n > end) break;
      out.push_back(d.substr(pos + 4, n));
      pos += 4 + n;
    }
  }
};

// A chunk framed by the driver alone, as the receiver has it framed: the telegrams in order; what
// waits for the next chunk stays in rest.
inline std::vector<Bytes> FrameChunkOf(TQXDevice& dev, const Bytes& chunk, Bytes& rest) {
  NullSerial port;
  Bytes data = chunk;
  std::vector<Bytes> telegrams;
  dev.FrameChunk(data, rest, port, telegrams);
  return telegrams;
}

// Records drawn as the display routine does: flags set before each record, one value array reused,
// graphic records decoded with their index among the graphic records, the others handed to
// KonvertierenNoGraphicDaten. `drawn`, when given, keeps the displays the drawing wrote (the float panel).
inline std::vector<DrawnRow> DrawRecords(IQXTelegramDecoder& dev, const std::vector<Bytes>& records, int32_t timeStepMs = 1000,
                                         LiveDisplays* drawn = nullptr) {
  LiveDisplays own;
  LiveDisplays& fill = drawn ? *drawn : own;
  TQXValues values{};
  std::vector<DrawnRow> out;
  const int n = dev.DatenelementeAnzahl(records.empty() ? 0 : dev.GetDatenKanal(records[0]));
  int32_t index = 0;
  for (const Bytes& rec : records) {
    const TQXRecordView view(rec);
    if (!dev.IsGraphicData(rec)) {
      dev.KonvertierenNoGraphicDaten(rec, static_cast<int32_t>(view.Counter()));
      continue;
    }
    for (auto& v : values) {
      v.RowCount = 0;
      v.Valid = true;
    }
    dev.KonvertierenGeratedaten(false, true, rec, index++, view.Counter(), timeStepMs, fill, values);
    DrawnRow row;
    for (int k = 0; k < n; ++k) {
      const auto& v = values[static_cast<size_t>(k)];
      row.push_back(v.Valid ? v.Value : std::nan(""));
    }
    out.push_back(row);
  }
  return out;
}

inline std::vector<DrawnRow> TQXReceiveHarness::Draw(const DataSet& s, int32_t timeStepMs, LiveDisplays* drawn) {
  return DrawRecords(Decoder(), s.records, timeStepMs, drawn);
}

// Rows with NaN compare equal where both are NaN.
inline bool SameRows(const std::vector<DrawnRow>& a, const std::vector<DrawnRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (size_t k = 0; k < a[i].size(); ++k) {
      const double x = a[i][k], y = b[i][k];
      if (!(x == y || (std::isnan(x) && std::isnan(y)))) return false;
    }
  }
  return true;
}
