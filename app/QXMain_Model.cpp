// Main window: the channel streams and the device INI file as the life cycle uses them.
#include "QXMain.h"

#include "Session.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "Log.h"
#include "LogStream.h"
#include "QxrFile.h"

#include <exception>
#include <typeinfo>

// Manages the channel streams held by the session and loads the INI file of the session's device.
// Streams are created together, can have recording stopped, and are freed one by one. Loading the
// INI file hands the port settings on and then rewrites the headers of the existing streams.
void TForm1::CreateChannelStreams() {
  session_.CreateStreams();
  for (int n = 1; n <= 10; ++n) SiCommon->LogMessage("Memory Streams für Kanäle anlegen KANAL : " + std::to_string(n));
}

void TForm1::StopChannelRecording() {
  for (int ch = 0; ch < kChannelCount; ++ch)
    if (TQXLogMemoryStream* s = session_.Stream(ch)) s->RecordEnabled = 0;
}

bool TForm1::FreeChannelStreams() {
  auto& streams = session_.Streams();
  for (int ch = 0; ch < kChannelCount; ++ch) {
    try {
      streams[static_cast<size_t>(ch)].reset();
    } catch (const std::exception& e) {
      SiCoreHandling->LogError(std::string(typeid(e).name()) +
                               " error raised (DatenStream[Kanal].Free), with message : " + e.what());
      // Stops at the first failure: streams of later channels stay allocated, and the caller
      // learns it from false.
      return false;
    }
  }
  return true;
}

bool TForm1::ChannelListChanged(bool& liveData, bool& splitPending) {
  liveData = false;
  splitPending = false;
  TQXDevice* dev = session_.Device();
  // Without a device channel 0 is asked. Both outputs were cleared before, so a missing stream
  // reports three times false.
  TQXLogMemoryStream* s = session_.Stream(dev ? dev->CurrentChannel : 0);
  if (!s) return false;
  liveData = s->Info.LiveData;
  splitPending = s->Info.SplitPending;
  return s->Info.ListChanged;
}

void TForm1::LoadGeraeteIni(TQXDevice& device, const std::string& iniPath) {
  // Compared by address. For the session's device iniPath is not used, as LoadDeviceIni builds its
  // own path.
  if (&device == session_.Device()) LoadDeviceIni();
  else ::LoadGeraeteIni(device, iniPath);
}

void TForm1::LoadDeviceIni() {
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  SiMethode->LogDebug("QXMain - procedure TForm1.LoadGeraeteIni");
  const std::string path = GeraeteIniPath(geraeteDir_, dev->DeviceName);
  TDevicePortSettings port;
  // On failure portSettings_ and the stream headers stay as they were.
  if (!::LoadGeraeteIni(*dev, path, &port)) return;
  portSettings_ = port;
  hooks_.Port->ApplyDevicePortSettings(port);
  dev->AfterLoadGeraeteIni();
  // Each channel's header follows the device now in use.
  for (int ch = 0; ch <= dev->GetMaxKanal() && ch < kChannelCount; ++ch)
    if (TQXLogMemoryStream* s = session_.Stream(ch)) {
      // Channels run up to and including GetMaxKanal(), capped by kChannelCount: a maximum of 3
      // covers 0 to 3.
      TQXPortSettings hp;
      hp.Name = dev->ComPort;
      hp.BaudRate = port.BaudRate;
      hp.DataBits = port.DataBits;
      hp.StopBits = port.StopBits;
      hp.Parity = port.Parity;
      LogStream_WriteHeader(*s, session_.Device(), cfg_.VersionText, hp);
    }
}
