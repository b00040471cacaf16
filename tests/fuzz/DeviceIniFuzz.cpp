// Device INI files and Telemask definitions: any text is read into a device without harm.
// The first byte picks the device class.
#include "CsvImport.h"
#include "DeviceIniLoader.h"
#include "DeviceRoot.h"
#include "FuzzSupport.h"
#include "Telemask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Host();
  if (size < 1) return 0;
  const auto path = fuzz::ScratchDir() / "Geraet.ini";
  fuzz::WriteFile(path, data + 1, size - 1);
  std::unique_ptr<TQXDevice> dev;
  switch (data[0] % 3) {
    case 0: dev = std::make_unique<TQXTelemask>(); break;
    case 1: dev = std::make_unique<TQXCSV_Import>(); break;
    default: dev = std::make_unique<TQXDevice>(); break;
  }
  TDevicePortSettings port;
  if (!LoadGeraeteIni(*dev, path.string(), &port)) return 0;
  // What the program asks of a freshly loaded device.
  const int maxKanal = dev->GetMaxKanal();
  for (int ch = 0; ch <= maxKanal && ch <= 10; ++ch) {
    dev->InitValues(static_cast<uint8_t>(ch));
    dev->DatenelementeAnzahl(ch);
  }
  return 0;
}
