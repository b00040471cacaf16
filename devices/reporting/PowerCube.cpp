/*
 * Turns the charger's text output into telegrams, data sets, live figures and curves. FrameChunk
 * chooses by the port's cluster size between live lines and a memory read-out, which
 * GeraeteToolboxClick starts and which ends on its end mark, on silence or when it is cut. Status
 * lines set Modus, and the charge and energy of the data lines after them depend on it, so the
 * order of the lines matters. DatensatzAenderung notes the mode a data set begins with, and
 * KonvertierenGeratedaten restores it at record 0 before it sums charge and energy from record to
 * record.
 */
#include "PowerCube.h"

#include "DeviceDecisions.h"
#include "FieldReader.h"
#include "HostServices.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "SysUtils.h"
#include "ToolboxPort.h"

#include <algorithm>

namespace {

const char* const kTag = " (PowerCube)";

// A data line has 27 characters: "1:", three five-digit fields at 3, 9 and 15 with one character
// between them, the sign at 20, and CR LF at 26 and 27.
constexpr int kColTime = FromOne(3);
constexpr int kColVolt = FromOne(9);
constexpr int kColAmpere = FromOne(15);
constexpr int kColSign = FromOne(20);
constexpr int kColLineEnd = FromOne(26);
constexpr int kFieldWidth = 5;
// Counted from the 'T' of "TEMA", so 14 characters lie between the word and the mode character.
constexpr int kModusBehindTema = 18;

bool Contains(const Bytes& t, const char* s) { return t.find(s) != Bytes::npos; }
bool BeginsWith(const Bytes& t, const char* s) { return t.rfind(s, 0) == 0; }

// The same range that PowerCubeModusText names. Modus starts as '\0', which lies outside it, so
// charge and energy stay 0 until a status line has been read.
bool KnownModus(char mode) { return mode >= 0x20 && mode <= 0x24; }
// Lead and lithium batteries are reported every 60 s while charging, everything else every 10 s.
bool SixtySeconds(char mode, bool laden) { return laden && (mode == 0x23 || mode == 0x24); }

std::string SignText(const TQXPowerCubeLine& l) {
  if (l.Laden) return "+";
  return l.SignChar ? std::string(1, l.SignChar) : std::string();
}

// One line: no line feed before the line end (CR, LF and the end mark FF). A chunk with a status
// line glued to a data line is so left to the framing, which cuts it into its lines.
bool OneLine(const Bytes& t) {
  // The first line feed is compared with the last character that is not part of a line end: a
  // status line closed by CR LF CR LF passes, while one with "1:" behind its line feed fails.
  const size_t body = t.find_last_not_of("\r\n\xFF");
  const size_t lf = t.find('\n');
  return lf == Bytes::npos || body == Bytes::npos || lf > body;
}

}  // namespace

TQXPowerCubeLine ParsePowerCubeLine(const Bytes& line) {
  const TQXFieldReader f(line);
  TQXPowerCubeLine l;
  bool ok[3] = {};
  l.TimeValue = static_cast<int32_t>(f.Decimal(kColTime, kFieldWidth, &ok[0]));
  // The field is in thousandths: "04200" becomes 4.2 V, and the current is scaled the same way.
  l.Volt = static_cast<double>(f.Decimal(kColVolt, kFieldWidth, &ok[1])) / 1000.0;
  l.Ampere = static_cast<double>(f.Decimal(kColAmpere, kFieldWidth, &ok[2])) / 1000.0;
  l.SignChar = f.Char(kColSign);
  l.Laden = l.SignChar == ':';
  l.NumbersOk = ok[0] && ok[1] && ok[2];
  return l;
}

char PowerCubeModusOf(const Bytes& telegram) {
  const size_t p = telegram.find("TEMA");
  if (p == Bytes::npos) return '\0';
  return TQXFieldReader(telegram).Char(static_cast<int>(p) + kModusBehindTema);
}

