/*
 * Turns the text telegrams of a charger into voltage, current, charge, power and energy, for the
 * live display and for replayed records. FrameChunk sorts the answers: a channel answer sets the
 * current channel through SetKanal, and a data answer becomes a telegram with a counter in front.
 * Decode then reads that telegram by fixed positions, and KonvertierenGeratedaten shows or stores
 * the result. Replay state is kept per channel, so the records of a data set must come in order
 * from index 0, which resets the energy sum.
 */
#include "ALM.h"

#include "AlmCodec.h"
#include "DatasetDisplay.h"
#include "DeviceDecisions.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "ReceiveContext.h"
#include "RecordView.h"

namespace {

const char* const kTag = " (ELV ALM)";
constexpr int kCounterWindowMs = 5000;
constexpr int kCounterStep = 2;

// The decimal number of the digits in the field (other characters ignored), at most 9 digits.
double Digits(const Bytes& t, size_t pos, size_t len) {
  double v = 0;
  int n = 0;
  for (size_t i = pos; i < pos + len && i < t.size(); ++i)
    if (t[i] >= '0' && t[i] <= '9' && n++ < 9) v = v * 10 + (t[i] - '0');
  return v;
}

// Returns a zero byte past the end, so short telegrams fail the mode and comma tests instead of
// being read out of bounds.
char At(const Bytes& t, size_t i) { return i < t.size() ? t[i] : '\0'; }

}  // namespace

const char* AlmModeText(char mode) {
  switch (mode) {
    case 'L': return QX_TRANSLATE_NOOP("LiveDaten", "Laden");
    case 'E': return QX_TRANSLATE_NOOP("LiveDaten", "Entladen");
    case ' ': return QX_TRANSLATE_NOOP("LiveDaten", "Akku Spannungsmessung");
    default: return "";
  }
}

TQXELV_ALMXXXX::TQXELV_ALMXXXX() { LogCreate("TQXELV_ALMXXXX"); }

// Positions 0-5 hold the seconds, 7 the mode, 8-12 mV, 14-18 mA and 20-24 the charge in steps of
// 10 mAh. "000012 L12345,01500,00123" gives 12 s, 12.345 V, 1.5 A and 1230 mAh. The reference
// points to the cached result, which the next different telegram overwrites.
const TQXAlmValues& TQXELV_ALMXXXX::Decode(const Bytes& t) {
  const Bytes tel = t.substr(0, kTelegram);
  if (tel == parsedOf_ && !parsedOf_.empty()) return parsed_;
  parsedOf_ = tel;
  TQXAlmValues v;
  v.Seconds = Digits(tel, 0, 6);
  v.Mode = At(tel, 7);
  v.Volt = Digits(tel, 8, 5) / 1000.0;
  v.Ampere = Digits(tel, 14, 5) / 1000.0;
  v.Mah = Digits(tel, 20, 5) * 10.0;
  v.Watt = v.Volt * v.Ampere;
  parsed_ = v;
  return parsed_;
}

bool TQXELV_ALMXXXX::DatenGueltig(const Bytes& t) {
  const char m = At(t, 7);
  // The length test must come before t[25], which is read without a bounds check.
  const bool ok = t.size() == kTelegram && (m == ' ' || m == 'E' || m == 'L') && t[25] == '\x03';
  return LogDatenGueltig(ok, kTag);
}

bool TQXELV_ALMXXXX::IsLogData(const Bytes& t) {
  const char m = At(t, 7);
  return LogIsLogData((m == 'E' || m == 'L') && At(t, 13) == ',' && At(t, 19) == ',', kTag);
}

void TQXELV_ALMXXXX::SetKanal(const Bytes& answer) {
  // Channel 1 stays in force when ChannelOf returns 0.
  kanal_ = 1;
  if (const int k = alm::ChannelOf(answer)) kanal_ = static_cast<uint8_t>(k);
  SiCommon->LogMessage("SetKanal -> Kanal gesetzt : " + answer.substr(0, 1));
}

int TQXELV_ALMXXXX::ChannelIndex(bool replay) const {
  const TQXDataSetInWork& w = DataSetInWork();
  // The stream counts channels from 0 and kanal_ from 1; both become index 0 or 1 here.
  if (replay && w.Stream) return w.Stream->GetKanal() == 1 ? 1 : 0;
  return kanal_ == 2 ? 1 : 0;
}

