#pragma once
// Rules of the main window's channel and data-set choice that need no window: arrow buttons,
// when a channel switch runs, which data set a switch or a refill selects, the caption, the
// value-table headers, gauge and big-digit captions, and the layout of the live pages.
#include "DeviceRoot.h"
#include "Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Enabled states of the back and forward buttons beside a combo box.
struct TArrowState {
  bool Back = false;
  bool Forward = false;
};
TArrowState ArrowButtons(int itemIndex, int itemCount);

// Process-wide memory of the channel switch.
struct TChannelSwitchMemory {
  uint8_t LastDeviceType = 0;           // device type at the last completed switch
  bool ForcedSwitchPending = true;      // the first switch after start always runs
  uint8_t LastDataSetChangeChannel = 10;  // 10: no data-set change yet
};
TChannelSwitchMemory& ChannelSwitchMemory();

// True when a switch to channel ch changes nothing: same channel, same device type, no forced
// switch pending, and the chart is already built for ch (grafikKanal counts from 1).
bool ChannelSwitchSkipped(int ch, int currentChannel, uint8_t deviceType, int grafikKanal,
                          const TChannelSwitchMemory& memory);
// True when the chart has to be rebuilt for ch: another channel, or the chart was last built for
// a channel other than ch (after a device change the current channel is reset to 0 while the
// chart may still show a higher one).
bool GrafikSwitchNeeded(int ch, int currentChannel, int grafikKanal);

// The item selected after the data-set names were refilled, from the previously selected one.
int SelectionAfterRefill(int previous, int count);
// The data set shown after a channel switch: the larger of the one remembered for the channel
// and the one selected after the refill, or the newest when the names had changed and new data
// is to show the newest set; never beyond the last set.
int DataSetAfterChannelSwitch(int remembered, int afterRefill, bool namesChanged, bool showNewest, int count);

// Change of "always show the newest data set" when the user picks a data set.
enum class TShowAktChange { None, Uncheck, Check };
TShowAktChange ShowAktAfterDataSetChange(bool recording, int shown, int sel, int count, bool checked);

// Number of channels of a device from its GetMaxKanal (top bit ignored, at most ten).
int ChannelCountOf(uint8_t maxKanal);
// "Kanal 1" .. "Kanal n" for the channel list (n limited to 1..10).
std::vector<std::string> KanalListe(int channelCount);

// The file name without its folder ("/" or "\" separated).
std::string FileNameOnly(const std::string& path);
// The main window's caption.
std::string CaptionText(const std::string& version, const std::string& fileName, bool modified, bool ignoreAll);
// The status-bar change marks.
inline std::string ViewModifiedMark(bool v) { return v ? "G" : ""; }
inline std::string DataModifiedMark(bool v) { return v ? "D" : ""; }

// Value table header of each of the count columns: name, " [", unit, "]" (cut to 255
// characters) and the pixels added to the header's text width.
struct TTableHeader {
  std::string Text;
  int ExtraWidth = 40;
};
std::vector<TTableHeader> TableHeaders(const TQXDataInfo& info, int count);

// A gauge's captions and scale for value number "GaugeWertNr" n (1..4); Valid false when the
// channel has no such value description.
struct TGaugeSetup {
  bool Valid = false;
  std::string Caption;
  std::string Unit;
  double Min = 0;
  double Max = 0;
};
TGaugeSetup GaugeSetupFor(const TQXDataInfo& info, int n);
// A big digit's text after a channel switch for "BigLetterWertNr" n (1..3): "0", or "0 " and the unit.
std::string BigLetterTextFor(const TQXDataInfo& info, int n);

// Layout of the live pages.
struct TRectPx {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TRectPx&) const = default;
};
std::array<TRectPx, 4> GaugeLayout(int pageWidth, int pageHeight);
std::array<TRectPx, 3> BigLetterLayout(int pageWidth, int pageHeight);

// The bytes to store for a comment editor: the bytes it showed when the user did not change
// them, else its text as rich text (empty text gives an empty comment).
Bytes CommentBytesFromEditor(const Bytes& shown, bool modified, const std::string& plainText);
// The text a comment editor shows for stored rich text (lines joined with LF).
std::string CommentTextForEditor(const Bytes& rtf);
