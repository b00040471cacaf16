/*
 * Decodes the fixed-position lines of a charger with two channels, splits and names its data sets
 * and fills the live grid and the stored values. FrameChunk cuts received bytes into lines,
 * ParseLine turns a line into fields, and the decision and conversion methods reach those fields
 * through Parsed. The firmware number selects the line layout and several text tables: live lines
 * use SWVersion, stored records use LineFirmware. Per-channel members carry the last time, counter
 * and energy from one line to the next, so records must arrive in order.
 */
#include "Akkumatik.h"

#include "DatasetDisplay.h"
#include "DeviceDecisions.h"
#include "DeviceUtils.h"
#include "Framing.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* kTag = " (Akkumatik)";
// Both lengths include the closing CR and LF. The old layout is always 77 bytes; the new one is 69
// without cells and grows by 5 per cell, four digits and a separator, so three cells make 84.
constexpr size_t kOldLength = 77;
constexpr size_t kNewBase = 69;
constexpr int kMaxCells = 12;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Positions count from 1 as the line layout does.
struct LineView {
  const Bytes& s;
  // A position outside the line gives NUL, which is neither a digit nor a separator, so a short
  // line fails the layout checks instead of being read past its end.
  char At(size_t pos) const { return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0'; }
  bool Digits(size_t pos, size_t width) const {
    for (size_t i = 0; i < width; ++i)
      if (!IsDigit(At(pos + i))) return false;
    return true;
  }
  // The decimal number; -1 when a character is no digit.
  int Number(size_t pos, size_t width) const {
    int v = 0;
    for (size_t i = 0; i < width; ++i) {
      const char c = At(pos + i);
      if (!IsDigit(c)) return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  }
  // Turns the -1 of a malformed field into 0, so a damaged line still yields usable numbers.
  int NumberOr0(size_t pos, size_t width) const { return std::max(0, Number(pos, width)); }
};

// The separators that both layouts share; those from position 65 on differ and are checked in
// LayoutOk.
constexpr size_t kSepPositions[] = {2, 11, 17, 24, 31, 37, 41, 44, 47, 50, 52, 54, 56, 58, 60, 62, 64};
struct Field {
  size_t pos, width;
};
// Start and width of the digit groups common to both layouts. {12, 5} covers positions 12 to 16,
// with its separator at 17; {19, 5} follows the sign at 18.
constexpr Field kDigitFields[] = {{3, 2},  {6, 2},  {9, 2},  {12, 5}, {19, 5}, {26, 5}, {32, 5},
                                  {38, 3}, {42, 2}, {45, 2}, {48, 2}, {51, 1}, {53, 1}, {55, 1},
                                  {57, 1}, {59, 1}, {61, 1}, {63, 1}};

// Accepts a line only if its length, line end, channel digit, signs, separators and digits all fit
// the firmware's layout. Firmware up to 121 separates fields with 0x1F, later firmware with 0xFF.
// The minimum length is tested before the subtraction, which is unsigned and would wrap on a
// shorter line.
bool LayoutOk(const Bytes& line, int firmware) {
  const LineView v{line};
  const size_t L = line.size();
  const char sep = firmware <= 121 ? '\x1F' : '\xFF';
  if (firmware <= 121) {
    if (L != kOldLength) return false;
  } else if (L < kNewBase || (L - kNewBase) % 5 != 0 || (L - kNewBase) / 5 > kMaxCells) {
    return false;
  }
  if (v.At(L - 1) != '\r' || v.At(L) != '\n') return false;
  if (v.At(1) != '1' && v.At(1) != '2') return false;
  if (v.At(5) != ':' || v.At(8) != ':') return false;
  if ((v.At(18) != '+' && v.At(18) != '-') || (v.At(25) != '+' && v.At(25) != '-')) return false;
  for (size_t p : kSepPositions)
    if (v.At(p) != sep) return false;
  for (const Field& f : kDigitFields)
    if (!v.Digits(f.pos, f.width)) return false;
  if (firmware <= 121) {
    // The tail of the old layout: one digit at 65, one at 67, three from 69 and two from 73, each
    // followed by a separator.
    for (size_t p : {66u, 68u, 72u, 75u})
      if (v.At(p) != sep) return false;
    return v.Digits(65, 1) && v.Digits(67, 1) && v.Digits(69, 3) && v.Digits(73, 2);
  }
  if (v.At(67) != sep || !v.Digits(65, 2)) return false;
  // The integer division absorbs the line end: 84 bytes give 16 / 5 = 3 cells, and 69 bytes give
  // 0. Cell k has its digits from 5k + 63 and its separator at 5k + 67, so the first cell takes 68
  // to 71 and the separator 72.
  const size_t n = (L - 68) / 5;
  for (size_t k = 1; k <= n; ++k)
    if (v.At(5 * k + 67) != sep || !v.Digits(5 * k + 63, 4)) return false;
  return true;
}

const char* PhaseText(int phase, int akkuTyp) {
  // Types 0 and 1 are the nickel cells, NiCd and NiMH; phases 1 to 3 read differently for them
  // than for the other types.
  const bool nickel = akkuTyp == 0 || akkuTyp == 1;
  switch (phase) {
    case 0: return QX_TRANSLATE_NOOP("LiveDaten", "Stop");
    case 1: return nickel ? QX_TRANSLATE_NOOP("LiveDaten", "Laden,kein Auto-Stop") : QX_TRANSLATE_NOOP("LiveDaten", "Laden,Konditionieren");
    case 2: return nickel ? QX_TRANSLATE_NOOP("LiveDaten", "Laden,Auto-Stop") : QX_TRANSLATE_NOOP("LiveDaten", "Laden,Konstantstrom");
    case 3: return nickel ? QX_TRANSLATE_NOOP("LiveDaten", "Laden,U-Anst.stärker") : QX_TRANSLATE_NOOP("LiveDaten", "Laden,Konstantspannung");
    case 4: return QX_TRANSLATE_NOOP("LiveDaten", "Laden,U-Anst.schwächer");
    case 5: return QX_TRANSLATE_NOOP("LiveDaten", "Laden,Warten auf DP");
    case 6: return QX_TRANSLATE_NOOP("LiveDaten", "Reserve");
    case 7: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen,Start");
    case 8: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case 9: return QX_TRANSLATE_NOOP("LiveDaten", "Entladen,reduziert");
    case 10: return QX_TRANSLATE_NOOP("LiveDaten", "Pause");
    case 11: return QX_TRANSLATE_NOOP("LiveDaten", "Erhaltungsladen");
    default: return "";
  }
}

// Works on the cell field, which carries a message code instead of a cell count from 50 on. A
// number without an entry, such as 53, reads "OK".
const char* MessageText(int value) {
  switch (value) {
    case 50: return QX_TRANSLATE_NOOP("LiveDaten", "AKKU STOP");
    case 51: return QX_TRANSLATE_NOOP("LiveDaten", "AKKU VOLL");
    case 52: return QX_TRANSLATE_NOOP("LiveDaten", "AKKU LEER");
    case 54: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER TIMEOUT");
    case 55: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER LADE-MENGE");
    case 56: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER AKKU ZU HEISS");
    case 57: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER VERSORGUNGSSPANNUNG");
    case 58: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER AKKUSPANNUNG");
    case 59: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER ZELLENSPANNUNG");
    case 60: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER ALARMEINGANG");
    case 61: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER STROMREGLER");
    case 62: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER POLUNG/KURZSCHLUSS");
    case 63: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER REGELFENSTER");
    case 64: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER MESSFENSTER");
    case 65: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER TEMPERATUR");
    case 66: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER TEMPSENS");
    case 67: return QX_TRANSLATE_NOOP("LiveDaten", "FEHLER HARDWARE");
    default: return "OK";
  }
}

// The count must be that of the table, since the pointer does not carry its size. An index outside
// it gives "?".
const char* Pick(const char* const* texts, size_t count, int index) {
  return index >= 0 && static_cast<size_t>(index) < count ? texts[index] : "?";
}
const char* const kLadeart[] = {QX_TRANSLATE_NOOP("LiveDaten", "Normal"), QX_TRANSLATE_NOOP("LiveDaten", "Puls"),
                                QX_TRANSLATE_NOOP("LiveDaten", "Reflex"), QX_TRANSLATE_NOOP("LiveDaten", "Fast")};
const char* const kStromwahl[] = {QX_TRANSLATE_NOOP("LiveDaten", "Auto"), QX_TRANSLATE_NOOP("LiveDaten", "Limit"),
                                  QX_TRANSLATE_NOOP("LiveDaten", "Fest"),
                                  QX_TRANSLATE_NOOP("LiveDaten", "Ext.Widerstand")};
const char* const kStopmethode[] = {
    QX_TRANSLATE_NOOP("LiveDaten", "Lademenge"), QX_TRANSLATE_NOOP("LiveDaten", "Gradient"),
    QX_TRANSLATE_NOOP("LiveDaten", "Delta-Peak-1"), QX_TRANSLATE_NOOP("LiveDaten", "Delta-Peak-2"),
    QX_TRANSLATE_NOOP("LiveDaten", "Delta-Peak-3")};
const char* const kJaNein[] = {QX_TRANSLATE_NOOP("LiveDaten", "Nein"), QX_TRANSLATE_NOOP("LiveDaten", "Ja")};

std::string OrQuestion(const std::string& s) { return s.empty() ? "?" : s; }

// The cell rows' labels ("Zelle1" .. "Zelle12").
const char* const kCellLabels[kMaxCells] = {"Zelle1", "Zelle2", "Zelle3", "Zelle4",  "Zelle5",  "Zelle6",
                                            "Zelle7", "Zelle8", "Zelle9", "Zelle10", "Zelle11", "Zelle12"};

// The line of a stored record or of a bare telegram.
Bytes LineOf(const Bytes& t, bool record) {
  if (!record) return t;
  const TQXRecordView view(t);
  return view.Telegram();
}

}  // namespace

TQXAkkumatik::TQXAkkumatik()
    : queue_({500, 1200, 1200, 1200, 1200, 1200}, 100,
             TQXRetryQueue<TQXAMCommand>::Hooks{
                 [this](const TQXAMCommand& c, int timeout) { return SendCommand(c, timeout); },
                 [this](const TQXAMCommand& c) {
                   if (auto* s = Sink()) s->FB_ShowSuccess(c.GetCommandText(), false);
                 },
                 [this](const TQXAMCommand&, int retry) {
                   // Shows the retry number as a percentage of five: retry 2 gives 40.
                   SetProgress(static_cast<int>(std::lround(retry / 5.0 * 100.0)));
                 },
                 [this](const TQXAMCommand& c) { RetriesUsedUp(c); },
                 [this] {
                   if (auto* s = Sink()) s->EnableFBCommandButtons();
                 }}) {
  SiDevice->LogMessage(".Create TQXAkkumatik Objekt");
  // The default must be set before InitValues, which keeps the number it finds.
  SWVersion = kDefaultFirmware;
  InitValues(0);
  InitValues(1);
  SetProgress(0);
}

TQXAkkumatik::~TQXAkkumatik() {
  // The queue's hooks hold a pointer to this object, so pending commands are cleared before its
  // members go.
  queue_.Clear();
  MainLiveDisplays().Progress = -1;
}

void TQXAkkumatik::InitValues(uint8_t channel) {
  // The number is saved around the base class call, which may reset it: the layout depends on it
  // even while the version counts as not valid.
  const int32_t firmware = SWVersion;
  TQXDevice::InitValues(channel);
  SWVersion = firmware;  // the number stays in use for the layout; only its validity goes
  ClearSWVersion();
  // The guard keeps the index within the two channels that a line can name.
  if (channel <= 1) {
    LastTimeTicker[channel] = 0;
    LastZeitWert[channel] = 0;
  }
}

// --- Texts by firmware ---------------------------------------------------------------------

std::string TQXAkkumatik::AkkuTypText(int index, int firmware) {
  static const char* const kTypes[] = {"NiCd", "NiMH", QX_TRANSLATE_NOOP("TQXAkkumatik", "Blei"),
                                       QX_TRANSLATE_NOOP("TQXAkkumatik", "Bleigel"), "Li36", "Li37"};
  if (index >= 0 && index <= 5) return kTypes[index];
  // From firmware 121 on, "LiFe" takes index 6 and "IUxx" moves to 7. Up to 120, index 6 is "IUxx"
  // and 7 has no text.
  if (index == 6) return firmware <= 120 ? "IUxx" : "LiFe";
  if (index == 7 && firmware >= 121) return "IUxx";
  return "";
}

std::string TQXAkkumatik::ProgrammText(int index, int firmware) {
  static const char* const kOld[] = {
      QX_TRANSLATE_NOOP("TQXAkkumatik", "Laden"),          QX_TRANSLATE_NOOP("TQXAkkumatik", "Entladen"),
      QX_TRANSLATE_NOOP("TQXAkkumatik", "Entladen/Laden"), QX_TRANSLATE_NOOP("TQXAkkumatik", "Kapazitätstest"),
      QX_TRANSLATE_NOOP("TQXAkkumatik", "Zyklen"),         QX_TRANSLATE_NOOP("TQXAkkumatik", "Senderladen")};
  static const char* const kNew[] = {QX_TRANSLATE_NOOP("TQXAkkumatik", "Laden"),
                                     QX_TRANSLATE_NOOP("TQXAkkumatik", "Entladen"),
                                     "E+L",
                                     "L+E",
                                     "(L)E+L",
                                     "(E)L+E",
                                     QX_TRANSLATE_NOOP("TQXAkkumatik", "Senderladen"),
                                     QX_TRANSLATE_NOOP("TQXAkkumatik", "Lagern")};
  // The same digit means different programs on either side of firmware 117: index 3 is
  // "Kapazitätstest" up to 117 and "L+E" from 118. An unknown index gives an empty text, which
  // callers turn into "?".
  if (firmware <= 117) return index >= 0 && index <= 5 ? kOld[index] : "";
  return index >= 0 && index <= 7 ? kNew[index] : "";
}

// --- Reading a line ------------------------------------------------------------------------

TQXAkkumatikLine TQXAkkumatik::ParseLine(const Bytes& line, int firmware) {
  TQXAkkumatikLine l;
  l.Valid = LayoutOk(line, firmware);
  const LineView v{line};
  l.Channel = v.At(1) == '2' ? 1 : 0;
  // "01:02:03" gives 3600 + 120 + 3 = 3723 s.
  l.Seconds = v.NumberOr0(3, 2) * 3600 + v.NumberOr0(6, 2) * 60 + v.NumberOr0(9, 2);
  // The five digits are thousandths: "12345" gives 12.345 V. Current and supply voltage are scaled
  // alike, while the charge is kept as sent.
  l.Voltage = v.NumberOr0(12, 5) / 1000.0;
  // The sign is kept apart and the value stays positive, so power and energy are positive when
  // discharging too.
  l.CurrentSign = v.At(18) == '-' ? '-' : '+';
  l.Current = v.NumberOr0(19, 5) / 1000.0;
  l.ChargeSign = v.At(25) == '-' ? '-' : '+';
  l.Charge = v.NumberOr0(26, 5);
  l.Supply = v.NumberOr0(32, 5) / 1000.0;
  l.Resistance = v.NumberOr0(38, 3);
  l.Temperature = v.NumberOr0(42, 2);
  l.CellField = v.NumberOr0(45, 2);
  l.Phase = v.NumberOr0(48, 2);
  l.Cycle = v.NumberOr0(51, 1);
  l.Memory = v.NumberOr0(53, 1);
  l.AkkuTyp = v.NumberOr0(55, 1);
  l.Programm = v.NumberOr0(57, 1);
  l.LadeArt = v.NumberOr0(59, 1);
  l.Stromwahl = v.NumberOr0(61, 1);
  l.StopMethode = v.NumberOr0(63, 1);
  if (firmware <= 121) {
    l.Entladereduzierung = v.NumberOr0(65, 1);
    l.Erhaltungsladen = v.NumberOr0(67, 1);
    l.StopDelay = v.NumberOr0(69, 3);
    l.DeltaPeakLevel = v.NumberOr0(73, 2);
    return l;
  }
  l.HeatSink = v.NumberOr0(65, 2);
  // The length test keeps the unsigned subtraction from wrapping. A count above the twelve places
  // of the cell table is treated as no cells at all.
  int n = line.size() >= 68 ? static_cast<int>((line.size() - 68) / 5) : 0;
  if (n < 1 || n > kMaxCells) n = 0;
  l.Cells = n;
  for (int k = 1; k <= n; ++k) l.Cell[static_cast<size_t>(k - 1)] = v.NumberOr0(static_cast<size_t>(5 * k + 63), 4) / 1000.0;
  if (n >= 1) {
    // The balance is the gap between the highest and lowest cell in millivolts: 4.150, 4.120 and
    // 4.135 V give 30. Later cells reading 0 are skipped; a first cell of 0 keeps the lowest at 0,
    // and then no balance is set.
    double hi = l.Cell[0], lo = l.Cell[0];
    for (int k = 2; k <= n; ++k) {
      const double c = l.Cell[static_cast<size_t>(k - 1)];
      if (c <= 0) continue;
      if (c > hi) hi = c;
      else if (c < lo) lo = c;
    }
    if (hi > 0 && lo > 0) l.Balance = (hi - lo) * 1000.0;
  }
  return l;
}

const TQXAkkumatikLine& TQXAkkumatik::Parsed(const Bytes& line, int firmware) {
  // The firmware goes in with the line, because the same bytes parse differently under another
  // layout.
  return parsed_.Get(line, firmware, [firmware](const Bytes& l, TQXAkkumatikLine& p) { p = ParseLine(l, firmware); });
}

int TQXAkkumatik::LineFirmware() const {
  // A stored record must be read in the layout it was received in, so the firmware of its data set
  // comes before that of the device; a data set without a number falls back to the device.
  if (const TQXDataSet* d = DataSetInWork().DataSet(); d && d->SWVersion > 0) return d->SWVersion;
  return SWVersion;
}

double TQXAkkumatik::PowerFactor(const TQXAkkumatikLine& l, int firmware) {
  // Applies to the charging phases 1 to 5, where pulsed and reflex charging do not deliver the
  // displayed current all the time. With firmware 109 or later, 12 V and 2 A pulsed count as 12 W
  // instead of 24 W.
  if (l.Phase >= 1 && l.Phase <= 5) {
    if (l.LadeArt == 1) return firmware >= 109 ? 0.5 : 2.0 / 3.0;
    if (l.LadeArt == 2) return 230.0 / 249.0;
  }
  return 1.0;
}

// --- Decisions -----------------------------------------------------------------------------

bool TQXAkkumatik::DatenGueltig(const Bytes& telegram) {
  const bool ok = Parsed(telegram, SWVersion).Valid;
  if (!ok) SiDevice->LogWarning("DatenGueltig --> Daten NICHT gültig (Akkumatik)");
  return ok;
}

uint8_t TQXAkkumatik::GetDatenKanal(const Bytes& telegram) {
  // Looks at the first byte alone and agrees with the channel that ParseLine sets; an empty
  // telegram counts as channel 0.
  return !telegram.empty() && telegram[0] == '2' ? 1 : 0;
}

size_t TQXAkkumatik::ShortestTelegram(int32_t firmware) {
  // An unknown firmware, 0 or below, gets the smaller length of 69, so that a line of the new
  // layout without cells is not held back.
  return firmware > 0 && firmware <= 121 ? kOldLength : kNewBase;
}

bool TQXAkkumatik::IsLogData(const Bytes& telegram) {
  const int phase = Parsed(telegram, SWVersion).Phase;
  // Phases 1 to 9 cover charging and discharging; stop (0), pause (10) and trickle charging (11)
  // do not count as log data.
  return LogIsLogData(phase >= 1 && phase <= 9, kTag);
}

// Decides whether a record opens a new data set; the first matching reason is the one logged. Each
// call replaces the channel's last time and counter, whatever the answer, so a record must be
// passed once and in order, or the next comparison is made against the wrong one.
bool TQXAkkumatik::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const TQXAkkumatikLine& l = Parsed(view.Telegram(), LineFirmware());
  const size_t ch = static_cast<size_t>(l.Channel);
  const int32_t ticker = static_cast<int32_t>(view.Counter());
  // After counter 5, a 5 or 6 continues the data set, while 7 shows a gap and 4 a restart, and
  // both open a new one. The gap test uses 64 bits because adding 1 to the largest 32-bit value
  // would overflow.
  const char* reason = nullptr;
  if (first) reason = "IsFirst";
  else if (l.Seconds < LastZeitWert[ch]) reason = "ZeitWert < LastZeitWert";
  else if (view.ForcesNewDataSet()) reason = "TAGMASK DS gesetzt";
  else if (ticker < LastTimeTicker[ch]) reason = "TimeTicker < LastTimeTicker";
  else if (static_cast<int64_t>(ticker) > static_cast<int64_t>(LastTimeTicker[ch]) + 1)
    reason = "TimeTicker  > LastTimeTicker +1";
  LastTimeTicker[ch] = ticker;
  LastZeitWert[ch] = l.Seconds;
  if (!reason) return false;
  SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz (Akkumatik): ") + reason);
  // The live energy counts from the data set's first line on.
  liveEnergy_[ch] = l.Voltage * l.Current * PowerFactor(l, LineFirmware());
  return true;
}

