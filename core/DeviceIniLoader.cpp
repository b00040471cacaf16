/*
 * Finds the INI file of a measuring device and copies its settings into the device object and the
 * port settings. GeraeteIniPath turns a device name into a path, LoadGeraeteIni reads that file
 * into an image, and LoadGeraeteMemIni applies the image step by step. A Telemask image is first
 * searched for number keys that hold no number, and one such key refuses the whole image before
 * settings are changed. The search and the later reading work out channel and value counts by the
 * same rules, which must stay in step.
 */
#include "DeviceIniLoader.h"

#include "GlobalUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"
#include "Telemask.h"
#include "text/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Section names have to match the device files, umlauts included; under a changed name the reads
// below would yield their defaults.
const char* const kGeraet = "Gerät";
const char* const kSeriell = "serielle Schnittstelle";
const char* const kTimeOuts = "Schnittstelle TimeOuts";
const char* const kUsb = "USB Schnittstelle";
const char* const kStati = "Stati";

// Channels 0..9 carry display settings.
constexpr int kMaxChannelIndex = 9;

// Limits before narrowing: 300 becomes 255, where a plain cast would give 44.
uint8_t ClampToByte(int32_t v) { return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 255)); }

void LogLine(const std::string& text) { SiCommon->LogMessage(text); }

// One path part looked up in a folder: the exact name first, then without regard to case.
std::string ResolvePart(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  // An exact match wins, so two files that differ only in case remain distinguishable.
  if (fs::exists(folder / part, ec)) return part;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (SameText(name, part)) return name;
  }
  // With no match the part comes back unchanged, so the path still names the file that was looked
  // for and can be shown in the error message.
  return part;
}

// Applies the Telemask or CSV-import keys of an image whose numbers are checked.
void ApplyExtraWerte(TQXDevice& device, const TMemIniFile& ini);

// The refusal of a Telemask definition: %1 section, %2 key, %3 the text that is no number.
const char* const kNumberFault = QX_TRANSLATE_NOOP(
    "DeviceIniLoader", "Telemask-Definition abgelehnt! Der Wert von %2 im Abschnitt [%1] ist keine Zahl: \"%3\"");

// The pattern is a parameter because the log takes the untranslated text while
// TelemaskNumberFaultText passes a translated one.
std::string NumberFaultText(const char* pattern, const TIniNumberFault& f) {
  return Substitute(pattern, {f.Section, f.Key, f.Value});
}

// The channels 1..n whose scaling the Telemask reader takes, as TQXTelemask::GetMaxKanal + 1 gives
// them for the definition's KanalAnzahl.
int TelemaskChannelsInUse(const TMemIniFile& ini) {
  // Counts from 2 to 8 stand as they are and everything else means one channel, so 0, 9 and 300
  // give 1. It is worked out from the image because the check runs before the device has taken
  // over the definition.
  const uint8_t k = ClampToByte(ini.ReadInteger(kGeraet, "KanalAnzahl", 1));
  return std::min<int>(k >= 2 && k <= 8 ? k : 1, kTelemaskMaxChannels);
}

// WerteAnzahl of a channel section, as the Telemask reader takes it.
uint8_t TelemaskWerteAnzahl(const TMemIniFile& ini, const std::string& sec) {
  // Used both by the number check and by ApplyExtraWerte, so exactly the values that were checked
  // are read later. A missing key counts as 4.
  return static_cast<uint8_t>(std::clamp<int32_t>(ini.ReadInteger(sec, "WerteAnzahl", 4), 0, kTelemaskMaxWerte));
}

// For a Telemask device: true (and the reason logged as an error) when the image holds a number
// key whose text is no number.
bool RefuseTelemaskImage(const TQXDevice& device, const TMemIniFile& ini, TIniNumberFault& fault,
                         const std::string& logSuffix) {
  // Devices without the Telemask flag pass unchecked. The fault is filled in only when the result
  // is true.
  if (!device.IsTelemask || !FindTelemaskNumberFault(ini, fault)) return false;
  SiCommon->LogError("Fehler               : " + NumberFaultText(kNumberFault, fault) + logSuffix);
  return true;
}

