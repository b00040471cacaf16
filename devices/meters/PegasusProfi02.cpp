#include "PegasusProfi02.h"

#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"
#include "SysUtils.h"

namespace {

const char* const kTag = " (PegasusProfi02)";

// Output 0..3 of a telegram; -1 when the first character is no output digit.
int OutputOf(const TQXFieldReader& f) {
  const char c = f.Char(0);
  return c >= '1' && c <= '4' ? c - '1' : -1;
}

bool InRange(int k) { return k >= 1 && k <= 4; }

}  // namespace

bool IsPegasusAmpText(const std::string& t) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return t.size() == 5 && digit(t[0]) && t[1] == ',' && digit(t[2]) && digit(t[3]) && digit(t[4]);
}

bool PegasusKeyAccepted(const std::string& text, char key) {
  if (key >= '0' && key <= '9') return true;
  return key == ',' && text.find(',') == std::string::npos;
}

std::array<int, 4> PegasusDigits(const std::string& text) {
  std::array<int, 4> d{-1, -1, -1, -1};
  const size_t pos[4] = {0, 2, 3, 4};
  for (size_t i = 0; i < 4; ++i)
    if (pos[i] < text.size() && text[pos[i]] >= '0' && text[pos[i]] <= '9') d[i] = text[pos[i]] - '0';
  return d;
}

std::string PegasusSetDigit(const std::string& text, int digit, int value) {
  std::string t = IsPegasusAmpText(text) ? text : "1,000";
  if (digit < 1 || digit > 4 || value < 0 || value > 9) return t;
  const size_t pos[4] = {0, 2, 3, 4};
  t[pos[digit - 1]] = static_cast<char>('0' + value);
  return t;
}

TQXPegasusProfi02::TQXPegasusProfi02() { LogCreate("TQXPegasusProfi02"); }

bool TQXPegasusProfi02::Laden(int k) const { return InRange(k) && Outputs[static_cast<size_t>(k - 1)].Laden; }
void TQXPegasusProfi02::SetLaden(int k, bool on) {
  if (InRange(k)) Outputs[static_cast<size_t>(k - 1)].Laden = on;
}
std::string TQXPegasusProfi02::AmpText(int k) const {
  return InRange(k) ? Outputs[static_cast<size_t>(k - 1)].Amp : std::string("1,000");
}
bool TQXPegasusProfi02::SetAmpText(int k, const std::string& text) {
  if (!InRange(k) || !IsPegasusAmpText(text)) return false;
  Outputs[static_cast<size_t>(k - 1)].Amp = text;
  return true;
}

bool TQXPegasusProfi02::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  const bool ok = f.Size() == kLength && OutputOf(f) >= 0;
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

bool TQXPegasusProfi02::IsLogData(const Bytes&) {
  SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  return true;
}

bool TQXPegasusProfi02::IsGraphicData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  return (f.Size() == kLength || f.Size() == kLength + 8) && OutputOf(f) >= 0;
}

uint8_t TQXPegasusProfi02::GetDatenKanal(const Bytes& telegram) {
  const int k = std::max(0, OutputOf(TQXFieldReader(telegram)));
  SiDevice->LogLazy(TSiLevel::Verbose,
                    [k] { return "GetDatenKanal --> Kanal " + std::to_string(k + 1) + kTag; });
  return static_cast<uint8_t>(k);
}

bool TQXPegasusProfi02::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFieldReader f(record);
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const int c = std::max(0, OutputOf(f));
  Output& o = Outputs[static_cast<size_t>(c)];
  const int time = static_cast<int>(f.Decimal(FromOne(3), 6));
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  const bool result = first || time == 1 || trailer.ForcesNewDataSet() || k < o.LastCounter ||
                      k > static_cast<int64_t>(o.LastCounter) + 1;
  o.LastCounter = static_cast<int32_t>(k);
  o.LastTimeValue = time;
  if (result)
    SiDevice->LogLazy(TSiLevel::Verbose, [c] {
      return "DatensatzAenderung --> Neuer Datensatz Kanal " + std::to_string(c + 1) + kTag;
    });
  return result;
}

void TQXPegasusProfi02::DatensatzName(const Bytes& telegram, std::string& name) {
  name = TQXFieldReader(telegram).Char(FromOne(16)) == '+' ? "Laden" : "Entladen";
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXPegasusProfi02::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                               int32_t recordIndex, uint32_t, int32_t, LiveDisplays& live,
                                               TQXValues& values) {
  const TQXFieldReader f(telegram);
  const int c = OutputOf(f);
  if (c < 0) return;
  Output& o = Outputs[static_cast<size_t>(c)];
  const int time = static_cast<int>(f.Decimal(FromOne(3), 6));
  const std::string sign(1, f.Char(FromOne(16)) == '+' ? '+' : '-');
  double amp = StrToFloatTolerant(f.Text(FromOne(17), 5));
  if (!std::isfinite(amp)) amp = 0;
  const double volt = static_cast<double>(f.Decimal(FromOne(10), 5)) / 100.0;
  const double step = amp / 3.6;
  const double power = volt * amp;

  if (updateLive) {
    if (time == 1) o.LiveCharge = 0;
    o.LiveCharge += step;
    if (c == Context().State().ShownChannel) {
      TQXLiveBlock(live, {volt, amp, o.LiveCharge, power}, SignedChargerTexts(volt, amp, o.LiveCharge, sign), 5)
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), WholeNumber(time))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), ShortNumber(volt, " V"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{.Value = amp, .Prefix = sign, .Suffix = " A"})
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FloatNumber(o.LiveCharge, "0", " mAh"))
          .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), ShortNumber(power, " W"));
    }
  }
  if (replay) {
    if (recordIndex == 0) {
      o.ChargeSum = 0;
      o.EnergySum = 0;
    }
    o.ChargeSum += step;
    o.EnergySum += power;
    const double row[6] = {static_cast<double>(time), volt, amp, o.ChargeSum, power, o.EnergySum / 3600.0};
    for (size_t i = 0; i < 6; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetChargerFloatPanel(live, SignedChargerTexts(volt, amp, o.ChargeSum, sign));
  }
  if (sink_) {
    std::array<double, 4> filled{}, liveCharge{};
    for (size_t i = 0; i < 4; ++i) {
      filled[i] = Outputs[i].ChargeSum;
      liveCharge[i] = Outputs[i].LiveCharge;
    }
    sink_->ShowCharges(filled, liveCharge);
  }
}

void TQXPegasusProfi02::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  const TQXFieldReader f(chunk);
  frameTaken_ = f.Size() == 10 && f.Is(0, 0xFF) && f.Is(1, 0xFF);
  if (!frameTaken_) return;
  for (int k = 1; k <= 4; ++k) {
    const int v = f.WordBE(2 * k);
    if (v <= 2) continue;
    const Bytes t = std::to_string(k) + ";" + CountTelegram(Context().State(), k, 2000, 1, 1) + ";" +
                    Format("%5d", {v}) + ";" + (Laden(k) ? '+' : '-') + AmpText(k);
    LogFramingText(SiDevice, "", t);
    telegrams.push_back(t);
  }
}
