#include "DeviceUtils.h"

#include "Log.h"
#include "SysUtils.h"

#include <array>
#include <map>
#include <utility>

namespace {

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

struct ClassEntry {
  int code;
  const char* cls;
};
const ClassEntry kClasses[] = {
    {1, "TQXSpectraII"},
    {2, "TQXPowerPeakI"},
    {3, "TQXPowerPeakI_Old"},
    {4, "TQXPowerPeakII"},
    {5, "TQXPowerPeakIII"},
    {6, "TQXPowerPeakMaxamp"},
    {7, "TQXCDR5000"},
    {8, "TQXOrbit"},
    {9, "TQXOrbitPL"},
    {10, "TQXUniTestI"},
    {11, "TQXUniTestII"},
    {12, "TQXAkkumatik"},
    {13, "TQXIsl6"},
    {14, "TQXIsl6"},
    {15, "TQXIsl8"},
    {16, "TQXLipoCard"},
    {17, "TQXPowerCube"},
    {18, "TQXPulsar2"},
    {19, "TQXPicolario"},
    {20, "TQXSommerlader"},
    {21, "TQXSommerlader"},
    {22, "TQXSommerlader"},
    {23, "TQXSommerlader"},
    {24, "TQXSommerlader"},
    {25, "TQXSommerlader"},
    {26, "TQXGmVisCommander"},
    {27, "TQXPegasusProfi02"},
    {28, "TQXMidiLogger"},
    {29, "TQXFeigaoPowerAnalyzer"},
    {30, "TQXELV_HET20"},
    {31, "TQXTestCharger"},
    {32, "TQXTestLogger"},
    {33, "TQXLipoControl"},
    {34, "TQXHtronicAkkumasterC4"},
    {35, "TQXHyperionEmeter"},
    {36, "TQXLipoControl"},
    {37, "TQXeStation501DX"},
    {38, "TQXeStation701"},
    {39, "TQXeStationBC8"},
    {40, "TQXeStation902"},
    {41, "TQXChargeManager2010"},
    {42, "TQXChargeManager2020"},
    {43, "TQXUniLog"},
    {44, "TQXHtronicAkkumasterC3"},
    {45, "TQXELV_ALC8500"},
    {46, "TQXeStationBC6"},
    {47, "TQXDPR_V1"},
    {48, "TQXDPR_V1"},
    {49, "TQXDPR_V2"},
    {50, "TQXDPR_V2"},
    {51, "TQXDPR_V2"},
    {52, "TQXLLSBasic"},
    {53, "TQXLLSPro"},
    {54, "TQXTelemask"},
    {55, "TQXInfoSwitch"},
    {56, "TQXSchulzeNext"},
    {57, "TQXSchulzeNext"},
    {58, "TQXSchulzeNext"},
    {59, "TQXHyperion_Lader_6S"},
    {60, "TQXMikroKopter"},
    {61, "TQXMiniLogger"},
    {62, "TQXGraupnerUltramat16"},
    {63, "TQXGraupnerUltraDuoP50"},
    {64, "TQXSchulzeLipoBal"},
    {65, "TQXSchulzeLipoBal"},
    {66, "TQXSchulzeLipoBal"},
    {67, "TQXSchulzeLipoBal"},
    {68, "TQXOverLoader"},
    {69, "TQXOverLoader"},
    {70, "TQXHeckmannMultiProfiCAC1"},
    {71, "TQXPulsar_Equal"},
    {72, "TQXVisleroA6"},
    {73, "TQXHyperion_Lader_6S"},
    {74, "TQXHyperion_Lader_6S"},
    {75, "TQXHyperion_Lader_6S"},
    {76, "TQXHyperion_Lader_12S"},
    {77, "TQXHyperion_Lader_12S"},
    {78, "TQXeStationBC6"},
    {79, "TQXHyperion_Lader_6S"},
    {80, "TQXDPSNetzteil"},
    {81, "TQXDPSNetzteil"},
    {82, "TQXDPSNetzteil"},
    {83, "TQXMaxProX6"},
    {84, "TQXMuchMore_CTXD_V2"},
    {85, "TQXELV_ALMXXXX"},
    {86, "TQXELV_ALMXXXX"},
    {87, "TQXELV_ALMXXXX"},
    {88, "TQXELV_ALC7000"},
    {89, "TQXiCharger106bPlus"},
    {90, "TQXiCharger1010bPlus"},
    {91, "TQXELV_USB_WDE1"},
    {92, "TQXGraupnerUltraDuoP40"},
    {93, "TQXeStationBC8DX"},
    {94, "TQXeStationBC6"},
    {95, "TQXeStationBC6"},
    {96, "TQXPowerPeak_E1"},
    {97, "TQXHyperion_Lader_14S"},
    {98, "TQXLipoWatch"},
    {99, "TQXiCharger208b"},
    {100, "TQXJunsi_CellLog_8S"},
    {101, "TQXHtronicAkkumasterC5"},
    {102, "TQXSchulzeNext"},
    {103, "TQXeStationBC6"},
    {104, "TQXeStationBC6"},
    {105, "TQXeStationBC8"},
    {106, "TQXPowerPeakIV"},
    {107, "TQXWSTech_DataVario"},
    {108, "TQXWSTech_DataVario"},
    {109, "TQXeStationBC6"},
    {110, "TQXeStationBC6"},
    {112, "TQXeStationBC8"},
    {113, "TQXELV_WTDL1"},
    {114, "TQXMaxProX6Plus"},
    {115, "TQXiCharger206b"},
    {116, "TQXGraupnerUltraTrioP14"},
    {117, "TQXRevo_Cellpro_Multi4"},
    {118, "TQXRevo_Cellpro_4S"},
    {120, "TQXLipoControl"},
    {121, "TQXQC_Copter"},
    {122, "TQXHyperion_Lader_14S"},
    {123, "TQXHyperion_Lader_12S"},
    {124, "TQXeStationBC6"},
    {125, "TQXeStationBC6"},
    {126, "TQXeStationBC6"},
    {127, "TQXeStationBC8DX"},
    {128, "TQXGraupnerUltramat16"},
    {129, "TQXGraupnerUltramat18"},
    {130, "TQXLogicRCL702Pro"},
    {131, "TQXPowerPeak_B6EQ"},
    {132, "TQXWSTech_DataVario"},
    {133, "TQXeStationBC6"},
    {134, "TQXeStationBC6"},
    {135, "TQXeStationBC6"},
    {136, "TQXLogicRCL702Pro"},
    {137, "TQXHyperion_Lader_6S"},
    {138, "TQXTestCharger"},
    {139, "TQXeStationBC6"},
    {140, "TQXiCharger1010bPlus"},
    {141, "TQXGPS_NMEA"},
    {142, "TQXSM_GPS_LOG"},
    {143, "TQXGraupnerUltraDuoP40"},
    {144, "TQXGraupnerUltraDuoP50"},
    {145, "TQXCSV_Import"},
    {146, "TQXiCharger206b"},
    {147, "TQXJunsi_PowerLog_6S"},
    {148, "TQXeStationBC6"},
    {149, "TQXGraupnerUltramat16"},
    {150, "TQXeStationBC6"},
    {151, "TQXSchulzeNextII"},
    {152, "TQXELV_GLOG1"},
    {153, "TQXIISI_Cockpit"},
    {154, "TQXiCharger106bPlus"},
    {155, "TQXiCharger1010bPlus"},
    {156, "TQXeStationBC8DX"},
    {157, "TQXeStationBC8DX"},
    {158, "TQXeStationBC6"},
    {159, "TQXLogicRCL702Pro"},
    {160, "TQXPowerPeakIII"},
    {161, "TQXHyperion_Lader_6S"},
    {162, "TQXHyperion_Lader_6S"},
    {163, "TQXHyperion_Lader_6S"},
    {164, "TQXGraupnerUltraTrioP16"},
    {165, "TQXSM_JLOG2"},
    {166, "TQXHyperion_Lader_14S"},
    {167, "TQXHyperion_Lader_14S"},
    {168, "TQXHyperion_Lader_28S"},
    {169, "TQXeStationBC8DX"},
    {170, "TQXeStationBC8DX"},
    {171, "TQXSM_Unilog_2"},
    {172, "TQXLogicRCL702Pro"},
    {173, "TQXFLIGHTCOMMAND_GSU"},
    {174, "TQXMPX_Flightrecorder"},
    {175, "TQXPulsar3"},
    {176, "TQXELV_WTDL1"},
    {177, "TQXJunsi_iCharger_4010DUO"},
    {178, "TQXJunsi_iCharger_406DUO"},
    {179, "TQXJunsi_iCharger_308DUO"},
    {180, "TQXJunsi_iCharger_406DUO"},
};

const std::pair<const char*, uint8_t> kAliases[] = {
    {"Robbe PowerPeak I", 2}, {"PowerPeak II", 4},   {"PowerPeak III", 5},    {"PowerPeak IV", 106},
    {"PowerPeak Twin 1000W", 172}, {"ISL6 (330d)", 14}, {"UniTest 1", 10},    {"UniTest 2", 11},
    {"UniLog", 43},           {"LipoWatch", 98},     {"InfoSwitch", 55},      {"iCharger 106B+", 89},
    {"iCharger 1010B+", 90},  {"iCharger 208B", 99}, {"iCharger 206B", 115},
};

const char* const kUnknown = "unbekanntes Gerät !";

std::map<uint8_t, DeviceCreator>& Registry() {
  static std::map<uint8_t, DeviceCreator> r;
  return r;
}

std::unique_ptr<TQXDevice>& Holder() {
  static std::unique_ptr<TQXDevice> d;
  return d;
}

}  // namespace