// "serielle Schnittstelle" and "Schnittstelle TimeOuts" as the port takes them, each logged.
void ReadPortSection(const TMemIniFile& ini, TDevicePortSettings& port) {
  port.Port = ini.ReadString(kSeriell, "Port", "---");
  port.BaudRate = ini.ReadInteger(kSeriell, "BaudRate", 9600);
  port.DataBits = ini.ReadInteger(kSeriell, "Datenbits", 8);
  port.StopBits = ini.ReadInteger(kSeriell, "Stopbits", 0);
  port.Parity = ini.ReadInteger(kSeriell, "Parität", 0);
  // Values other than 1 and 2 mean no flow control, while the log line below shows the number as
  // read from the file.
  const int32_t flow = ini.ReadInteger(kSeriell, "Flusskontrolle", 0);
  port.FlowControl = flow == 1   ? TDeviceFlowControl::XonXoff
                     : flow == 2 ? TDeviceFlowControl::RtsCts
                                 : TDeviceFlowControl::None;
  port.RTOCharDelayTime = static_cast<uint32_t>(ini.ReadInteger(kTimeOuts, "RTOCharDelayTime", 2000));
  port.RTOExtraDelayTime = static_cast<uint16_t>(ini.ReadInteger(kTimeOuts, "RTOExtraDelayTime", 400));
  port.WTOCharDelayTime = static_cast<uint32_t>(ini.ReadInteger(kTimeOuts, "WTOCharDelayTime", 50));
  port.WTOExtraDelayTime = static_cast<uint16_t>(ini.ReadInteger(kTimeOuts, "WTOExtraDelayTime", 500));

  LogLine("BaudRate             : " + std::to_string(port.BaudRate));
  LogLine("Datenbits            : " + std::to_string(port.DataBits));
  LogLine("Stopbits             : " + std::to_string(port.StopBits) +
          " (0 = 1 Stopbit, 1 = 1.5 Stopbits, 2 = 2 Stopbits)");
  LogLine("Parität              : " + std::to_string(port.Parity) +
          " (0 = None, 1 = Odd, 2 = Even, 3 = Mark, 4 = Space)");
  LogLine("Flusskontrolle       : " + std::to_string(flow));
  LogLine("RTOCharDelayTime     : " + std::to_string(port.RTOCharDelayTime));
  LogLine("RTOExtraDelayTime    : " + std::to_string(port.RTOExtraDelayTime));
  LogLine("WTOCharDelayTime     : " + std::to_string(port.WTOCharDelayTime));
  LogLine("WTOExtraDelayTime    : " + std::to_string(port.WTOExtraDelayTime));
}

// Fills the display settings of the channel with zero-based index c. DataInfo must already have an
// entry for c, as it is not enlarged here.
void ReadChannelDisplay(TQXDevice& device, const TMemIniFile& ini, int c) {
  const std::string sec = ChannelSectionName(c);
  // At least one entry is needed, since entry 0 is written below even if the device reports no
  // data elements.
  const int32_t n = std::max<int32_t>(1, device.DatenelementeAnzahl(c));
  TQXDataInfo& info = device.DataInfo[static_cast<size_t>(c)];
  info.Zeitbasis = ini.ReadString(sec, "Zeitbasis", "Zeit");
  info.Einheit = ini.ReadString(sec, "Einheit", "s");
  info.Symbol = ini.ReadString(sec, "Symbol", "t");
  // Rebuilds the list, so nothing remains from a definition loaded before.
  info.WertVorgaben.assign(static_cast<size_t>(n), TQXWertVorgabe{});
  // Entry 0 is the time base and takes its texts from the keys without a number. With 4 data
  // elements, entries 1 to 3 follow from "Messgröße1" to "Messgröße3".
  TQXWertVorgabe& t = info.WertVorgaben[0];
  t.Name = info.Zeitbasis;
  t.Einheit = info.Einheit;
  t.Symbol = info.Symbol;
  for (int32_t i = 1; i < n; ++i) {
    const std::string k = std::to_string(i);
    TQXWertVorgabe& v = info.WertVorgaben[static_cast<size_t>(i)];
    v.Name = ini.ReadString(sec, "Messgröße" + k, "");
    v.Einheit = ini.ReadString(sec, "Einheit" + k, "");
    v.Symbol = ini.ReadString(sec, "Symbol" + k, "");
    v.OffsetWert = ReadIniFloatTolerant(ini, sec, "OffsetWert" + k, 0.0);
    v.Faktor = ReadIniFloatTolerant(ini, sec, "Faktor" + k, 1.0);
    v.OffsetSumme = ReadIniFloatTolerant(ini, sec, "OffsetSumme" + k, 0.0);
    // Limited to 60 at the top only; a negative count passes through as it is.
    v.FilterAnzahl = std::min<int32_t>(ini.ReadInteger(sec, "FilterAnzahl" + k, 0), 60);
    v.OneAxisName = ini.ReadString(sec, "OneAxisName" + k, "");
    v.OneAxisGroup = static_cast<int16_t>(ini.ReadInteger(sec, "OneAxisGroup" + k, -1));
    v.MinWert = ini.ReadInteger(sec, "MinWert" + k, 0);
    v.MaxWert = ini.ReadInteger(sec, "MaxWert" + k, 3);
  }
  // The keys count from 1 and the list from 0. A missing key gives its own number, so the four
  // entries default to 1, 2, 3 and 4.
  info.GaugeWertNr.assign(4, 0);
  for (int k = 0; k < 4; ++k)
    info.GaugeWertNr[static_cast<size_t>(k)] = ini.ReadInteger(sec, "GaugeWertNr" + std::to_string(k + 1), k + 1);
  info.BigLetterWertNr.assign(3, 0);
  for (int k = 0; k < 3; ++k)
    info.BigLetterWertNr[static_cast<size_t>(k)] =
        ini.ReadInteger(sec, "BigLetterWertNr" + std::to_string(k + 1), k + 1);
}

}  // namespace

