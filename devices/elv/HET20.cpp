/*
 * Turns the tester's escaped frames into scaled values, decides what is recorded and where a data
 * set begins, and fills the live display and the replayed records. The values come from Decode,
 * which keeps the last frame with its result, so repeated questions about one telegram parse it
 * once. The flag discharge_ ties the recording steps together: DatensatzAenderung sets it when a
 * data set opens, and LoggerTelegram clears it when the current has dropped.
 */
#include "HET20.h"

#include "DateTime.h"
#include "DeviceDecisions.h"
#include "ElvLink.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveHelpers.h"
#include "LiveRows.h"
#include "Log.h"
#include "Messages.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "HostServices.h"

namespace {

const char* const kTag = " (HET20)";

// The frame inside a telegram or a stored record: a record ends with its 8-byte trailer, whose
// last byte (the counter's top byte) is never ETX for a counter below 3 << 24.
Bytes FrameOf(const Bytes& data) {
  if (!data.empty() && data.back() == '\x03') return data;
  const TQXRecordView view(data);
  // Data with neither a closing ETX nor a trailer passes through unchanged and fails the Valid
  // test in Decode.
  return view.HasTrailer() ? view.Telegram() : data;
}

}  // namespace

TQXELV_HET20::TQXELV_HET20() { LogCreate("TQXELV_HET20"); }

Bytes TQXELV_HET20::MakeCorrectString(const Bytes& telegram) {
  Bytes out = ELVToNormal(telegram);
  SiDevice->LogLazy(TSiLevel::Debug, [&] { return "MakeCorrectString --> " + StrToHex(out.substr(0, kFrame)); });
  return out;
}

const TQXHET20Values& TQXELV_HET20::Decode(const Bytes& data) {
  Bytes frame = FrameOf(data);
  // The key is the escaped frame without its trailer, so a live telegram and its stored record
  // share one result. The returned reference changes with the next different frame.
  if (frame == parsedFrom_ && !parsedFrom_.empty()) return parsed_;
  // Reset first, so a frame that is not valid yields zeros instead of the previous values.
  parsed_ = {};
  const Bytes u = MakeCorrectString(frame);
  const TQXFieldReader f(u);
  parsed_.Valid = u.size() == kFrame && f.Is(0, 0x02) && f.Is(kFrame - 1, 0x03);
  if (parsed_.Valid) {
    parsed_.Ladung = f.WordBE(FromOne(2));
    // Units of 10 mA: the bytes 00h FAh are 250, which is 2.50 A.
    parsed_.StromWort = f.WordBE(FromOne(4));
    parsed_.Strom = parsed_.StromWort / 100.0;
    parsed_.Leerlaufspannung = f.WordBE(FromOne(6)) / 100.0;
    parsed_.Lastspannung = f.WordBE(FromOne(8)) / 100.0;
    parsed_.Innenwiderstand = f.WordBE(FromOne(10)) / 10.0;
  }
  parsedFrom_ = std::move(frame);
  return parsed_;
}

bool TQXELV_HET20::DatenGueltig(const Bytes& t) {
  // Length on the line, then the unescaped frame, so no value is read past its end.
  bool ok = t.size() >= kFrame && t.size() <= kMaxOnLine && t.front() == '\x02' && t.back() == '\x03';
  // A line of 14 bytes with two escape pairs unescapes to 12 and is valid; 14 bytes without
  // escapes are not.
  if (ok) ok = Decode(t).Valid;
  SiDevice->LogLazy(ok ? TSiLevel::Verbose : TSiLevel::Warning, [&] {
    return ok ? "DatenGueltig --> Daten gültig (HET20)" : "DatenGueltig --> Daten NICHT gültig (HET20)";
  });
  return ok;
}

bool TQXELV_HET20::IsLogData(const Bytes& t) {
  // More than 2 means 30 mA or higher. With Startselect on, an undecodable frame counts as 0 and
  // is not recorded.
  const bool log = !Startselect || Decode(t).StromWort > 2;
  if (log) SiDevice->LogVerbose("IsLogData --> Daten werden aufgezeichnet (HET20)");
  return log;
}

void TQXELV_HET20::LoggerTelegram(Bytes& t, int, int32_t) {
  // A telegram that is not recorded ends the discharge, so the next rise opens a data set.
  if (Startselect && Decode(t).StromWort <= 2 && discharge_) {
    // This is the only place that clears the flag, so with Startselect off it stays set after the
    // first data set.
    discharge_ = false;
    SiDevice->LogVerbose("Entladung beendet (HET20)");
  }
}

