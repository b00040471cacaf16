/*
 * Turns type codes into names, driver descriptors and device objects, and passes telegram work on
 * to the current device of a session. Registration stores one shared descriptor under each code it
 * serves; the class name, toolbox and factory lookups read that table, so a driver has to be
 * registered before its codes are used, or they yield a plain TQXDevice. The display names come
 * from a fixed list and need no driver. The forwarders at the end share one helper that fills an
 * empty device slot, so they have an object to call.
 */
#include "DeviceUtils.h"
#include "DriverTable.h"

#include "Log.h"
#include "Session.h"
#include "SysUtils.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace {

// The position is the code minus 1: code 1 is "Spectra II", code 54 is "Telemask". Inserting or
// moving an entry shifts the codes behind it away from kAliases and the type constants, so new
// names go at the end, together with a larger kMaxDeviceType. A bound larger than the list would
// leave null pointers, from which no std::string can be built.
const char* const kNames[kMaxDeviceType] = {
    "Spectra II",
    "Robbe PowerPeak I (USB)",
    "Robbe PowerPeak I (Seriell)",
    "Robbe PowerPeak II",
    "Robbe PowerPeak III",
    "Robbe PowerPeak Maxamp",
    "Robbe CDR 5000",
    "Orbit",
    "Orbit Pocketlader",
    "SM UniTest 1",
    "SM UniTest 2",
    "Akkumatik",
    "Schulze 330d",
    "Schulze isl6",
    "Schulze isl8",
    "Schulze LipoCard",
    "PowerCube",
    "Pulsar 2",
    "Picolario",
    "Sommer Abraxas",
    "Sommer Miniron Mobil",
    "Sommer Miniron",
    "Sommer Megaron",
    "Sommer Megaron plus",
    "Sommer Twin-Shark",
    "GMVIS Commander",
    "Pegasus Profi 02",
    "MidiLogger",
    "Feigao Power Analyzer",
    "ELV HET 20",
    "Testformat Lader",
    "Testformat Logger",
    "Simprop Lipo-Control",
    "Htronic Akkumaster C4",
    "Hyperion Emeter",
    "Jamara Intelli Balancer",
    "e-Station 501DX",
    "e-Station 701",
    "e-Station BC8",
    "e-Station 902",
    "Conrad ChargeManager 2010",
    "Conrad ChargeManager 2020",
    "SM UniLog",
    "Htronic Akkumaster C3",
    "ELV ALC 8500",
    "e-Station BC6",
    "DPR-50 V1",
    "DPR-100 V1",
    "DPR-50 V2",
    "DPR-100 V2",
    "DPR-150 V2",
    "LLS Basic",
    "LLS Pro",
    "Telemask",
    "SM InfoSwitch",
    "Schulze next 6.30",
    "Schulze next 7.36",
    "Schulze next 10.36 Car",
    "Simprop Intelli-BiPower",
    "MikroKopter",
    "MiniLogger",
    "Graupner Ultramat 16",
    "Graupner Ultra Duo Plus 50",
    "Schulze LipoBal 8",
    "Schulze LipoBal 14",
    "Schulze LipoProfiBal 8",
    "Schulze LipoProfiBal 14",
    "OverLoader",
    "OverLoader V2",
    "Multiprofi CAC1",
    "Pulsar Equal",
    "Vislero A6",
    "Hyperion EOS 0606i",
    "Jamara X Peak 230Bal",
    "X-Charge 220EQ",
    "Hyperion EOS 0610I Net",
    "Hyperion EOS 0610I DUO",
    "e-Station BC6-10",
    "Hyperion EOS 0606i AC DC",
    "DPS-2010",
    "DPS-4005",
    "DPS-8003",
    "MaxPro X6",
    "MuchMore CTDX V2",
    "ELV ALM 700X",
    "ELV ALM 7010",
    "ELV ALM 9010",
    "ELV ALC 7000",
    "Junsi iCharger 106B+",
    "Junsi iCharger 1010B+",
    "ELV USB-WDE1",
    "Graupner Ultra Duo Plus 40",
    "e-Station BC8DX",
    "Pichler P6",
    "Pi-Charge 5060",
    "Robbe PowerPeak E1",
    "Hyperion EOS 0720i NET",
    "SM LipoWatch",
    "Junsi iCharger 208B",
    "Junsi CellLog 8S",
    "Htronic Akkumaster C5",
    "Schulze next 7.36-12",
    "AccuPower AP605",
    "AccuPower AP610",
    "AccuPower AP807",
    "Robbe PowerPeak IV",
    "WSTech DataVario",
    "WSTech DataVario DUO",
    "IMAX B6",
    "IMAX B6AC",
    "IMAX B6 QUATTRO",
    "IMAX B8",
    "ELV WTDL1",
    "MaxPro X6 Plus",
    "Junsi iCharger 206B",
    "Graupner Ultra Trio Plus 14",
    "Cellpro Multi4",
    "Cellpro 4S",
    "Cellpro 10S",
    "Hyperion LBA10",
    "QC Copter",
    "Hyperion EOS 0720i NET3",
    "Hyperion EOS 0615I DUO3",
    "GToys GT-BC-906",
    "GToys RT-808D",
    "ProTronic AP6BLC V2",
    "e-Station BC8DP",
    "Graupner Ultramat 16S",
    "Graupner Ultramat 18",
    "Fusion Emperor L702B Pro",
    "Robbe PowerPeak B6EQ BID",
    "WSTech LinkVario",
    "Staufenbiel Quattro",
    "Staufenbiel PowerLader",
    "Staufenbiel B6-ACDC",
    "Raytronic C60",
    "Fusion Elysium LX60B Pro",
    "TCharger",
    "Jamara X Peak 3 Evo",
    "Junsi iCharger 3010B",
    "NMEA 0183",
    "SM GPS Logger",
    "Graupner Ultra Duo Plus 45",
    "Graupner Ultra Duo Plus 60",
    "CSV Import",
    "Junsi iCharger 306B",
    "Junsi PowerLog 6S",
    "GToys GT-BC-605",
    "Graupner Ultramat 12 Plus Pocket",
    "Mystery B6",
    "Schulze next II",
    "ELV GLOG1",
    "IISI Cockpit",
    "Voltz 6250",
    "Voltz 101K",
    "Pichler P6 80W",
    "Pichler P60 80W 220V",
    "AccuPower AP606P",
    "MegaPower Gemini 2014 DUO2",
    "MegaPower Infinity 960SR",
    "MegaPower Poseidon-880DS",
    "MegaPower Poseidon-830DC",
    "MegaPower Poseidon-86xDS",
    "Graupner Ultra Trio Plus 16",
    "SM JLog2",
    "Hyperion EOS 0720I NET3 AD",
    "Hyperion EOS 0720I SUPER DUO3",
    "Hyperion EOS 1420I NET3",
    "e-Station BC6DX",
    "e-Station BC6DX II",
    "SM Unilog 2",
    "Robbe PowerPeak Twin 1000W",
    "Flightcommand GSU",
    "Multiplex FlightRecorder",
    "Pulsar 3",
    "PC-T01",
    "Junsi iCharger 4010 DUO",
    "Junsi iCharger 406 DUO",
    "Junsi iCharger 308 DUO",
    "Junsi iCharger 306 DUO"};