// Translates a text from a device file for display. The whole text is tried first, then the name
// ahead of " [" or " - ", with the rest appended untouched. If "Waage" translates to "Scale",
// "Waage [2]" becomes "Scale [2]". A translation equal to its source counts as none.
std::string DeviceFileText(const std::string& stored) {
  if (stored.empty()) return stored;
  const std::string whole = TranslateText(kDeviceFileContext, stored);
  if (whole != stored) return whole;
  for (const char* tail : {" [", " - "}) {
    size_t end = stored.find(tail);
    if (end == std::string::npos) continue;
    while (end > 0 && stored[end - 1] == ' ') --end;
    // A text that starts with the separator has no name to translate.
    if (end == 0) continue;
    const std::string name = stored.substr(0, end);
    const std::string shown = TranslateText(kDeviceFileContext, name);
    if (shown != name) return shown + stored.substr(end);
  }
  return stored;
}

std::string ChannelSectionName(int channelIndex) {
  // The index counts from 0 and the section from 1, with two digits: index 0 gives "Anzeige
  // Einstellungen Kanal 01".
  return Format("Anzeige Einstellungen Kanal %.2d", {channelIndex + 1});
}

int32_t DeviceIniClusterExtension(const TMemIniFile& ini) { return ini.ReadInteger(kSeriell, "ClusterErweiterung", 0); }

// Takes a decimal comma as well as a point, so "1,5" reads as 1.5. The default applies only to a
// missing or blank value; other text goes to StrToFloatTolerant, which may make a number of it.
// Telemask keys are therefore checked with FindTelemaskNumberFault first.
double ReadIniFloatTolerant(const TMemIniFile& ini, const std::string& section, const std::string& key, double def) {
  const std::string text = StringReplaceAll(ini.ReadString(section, key, ""), ",", ".");
  if (IsBlankText(text)) return def;
  return StrToFloatTolerant(text);
}

// Goes through the keys in a fixed order and reports the first fault: TimeScale, then the three
// scaling keys of each value, channel by channel. With 2 channels of 4 values that makes 1 + 2 * 3
// * 3 = 19 keys. Faults in channels or values beyond the counts in use do not matter.
bool FindTelemaskNumberFault(const TMemIniFile& ini, TIniNumberFault& fault) {
  auto bad = [&](const std::string& section, const std::string& key) {
    const std::string text = ini.ReadString(section, key, "");
    if (IsDefinitionNumberText(text)) return false;
    fault = {section, key, text};
    return true;
  };
  if (bad(kGeraet, "TimeScale")) return true;
  const int channels = TelemaskChannelsInUse(ini);
  for (int c = 1; c <= channels; ++c) {
    const std::string sec = ChannelSectionName(c - 1);
    const int werte = TelemaskWerteAnzahl(ini, sec);
    // Value 0 has no scaling keys, so a WerteAnzahl of 0 or 1 leaves nothing to check in this
    // channel.
    for (int n = 1; n <= werte - 1; ++n) {
      const std::string k = std::to_string(n);
      for (const char* stem : {"OffsetWert", "Faktor", "OffsetSumme"})
        if (bad(sec, stem + k)) return true;
    }
  }
  return false;
}

