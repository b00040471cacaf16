/*
 * Computes selections, texts and layouts from the arguments alone, so the results can be used
 * without a window. The one lasting state is the object behind ChannelSwitchMemory, which
 * ChannelSwitchSkipped takes as a parameter. Value descriptions are looked up through Vorgabe,
 * whose null result callers turn into a default text or an invalid setup.
 */
#include "ChannelLogic.h"

#include "IniFile.h"
#include "RtfCodec.h"
#include "text/Lines.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounds half to even, as the run-time library's Round does.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Cuts UTF-8 text to at most n characters without splitting a character.
std::string CutChars(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. The cut falls
    // before the start of character n + 1: "Grün" cut to 3 gives "Grü", which is four bytes.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == n) return s.substr(0, i);
      ++chars;
    }
  }
  return s;
}

const TQXWertVorgabe* Vorgabe(const TQXDataInfo& info, int32_t v) {
  if (v < 0 || static_cast<size_t>(v) >= info.WertVorgaben.size()) return nullptr;
  return &info.WertVorgaben[static_cast<size_t>(v)];
}
}  // namespace

TArrowState ArrowButtons(int itemIndex, int itemCount) {
  TArrowState a;
  // Of three items, the first enables only Forward and the last only Back; index -1 (nothing
  // selected) enables neither.
  a.Forward = itemIndex >= 0 && itemIndex < itemCount - 1;
  a.Back = itemIndex > 0;
  return a;
}

TChannelSwitchMemory& ChannelSwitchMemory() {
  // Created at the first call and returned by reference, so a change made by one caller is seen by
  // the others.
  static TChannelSwitchMemory m;
  return m;
}

bool ChannelSwitchSkipped(int ch, int currentChannel, uint8_t deviceType, int grafikKanal,
                          const TChannelSwitchMemory& m) {
  return ch == currentChannel && deviceType == m.LastDeviceType && !m.ForcedSwitchPending && grafikKanal == ch + 1;
}

bool GrafikSwitchNeeded(int ch, int currentChannel, int grafikKanal) {
  return ch != currentChannel || grafikKanal != ch + 1;
}

int SelectionAfterRefill(int previous, int count) {
  if (count <= 0) return -1;
  if (previous < 0) return 0;
  // When the list got shorter the last item is taken: previous 5 with 3 items gives 2.
  if (previous > count - 1) return count - 1;
  return previous;
}

int DataSetAfterChannelSwitch(int remembered, int afterRefill, bool namesChanged, bool showNewest, int count) {
  // Remembered 2 and refilled 4 give 4, which the last limit lowers to 2 when there are only 3
  // sets. With no sets the result is -1.
  int idx = std::max(remembered, afterRefill);
  if (namesChanged && showNewest) idx = count - 1;
  if (idx > count - 1) idx = count - 1;
  return idx;
}

TShowAktChange ShowAktAfterDataSetChange(bool recording, int shown, int sel, int count, bool checked) {
  if (!recording) return TShowAktChange::None;
  // With 5 sets, going from shown 4 to 2 unchecks the option; going from 2 to 4, the newest,
  // checks it.
  if (shown > 0 && sel < shown && checked) return TShowAktChange::Uncheck;
  if (shown >= 0 && count > 1 && shown < count - 1 && sel == count - 1 && !checked) return TShowAktChange::Check;
  return TShowAktChange::None;
}

// The low seven bits hold the highest channel counted from 0, hence the + 1: 0x83 gives 4
// channels, 0x7F gives 128 and is limited to 10.
int ChannelCountOf(uint8_t maxKanal) { return std::min(static_cast<int>(maxKanal & 0x7F) + 1, 10); }

std::vector<std::string> KanalListe(int channelCount) {
  std::vector<std::string> l;
  // A count of 0 or less still lists "Kanal 1".
  const int n = std::clamp(channelCount, 1, 10);
  for (int i = 1; i <= n; ++i) l.push_back("Kanal " + std::to_string(i));
  return l;
}