void TQXELV_ALMXXXX::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                             uint32_t, int32_t, LiveDisplays& live, TQXValues& values) {
  const TQXAlmValues v = Decode(telegram);
  const int k = ChannelIndex(replay);
  Channel& c = ch_[static_cast<size_t>(k)];
  double volt = v.Volt, ampere = v.Ampere, watt = v.Watt;
  if (replay) {
    // Measuring pauses: the last values stand in for the records of the pause.
    if (recordIndex == 0) c.hold = 65535;
    // A current below 0.05 A restarts the hold, so the whole pause is replaced, and with a setting
    // of 3 also the two records after it. The 65535 from record 0 keeps the hold off until the
    // first pause.
    if (ampere < 0.05) c.hold = 0;
    const auto& g = Context().Settings();
    if (recordIndex >= 1 && g.Checkbox_MesspausenAusblendung && c.hold < g.Messpausenersatz_Wert) {
      ++c.hold;
      volt = c.lastVolt;
      ampere = c.lastAmpere;
      watt = c.lastWatt;
    }
    // Stores the values after replacement, so the last reading before a pause carries through all
    // of it.
    c.lastVolt = volt;
    c.lastAmpere = ampere;
    c.lastWatt = watt;
  }
  if (updateLive && k == Context().State().ShownChannel) {
    TQXLiveBlock block(live, {volt, ampere, v.Mah, watt}, ChargerTexts(volt, ampere, v.Mah), 6);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Sekunden"), TGridNumber{v.Seconds})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Spannung"), TGridNumber{volt, "", " V", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), TGridNumber{ampere, "", " A", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), TGridNumber{v.Mah, "", " mAh", "0"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), TGridNumber{watt, "", " W", "0.000"})
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Modus"), AlmModeText(v.Mode));
  }
  if (!replay) return;
  if (recordIndex == 0) c.energy = 0;
  c.energy += watt;
  // Each record counts as two seconds of its power: 100 records at 18 W sum to 1800, giving 1 Wh.
  const double out[6] = {v.Seconds, volt, ampere, v.Mah, watt, c.energy / 3600.0 * 2.0};
  for (size_t i = 0; i < 6; ++i) values[i].Value = out[i];
  SetChargerFloatPanel(live, ChargerTexts(volt, ampere, v.Mah));
}

bool TQXELV_ALMXXXX::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const char mode = At(record, 7);
  const double seconds = Digits(record, 0, 6);
  const uint32_t k = view.Counter();
  Channel& c = ch_[static_cast<size_t>(ChannelIndex(true))];
  // A repeated counter or the next one continues the data set: after 41, both 41 and 42 continue,
  // while 40 or 43 start a new one.
  const bool result = first || seconds == 0 || mode != c.lastMode || view.ForcesNewDataSet() || k < c.lastCounter ||
                      k > c.lastCounter + 1;
  c.lastMode = mode;
  c.lastCounter = k;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXELV_ALMXXXX::DatensatzName(const Bytes& record, std::string& name) {
  const char m = At(record, 7);
  name = m == 'L' || m == 'E' || m == ' ' ? AlmModeText(m) : "UNKNOWN";
}

void TQXELV_ALMXXXX::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  auto* tb = ToolboxService<IALMToolbox>(DeviceType);
  switch (alm::Classify(chunk)) {
    case alm::TAnswer::Channel:
      // The channel must be set before the data is requested, because the data answer is counted
      // under kanal_.
      SetKanal(chunk);
      if (tb) tb->DatenAbfragen();
      break;
    case alm::TAnswer::Voltage:
      if (tb) tb->RestartTimeOut();
      break;
    case alm::TAnswer::Data:
      if (tb) tb->RestartTimeOut();
      // The counter and the blank move the chunk's first character, the mode, to position 7, where
      // Decode expects it.
      telegrams.push_back(CountTelegram(Context().State(), kanal_ == 2 ? 2 : 1, kCounterWindowMs, kCounterStep, 0) +
                          " " + chunk);
      break;
    case alm::TAnswer::Other:
      SiSerialData->LogLazy(TSiLevel::Verbose, [&] { return "ALM: Antwort nicht ausgewertet: " + StrToHex(chunk); });
      break;
  }
}