// Builds the name from the program, the cycle with its direction, the battery type and the
// charging settings. Program 2, cycle 2, type 1, phase 2 with firmware 118 gives, before
// translation, "E+L,Zyklus 2: Laden,NiMH,Konstantstrom,Auto,Delta-Peak-1" for charge mode 0,
// current choice 0 and stop method 2.
void TQXAkkumatik::DatensatzName(const Bytes& record, std::string& name) {
  if (!SWVersionValid) {
    name = "Datensatz ohne Grafikdaten";
    return;
  }
  // The name is made in the active language; once made it is the data set's and stays as it is.
  static const char* const kZyklus = QX_TRANSLATE_NOOP("TQXAkkumatik", "Zyklus");
  static const char* const kLaden = QX_TRANSLATE_NOOP("TQXAkkumatik", "Laden");
  static const char* const kEntladen = QX_TRANSLATE_NOOP("TQXAkkumatik", "Entladen");
  static const char* const kPause = QX_TRANSLATE_NOOP("TQXAkkumatik", "Pause");
  const auto text = [](const std::string& german) { return TranslateText("TQXAkkumatik", german); };
  const int F = LineFirmware();
  const TQXAkkumatikLine& l = Parsed(LineOf(record, true), F);
  const int P = l.Programm, T = l.AkkuTyp, Ph = l.Phase;
  name = OrQuestion(text(ProgrammText(P, F)));
  // These are the programs that run in cycles; the newer program table has one more of them, so
  // the upper bound depends on the firmware.
  if ((F >= 118 && P >= 2 && P <= 5) || (F <= 117 && P >= 2 && P <= 4)) {
    name += "," + text(kZyklus) + " " + std::to_string(l.Cycle);
    if (Ph >= 1 && Ph <= 5) name += ": " + text(kLaden);
    else if (Ph >= 7 && Ph <= 9) name += ": " + text(kEntladen);
    else if (Ph == 10) name += ": " + text(kPause);
  }
  name += "," + text(AkkuTypText(T, F));
  const bool charging = Ph >= 1 && Ph <= 5;
  // Nickel types name the charge mode, current choice and stop method, types 4 to 7 merely
  // "Normal" or "Fast" while charging, and the two lead types nothing further. An index outside
  // its table adds no text.
  if (T == 0 || T == 1) {
    static const char* const kLa[] = {QX_TRANSLATE_NOOP("TQXAkkumatik", "Konstantstrom"),
                                      QX_TRANSLATE_NOOP("TQXAkkumatik", "Puls"), QX_TRANSLATE_NOOP("TQXAkkumatik", "Reflex")};
    static const char* const kSw[] = {"Auto", "Limit", QX_TRANSLATE_NOOP("TQXAkkumatik", "Fest"),
                                      QX_TRANSLATE_NOOP("TQXAkkumatik", "Ext.Widerstand")};
    static const char* const kSm[] = {QX_TRANSLATE_NOOP("TQXAkkumatik", "Lademenge"), "Gradient", "Delta-Peak-1",
                                      "Delta-Peak-2", "Delta-Peak-3"};
    if (charging && l.LadeArt >= 0 && l.LadeArt <= 2) name += "," + text(kLa[l.LadeArt]);
    if (l.Stromwahl >= 0 && l.Stromwahl <= 3) name += "," + text(kSw[l.Stromwahl]);
    if (charging && l.StopMethode >= 0 && l.StopMethode <= 4) name += "," + text(kSm[l.StopMethode]);
  } else if (T >= 4 && T <= 7 && charging) {
    if (l.LadeArt == 0) name += ",Normal";
    else if (l.LadeArt == 3) name += ",Fast";
  }
}

