// Imports of device data files (a Telemask device) and CSV logs through the receive path into the
// recording. The first byte picks the import; the rest is the file.
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FakePorts.h"
#include "FuzzSupport.h"
#include "LogStream.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QxrFile.h"
#include "Receiver.h"
#include "RecordingFiles.h"
#include "ReceiveRolesStub.h"
#include "Session.h"

#include <memory>

namespace {
// Sends the input through a TQXReceiver into the recording of the active session. The importer is
// built once: its constructor registers the devices and creates the channel streams before it
// makes the receiver and the file importer that work on them. For each input Select makes a new
// device and empties the streams, ImportFile fills them, and each stream that got data is saved
// and loaded again.
struct Importer {
  NullSerial serial;
  NullHid hid;
  TReceiveRolesStub rxHooks;
  std::unique_ptr<TQXReceiver> rx;
  std::unique_ptr<TQXRecordingFiles> files;
  Importer() {
    fuzz::Host();
    QXState().UserRoot = fuzz::ScratchDir().string();
    RegisterCoreDevices();
    CreateChannelStreams();
    rx = std::make_unique<TQXReceiver>(ActiveSession(), serial, hid, rxHooks);
    rx->UserRootPath = fuzz::ScratchDir().string();
    files = std::make_unique<TQXRecordingFiles>(ActiveSession());
    files->UserRootPath = fuzz::ScratchDir().string();
    files->GeraeteDir = std::string(QX_SOURCE_DIR) + "/data/Geraete";
    files->Receiver = rx.get();
  }
  // Needed before each import, because the session outlives an input: otherwise records and
  // telegram counts of the previous file would mix with the new one.
  void Select(bool csv) {
    const std::string ini = files->GeraeteDir + (csv ? "/CSV Import/test.ini" : "/Telemask/Beispiel Lader.ini");
    CreateDeviceObject(csv ? kTypeCsvImport : kTypeTelemask, "");
    LoadGeraeteIni(*CurrentDevice(), ini);
    for (int ch = 0; ch < 10; ++ch) {
      LogStream_Clear(ChannelStreams()[static_cast<size_t>(ch)]);
      ChannelStream(ch)->RecordEnabled = 1;
    }
    rx->ResetTelegramCounters();
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Importer imp;
  fuzz::Host();
  if (size < 1) return 0;
  // Only the lowest bit counts: 0x02 picks Telemask, 0x03 picks CSV.
  const bool csv = data[0] & 1;
  imp.Select(csv);
  const auto path = fuzz::ScratchDir() / "import.txt";
  fuzz::WriteFile(path, data + 1, size - 1);
  fuzz::Check(imp.files->ImportFile(path.string(), csv), "an import file that exists is imported");
  // What was recorded is a recording that writes and reads back.
  for (int ch = 0; ch < 10; ++ch)
    if (TQXLogMemoryStream* s = ChannelStream(ch); s && !s->Daten.empty()) {
      // The header goes in before the save, since the load below reads the bytes as a whole
      // recording.
      LogStream_WriteHeader(*s, "fuzz", TQXPortSettings{});
      TQXLogStreamSlot back;
      fuzz::Check(LogStream_LoadFromBytes(back, LogStream_SaveToBytes(*s), true), "recorded data reads back");
    }
  return 0;
}