std::string DeviceTypeToName(uint8_t t) {
  if (t < 1 || t > kMaxDeviceType) return kUnknown;
  return kNames[t - 1];
}

uint8_t DeviceNameToType(const std::string& name) {
  const std::string lc = LowerCase(name);
  for (int t = 1; t <= kMaxDeviceType; ++t) {
    if (t == kTypeTelemask || t == kTypeCsvImport) continue;
    if (LowerCase(kNames[t - 1]) == lc) return static_cast<uint8_t>(t);
  }
  for (const auto& a : kAliases)
    if (LowerCase(a.first) == lc) return a.second;
  if (lc.find("telemask") != std::string::npos) return kTypeTelemask;
  if (lc.find("csv import") != std::string::npos) return kTypeCsvImport;
  return 0;
}

std::string TextBeforeSemicolon(const std::string& text) {
  auto p = text.find(';');
  return p == std::string::npos ? std::string() : text.substr(0, p);
}

std::string DeviceClassNameOf(uint8_t t) {
  for (const auto& c : kClasses)
    if (c.code == t) return c.cls;
  return "TQXDevice";
}

void RegisterDeviceClass(uint8_t t, DeviceCreator creator) {
  if (creator) Registry()[t] = std::move(creator);
}

bool IsDeviceClassRegistered(uint8_t t) { return Registry().count(t) > 0; }

