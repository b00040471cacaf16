#pragma once
// The Ultra Duo Plus setup blocks: the 60 memory records and the two user records, the fields of
// every block with their width and the inspector item that shows them, and the codecs between a
// record and the four-hex-digit groups the charger answers and takes. No Qt here.
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kUdpMemories = 60;

// Memory count of a model: 40 (type 92), 45 (143), 50 (63), 60 (144); 0 for other types.
int UdpMemoryCount(uint8_t type);
// The 45 and 60 carry memory setup groups 27 and 28 (store voltage, total charge cycles).
inline bool UdpLongSetup(uint8_t type) { return type == 143 || type == 144; }
// The 50 and 60 have a second user block (channel 2).
inline bool UdpFamily50(uint8_t type) { return type == 63 || type == 144; }
inline bool IsUdpType(uint8_t type) { return UdpMemoryCount(type) > 0; }

enum class TQXUdpWidth : uint8_t { Bits8, Bits16, Flag };

// One field of a block as the inspector shows it.
struct TQXUdpField {
  const char* Key;      // inspector item, "Mode1_01"
  const char* Caption;  // "Battery Type"
  TQXUdpWidth Width;
  int Min = 0, Max = 0;        // limits of a number item (both 0: list or check item)
  const char* Hint = "";
  std::vector<const char*> List;  // entries of a list item
};

// Memory setup fields Mode1_01..Mode1_28, step-charge fields Mode2_01..Mode2_20, user fields
// Mode7_01..Mode7_23 (index = item number - 1).
const std::vector<TQXUdpField>& UdpSetupFields();
const std::vector<TQXUdpField>& UdpStepFields();
const std::vector<TQXUdpField>& UdpUserFields();
// The maximum of a number item on a model (cells, charge and discharge currents depend on it).
int UdpFieldMax(const TQXUdpField& field, uint8_t type, bool fahrenheit = false);
// The least value the charger takes for a field: the cut-off temperatures follow the scale
// ("Temp Scale" 1 is °F: 50 to 176).
int UdpFieldMin(const TQXUdpField& field, bool fahrenheit = false);

// What a field's group means: an 8-bit field its low byte, a flag set above 0. The records keep
// each group as the charger holds it, so that an item nobody changed goes back unchanged (a flag of
// 2 stays 2).
uint16_t UdpFieldValue(const TQXUdpField& field, uint16_t held);

struct TQXUdpMemory {
  bool Changed = false;
  std::string Name;  // as shown (UTF-8), the charger's codes translated
  std::array<uint16_t, 28> Setup{};
  std::array<uint16_t, 20> Step{};
};

// A user record; Item[n] holds inspector item Mode7_n (1..23).
struct TQXUdpUser {
  bool Changed = false;
  std::string Name;
  std::array<uint16_t, 24> Item{};
};

// Answer blocks (as the charger sends them, FF and CR removed): data, then four hex digits of the
// byte sum of the data.
uint16_t UdpDataSum(std::string_view data);
// The data of an answer of exactly the expected length whose checksum fits; false with the reason.
bool UdpAnswerData(const Bytes& answer, size_t expectedLength, std::string& data, std::string& error);
// Four hex digits per value; false when a group is not hexadecimal (out untouched).
bool UdpGroups(std::string_view data, size_t count, std::vector<uint16_t>& out);

// Answer lengths (data and checksum): name 20, memory setup 108 or 116, step charge 84, user
// setup 68 (50/60) or 80 (40/45), user channel 2: 20.
size_t UdpSetupLength(uint8_t type);
// A memory setup answer of 27 groups, which every model takes besides its own length.
constexpr size_t kUdpSetup27Length = 112;
// The memory setup groups read from an answer of that length on the model: all of its own
// length, 26 of the 27 groups of a 112-character answer, none of another length (refused).
size_t UdpSetupGroupsRead(uint8_t type, size_t answerLength);
size_t UdpUserLength(uint8_t type);
constexpr size_t kUdpNameLength = 20, kUdpStepLength = 84, kUdpUser2Length = 20;
// Group counts of the memory setup on a model (26 or 28), and of the step charge (20).
size_t UdpSetupGroups(uint8_t type);
constexpr size_t kUdpStepGroups = 20;

// Decoders on the data of a checked answer; false (record untouched) when a group is not hex or
// the data is short. Each group is kept as it came.
bool DecodeUdpName(std::string_view data, std::string& name);
// The memory setup reads its first `groups` groups (26 or 28).
bool DecodeUdpSetup(std::string_view data, size_t groups, TQXUdpMemory& m);
bool DecodeUdpStep(std::string_view data, TQXUdpMemory& m);
// User setup: 50/60 channel 1 (16 groups) or channel 2 (4 groups, channel2), 40/45 (19 groups).
bool DecodeUdpUser(std::string_view data, uint8_t type, bool channel2, TQXUdpUser& u);

// Write payloads (command, index and data; the frame is CreateData's): each group as the record
// holds it, the clock from now.
Bytes UdpNamePayload(const std::string& command, const std::string& name);
Bytes UdpSetupPayload(int memory, uint8_t type, const TQXUdpMemory& m);
Bytes UdpStepPayload(int memory, const TQXUdpMemory& m);
// "0701" with the clock groups from now; "0702" with the channel-2 groups (50/60).
Bytes UdpUserPayload(uint8_t type, const TQXUdpUser& u, TDateTime now);
Bytes UdpUser2Payload(const TQXUdpUser& u);
// Two upper-case hex digits of a memory number.
std::string UdpMemoryHex(int memory);

// The name filter of the inspector: keeps blank # ' + , - . / 0-9 A-Z _ a-z ä è é ö ü and
// collects every other character in removed (UTF-8).
std::string FilterUdpName(const std::string& text, std::string& removed);