// Further spellings for DeviceNameToType. The numbers are type codes, not positions: 14 means
// kNames[13], "Schulze isl6".
const std::pair<const char*, uint8_t> kAliases[] = {
    {"Robbe PowerPeak I", 2}, {"PowerPeak II", 4},   {"PowerPeak III", 5},    {"PowerPeak IV", 106},
    {"PowerPeak Twin 1000W", 172}, {"ISL6 (330d)", 14}, {"UniTest 1", 10},    {"UniTest 2", 11},
    {"UniLog", 43},           {"LipoWatch", 98},     {"InfoSwitch", 55},      {"iCharger 106B+", 89},
    {"iCharger 1010B+", 90},  {"iCharger 208B", 99}, {"iCharger 206B", 115},
};

const char* const kUnknown = "unbekanntes Gerät !";

// A function-local static exists from the first call on, even when that call comes while other
// static objects are still being initialised.
TDriverTable& Registry() {
  static TDriverTable r;
  return r;
}

}  // namespace

std::string DeviceTypeToName(uint8_t t) {
  // Code 0 and codes above 180 have no name; the test also keeps t - 1 inside the array.
  if (t < 1 || t > kMaxDeviceType) return kUnknown;
  return kNames[t - 1];
}

// Ignores case and goes from strict to loose: the full table name, then the aliases, then a mere
// part of the text for Telemask and CSV import. The result 0 is no valid code and means that
// nothing matched.
uint8_t DeviceNameToType(const std::string& name) {
  const std::string lc = LowerCase(name);
  for (int t = 1; t <= kMaxDeviceType; ++t) {
    if (t == kTypeTelemask || t == kTypeCsvImport) continue;
    if (LowerCase(kNames[t - 1]) == lc) return static_cast<uint8_t>(t);
  }
  for (const auto& a : kAliases)
    if (LowerCase(a.first) == lc) return a.second;
  // Here other text may surround the word, since these two kinds carry names of their own: "CSV
  // Import; x" contains "csv import" and gives 145.
  if (lc.find("telemask") != std::string::npos) return kTypeTelemask;
  if (lc.find("csv import") != std::string::npos) return kTypeCsvImport;
  return 0;
}