// The live grid's cell rows ("Zelle" and the number), for the translation.
[[maybe_unused]] static const char* const kCellRows[] = {
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle1"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle2"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle3"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle4"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle5"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle6"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle7"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle8"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle9"),  QX_TRANSLATE_NOOP("LiveDaten", "Zelle10"),
    QX_TRANSLATE_NOOP("LiveDaten", "Zelle11"), QX_TRANSLATE_NOOP("LiveDaten", "Zelle12")};

void TQXAkkumatik::DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {
  auto& w = info.WertVorgaben;
  // Slots 2 and 3 are where the conversion stores current and charge. An earlier minus is removed
  // first, so repeated calls do not pile up signs and a change from discharging to charging clears
  // it.
  for (size_t slot : {2u, 3u})
    if (slot < w.size() && !w[slot].Einheit.empty() && w[slot].Einheit[0] == '-') w[slot].Einheit.erase(0, 1);
  const int phase = Parsed(LineOf(telegram, true), LineFirmware()).Phase;
  // When the labels serve all data sets, the phase of one record must not set the sign for the
  // others.
  if (phase >= 7 && phase <= 9 && !allDataSets)
    for (size_t slot : {2u, 3u})
      if (slot < w.size()) w[slot].Einheit = "-" + w[slot].Einheit;
}

