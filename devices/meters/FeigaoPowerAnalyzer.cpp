/*
 * Brings the six blocks of a telegram into a fixed order, checks them and shows them as raw hex.
 * FrameChunk sorts with BloeckeSortieren, which fills gaps with placeholders; DatenGueltig then
 * tests the block heads and IsLogData the letters. Replay yields only a time axis, calculated from
 * the record counter and an interval. That interval comes from SpeedText, which
 * SchreibeInDatensatz stores with the data set so that a later replay does not depend on the
 * toolbox.
 */
#include "FeigaoPowerAnalyzer.h"

#include "DatasetDisplay.h"
#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"

#include <array>
#include <cmath>

namespace {

const char* const kTag = " (Pow. Analyzer)";
constexpr int kBlock = 12;
constexpr char kLetters[6] = {'g', 'h', 'i', 'm', 'n', 'o'};

int LetterIndex(char c) {
  for (int i = 0; i < 6; ++i)
    if (kLetters[i] == c) return i;
  return -1;
}

// Byte 1 stays 0xFF, whereas DatenGueltig wants 0x08 there. A telegram with a missing block thus
// keeps its length and order but is refused as invalid.
Bytes Placeholder(char letter) {
  Bytes b(kBlock, static_cast<char>(0xFF));
  b[0] = 0x16;
  b[6] = letter;
  b[11] = 0x17;
  return b;
}

}  // namespace

// Static, so all instances share the one counter.
int32_t TQXFeigaoPowerAnalyzer::LastCounter = 0;

// The blocks are taken every 12 bytes from the start of the data, with no search for a start byte.
// The first block of each letter wins and unknown letters are dropped: o, g, g becomes g,
// placeholders for h, i, m and n, then o.
Bytes BloeckeSortieren(const Bytes& data) {
  // Blocks of the data, rounded half to even (66 bytes: six blocks, the last one short).
  const size_t n = static_cast<size_t>(std::nearbyint(static_cast<double>(data.size()) / kBlock));
  std::array<Bytes, 6> kept;
  std::array<bool, 6> have{};
  size_t pos = 0;
  for (size_t i = 0; i < n && pos < data.size(); ++i, pos += kBlock) {
    const Bytes block = data.substr(pos, kBlock);
    // A block cut short is not kept: the telegram is always 72 bytes.
    const int k = block.size() == kBlock ? LetterIndex(block[6]) : -1;
    if (k >= 0 && !have[static_cast<size_t>(k)]) {
      kept[static_cast<size_t>(k)] = block;
      have[static_cast<size_t>(k)] = true;
    }
  }
  Bytes out;
  out.reserve(72);
  for (size_t k = 0; k < 6; ++k) out += have[k] ? kept[k] : Placeholder(kLetters[k]);
  return out;
}

// Collects the digits and skips everything else, so "500 ms" gives 500. Digits are ignored once
// the value reaches 100000000, which keeps the result at 999999999 or less and within 32 bits. A
// text without digits gives 0, which the callers replace by 1000.
int32_t DigitsOf(const std::string& text) {
  int64_t v = 0;
  for (char c : text)
    if (c >= '0' && c <= '9' && v < 100000000) v = v * 10 + (c - '0');
  return static_cast<int32_t>(v);
}

TQXFeigaoPowerAnalyzer::TQXFeigaoPowerAnalyzer() : timer_(Host().CreateTimer()) {
  LogCreate("TQXFeigaoPowerAnalyzer");
  timer_->SetEnabled(false);
  // The device sends by itself; a tick asks for nothing.
  timer_->SetOnTimer([] {});
  InitValues(0);
}

TQXFeigaoPowerAnalyzer::~TQXFeigaoPowerAnalyzer() { timer_->SetEnabled(false); }

void TQXFeigaoPowerAnalyzer::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  // Set after the base call, so that 1000 holds whatever the base class does.
  Interval = 1000;
}

bool TQXFeigaoPowerAnalyzer::DatenGueltig(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  bool ok = f.Size() == kLength;
  for (int b = 0; ok && b < 6; ++b) ok = f.Is(b * kBlock, 0x16) && f.Is(b * kBlock + 1, 0x08);
  if (ok) SiDevice->LogVerbose(std::string("DatenGueltig --> Daten gültig") + kTag);
  else SiDevice->LogWarning(std::string("DatenGueltig --> Daten NICHT gültig") + kTag);
  return ok;
}

