// Main window: the channel streams and the device INI file as the life cycle uses them.
#include "QXMain.h"

#include "DeviceUtils.h"
#include "Log.h"

void TForm1::CreateChannelStreams() {
  for (int n = 1; n <= 10; ++n) SiCommon->LogMessage("Memory Streams für Kanäle anlegen KANAL : " + std::to_string(n));
}

void TForm1::StopChannelRecording() {}

bool TForm1::FreeChannelStreams() { return true; }

bool TForm1::ChannelListChanged(bool& liveData, bool& splitPending) {
  liveData = false;
  splitPending = false;
  return false;
}

void TForm1::LoadDeviceIni() {}