bool TQXELV_HET20::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const uint32_t counter = view.Counter();
  const uint16_t c = Decode(record).StromWort;
  bool result = true;
  // The first record opens a data set, and so does one of 30 mA or more while discharge_ is clear.
  // Otherwise the counter decides: after 10, the values 10 to 12 continue the set, while 9 or 13
  // opens a new one.
  if (!first && (c < 3 || discharge_))
    result = view.ForcesNewDataSet() || counter < lastCounter_ || counter > lastCounter_ + 2;
  lastCounter_ = counter;
  if (result) {
    discharge_ = true;
    SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + kTag);
  }
  return result;
}

void TQXELV_HET20::DatensatzName(const Bytes&, std::string& name) {
  // The name takes the host's clock at the time of the call, not a time from the record.
  const TDateTime now = HostNow();
  name = "Entladung - " + FormatDateTime(FormatSettings().ShortDateFormat, now) + " " +
         FormatDateTime(FormatSettings().LongTimeFormat, now);
  SiDevice->LogLazy(TSiLevel::Verbose, [&] { return "DatensatzName --> " + name + kTag; });
}

void TQXELV_HET20::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                           uint32_t counter, int32_t timeStepMs, LiveDisplays& live,
                                           TQXValues& values) {
  // A copy, because Decode returns a reference to a result that it overwrites.
  const TQXHET20Values v = Decode(telegram);
  if (!v.Valid) return;
  // The counter numbers time steps: step 5000 ms and counter 12 give 60 s.
  const double t = static_cast<double>(timeStepMs) * counter / 1000.0;
  const double p = v.Lastspannung * v.Strom;
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "Data            : " + StrToHex(FrameOf(telegram)) + "\r\nCor. Data       : " +
           StrToHex(MakeCorrectString(FrameOf(telegram))) + "\r\nEntladestrom    : " + FloatToStr(v.Strom) +
           "\r\nLeerlaufspannung: " + FloatToStr(v.Leerlaufspannung) + "\r\nLastspannung    : " +
           FloatToStr(v.Lastspannung);
  });
  if (updateLive) {
    TQXLiveBlock block(live, {v.Lastspannung, v.Strom, v.Ladung, p},
                       TQXNumberDigits{FloatNumber(v.Lastspannung, "0.00", " V"), FloatNumber(v.Strom, "0.00", " A"), FloatNumber(v.Ladung, "0", " mAh")},
                       7);
    block.Row(QX_TRANSLATE_NOOP("LiveDaten", "Zeit"), FormatNumber(t, "%7.1f"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Lastspannung"), FormatNumber(v.Lastspannung, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leerlaufspannung"), FormatNumber(v.Leerlaufspannung, "%5.2f V"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Strom"), FormatNumber(v.Strom, "%5.2f A"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Innenwiderstand"), FormatNumber(v.Innenwiderstand, "%5.2f mOhm"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Ladung"), FormatNumber(v.Ladung, "%6.2f mAh"))
        .Row(QX_TRANSLATE_NOOP("LiveDaten", "Leistung"), FormatNumber(p, "%6.2f W"));
  }
  if (!replay) return;
  // The energy is a running sum, so records must be replayed in order from index 0. A record of 6
  // W at 5000 ms adds about 0.0083 Wh.
  if (recordIndex == 0) energySum_ = 0;
  // Watt-hours over the device's time step per record.
  energySum_ += p * timeStepMs / 3600000.0;
  // The position in this array is the element number, and the eight entries match
  // DatenelementeAnzahl.
  const double out[8] = {t, v.Ladung, v.Strom, v.Leerlaufspannung, v.Lastspannung, v.Innenwiderstand, energySum_, p};
  for (size_t i = 0; i < 8; ++i) {
    values[i].Value = out[i];
    values[i].Valid = true;
  }
  SetFloatPanelLines(live,
                     {TGridNumber{.Value = v.Lastspannung, .Prefix = "Last ", .Suffix = " V", .Pattern = "0.000"},
                      TGridNumber{.Value = v.Leerlaufspannung, .Prefix = "Leer ", .Suffix = " V", .Pattern = "0.000"},
                      TGridNumber{.Value = v.Strom, .Prefix = "- ", .Suffix = " A", .Pattern = "0.000"},
                      FloatNumber(v.Ladung, "0", " mAh")});
}