// "a;b" gives "a", but a text without a semicolon gives an empty result, not the whole text.
std::string TextBeforeSemicolon(const std::string& text) {
  auto p = text.find(';');
  return p == std::string::npos ? std::string() : text.substr(0, p);
}

std::string DeviceClassNameOf(uint8_t t) {
  const TQXDriverDescriptor* d = DriverDescriptor(t);
  return d && !d->ClassName.empty() ? d->ClassName : "TQXDevice";
}

// A descriptor without a creator is ignored and leaves earlier entries as they are. Otherwise the
// codes share a single copy, so the caller's object may go away, and RegisteredDrivers can
// recognise a driver by its address.
void RegisterDriver(const TQXDriverDescriptor& descriptor) {
  if (!descriptor.Create) return;
  auto shared = std::make_shared<const TQXDriverDescriptor>(descriptor);
  for (uint8_t code : descriptor.Codes) Registry()[code] = shared;
}

// The pointer lives only as long as a table holds the descriptor. Registering another driver over
// its last code, or SetDriverTable, can free it, so look it up again instead of keeping it.
const TQXDriverDescriptor* DriverDescriptor(uint8_t t) {
  auto it = Registry().find(t);
  return it == Registry().end() ? nullptr : it->second.get();
}

// The result points into the driver's descriptor and shares its lifetime.
const TQXToolboxDescriptor* ToolboxDescriptor(uint8_t t) {
  const TQXDriverDescriptor* d = DriverDescriptor(t);
  return d && !d->Toolbox.ClassName.empty() ? &d->Toolbox : nullptr;
}

std::vector<const TQXDriverDescriptor*> RegisteredDrivers() {
  std::vector<const TQXDriverDescriptor*> all;
  // A driver serving three codes appears three times with the same pointer and is taken once. The
  // map is sorted, so drivers come in the order of their lowest code.
  for (const auto& [code, d] : Registry())
    if (std::find(all.begin(), all.end(), d.get()) == all.end()) all.push_back(d.get());
  return all;
}

const TQXToolboxDescriptor* ToolboxDescriptorOfClass(const std::string& className) {
  // Drivers without a window have an empty class name too; without this test an empty search would
  // find one of them.
  if (className.empty()) return nullptr;
  for (const auto& [code, d] : Registry())
    if (d->Toolbox.ClassName == className) return &d->Toolbox;
  return nullptr;
}

// An explicit LogName wins. Otherwise "TForm_UniLog_Toolbox" becomes "UniLog_Toolbox", and any
// other class name loses just its first character.
std::string ToolboxLogName(const TQXToolboxDescriptor& toolbox) {
  if (!toolbox.LogName.empty()) return toolbox.LogName;
  const std::string& c = toolbox.ClassName;
  if (c.rfind("TForm_", 0) == 0) return c.substr(6);
  return c.empty() ? c : c.substr(1);
}

// Leaves ClassName and Toolbox empty: DeviceClassNameOf then answers "TQXDevice", and
// NewDeviceObject keeps the class name the object brings along.
void RegisterDeviceClass(uint8_t t, DeviceCreator creator, TQXDriverConstants constants) {
  TQXDriverDescriptor d;
  d.Codes = {t};
  d.Create = std::move(creator);
  d.Constants = std::move(constants);
  RegisterDriver(d);
}

bool IsDeviceClassRegistered(uint8_t t) { return Registry().count(t) > 0; }