std::string PowerCubeModusText(char mode) {
  switch (mode) {
    case 0x20: return "NIMH 1";
    case 0x21: return "NIMH 2";
    case 0x22: return "NiCD";
    case 0x23: return "PB";
    case 0x24: return "LiXxx";
    // The cast keeps codes above 127 positive: 0xFF is reported as 255 and not as a negative
    // number on platforms where char is signed.
    default: return "UNBEKANNTER MODUS: " + std::to_string(static_cast<uint8_t>(mode));
  }
}

double PowerCubeChargeStep(char mode, bool laden, double ampere) {
  if (!KnownModus(mode)) return 0;
  // Amperes times seconds divided by 3.6 are mAh: 1.8 A adds 5 mAh for a 10 s line and 30 mAh for
  // a 60 s line.
  return ampere / 3.6 * (SixtySeconds(mode, laden) ? 60.0 : 10.0);
}

double PowerCubeEnergyDivisor(char mode, bool laden) {
  if (!KnownModus(mode)) return 0;
  // This is the number of lines per hour, 60 or 360. At 10 s spacing, 360 lines of 12 W sum to
  // 4320, and 4320 / 360 gives 12 Wh.
  return SixtySeconds(mode, laden) ? 60.0 : 360.0;
}

TQXPowerCube::TQXPowerCube() : silence_(Host().CreateTimer()) {
  LogCreate("TQXPowerCube");
  // Silence ends a read-out: a "U" without answer, or a dump that stops short of its end mark,
  // would otherwise keep it running until the port is closed.
  silence_->SetInterval(kSilenceMs);
  // The callback holds a plain pointer to this object; the timer is a member, so it is released
  // together with the object.
  silence_->SetOnTimer([this] { ReadOutSilent(); });
}

void TQXPowerCube::StopReadOut() {
  silence_->SetEnabled(false);
  readOutTail_.clear();
  readOut_ = false;
  answered_ = false;
}

void TQXPowerCube::ReadOutSilent() {
  // Read before StopReadOut, which clears the flag; the warning needs it to tell a dump that broke
  // off from a "U" without an answer.
  const bool answered = answered_;
  StopReadOut();
  SiDevice->LogWarning(answered ? "PowerCube: Speicher auslesen ohne Ende, nichts mehr empfangen"
                                : "PowerCube: keine Antwort auf das U Kommando");
  RestBuffer.clear();
  if (IToolboxPort* port = ToolboxPort()) {
    port->SetClusterSize(kLineCluster);
    port->DatensatzLetztenNeuAnzeigen();
  }
}

bool TQXPowerCube::GeraeteToolboxClick(TQXToolboxCommand& command) {
  constexpr int kImgTxSending = 113;
  auto& st = Context().State();
  // Both flags are needed: after a "U" without any byte back readOut_ is still set, and the
  // command may go out again.
  if (readOut_ && answered_) {
    static const char* const kBusy = QX_TRANSLATE_NOOP(
        "TQXPowerCube", "Der Lader sendet gerade seinen Speicher. Bitte warten, bis er fertig ist, oder das Auslesen mit "
                        "\"Port schließen\" beenden. Es wurde nichts gesendet.");
    SiUseractions->LogWarning("PowerCube: Speicher auslesen läuft, U nicht erneut gesendet");
    ShowMessageBox(TMsgKind::Information, TranslateText("TQXPowerCube", kBusy), "Quorvix", mbOK);
    return true;
  }
  if (st.PortStatus != 2 && command.PortOffenMitAufzeichnung) command.PortOffenMitAufzeichnung();
  // The state is read again because the callback above may have opened the port. If it is still
  // not open, nothing is sent and the error is shown.
  if (st.PortStatus == 2) {
    static const char* const kReadOut = QX_TRANSLATE_NOOP(
        "TQXPowerCube", "Es wird das U Kommando zum Lader gesendet um den internen Speicher auszulesen.");
    ShowMessageBox(TMsgKind::Information, TranslateText("TQXPowerCube", kReadOut), "Quorvix", mbOK);
    // Set before the "U" goes out, because FrameChunk picks its way of cutting by this size when
    // the answer arrives.
    command.Port.SetClusterSize(kReadOutCluster);
    SiDevice->LogMessage("PowerCube - Clustersize: " + std::to_string(command.Port.ClusterSize()));
    if (command.SetTxIndicator) command.SetTxIndicator(kImgTxSending);
    // Nothing of an earlier line or read-out is taken as the start of this one.
    RestBuffer.clear();
    // Must come before readOut_ is set, since it clears that flag, and it also drops the old tail
    // so that an earlier dump cannot complete an end mark.
    StopReadOut();
    readOut_ = true;
    silence_->SetEnabled(true);
    command.Port.SendString("U");
    if (command.StartTxTimer) command.StartTxTimer();
  } else {
    ShowMessageBox(TMsgKind::Error, IDS(60), "Quorvix", mbOK);
    SiDevice->LogError("PowerCube: " + IDS(60));
  }
  return true;
}

