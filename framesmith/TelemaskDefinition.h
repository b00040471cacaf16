// The Telemask definition as the editor holds it, with the channel layout.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace fs {

constexpr int kChannels = 8;
constexpr int kMaxValues = 40;
constexpr int kMaxStati = 40;

extern const char* const kDefaultQXLink;

// Choices of the inspector items, in their order.
const std::vector<std::string>& BaudrateChoices();
const std::vector<std::string>& DatenbitsChoices();
const std::vector<std::string>& StopbitsChoices();
const std::vector<std::string>& ParitaetChoices();
const std::vector<std::string>& FlusskontrolleChoices();
const std::vector<std::string>& PruefsummeChoices();
const std::vector<std::string>& PruefsummeFormatChoices();

struct TValueRecord {
  std::string Name;  // "Name / Messgröße"
  std::string Einheit;
  std::string Symbol;
  std::string Faktor = "1.0";
  std::string OffsetWert = "0.0";
  std::string OffsetSumme = "0.0";

  bool operator==(const TValueRecord&) const = default;
};

struct TTelemaskDefinition {
  // Device
  std::string GeraetName;
  std::string GeraetHersteller;
  std::string GeraetLink1;
  std::string GeraetLink2;
  std::string GeraetQXLink = kDefaultQXLink;
  int GeraetTimeStep = 1000;
  bool GeraetInklZeit = false;
  std::string GeraetWerteformat = "ASCII";
  std::string GeraetPruefsumme = "keine";
  std::string GeraetPruefsummeFormat = "ASCII";

  // Port
  std::string COMBaudrate = "9600";
  std::string COMDatenbits = "8";
  int COMStopbits = 0;
  int COMParitaet = 0;
  int COMFlusskontrolle = 0;
  bool COMDtr = false;
  bool COMRts = false;
  int COMClusterSize = -10;
  int COMRTOCharDelayTime = 290;
  int COMRTOExtraDelayTime = 100;
  int COMWTOCharDelayTime = 290;
  int COMWTOExtraDelayTime = 100;

  // States: StatiCount is the count field, ShownStati what the layout shows.
  std::array<std::string, kMaxStati> Stati{};
  int StatiCount = 1;
  int ShownStati = 0;

  // Channels: KanalCount[n] is the count field of channel n+1 (0..40).
  std::array<int, kChannels> KanalCount{3, 0, 0, 0, 0, 0, 0, 0};
  std::array<std::array<TValueRecord, kMaxValues>, kChannels> Kanal{};
  std::array<std::string, kChannels> FramePreview{};

  bool operator==(const TTelemaskDefinition&) const = default;

  bool ChannelInUse(int n) const { return KanalCount[n] > 0; }
  int ChannelsInUse() const;
  // Number of the highest channel in use (1..8), 0 when none is.
  int HighestChannelInUse() const;
};

// Channel values and state names back to their initial values; device, port
// and count fields stay.
void ResetValuesAndStati(TTelemaskDefinition& def);

// "$1;i;t;xxxxx;...;CHKSUM<CR><LF>" for channel index n with `count` values.
std::string FramePreviewText(int n, int count);

// Recomputes previews and shown states. Returns false when the state count is
// below 1 (the shown states are then left as they were).
bool MakeChannelLayout(TTelemaskDefinition& def);

// The count rule: a number above 40 becomes 40, below 0 becomes 0.
int ClampCount(int count);

}  // namespace fs
