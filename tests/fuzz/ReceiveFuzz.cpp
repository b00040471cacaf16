// The receive path of every registered driver: the first byte picks the type code, the second the
// chunk size (0: one chunk), the rest arrives as the port hands it on. Chunks go through framing,
// evaluation, recording, the data-set update and the display into plain stores; what was recorded
// must write and read back, and every data set must draw.
#include "AllDevices.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "Framing.h"
#include "FuzzSupport.h"
#include "HeadlessDisplay.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QxrFile.h"
#include "Receiver.h"
#include "Session.h"

#include <algorithm>
#include <vector>

namespace {

// The type codes with a registered driver, in order.
const std::vector<uint8_t>& Types() {
  static const std::vector<uint8_t> types = [] {
    RegisterAllDevices();
    std::vector<uint8_t> t;
    for (int code = 0; code < 256; ++code)
      if (IsDeviceClassRegistered(static_cast<uint8_t>(code))) t.push_back(static_cast<uint8_t>(code));
    return t;
  }();
  return types;
}

struct Serial : NullSerial {
  Serial() { active = true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t>& types = Types();
  TFakeHost& host = fuzz::Host();
  if (size < 2 || types.empty()) return 0;
  const uint8_t type = types[data[0] % types.size()];
  const size_t step = data[1] % 64;
  const Bytes input(reinterpret_cast<const char*>(data) + 2, size - 2);

  ActiveSession().CreateDevice(type, DeviceTypeToName(type));
  TDevicePortSettings port;
  const std::string dir = std::string(QX_SOURCE_DIR) + "/data/Geraete/";
  const std::string ini = type == kTypeTelemask    ? "Telemask/Beispiel Lader.ini"
                          : type == kTypeCsvImport ? "CSV Import/test.ini"
                                                   : DeviceTypeToName(type) + ".ini";
  LoadGeraeteIni(*ActiveSession().Device(), dir + ini, &port);
  ActiveSession().CreateStreams();
  for (int c = 0; c < kChannelCount; ++c) {
    ActiveSession().Stream(c)->RecordEnabled = 1;
    LogStream_WriteHeader(*ActiveSession().Stream(c), ActiveSession().Device(), "fuzz", TQXPortSettings());
  }
  ActiveSession().State().PortStatus = 2;
  ActiveSession().State().PortStatusVorher = 1;
  ActiveSession().State().AnzeigeUnterdruecken = false;
  {
    Serial serial;
    serial.cluster = port.ClusterSize;
    NullHid hid;
    HeadlessHooks display;
    TQXReceiver rx(ActiveSession(), serial, hid, display);
    rx.DatensatzUpdate = [](int c) { LogStream_DatensatzUpdate(ActiveSession(), *ActiveSession().Stream(c)); };
    rx.ResetTelegramCounters();

    for (size_t pos = 0; pos < input.size();) {
      const size_t n = step == 0 ? input.size() : std::min(step, input.size() - pos);
      rx.OnRxCluster(input.substr(pos, n), false);
      pos += n;
      host.Advance(10);
      if (!ActiveSession().Device()) break;
    }
    if (!rx.RxDataBuffer.empty()) rx.TimerRxDataBufferTimer();
    fuzz::Check(ActiveSession().Device() != nullptr, "the driver stays");
    fuzz::Check(ActiveSession().Device()->RestBuffer.size() <= kMaxRestBuffer, "the rest buffer is bounded");

    // Every channel's recording writes and reads back, and each data set draws.
    for (int c = 0; c < kChannelCount; ++c) {
      TQXLogMemoryStream* s = ActiveSession().Stream(c);
      if (!s || s->Daten.empty()) continue;
      LogStream_DatensatzUpdate(ActiveSession(), *s);
      for (int d = 0; d < s->DataSetCount(); ++d)
        LogStream_DatensatzAnzeigen(ActiveSession(), *s, d, &display.chart, &display.table, {}, true);
      TQXLogStreamSlot back;
      fuzz::Check(LogStream_LoadFromBytes(back, LogStream_SaveToBytes(*s), true, ActiveSession().Device()),
                  "recorded data reads back");
    }
  }
  ActiveSession().FreeStreams();
  ActiveSession().FreeDevice();
  ActiveSession().State().PortStatus = 0;
  ActiveSession().State().PortStatusVorher = 0;
  return 0;
}