void TQXPowerCube::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  // Just the two known sizes are handled; with any other size the chunk is neither framed nor
  // kept.
  const int cluster = port.ClusterSize();
  if (cluster == kLineCluster) {
    const bool tema30 = chunk.size() == 30 && chunk.find("TEMA") != Bytes::npos;
    // A chunk that is already a whole telegram goes out as it is, past the rest. A "TEMA" chunk of
    // exactly 30 bytes, the cluster size, takes the way through the rest even if it is valid, and
    // is cut at its line end there.
    if (DatenGueltig(chunk) && !tema30) {
      SiDevice->LogVerbose("Normales Telegramm");
      telegrams.push_back(chunk);
      return;
    }
    rest += chunk;
    while (rest.find('\n') != Bytes::npos || rest.size() > 27) {
      LogFramingText(SiDevice, "RESTSTRING: ", rest);
      size_t end;
      // The longer line ends are tried first, so that the second CR LF and the FF stay with their
      // line and do not start the next telegram.
      if (const size_t p = rest.find("\r\n\r\n\xFF"); p != Bytes::npos) end = p + 5;
      else if (const size_t q = rest.find("\r\n\r\n"); q != Bytes::npos) end = q + 4;
      else if (const size_t r = rest.find("\r\n"); r != Bytes::npos) end = r + 2;
      else {
        // More than 27 bytes without CR LF, or a line feed without its CR, cannot be cut into a
        // line, so the whole rest is dropped; this also ends the loop.
        rest.clear();
        break;
      }
      telegrams.push_back(rest.substr(0, end));
      rest.erase(0, end);
      LogFramingText(SiDevice, "gefixtes Telegramm: ", telegrams.back());
    }
  } else if (cluster == kReadOutCluster) {
    SiDevice->LogVerbose("Massentelegramm");
    if (readOut_) {
      answered_ = true;
      // Switching the timer off and on restarts its interval, so kSilenceMs counts from the latest
      // chunk and not from the "U".
      silence_->SetEnabled(false);
      silence_->SetEnabled(true);
    }
    rest += chunk;
    // Three kept bytes are enough to find the four-byte end (CR, LF, FF and one more character)
    // across chunks: with CR LF at the end of one chunk and FF plus a character in the next, the
    // joined text still ends in all four.
    const Bytes seen = readOutTail_ + chunk;
    readOutTail_ = seen.substr(seen.size() > 3 ? seen.size() - 3 : 0);
    const bool ended = seen.size() >= 4 && seen.compare(seen.size() - 4, 3, "\r\n\xFF") == 0;
    if (ended) {
      // The size goes back before the last lines are cut, but this call stays in the read-out
      // branch and still hands them out.
      port.SetClusterSize(kLineCluster);
      StopReadOut();
    }
    // Without a line feed the remainder waits for the next chunk.
    for (size_t p = rest.find('\n'); p != Bytes::npos; p = rest.find('\n')) {
      // A line runs through its line feed, so one at index 26 gives the 27 bytes of a data line.
      // With a line feed at index 1 and more than 5 bytes waiting, up to 27 bytes go out together.
      const size_t len = (p == 1 && rest.size() > 5) ? std::min<size_t>(27, rest.size()) : p + 1;
      telegrams.push_back(rest.substr(0, len));
      rest.erase(0, len);
    }
    // The end mark's FF and the character behind it are no start of the next line.
    if (ended) rest.clear();
  }
}

