/*
 * Adds three further sentence kinds to the NMEA receiver's decoding of a fix. Framing stays with
 * the base class; the lines of each fix it appends are then searched for sensor units, which
 * DataLabels later turns into series names. Conversion lets the base class go first, empties the
 * values from index 10 on and hands each line to the branch its text selects.
 */
#include "SM_GPS_Logger.h"

#include "LineFields.h"
#include "Log.h"
#include "NMEA_Utils.h"
#include "RecordView.h"

#include <string_view>

namespace {

// The lines of a fix up to its last line end (a stored record's trailer follows it).
std::string_view FixLines(const Bytes& telegram) {
  // Without a line feed the view is empty and no line is handled. It points into the telegram,
  // which must outlive it.
  const size_t lf = telegram.rfind('\n');
  return std::string_view(telegram).substr(0, lf == Bytes::npos ? 0 : lf + 1);
}

template <class F>
void ForEachLine(std::string_view text, F f) {
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    f(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

// A number field: text behind the number is ignored, a field without one reads as 0.
void SetNumber(TQXValueElement& e, std::string_view field) {
  double v = 0;
  // Valid even when the field is missing, so a short sentence gives 0 and no gap.
  e.Value = LeadingNumber(field, v) ? v : 0;
  e.Valid = true;
}

}  // namespace

TQXSM_GPS_LOG::TQXSM_GPS_LOG() {
  SiDevice->LogDebug(".Create TQXSM_GPS_LOG Objekt ");
  CounterAllowance = 60;
  SetName = "SM - GPS Log";
}

void TQXSM_GPS_LOG::FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) {
  // The list may already hold telegrams; only those appended from here on are scanned.
  const size_t first = telegrams.size();
  TQXGPS_NMEA::FrameChunk(chunk, rest, port, telegrams);
  for (size_t i = first; i < telegrams.size(); ++i)
    ForEachLine(FixLines(telegrams[i]), [this](std::string_view line) { Units.TakeLine(line); });
}

void TQXSM_GPS_LOG::DataLabels(TQXDataInfo& info, const Bytes&, uint8_t) {
  SiDevice->LogVerbose("DataLabels - SM GPS Log");
  if (info.WertVorgaben.size() < static_cast<size_t>(kMLinkFirst + kMLinkSensors))
    info.WertVorgaben.resize(static_cast<size_t>(kMLinkFirst + kMLinkSensors));
  for (int a = 0; a < kMLinkSensors; ++a) {
    TQXWertVorgabe& w = info.WertVorgaben[static_cast<size_t>(kMLinkFirst + a)];
    w.Name = Units.SeriesName(a);
    if (!Units.Unit(a).empty()) w.Einheit = Units.Unit(a);
  }
}

void TQXSM_GPS_LOG::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                            uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                            TQXValues& values) {
  TQXGPS_NMEA::KonvertierenGeratedaten(updateLive, replay, telegram, recordIndex, counter, timeStepMs, live, values);
  // The branches below set only what this fix carries, so 10 to 40 start without a value.
  for (size_t i = 10; i < static_cast<size_t>(kMLinkFirst + kMLinkSensors); ++i) {
    values[i].Valid = false;
    values[i].Value = 0;
  }
  ForEachLine(FixLines(telegram), [&](std::string_view line) {
    const Bytes lineText(line);
    const auto fields = LineFields(lineText, ',');
    auto FieldOf = [&](std::string_view, int k) {
      return static_cast<size_t>(k) < fields.size() ? fields[static_cast<size_t>(k)] : std::string_view();
    };
    if (line.find("SMGPS") != std::string_view::npos) {
      for (int k = 1; k <= 6; ++k) SetNumber(values[static_cast<size_t>(9 + k)], FieldOf(line, k));
    } else if (line.find("UNILOG") != std::string_view::npos) {
      // Fields 1 to 9 fill values 16 to 24; in the last three, "---" means no value.
      for (int k = 1; k <= 9; ++k) {
        const std::string_view f = FieldOf(line, k);
        TQXValueElement& e = values[static_cast<size_t>(15 + k)];
        if (k >= 7 && f.find("---") != std::string_view::npos) e.Valid = false;
        else SetNumber(e, f);
      }
    } else {
      MLinkValues(line, values, kMLinkFirst);
    }
  });
}