std::string TelemaskNumberFaultText(const TIniNumberFault& fault) {
  return NumberFaultText(TranslateText("DeviceIniLoader", kNumberFault).c_str(), fault);
}

namespace {
// Accepts a single path part: not blank, no dot names, and no separators, colons or control
// characters. Bytes from 0x80 up pass, so names with umlauts are possible.
bool IsPlainDeviceNamePart(const std::string& s) {
  if (Trim(s).empty() || s == "." || s == "..") return false;
  for (unsigned char c : s)
    if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
  return true;
}
}  // namespace

bool IsSafeDeviceName(const std::string& name) {
  // One leading group folder is allowed, and the rest must be a single plain part. "Telemask\Abc"
  // passes, while "Telemask\" and "Telemask\a\b" do not.
  for (const char* p : {"Telemask\\", "CSV Import\\"})
    if (StartsText(p, name)) return IsPlainDeviceNamePart(name.substr(std::string(p).size()));
  return IsPlainDeviceNamePart(name);
}

// Builds the path of the INI file below geraeteDir, or returns an empty string for a name that is
// blank, starts with a separator or contains a ".." part. LoadGeraeteIni treats the empty path as
// a file not found.
std::string GeraeteIniPath(const std::string& geraeteDir, const std::string& deviceName) {
  const std::string name = StringReplaceAll(deviceName, "\\", "/");
  if (Trim(name).empty() || name.front() == '/') return {};
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t p = name.find('/', start);
    std::string part = name.substr(start, p == std::string::npos ? std::string::npos : p - start);
    if (part == "..") return {};
    // Empty parts and "." are dropped, so doubled separators do no harm.
    if (!part.empty() && part != ".") parts.push_back(part);
    if (p == std::string::npos) break;
    start = p + 1;
  }
  if (parts.empty()) return {};
  // The ending is added before the lookup, because ResolvePart compares complete file names.
  parts.back() += ".ini";
  fs::path path(geraeteDir);
  // Every part is looked up in the folder resolved so far, so the spelling on disk is used at each
  // level. "Telemask\Abc" can lead to "telemask/ABC.ini".
  for (const auto& part : parts) path /= ResolvePart(path, part);
  return path.string();
}

bool LoadGeraeteIni(TQXDevice& device, const std::string& iniPath, TDevicePortSettings* portOut) {
  LogLine("Geräteeinstellungen laden");
  LogLine("Gerätename           : " + device.DeviceName);
  TMemIniFile image;
  std::error_code ec;
  // The checks run from left to right, and the file is loaded only when the path names a regular
  // file.
  const bool found = !iniPath.empty() && fs::is_regular_file(iniPath, ec) && image.LoadFromFile(iniPath);
  if (!found) {
    ShowMessageBox(TMsgKind::Error,
                   TranslateText("DeviceIniLoader", "Geräte-Ini-Datei nicht gefunden!") + "\n\r" + iniPath);
    SiCommon->LogError("Fehler               : Geräte-Ini-Datei nicht gefunden! " + iniPath);
    return false;
  }
  // A Telemask definition whose scaling is no number is refused as a whole, with the key named,
  // rather than read with a number guessed from its text ("1.0.001" would give 10001).
  auto* telemask = dynamic_cast<TQXTelemask*>(&device);
  // Checked here although LoadGeraeteMemIni does so again: a refusal now shows the dialog and
  // leaves the device's file name and stored image as they were.
  if (TIniNumberFault fault; RefuseTelemaskImage(device, image, fault, " " + iniPath)) {
    ShowMessageBox(TMsgKind::Error, TelemaskNumberFaultText(fault) + "\n\r" + iniPath);
    if (telemask) telemask->DefinitionRefused = true;
    return false;
  }
  // The name is set before the image is copied into DeviceIni below, so that copy carries its
  // path.
  image.SetFileName(iniPath);
  device.IniFileName = iniPath;
  TDevicePortSettings port;
  LoadGeraeteMemIni(device, image, port);
  device.DeviceIni = image;
  // The port settings are handed out only after a successful load; a null pointer means the caller
  // does not want them.
  if (portOut) *portOut = port;
  // Clears the mark left by an earlier refused attempt.
  if (telemask) telemask->DefinitionRefused = false;
  return true;
}