TQXDevice* CurrentDevice() { return Holder().get(); }

void CreateDeviceObject(uint8_t t, const std::string& name) {
  auto& holder = Holder();
  if (holder) {
    holder.reset();
    SiMethode->LogDebug("DeviceUtils - CreateDeviceObject : altes Objekt entfernt");
  }
  std::unique_ptr<TQXDevice> dev;
  auto it = Registry().find(t);
  if (it != Registry().end()) {
    try {
      dev = it->second();
    } catch (...) {
      SiCoreHandling->LogError("DeviceUtils - CreateDeviceObject -> Treiber konnte nicht erstellt werden: " +
                               DeviceClassNameOf(t));
      dev.reset();
    }
  }
  if (!dev) dev = std::make_unique<TQXDevice>();
  dev->DeviceType = t;
  dev->DeviceName = (t == kTypeTelemask || t == kTypeCsvImport) ? name : DeviceTypeToName(t);
  holder = std::move(dev);
  SiMethode->LogDebug("DeviceUtils - DeviceObject : neues Object angelegt");
}

void FreeCurrentDevice() { Holder().reset(); }

LiveDisplays& MainLiveDisplays() {
  static LiveDisplays live;
  return live;
}

namespace {
TQXDevice& Dev() {
  if (!Holder()) Holder() = std::make_unique<TQXDevice>();
  return *Holder();
}
}  // namespace

int32_t Device_DatenelementeAnzahl(uint8_t, int32_t channel) { return Dev().DatenelementeAnzahl(channel); }
int32_t Device_GetClusterSize(uint8_t) { return Dev().GetClusterSize(); }
void Device_DataLabels(uint8_t, TQXDataInfo& info, const Bytes& telegram, uint8_t flag) {
  Dev().DataLabels(info, telegram, flag);
}
void Device_KonvertierenGeratedaten(uint8_t, bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                    uint32_t counter, TQXValues& values) {
  TQXDevice& d = Dev();
  d.KonvertierenGeratedaten(updateLive, replay, telegram, recordIndex, counter, d.TimeStep_ms, MainLiveDisplays(),
                            values);
}
void Device_KonvertierenNoGraphicDaten(uint8_t, const Bytes& telegram, int32_t counter) {
  Dev().KonvertierenNoGraphicDaten(telegram, counter);
}
bool Device_DatenGueltig(uint8_t type, const Bytes& telegram, int mode) {
  TQXDevice& d = Dev();
  if (type == 28)
    if (auto* m = dynamic_cast<IModeValidatingDevice*>(&d)) return m->DatenGueltigMode(telegram, mode);
  return d.DatenGueltig(telegram);
}
bool Device_DatensatzAenderung(uint8_t, const Bytes& telegram, bool first) {
  return Dev().DatensatzAenderung(telegram, first);
}
void Device_DatensatzName(uint8_t, const Bytes& telegram, std::string& name) { Dev().DatensatzName(telegram, name); }
uint8_t Device_GetDatenKanal(uint8_t, const Bytes& telegram) { return Dev().GetDatenKanal(telegram); }
bool Device_IsLogData(uint8_t, const Bytes& telegram) { return Dev().IsLogData(telegram); }
bool Device_IsGraphicData(uint8_t, const Bytes& telegram) { return Dev().IsGraphicData(telegram); }
