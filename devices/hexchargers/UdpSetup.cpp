/*
 * Describes the settings of a charger family and translates them to and from its telegrams of
 * four-digit hex groups. The field tables give key, label, width and range for an editor, while
 * UdpFieldMin and UdpFieldMax adjust the range to charger type and temperature scale. An answer
 * first passes UdpAnswerData, which checks and strips the checksum; the decoders then split the
 * rest with UdpGroups and fill the memory or user structure. The payload builders go the opposite
 * way and add no checksum. Charger type decides group counts, order and lengths, so the length
 * functions, decoders and builders must be changed together.
 */
#include "UdpSetup.h"

#include "ChargerNameCodes.h"
#include "text/Codec.h"
#include "DateTime.h"
#include "Messages.h"
#include "SysUtils.h"

#include <algorithm>
#include <charconv>

namespace {

using W = TQXUdpWidth;

// Names both scales because the tables hold the Celsius limits only; the Fahrenheit ones come from
// UdpFieldMin and UdpFieldMax.
const char* const kTempHint = "10 - 80 °C , 50 - 176 °F";

// Each row holds key, label, width, minimum, maximum, hint and choices. Rows with a choice list
// and the flag leave the range at 0, 0. Several maxima double as the OFF value, such as 905 for
// the safety timer, so they must stay inside the range. The maxima for cells, charge current and
// discharge current are replaced by type in UdpFieldMax.
std::vector<TQXUdpField> MakeSetupFields() {
  return {
      {"Mode1_01", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Type"), W::Bits8, 0, 0, "", {"NiCd", "NiMh", "LiIo", "LiPo", "LiFe", "Pb"}},
      {"Mode1_02", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Cells"), W::Bits8, 1, 30, "1 - 18(30) cells"},
      {"Mode1_03", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Capacity"), W::Bits16, 100, 50000, "100 - 50000 mAh"},
      {"Mode1_04", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Year"), W::Bits8, 0, 99},
      {"Mode1_05", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Month"), W::Bits8, 1, 12},
      {"Mode1_06", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Battery Day"), W::Bits8, 1, 31},
      {"Mode1_07", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge Current"), W::Bits16, 100, 20000, "100 - 10000 (20000) mA"},
      {"Mode1_08", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Delta Peak"), W::Bits8, 0, 25, "0 - 25 mv/cell"},
      {"Mode1_09", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Pre peak delay"), W::Bits8, 1, 20, "1 - 20 min"},
      {"Mode1_10", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Trickle Current"), W::Bits16, 0, 550, "0 - 550 mAh (550=OFF)"},
      {"Mode1_11", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge cut-off Temperature"), W::Bits8, 10, 80, kTempHint},
      {"Mode1_12", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge max capacity"), W::Bits8, 10, 155, "10 - 155% (Cd,Mh 155=OFF, Li 125=OFF)"},
      {"Mode1_13", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge safety timer"), W::Bits16, 10, 905, "10 - 905 min (905=OFF)"},
      {"Mode1_14", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Re-peak cycle"), W::Bits8, 1, 5},
      {"Mode1_15", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge Voltage"), W::Bits16, 1000, 4300, "1000 - 4300 mV/cell"},
      {"Mode1_16", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Re-peak delay"), W::Bits8, 1, 30, "1 - 30 min"},
      {"Mode1_17", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Fast Limit Check"), W::Flag, 0, 0, "0=OFF, 1=ON"},
      {"Mode1_18", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge Current"), W::Bits16, 100, 10000, "100 - 10000 mA"},
      {"Mode1_19", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge cut-off voltage"), W::Bits16, 100, 4200, "100 - 4200 mV/cell"},
      {"Mode1_20", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge cut-off temperature"), W::Bits8, 10, 80, kTempHint},
      {"Mode1_21", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge max capacity"), W::Bits8, 10, 105, "10 - 105 % (105=OFF)"},
      {"Mode1_22", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "NiMH Matched voltage"), W::Bits16, 1100, 1300, "1100 - 1300 mV"},
      {"Mode1_23", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Cycle direction"), W::Bits8, 0, 0, "", {"C -> D ", "D -> C ", "D : C -> D"}},
      {"Mode1_24", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Cycle Time"), W::Bits8, 1, 10},
      {"Mode1_25", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge after delay"), W::Bits8, 1, 30, "1 - 30 min"},
      {"Mode1_26", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge after delay"), W::Bits8, 1, 30, "1 - 30 min"},
      {"Mode1_27", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Store voltage"), W::Bits16, 1000, 4000, "1000 - 4000 mV"},
      {"Mode1_28", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Total charge cycle"), W::Bits16, 0, 999},
  };
}

// Builds four steps for each of four properties, ordered by property and not by step. The keys are
// therefore offset by 4: the charge current of step 3 is kKeys[4 + 2], which is Mode2_07.
// UdpFieldMax relies on Mode2_05 to Mode2_08 being the currents.
std::vector<TQXUdpField> MakeStepFields() {
  static const char* const kCap[] = {QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Capacity Step 1"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Capacity Step 2"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Capacity Step 3"),
                                     QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Capacity Step 4")};
  static const char* const kCur[] = {QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge current Step 1"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge current Step 2"),
                                     QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge current Step 3"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Charge current Step 4")};
  static const char* const kImp[] = {QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Impulse Charge Step 1"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Impulse Charge Step 2"),
                                     QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Impulse Charge Step 3"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Impulse Charge Step 4")};
  static const char* const kRef[] = {QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Reflex Charge Step 1"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Reflex Charge Step 2"),
                                     QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Reflex Charge Step 3"), QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Reflex Charge Step 4")};
  static const char* const kKeys[] = {"Mode2_01", "Mode2_02", "Mode2_03", "Mode2_04", "Mode2_05",
                                      "Mode2_06", "Mode2_07", "Mode2_08", "Mode2_09", "Mode2_10",
                                      "Mode2_11", "Mode2_12", "Mode2_13", "Mode2_14", "Mode2_15", "Mode2_16"};
  std::vector<TQXUdpField> f;
  for (int i = 0; i < 4; ++i) f.push_back({kKeys[i], kCap[i], W::Bits16, 100, 9900, "100 - 9900 mAh"});
  for (int i = 0; i < 4; ++i) f.push_back({kKeys[4 + i], kCur[i], W::Bits16, 100, 20000, "100 - 10000 (20000) mA"});
  // Flags need no range or hint, so those members keep their defaults.
  for (int i = 0; i < 4; ++i) f.push_back({kKeys[8 + i], kImp[i], W::Flag});
  for (int i = 0; i < 4; ++i) f.push_back({kKeys[12 + i], kRef[i], W::Flag});
  f.push_back({"Mode2_17", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Discharge"), W::Flag});
  f.push_back({"Mode2_18", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Trickle current"), W::Bits16, 0, 500, "0 - 500 mAh (0=OFF)"});
  f.push_back({"Mode2_19", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Peak Sensitive"), W::Bits8, 3, 15, "3 - 15 mV/cell"});
  f.push_back({"Mode2_20", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Cut-Off Temp"), W::Bits8, 10, 80, kTempHint});
  return f;
}

// The number in a key matches the item number used by the user block functions: Mode7_11 to
// Mode7_15 are the clock items that UdpUserPayload fills in. Items 20 to 23 repeat items 1 to 4
// for the second channel. Supply limits are in tenths, so 120 stands for 12.0 V and 400 for 40 A.
std::vector<TQXUdpField> MakeUserFields() {
  const std::vector<const char*> sound = {"OFF ", "5 sec", "15 sec", "1 min", "ON"};
  return {
      {"Mode7_01", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Finish Sound Time"), W::Bits8, 0, 0, "", sound},
      {"Mode7_02", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Finish Melody"), W::Bits8, 1, 10},
      {"Mode7_03", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "LCD Contrast"), W::Bits8, 1, 15},
      {"Mode7_04", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Power On Display"), W::Flag, 0, 0, "0=MOVE, 1=LAST"},
      {"Mode7_05", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Temp Scale"), W::Flag, 0, 0, "0=°C, 1=°F"},
      {"Mode7_06", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Button Sound"), W::Flag},
      {"Mode7_07", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Languages"), W::Bits8, 0, 0, "", {"E ", "G ", "F ", "I"}},
      {"Mode7_08", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "PC setup"), W::Flag, 0, 0, "0=DISABLE, 1=ENABLE"},
      {"Mode7_09", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Supply Voltage (INPUT 1)"), W::Bits8, 120, 150, "120 - 150 (12.0 - 15.0V)"},
      {"Mode7_10", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Supply Current (INPUT 1)"), W::Bits16, 50, 400, "50 - 400 (5 - 40A)"},
      {"Mode7_11", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – day"), W::Bits8, 1, 31},
      {"Mode7_12", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – month"), W::Bits8, 1, 12},
      {"Mode7_13", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – Year"), W::Bits8, 0, 99},
      {"Mode7_14", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – Hour"), W::Bits8, 0, 23},
      {"Mode7_15", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – minute"), W::Bits8, 0, 59},
      {"Mode7_16", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Time Setup – Format"), W::Flag, 0, 0, "0=12H, 1=24H"},
      {"Mode7_17", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Supply Voltage (INPUT 2)"), W::Bits8, 120, 150, "120 - 150 (12.0 - 15.0V)"},
      {"Mode7_18", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Supply Current (INPUT 2)"), W::Bits16, 50, 400, "50 - 400 (5 - 40A)"},
      {"Mode7_19", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Power Rate"), W::Bits8, 1, 99, "1 - 99 %"},
      {"Mode7_20", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Finish Sound Time"), W::Bits8, 0, 0, "", sound},
      {"Mode7_21", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Finish Melody"), W::Bits8, 1, 10},
      {"Mode7_22", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "LCD Contrast"), W::Bits8, 1, 15},
      {"Mode7_23", QX_TRANSLATE_NOOP("TForm_UDP_Toolbox", "Power On Display"), W::Flag, 0, 0, "0=MOVE, 1=LAST"},
  };
}

// The 40/45 user block carries the items in an order of its own.
constexpr int kUser40Order[19] = {5, 6, 1, 2, 3, 7, 4, 8, 9, 10, 17, 18, 19, 11, 12, 13, 14, 15, 16};
// Items 11 to 15 are day, month, year, hour and minute, in the order of the clock array in
// UdpUserPayload.
constexpr int kClockFirst = 11, kClockLast = 15;

// Pads to four digits, since the fixed group width is all that separates the values: 5 becomes
// 0005.
std::string Group(uint16_t v) { return IntToHex(v, 4); }

// Accepts both cases and does not depend on the locale.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Number of memories by charger type; 0 marks a type that is not handled here.
int UdpMemoryCount(uint8_t type) {
  switch (type) {
    case 92: return 40;
    case 143: return 45;
    case 63: return 50;
    case 144: return 60;
    default: return 0;
  }
}

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// same goes for the two tables below.
const std::vector<TQXUdpField>& UdpSetupFields() {
  static const std::vector<TQXUdpField> f = MakeSetupFields();
  return f;
}
const std::vector<TQXUdpField>& UdpStepFields() {
  static const std::vector<TQXUdpField> f = MakeStepFields();
  return f;
}
const std::vector<TQXUdpField>& UdpUserFields() {
  static const std::vector<TQXUdpField> f = MakeUserFields();
  return f;
}

namespace {
// The three fields whose limits change with the temperature scale. A further temperature field has
// to be added here, or it keeps its Celsius limits.
bool IsCutOffTemperature(const std::string& key) { return key == "Mode1_11" || key == "Mode1_20" || key == "Mode2_20"; }
}  // namespace

// Reduces a held 16-bit group to what the field can express: 0x0103 becomes 3 in an 8-bit field
// and 1 in a flag.
uint16_t UdpFieldValue(const TQXUdpField& f, uint16_t held) {
  switch (f.Width) {
    case W::Bits8: return static_cast<uint16_t>(held & 0xFF);
    case W::Flag: return held > 0 ? 1 : 0;
    case W::Bits16: return held;
  }
  // Reached only with a width outside the three cases; the value then passes unchanged.
  return held;
}

// 50 °F is the same temperature as the 10 °C in the tables.
int UdpFieldMin(const TQXUdpField& f, bool fahrenheit) {
  return fahrenheit && IsCutOffTemperature(f.Key) ? 50 : f.Min;
}

// The limits that depend on type or scale take precedence over the table's Max, which serves for
// all other fields. 176 °F equals the table's 80 °C.
int UdpFieldMax(const TQXUdpField& f, uint8_t type, bool fahrenheit) {
  const std::string key = f.Key;
  if (fahrenheit && IsCutOffTemperature(key)) return 176;
  const bool big = type == 92 || type == 143;  // 30 cells
  const bool strong = type == 143 || type == 144;  // 20 A charge
  if (key == "Mode1_02") return big ? 30 : 18;
  // The key range is compared as text, which works because the keys have equal length and
  // two-digit numbers.
  if (key == "Mode1_07" || (key >= "Mode2_05" && key <= "Mode2_08")) return strong ? 20000 : 10000;
  if (key == "Mode1_18") return type == 92 ? 5000 : 10000;
  return f.Max;
}

// Adds the character codes of the text, not the values the digits stand for, and keeps the low 16
// bits. The text 01 gives 0x30 + 0x31 = 0x61, sent as 0061.
uint16_t UdpDataSum(std::string_view data) {
  uint32_t sum = 0;
  for (unsigned char c : data) sum += c;
  return static_cast<uint16_t>(sum & 0xFFFF);
}

// The expected length includes the four checksum digits. On success data receives the answer
// without them and error is left alone; on failure error is set and data stays as it was.
bool UdpAnswerData(const Bytes& answer, size_t expectedLength, std::string& data, std::string& error) {
  // The second test protects the size() - 4 below from wrapping around, should a caller expect
  // fewer than four characters.
  if (answer.size() != expectedLength || answer.size() < 4) {
    error = Format(TranslateText("TForm_UDP_Toolbox", "Antwort mit %d statt %d Zeichen"),
                   {static_cast<int>(answer.size()), static_cast<int>(expectedLength)});
    return false;
  }
  const std::string_view body(answer.data(), answer.size() - 4);
  std::vector<uint16_t> sum;
  // A checksum that is not four hex digits is reported like a wrong one. UdpGroups must stay in
  // front of the comparison, as sum is empty until it succeeds.
  if (!UdpGroups(std::string_view(answer).substr(answer.size() - 4), 1, sum) || sum[0] != UdpDataSum(body)) {
    error = TranslateText("TForm_UDP_Toolbox", "Antwort mit falscher Prüfsumme");
    return false;
  }
  data.assign(body);
  return true;
}

// Reads count groups from the start of data and ignores what follows them. The result is collected
// in a local vector, so out keeps its old content when the text is too short or holds a character
// that is not a hex digit.
bool UdpGroups(std::string_view data, size_t count, std::vector<uint16_t>& out) {
  if (data.size() < 4 * count) return false;
  std::vector<uint16_t> v(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view g = data.substr(4 * i, 4);
    for (char c : g)
      if (!IsHexDigit(c)) return false;
    unsigned value = 0;
    // Needs no error check: the four characters are known to be hex digits, and four of them reach
    // at most 0xFFFF.
    std::from_chars(g.data(), g.data() + 4, value, 16);
    v[i] = static_cast<uint16_t>(value);
  }
  out = std::move(v);
  return true;
}

// Answer lengths count four characters per group and four for the checksum: 28 groups give 116, 26
// give 108.
size_t UdpSetupLength(uint8_t type) { return UdpLongSetup(type) ? 116 : 108; }
// Here 16 items give 68 and the 19 of kUser40Order give 80. The four-item block of the second
// channel is not covered.
size_t UdpUserLength(uint8_t type) { return UdpFamily50(type) ? 68 : 80; }
size_t UdpSetupGroups(uint8_t type) { return UdpLongSetup(type) ? 28 : 26; }

// Derives the group count from the length actually received. An answer of kUdpSetup27Length is
// also accepted, with its first 26 groups read; any other length gives 0, meaning it cannot be
// read.
size_t UdpSetupGroupsRead(uint8_t type, size_t answerLength) {
  if (answerLength == UdpSetupLength(type)) return UdpSetupGroups(type);
  return answerLength == kUdpSetup27Length ? 26 : 0;
}

// The name field is exactly 16 characters; with any other length name is left untouched.
bool DecodeUdpName(std::string_view data, std::string& name) {
  if (data.size() != 16) return false;
  name = ChargerNameToText(Bytes(data));
  return true;
}

bool DecodeUdpSetup(std::string_view data, size_t groups, TQXUdpMemory& m) {
  std::vector<uint16_t> g;
  // Limits the count to the room in m.Setup. With 26 groups the entries from index 26 on keep
  // their earlier values, and a count of 0 succeeds without changing anything, so a 0 from
  // UdpSetupGroupsRead must be handled before this call.
  const size_t n = std::min<size_t>(groups, m.Setup.size());
  if (!UdpGroups(data, n, g)) return false;
  for (size_t i = 0; i < n; ++i) m.Setup[i] = g[i];
  return true;
}

// All groups are checked before the first is stored, so a failure leaves the memory's steps as
// they were.
bool DecodeUdpStep(std::string_view data, TQXUdpMemory& m) {
  std::vector<uint16_t> g;
  if (!UdpGroups(data, kUdpStepGroups, g)) return false;
  for (size_t i = 0; i < kUdpStepGroups; ++i) m.Step[i] = g[i];
  return true;
}

// Builds the list of item numbers in the order of transmission, then stores group i under
// items[i]. In the 40/45 order the first group goes to item 5 and the third to item 1. channel2
// has an effect only in the 50 family. Items not in the list keep their values.
bool DecodeUdpUser(std::string_view data, uint8_t type, bool channel2, TQXUdpUser& u) {
  std::vector<int> items;
  if (!UdpFamily50(type)) items.assign(std::begin(kUser40Order), std::end(kUser40Order));
  else if (channel2) items = {20, 21, 22, 23};
  else
    for (int i = 1; i <= 16; ++i) items.push_back(i);
  std::vector<uint16_t> g;
  if (!UdpGroups(data, items.size(), g)) return false;
  for (size_t i = 0; i < items.size(); ++i) u.Item[static_cast<size_t>(items[i])] = g[i];
  return true;
}

// Two digits, so memory 10 becomes 0A; the mask keeps a larger number from widening the field.
std::string UdpMemoryHex(int memory) { return IntToHex(memory & 0xFF, 2); }

// Blanks fill the converted name up to the 16 characters DecodeUdpName expects. A longer one is
// not cut here.
Bytes UdpNamePayload(const std::string& command, const std::string& name) {
  Bytes n = TextToChargerName(name);
  if (n.size() < 16) n.append(16 - n.size(), ' ');
  return command + n;
}

// The block number 01, the memory and then the 26 or 28 groups the type takes, in the order
// DecodeUdpSetup reads them. Limits are not checked, so values must be in range beforehand.
Bytes UdpSetupPayload(int memory, uint8_t type, const TQXUdpMemory& m) {
  Bytes p = "01" + UdpMemoryHex(memory);
  for (size_t i = 0; i < UdpSetupGroups(type); ++i) p += Group(m.Setup[i]);
  return p;
}

Bytes UdpStepPayload(int memory, const TQXUdpMemory& m) {
  Bytes p = "02" + UdpMemoryHex(memory);
  for (size_t i = 0; i < kUdpStepGroups; ++i) p += Group(m.Step[i]);
  return p;
}

// The counterpart of DecodeUdpUser for the first user block, and the item order here must stay
// equal to the one there. Day to minute come from now, so whatever u holds in items 11 to 15 is
// not sent.
Bytes UdpUserPayload(uint8_t type, const TQXUdpUser& u, TDateTime now) {
  const TDateParts d = DecodeDateTime(now);
  // The year goes out as an offset from 2000: 2024 is sent as 24, in hex 0018.
  const int clock[5] = {d.Day, d.Month, d.Year - 2000, d.Hour, d.Minute};
  std::vector<int> items;
  if (UdpFamily50(type))
    for (int i = 1; i <= 16; ++i) items.push_back(i);
  else
    items.assign(std::begin(kUser40Order), std::end(kUser40Order));
  Bytes p = "0701";
  for (int item : items) {
    // Item 11 takes clock[0], the day, and item 15 takes clock[4], the minute.
    if (item >= kClockFirst && item <= kClockLast) p += IntToHex(clock[item - kClockFirst] & 0xFFFF, 4);
    else p += Group(u.Item[static_cast<size_t>(item)]);
  }
  return p;
}

// The second channel has a block number of its own, 0702, and just its four items, matching the
// channel2 branch of DecodeUdpUser.
Bytes UdpUser2Payload(const TQXUdpUser& u) {
  Bytes p = "0702";
  for (int item = 20; item <= 23; ++item) p += Group(u.Item[static_cast<size_t>(item)]);
  return p;
}

// Splits a text into the characters allowed in a name, which are returned, and the rest, which
// goes to removed in its original order. It works on code points, so a character of several UTF-8
// bytes is kept or dropped as a whole. Größe returns Gröe and puts ß into removed. The length is
// not limited here.
std::string FilterUdpName(const std::string& text, std::string& removed) {
  std::string kept;
  removed.clear();
  for (uint32_t cp : CodePoints(text)) {
    // The last five codes are ä, è, é, ö and ü. Their capitals are not in the list and are
    // dropped.
    const bool ok = cp == ' ' || cp == '#' || cp == '\'' || cp == '+' || cp == ',' || cp == '-' || cp == '.' ||
                    cp == '/' || (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || cp == '_' ||
                    (cp >= 'a' && cp <= 'z') || cp == 0xE4 || cp == 0xE8 || cp == 0xE9 || cp == 0xF6 || cp == 0xFC;
    AppendUtf8(ok ? kept : removed, cp);
  }
  return kept;
}