void TQXPowerCube::DeviceCleanupOnClose(IQXDevicePort& port) {
  StopReadOut();
  // A read-out cut mid-line leaves half a line that no later line may be glued to.
  if (port.ClusterSize() == kReadOutCluster) {
    port.SetClusterSize(kLineCluster);
    RestBuffer.clear();
  }
}

void TQXPowerCube::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  // The channel's recording was cleared: its data sets are gone.
  startModus_.clear();
  // The counter and the time start again from 0 along with the cleared map, so the next recording
  // is not compared with records that no longer exist.
  Split.LastCounter = 0;
  LastTimeValue = 0;
}

bool TQXPowerCube::TakeModus(const Bytes& telegram, const char* where) {
  // A telegram without "TEMA" leaves Modus as it was. One with it replaces the mode even by an
  // unknown code, after which charge steps are 0.
  if (!Contains(telegram, "TEMA")) return false;
  Modus = PowerCubeModusOf(telegram);
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [&] { return std::string(where) + " --> Modus: " + std::string(1, Modus) + "  (PowerCube)"; });
  return true;
}

bool TQXPowerCube::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool crlf = f.Is(kColLineEnd, '\r') && f.Is(kColLineEnd + 1, '\n');
  const bool crlf2 = crlf && f.Is(kColLineEnd + 2, '\r') && f.Is(kColLineEnd + 3, '\n');
  const size_t n = telegram.size();
  // Three forms pass: one status line of any length, a data line of 27 bytes, and a data line with
  // a second CR LF, which has 29 bytes or 30 with one more character whose value is not checked.
  const bool ok = (Contains(telegram, "TEMA") && OneLine(telegram)) || (n == 27 && crlf) || ((n == 29 || n == 30) && crlf2);
  LogDatenGueltig(ok, kTag);
  return ok;
}

bool TQXPowerCube::IsGraphicData(const Bytes& telegram) {
  const bool graphic = BeginsWith(telegram, "1:");
  if (graphic) SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("IsGraphicData --> Grafikdaten") + kTag; });
  else SiDevice->LogLazy(TSiLevel::Warning, [] { return std::string("IsGraphicData --> KEINE Grafikdaten") + kTag; });
  return graphic;
}

bool TQXPowerCube::IsLogData(const Bytes& telegram) {
  return LogIsLogData(IsGraphicData(telegram) || Contains(telegram, "SCD300"), kTag);
}

bool TQXPowerCube::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const Bytes telegram = view.Telegram();
  int64_t g = 0;
  // Other records keep the time 0, so after a data line with a later time they count as a step
  // back and open a data set.
  if (BeginsWith(telegram, "1")) g = ParsePowerCubeLine(telegram).TimeValue;
  const int64_t last = LastTimeValue;
  // The data sets are formed before any of them is drawn: a status line sets the mode here, so
  // that the names of the data sets it opens carry it.
  const bool status = TakeModus(telegram, "DatensatzAenderung");
  // Steps of up to 10 s or of exactly 60 s keep the data set. After 120, the times 130 and 180
  // continue it, while 140 and 110 open a new one.
  const bool timeBreak = (g > last + 10 && g != last + 60) || g < last;
  const bool result = Split.Judge(view, first || status || timeBreak);
  LastTimeValue = static_cast<int32_t>(g);
  if (result) {
    // Needed when a time jump or counter break opens the set: its first record is then no status
    // line, and the mode in force has to be noted apart from it.
    if (!status) startModus_[record] = Modus;
    SiDevice->LogLazy(TSiLevel::Verbose, [] { return std::string("DatensatzAenderung --> Neuer Datensatz") + kTag; });
  }
  return result;
}