// Copies the map but shares the descriptors, so a kept copy also keeps them alive while the
// registry changes.
TDriverTable DriverTable() { return Registry(); }
void SetDriverTable(TDriverTable table) { Registry() = std::move(table); }

// Returns an object in every case short of running out of memory: a missing driver, a creator that
// throws and a creator that returns null all end in a plain TQXDevice, which still carries the
// requested type code.
std::unique_ptr<TQXDevice> NewDeviceObject(uint8_t t, const std::string& name) {
  std::unique_ptr<TQXDevice> dev;
  const TQXDriverDescriptor* descriptor = DriverDescriptor(t);
  if (descriptor) {
    try {
      dev = descriptor->Create();
    } catch (...) {
      SiCoreHandling->LogError("DeviceUtils - CreateDeviceObject -> Treiber konnte nicht erstellt werden: " +
                               DeviceClassNameOf(t));
      dev.reset();
    }
  }
  // The descriptor's class name and constants go only to an object its creator made; the fallback
  // device keeps those of the base class.
  if (!dev) dev = std::make_unique<TQXDevice>();
  else if (descriptor) {
    if (!descriptor->ClassName.empty()) dev->SetClassName(descriptor->ClassName);
    dev->Constants = descriptor->Constants;
  }
  dev->DeviceType = t;
  // For Telemask and CSV import the caller's name is kept, as the code alone does not tell the
  // device. For other codes the name argument is ignored.
  dev->DeviceName = (t == kTypeTelemask || t == kTypeCsvImport) ? name : DeviceTypeToName(t);
  return dev;
}

LiveDisplays& MainLiveDisplays() {
  static LiveDisplays live;
  return live;
}

namespace {
// Creates the missing device in the session's own slot, so it stays there for later calls. The
// context is set before anyone can use the new object.
TQXDevice& Dev(TQXSession& session) {
  std::unique_ptr<TQXDevice>& holder = session.DeviceSlot();
  if (!holder) {
    holder = std::make_unique<TQXDevice>();
    holder->SetContext(&session);
  }
  return *holder;
}
}  // namespace

int32_t Device_DatenelementeAnzahl(TQXSession& session, int32_t channel) {
  return Dev(session).DatenelementeAnzahl(channel);
}
int32_t Device_GetClusterSize(TQXSession& session) { return Dev(session).GetClusterSize(); }
void Device_DataLabels(TQXSession& session, TQXDataInfo& info, const Bytes& telegram, uint8_t flag) {
  Dev(session).DataLabels(info, telegram, flag);
}
void Device_KonvertierenGeratedaten(TQXSession& session, bool updateLive, bool replay, const Bytes& telegram,
                                    int32_t recordIndex, uint32_t counter, TQXValues& values) {
  // One reference serves both the call and its time step, so the step comes from the device that
  // converts the telegram.
  TQXDevice& d = Dev(session);
  d.KonvertierenGeratedaten(updateLive, replay, telegram, recordIndex, counter, d.TimeStep_ms, MainLiveDisplays(),
                            values);
}
void Device_KonvertierenNoGraphicDaten(TQXSession& session, const Bytes& telegram, int32_t counter) {
  Dev(session).KonvertierenNoGraphicDaten(telegram, counter);
}
bool Device_DatenGueltig(TQXSession& session, const Bytes& telegram, int mode) {
  TQXDevice& d = Dev(session);
  // The mode interface is separate from TQXDevice, so the cast asks the actual driver object
  // whether it has it. For other devices the mode has no influence.
  if (auto* m = dynamic_cast<IModeValidatingDevice*>(&d)) return m->DatenGueltigMode(telegram, mode);
  return d.DatenGueltig(telegram);
}
bool Device_DatensatzAenderung(TQXSession& session, const Bytes& telegram, bool first) {
  return Dev(session).DatensatzAenderung(telegram, first);
}
void Device_DatensatzName(TQXSession& session, const Bytes& telegram, std::string& name) {
  Dev(session).DatensatzName(telegram, name);
}
uint8_t Device_GetDatenKanal(TQXSession& session, const Bytes& telegram) {
  return Dev(session).GetDatenKanal(telegram);
}
bool Device_IsLogData(TQXSession& session, const Bytes& telegram) { return Dev(session).IsLogData(telegram); }
bool Device_IsGraphicData(TQXSession& session, const Bytes& telegram) { return Dev(session).IsGraphicData(telegram); }