std::string FileNameOnly(const std::string& path) {
  const size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string CaptionText(const std::string& version, const std::string& fileName, bool modified, bool ignoreAll) {
  std::string c = "Quorvix - " + version;
  if (!fileName.empty()) c += " - " + FileNameOnly(fileName);
  if (modified) c += " *";
  if (ignoreAll) c += " (mode: ignore all changes)";
  return c;
}

std::vector<TTableHeader> TableHeaders(const TQXDataInfo& info, int count) {
  std::vector<TTableHeader> h;
  for (int i = 0; i < count; ++i) {
    TTableHeader t;
    const TQXWertVorgabe* v = Vorgabe(info, i);
    // A column without a description gets the text " []". The cut applies to the whole text, so a
    // very long name loses its unit and bracket.
    t.Text = CutChars((v ? v->Name : std::string()) + " [" + (v ? v->Einheit : std::string()) + "]", 255);
    t.ExtraWidth = i == 0 ? 75 : 40;
    h.push_back(std::move(t));
  }
  return h;
}

TGaugeSetup GaugeSetupFor(const TQXDataInfo& info, int n) {
  TGaugeSetup g;
  // Two lookups can fail: n counts from 1 into GaugeWertNr, and the number found there counts from
  // 0 into WertVorgaben. Either way Valid stays false.
  if (n < 1 || static_cast<size_t>(n) > info.GaugeWertNr.size()) return g;
  const TQXWertVorgabe* v = Vorgabe(info, info.GaugeWertNr[static_cast<size_t>(n - 1)]);
  if (!v) return g;
  g.Valid = true;
  g.Caption = v->Name;
  g.Unit = v->Einheit;
  g.Min = v->MinWert;
  g.Max = v->MaxWert;
  return g;
}

std::string BigLetterTextFor(const TQXDataInfo& info, int n) {
  std::string unit;
  if (n >= 1 && static_cast<size_t>(n) <= info.BigLetterWertNr.size())
    if (const TQXWertVorgabe* v = Vorgabe(info, info.BigLetterWertNr[static_cast<size_t>(n - 1)])) unit = v->Einheit;
  return unit.empty() ? std::string("0") : "0 " + unit;
}

std::array<TRectPx, 4> GaugeLayout(int pageWidth, int pageHeight) {
  // The 27 is three gaps of 9 across; the 33 is 15 above plus two gaps of 9. A page of 427 x 333
  // gives gauges of 200 x 150, the second column at 218 and the second row at 174.
  const int w = std::max(0, RoundHalfEven((pageWidth - 27) / 2.0));
  const int h = std::max(0, RoundHalfEven((pageHeight - 33) / 2.0));
  const int top2 = RoundHalfEven((pageHeight - 33) / 2.0 + 24);
  std::array<TRectPx, 4> r;
  r[0] = {9, 15, w, h};
  r[1] = {w + 18, 15, w, h};
  r[2] = {9, top2, w, h};
  r[3] = {w + 18, top2, w, h};
  return r;
}

std::array<TRectPx, 3> BigLetterLayout(int pageWidth, int pageHeight) {
  const int w = std::max(0, pageWidth - 18);
  // The 42 is 15 above plus three gaps of 9: a page 342 high gives heights of 100 with tops at 15,
  // 124 and 233.
  const int h = std::max(0, RoundHalfEven((pageHeight - 42) / 3.0));
  std::array<TRectPx, 3> r;
  r[0] = {9, 15, w, h};
  r[1] = {9, h + 24, w, h};
  r[2] = {9, 2 * h + 33, w, h};
  return r;
}

Bytes CommentBytesFromEditor(const Bytes& shown, bool modified, const std::string& plainText) {
  // Returning the stored bytes keeps formatting that a round trip through plain text would lose.
  if (!modified) return shown;
  if (plainText.empty()) return {};
  return RtfFromLines(SplitLines(plainText));
}

std::string CommentTextForEditor(const Bytes& rtf) {
  std::string text;
  const TStringList lines = RtfRead(rtf).Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    // The LF goes between lines only, so the text gains no empty line at its end.
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}