void TQXPowerCube::DatensatzName(const Bytes& record, std::string& name) {
  const bool laden = TQXFieldReader(record).Is(kColSign, ':');
  const char* what = laden ? "Laden" : "Entladen";
  // The mode comes from the member and not from the record, so DatensatzAenderung has to have
  // judged the records up to this one first.
  name = PowerCubeModusText(Modus) + " " + what;
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return std::string("DatensatzName --> ") + what + kTag; });
}

void TQXPowerCube::KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) {
  TakeModus(telegram, "KonvertierenNoGraphicDaten");
}

void TQXPowerCube::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                           TQXValues& values) {
  if (!BeginsWith(telegram, "1")) {
    // A status line arriving live sets the mode at once, also while nothing is recorded.
    if (updateLive && !replay) TakeModus(telegram, "KonvertierenGeratedaten");
    return;
  }
  const TQXPowerCubeLine l = ParsePowerCubeLine(telegram);
  if (!l.NumbersOk) {
    // Nothing to show; the record draws no point.
    if (replay)
      for (int i = 0; i < kValues; ++i) values[static_cast<size_t>(i)].Valid = false;
    return;
  }
  const std::string sign = SignText(l);

  if (updateLive) {
    const double power = l.Volt * l.Ampere;
    // The live sum starts again with the first record or at device time 10; the step of the
    // current line is added after the reset and so is included.
    if (counter == 1 || l.TimeValue == 10) LiveCharge = 0;
    LiveCharge += PowerCubeChargeStep(Modus, l.Laden, l.Ampere);
    TQXLiveBlock(live, {l.Volt, l.Ampere, LiveCharge, power}, SignedChargerTexts(l.Volt, l.Ampere, LiveCharge, sign), 5)
        .ChargerRows(l.TimeValue, l.Volt, l.Ampere, LiveCharge, power, sign);
  }

  if (replay && recordIndex >= 0) {
    if (recordIndex == 0) {
      // Restored before the first charge step, as both the step and the energy divisor depend on
      // the mode. Without an entry the current mode stays in force.
      if (const auto it = startModus_.find(telegram); it != startModus_.end()) Modus = it->second;
      ChargeSum = 0;
      EnergySum = 0;
    }
    double ampere = l.Ampere, volt = l.Volt, power = l.Volt * l.Ampere;
    // The smoother may change all three values, so it runs before the sums; charge, energy and the
    // drawn points then use the same figures.
    Pause.ApplyCharger(recordIndex, ampere, volt, power, PauseSettingsFrom(Context().Settings()));
    ChargeSum += PowerCubeChargeStep(Modus, l.Laden, ampere);
    // The sums carry over from one record to the next, so a data set has to be drawn in order from
    // record 0, where they are reset.
    EnergySum += power;
    const double divisor = PowerCubeEnergyDivisor(Modus, l.Laden);
    const double row[5] = {static_cast<double>(l.TimeValue), volt, ampere, ChargeSum, power};
    for (int i = 0; i < 5; ++i) {
      values[static_cast<size_t>(i)].Value = row[i];
      values[static_cast<size_t>(i)].Valid = true;
    }
    // Without a known mode there is no energy to show (and no stale value from an earlier record).
    values[5].Valid = divisor > 0;
    if (divisor > 0) values[5].Value = EnergySum / divisor;
    SetChargerFloatPanel(live, SignedChargerTexts(volt, ampere, ChargeSum, sign));
  }
}