// Applies an image without a file and without dialogs. It returns false only for a refused
// Telemask definition, before a setting has changed. The steps depend on their order: TimeStep_ms
// must be set before the Telemask keys derive the time mode from it, and those keys come before
// the channels are counted for display.
bool LoadGeraeteMemIni(TQXDevice& device, const TMemIniFile& ini, TDevicePortSettings& port) {
  if (TIniNumberFault fault; RefuseTelemaskImage(device, ini, fault, {})) return false;

  // 1. Time base.
  device.TimeStep_ms = ini.ReadInteger(kGeraet, "TimeStep_ms", 1000);
  device.ImportTimeStep_ms = ini.ReadInteger(kGeraet, "ImportTimeStep_ms", 1000);
  device.DateTimeFormat = ini.ReadString(kGeraet, "DateTimeFormat", "R_%hh\"h\" %nn\"m\" %ss\"s\"");
  LogLine("TimeStemp (ms)       : " + std::to_string(device.TimeStep_ms));
  LogLine("ImportTimeStemp (ms)       : " + std::to_string(device.ImportTimeStep_ms));
  LogLine("DateTimeFormat       : " + device.DateTimeFormat);

  // 2. Telemask and CSV-import keys (the numbers are checked above).
  ApplyExtraWerte(device, ini);

  // 3. Port.
  ReadPortSection(ini, port);

  // 4. Telegram length.
  device.ClusterSize = device.IniClusterSize(ini.ReadInteger(kSeriell, "ClusterSize", 0));
  device.ClusterErweiterung = DeviceIniClusterExtension(ini);
  // Widened to 64 bits first, because the magnitude of the smallest int32_t does not fit in 32
  // bits.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(device.ClusterSize));
  // The device keeps the sign while the port gets the magnitude, with -1 in place of 0: -12
  // becomes 12.
  port.ClusterSize = magnitude == 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(magnitude, INT32_MAX));
  LogLine("ClusterSize          : " + std::to_string(device.ClusterSize));
  LogLine("ClusterErweiterung   : " + std::to_string(device.ClusterErweiterung));

  // 5. Line end, modem lines, receive double buffer.
  const int32_t lineEnd = ini.ReadInteger(kSeriell, "LineEndChar", -1);
  // 0 is a valid end character; the default -1 and other values outside a byte switch the feature
  // off. A value of 13 sets a carriage return for both device and port.
  if (lineEnd >= 0 && lineEnd <= 255) {
    device.UseLineEndChar = true;
    device.LineEndChar = static_cast<char>(lineEnd);
    port.UseEventChar = true;
    port.EventChar = static_cast<char>(lineEnd);
  } else {
    device.UseLineEndChar = false;
    port.UseEventChar = false;
    port.EventChar = 0;
  }
  LogLine("LineEndChar          : " + std::to_string(lineEnd));
  device.SetDTR = ini.ReadBool(kSeriell, "SetDTR", true);
  device.SetRTS = ini.ReadBool(kSeriell, "SetRTS", false);
  port.SetDTR = device.SetDTR;
  port.SetRTS = device.SetRTS;
  LogLine(std::string("DTR Status           : ") + (device.SetDTR ? "AN" : "AUS"));
  LogLine(std::string("RTS Status           : ") + (device.SetRTS ? "AN" : "AUS"));
  device.UseRxDoubleBuffer = ini.ReadBool(kSeriell, "UseRxDoubleBuffer", false);
  // At least 50, whatever the file says.
  device.RxDoubleBufferTime = std::max<int32_t>(ini.ReadInteger(kSeriell, "RxDoubleBufferTime", 100), 50);
  // Never shorter than RxDoubleBufferTime, which must be set first: with 3000 there and the
  // default 2000 here, the result is 3000.
  device.RxDoubleBfrTimeExt =
      std::max<int32_t>(ini.ReadInteger(kSeriell, "RxDoubleBfrTimeExt", 2000), device.RxDoubleBufferTime);

  // 6. Port kind and USB HID.
  const std::string kind = LowerCase(ini.ReadString(kGeraet, "Device_Typ", "SERIAL"));
  // A kind other than these three leaves PortKind as it was.
  if (kind == "serial") device.PortKind = pkSerial;
  else if (kind == "usb") device.PortKind = pkUsb;
  else if (kind == "usb hid") device.PortKind = pkUsbHid;
  device.HidName = ini.ReadString(kUsb, "HidName", "NO DEVICE");
  device.UsbClusterSize = static_cast<int16_t>(ini.ReadInteger(kUsb, "ClusterSize", -1));

  // 7. Display settings per channel.
  const int maxKanal = std::min<int>(device.GetMaxKanal(), kMaxChannelIndex);
  // maxKanal is itself an index, hence the inclusive bound.
  for (int c = 0; c <= maxKanal; ++c) ReadChannelDisplay(device, ini, c);
  return true;
}