// Placeholders pass here because they carry the right letter; it is DatenGueltig that turns them
// away.
bool TQXFeigaoPowerAnalyzer::IsLogData(const Bytes& telegram) {
  const TQXFieldReader f(telegram);
  bool ok = true;
  for (int b = 0; ok && b < 6; ++b) ok = f.Char(b * kBlock + 6) == kLetters[b];
  if (ok) SiDevice->LogVerbose(std::string("IsLogData --> Daten werden aufgezeichnet") + kTag);
  else SiDevice->LogWarning(std::string("IsLogData --> Daten werden NICHT aufgezeichnet") + kTag);
  return ok;
}

bool TQXFeigaoPowerAnalyzer::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXFixedTrailer trailer = FixedRecordTrailer(record, kLength);
  const int64_t k = static_cast<int32_t>(trailer.Counter);
  // The counter may repeat or rise by one within a data set; a step back or a gap starts a new
  // one. The comparison in 64 bits keeps LastCounter + 1 from overflowing.
  const bool result =
      first || trailer.ForcesNewDataSet() || k < LastCounter || k > static_cast<int64_t>(LastCounter) + 1;
  LastCounter = static_cast<int32_t>(k);
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  return result;
}

void TQXFeigaoPowerAnalyzer::DatensatzName(const Bytes&, std::string& name) {
  name = "Datensatz ?";
  SiDevice->LogVerbose("DatensatzName --> " + name + kTag);
}

void TQXFeigaoPowerAnalyzer::SchreibeInDatensatz(int) {
  const TQXDataSetInWork& w = DataSetInWork();
  // Written only while the parameter is empty, so changing the speed later does not alter the
  // interval of a data set already begun.
  if (w.DataSet() && w.Param(kSpeedParam).empty()) w.SetParam(kSpeedParam, SpeedText);
}

void TQXFeigaoPowerAnalyzer::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram,
                                                    int32_t recordIndex, uint32_t counter, int32_t,
                                                    LiveDisplays& live, TQXValues& values) {
  if (updateLive) {
    // What the blocks carry is not known yet: they are shown as they came.
    static const char* const kLabels[6] = {
        QX_TRANSLATE_NOOP("LiveDaten", "Block g"), QX_TRANSLATE_NOOP("LiveDaten", "Block h"),
        QX_TRANSLATE_NOOP("LiveDaten", "Block i"), QX_TRANSLATE_NOOP("LiveDaten", "Block m"),
        QX_TRANSLATE_NOOP("LiveDaten", "Block n"), QX_TRANSLATE_NOOP("LiveDaten", "Block o")};
    TQXLiveGrid grid(live, 6);
    for (int b = 0; b < 6; ++b)
      grid.Row(b, kLabels[b], HexBytes(TQXFieldReader(telegram).Text(b * kBlock, kBlock)));
  }
  if (replay) {
    if (recordIndex == 0) {
      // The interval of the data set drawn; without one in work, the toolbox's.
      const TQXDataSetInWork& w = DataSetInWork();
      const int32_t ms = w.DataSet() ? DigitsOf(w.Param(kSpeedParam)) : DigitsOf(SpeedText);
      Interval = ms > 0 ? ms : 1000;
    }
    // Interval was fixed at record 0 and serves the whole replay: with 500 ms, counter 4 lies at
    // 2.0 s. The other five values are marked invalid, as no measurement is decoded.
    values[0].Value = static_cast<double>(counter) * Interval / 1000.0;
    values[0].Valid = true;
    for (size_t i = 1; i < 6; ++i) values[i].Valid = false;
  }
}

// Each chunk is taken as one complete telegram and nothing is carried over to the next call. Even
// an empty chunk yields a telegram, made up of placeholders alone.
void TQXFeigaoPowerAnalyzer::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  LogFramingHex(SiSerialData, "", chunk);
  telegrams.push_back(BloeckeSortieren(chunk));
  port.ClearRxQueue();
}

// The speed setting is locked while the request timer runs, and DeviceCleanupOnClose releases it
// again. Both work without a sink, so no toolbox needs to be attached.
void TQXFeigaoPowerAnalyzer::DatenAnfordernStarten(IQXDevicePort&) {
  if (sink_) sink_->SpeedEnabled(false);
  const int32_t ms = DigitsOf(SpeedText);
  timer_->SetInterval(ms > 0 ? ms : 1000);
  timer_->SetEnabled(true);
}

void TQXFeigaoPowerAnalyzer::DeviceCleanupOnClose(IQXDevicePort&) {
  timer_->SetEnabled(false);
  if (sink_) sink_->SpeedEnabled(true);
}