// --- Decoding ------------------------------------------------------------------------------

void TQXAkkumatik::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  // A stored record has its envelope stripped and uses the firmware of its data set; any other
  // call takes the telegram as a bare line in the device's current layout.
  const bool fromRecord = replay && !updateLive;
  const int F = fromRecord ? LineFirmware() : SWVersion;
  const Bytes line = LineOf(telegram, fromRecord);
  const TQXAkkumatikLine l = Parsed(line, F);
  const size_t ch = static_cast<size_t>(l.Channel);

  const double factor = PowerFactor(l, F);
  double voltage = l.Voltage, current = l.Current;
  if (fromRecord) {
    double vi[2] = {voltage, current};
    // Apply works on the pair in place, so voltage and current are read back before the power is
    // computed, and the energy follows the adjusted values.
    pause_[ch].Apply(recordIndex, current, vi, PauseSettingsFrom(Context().Settings()));
    voltage = vi[0];
    current = vi[1];
  }
  const double power = voltage * current * factor;
  const TGridNumber volt{.Value = voltage, .Suffix = " V", .Pattern = "0.000"};
  const TGridNumber amp{.Value = current, .Prefix = std::string(1, l.CurrentSign), .Suffix = " A", .Pattern = "0.000"};
  const TGridNumber mah{.Value = l.Charge, .Prefix = std::string(1, l.ChargeSign), .Suffix = " mAh", .Pattern = "0"};

  if (updateLive) {
    const char* phase = PhaseText(l.Phase, l.AkkuTyp);
    const char* message = l.CellField >= 50 ? MessageText(l.CellField) : "OK";
    // The status goes out for either channel, but the live grid and its energy sum advance only
    // for the channel being shown.
    if (auto* s = Sink()) s->FB_ShowStatus(l.Channel, message, phase);
    if (l.Channel == Context().State().ShownChannel) {
      // Adds one power value per line, which counts a line as one second; the division by 3600
      // below gives watt hours. 3600 lines at 10 W make 10 Wh.
      liveEnergy_[ch] += power;
      auto whole = [](int v, const char* suffix = "") {
        return TGridNumber{.Value = static_cast<double>(v), .Suffix = suffix, .Whole = true};
      };
      auto fixed = [](double v, const char* suffix, const char* pattern = "0.000") {
        return TGridNumber{.Value = v, .Suffix = suffix, .Pattern = pattern};
      };
      // Must match the rows added below: 19 common ones plus 4 for the old layout, or plus 2, the
      // optional balance and one per cell for the new one. Three cells with a balance make 25.
      const int rows = F <= 121 ? 23 : 21 + (l.Balance > 0 ? 1 : 0) + l.Cells;
      TQXLiveBlock block(live, {voltage, current, l.Charge, l.Supply}, {volt, amp, mah}, rows);
      // Offset 2 with length 8 is the clock text at positions 3 to 10, such as "01:02:03".
      block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), line.size() >= 10 ? std::string_view(line).substr(2, 8) : std::string_view())
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), volt)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), amp)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), mah)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "V-Sgp."), fixed(l.Supply, " V"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ri/Zelle"), whole(l.Resistance, " mOhm"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Temperatur"), whole(l.Temperature, " °C "))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zellen"), whole(l.CellField))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Phase"), phase)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zyklus"), whole(l.Cycle));
      // A cell field of 0 would divide by zero; the row is still added, but empty, so the row
      // count holds.
      if (l.CellField != 0)
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Spg./Zelle"), fixed(voltage / l.CellField, " V"));
      else
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Spg./Zelle"), std::string_view());
      block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), fixed(power, " W"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Energie"), fixed(liveEnergy_[ch] / 3600.0, " Wh"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Speicher"), whole(l.Memory))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Akkutyp"), OrQuestion(AkkuTypText(l.AkkuTyp, F)))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Programm"), OrQuestion(ProgrammText(l.Programm, F)))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladeart"), Pick(kLadeart, 4, l.LadeArt))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Stromwahl"), Pick(kStromwahl, 4, l.Stromwahl))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Stopmethode"), Pick(kStopmethode, 5, l.StopMethode));
      if (F <= 121) {
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Entladereduzierung"), Pick(kJaNein, 2, l.Entladereduzierung))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Erhaltungsladen"), Pick(kJaNein, 2, l.Erhaltungsladen))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "StopDelay"), whole(l.StopDelay, " s "))
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "DeltaPeakLevel"), whole(l.DeltaPeakLevel, " mv/Zelle"));
        block.CellBars(l.Cell.data(), 0);
      } else {
        block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Meldung"), message)
            .Row(QX_TRANSLATE_NOOP("LiveDaten", "Kühlkörper"), whole(l.HeatSink, " °C "));
        if (l.Balance > 0) block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Balanced"), fixed(l.Balance, " mV", "0"));
        for (int k = 1; k <= l.Cells; ++k)
          block.Row(kCellLabels[k - 1], fixed(l.Cell[static_cast<size_t>(k - 1)], " V"));
        block.CellBars(l.Cell.data(), l.Cells);
      }
    }
  }
  // The live path ends here: the value slots and the record energy belong to stored records alone.
  if (!fromRecord) return;
  const double energy = recordEnergy_[ch].Add(recordIndex, power);
  // The order is the slot order of the value table, with the time in slot 0, current in 2, charge
  // in 3 and energy in 12. Changing it would also break DataLabels, which relies on slots 2 and 3.
  const double row[13] = {static_cast<double>(l.Seconds), voltage, current, l.Charge, l.Supply,
                          static_cast<double>(l.Resistance), static_cast<double>(l.Temperature),
                          static_cast<double>(l.CellField), static_cast<double>(l.Phase),
                          static_cast<double>(l.Cycle), l.CellField != 0 ? voltage / l.CellField : 0.0, power, energy};
  for (size_t i = 0; i < 13; ++i) {
    values[i].Value = row[i];
    values[i].Valid = true;
  }
  // Slots the line has no field for are not written and carry no value: the display routine,
  // which marks every slot valid before this call, then draws no point and shows no table value
  // for them (heat sink, balance and cells with firmware 121 or lower; cells beyond the line's
  // cell fields).
  size_t written = 13;
  if (F >= 122) {
    values[13].Value = l.HeatSink;
    values[14].Value = l.Balance;
    values[13].Valid = values[14].Valid = true;
    // The first channel has room for twelve cells and the second for three, whatever number the
    // line carries.
    const int cells = std::min(l.Cells, l.Channel == 0 ? kMaxCells : 3);
    for (int k = 0; k < cells; ++k) {
      values[static_cast<size_t>(15 + k)].Value = l.Cell[static_cast<size_t>(k)];
      values[static_cast<size_t>(15 + k)].Valid = true;
    }
    // Three cells fill slots 15 to 17, so clearing starts at 18.
    written = 15 + static_cast<size_t>(std::max(cells, 0));
  }
  // Bounded by the array and by the channel's own slot count, with a negative count taken as 0, so
  // the loop stays inside the array.
  const size_t slots = std::min(values.size(), static_cast<size_t>(std::max(DatenelementeAnzahl(l.Channel), 0)));
  for (size_t k = written; k < slots; ++k) values[k].Valid = false;
  SetChargerFloatPanel(live, {volt, amp, mah});
}

// --- Framing -------------------------------------------------------------------------------

void TQXAkkumatik::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  // Joins the leftover of the last call with the new bytes, so a line split between two chunks is
  // put together again. Command answers are looked for before the buffer is cut into lines.
  Bytes buffer = rest + chunk;
  TakeAnswers(buffer);
  size_t pos = 0;
  const size_t minimum = static_cast<size_t>(std::abs(ClusterSize));
  // No line is cut before the firmware is known, because the layout depends on it; until then the
  // bytes stay in the leftover.
  while (SWVersionValid && pos < buffer.size() && buffer.size() - pos >= minimum) {
    const size_t lf = buffer.find('\n', pos);
    if (lf == Bytes::npos) break;
    // The line feed stays part of the telegram, since LayoutOk expects CR and LF at its end.
    // Whether the line is complete is not decided here but in DatenGueltig.
    telegrams.push_back(buffer.substr(pos, lf + 1 - pos));
    pos = lf + 1;
  }
  rest = buffer.substr(pos);
}