// Applies just the Telemask and CSV import keys. The time mode then follows from the TimeStep_ms
// the device already holds, since that key is not read here.
bool LoadGeraeteMemIniExtraWerte(TQXDevice& device, const TMemIniFile& ini) {
  if (TIniNumberFault fault; RefuseTelemaskImage(device, ini, fault, {})) return false;
  ApplyExtraWerte(device, ini);
  return true;
}

namespace {

void ApplyExtraWerte(TQXDevice& device, const TMemIniFile& ini) {
  if (device.IsTelemask) {
    if (auto* t = dynamic_cast<TQXTelemask*>(&device)) {
      SiCommon->LogDebug("QXMain - procedure TForm1.LoadGeraeteIniExtraWerte (Telemask)");
      // Has to come before the keys, because the loops below write only the channels and values
      // the definition uses.
      t->ResetDefinition();
      // Any text but "0" selects mode 0. Otherwise a time step of at least 1 ms gives mode 1 and a
      // smaller one mode 2.
      if (ini.ReadString(kGeraet, "TimeGiven", "0") != "0")
        t->TimeMode = 0;
      else
        t->TimeMode = t->TimeStep_ms >= 1 ? 1 : 2;
      t->TimeScale = ReadIniFloatTolerant(ini, kGeraet, "TimeScale", 1.0);
      // Written as a negation so that NaN falls back to 1.0 along with zero and negative values.
      if (!(t->TimeScale > 0)) t->TimeScale = 1.0;
      t->KanalAnzahl = ClampToByte(ini.ReadInteger(kGeraet, "KanalAnzahl", 1));
      t->ValuesHex = SameText(ini.ReadString(kGeraet, "WerteFormat", "ASCII"), "HEX");
      t->ChecksumHex = SameText(ini.ReadString(kGeraet, "PrüfsummenFormat", "ASCII"), "HEX");
      // Any text other than XOR, in either case, selects the additive checksum; a missing key
      // means XOR.
      t->ChecksumAdditive = !SameText(ini.ReadString(kGeraet, "Prüfsummenberechnung", "XOR"), "XOR");
      t->StatiAnzahl = ClampToByte(ini.ReadInteger(kStati, "StatiAnzahl", 1));
      // Sized before the loop, which stores key "001" at index 0.
      t->Stati.assign(t->StatiAnzahl, std::string());
      for (int s = 1; s <= t->StatiAnzahl; ++s)
        t->Stati[static_cast<size_t>(s) - 1] = ini.ReadString(kStati, Format("%.3d", {s}), "Unknown State");
      // KanalAnzahl must be set by now, as GetMaxKanal depends on it.
      const int channels = std::min<int>(t->GetMaxKanal() + 1, kTelemaskMaxChannels);
      for (int c = 1; c <= channels; ++c) {
        const std::string sec = ChannelSectionName(c - 1);
        const uint8_t werte = TelemaskWerteAnzahl(ini, sec);
        t->WerteAnzahl[static_cast<size_t>(c)] = werte;
        for (int n = 1; n <= werte - 1; ++n) {
          const std::string k = std::to_string(n);
          const auto vi = static_cast<size_t>(n);
          const auto ci = static_cast<size_t>(c);
          // The first index is the value, the second the channel; both count from 1.
          t->OffsetWert[vi][ci] = ReadIniFloatTolerant(ini, sec, "OffsetWert" + k, 0.0);
          t->OffsetSumme[vi][ci] = ReadIniFloatTolerant(ini, sec, "OffsetSumme" + k, 0.0);
          t->Faktor[vi][ci] = ReadIniFloatTolerant(ini, sec, "Faktor" + k, 1.0);
        }
      }
    }
  }
  if (device.IsCsvImport) {
    SiCommon->LogDebug("QXMain - procedure TForm1.LoadGeraeteIniExtraWerte (CSV Import)");
    // The value count comes from the section of the first channel and is limited before it is
    // narrowed to a byte.
    const auto werte = static_cast<uint8_t>(
        std::clamp<int32_t>(ini.ReadInteger(ChannelSectionName(0), "WerteAnzahl", 4), 0, kTelemaskMaxWerte));
    if (auto* csv = dynamic_cast<ICsvImportIniTarget*>(&device)) csv->SetCsvWerteAnzahl(werte);
  }
}

}  // namespace
