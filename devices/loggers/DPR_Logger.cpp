/*
 * Converts the short records of a DPR logger into volts, amperes, charge, power, temperatures and,
 * for version 2, speed and efficiency. A settings answer must come before its records:
 * TakeSettings stores the channel layout by which KonvertierenGeratedaten reads their bytes. Sums
 * and last readings live in the object, so records have to be converted in order. Incoming chunks
 * are handed to the toolbox protocol, which returns the telegrams.
 */
#include "DPR_Logger.h"

#include "DPR_Protocol.h"
#include "DatasetDisplay.h"
#include "DeviceServices.h"
#include "FieldReader.h"
#include "GlobalUtils.h"
#include "LiveRows.h"
#include "Log.h"
#include "RecordView.h"
#include "SysUtils.h"
#include "ToolboxOptions.h"

#include <algorithm>
#include <cmath>

namespace {

const char* Tag(int version) { return version == 1 ? " (DPR V1)" : " (DPR V2)"; }

}  // namespace

TQXDPRLayout DPRLayoutOf(const Bytes& s, int version) {
  const TQXFieldReader f(s);
  TQXDPRLayout l;
  // One bit per channel: 0x83 means current, voltage and high resolution. The speed bit counts
  // only in version 2.
  const uint8_t mask = f.Byte(2);
  l.Current = mask & 0x01;
  l.Voltage = mask & 0x02;
  l.Temp1 = mask & 0x04;
  l.Temp2 = mask & 0x08;
  l.HiRes = mask & 0x80;
  l.Speed = version == 2 && (mask & 0x10);
  // The byte holds the count less one, so 9 means 10 samples per second and the result is at least
  // 1.
  l.Samples = f.Byte(16) + 1;
  l.Pulses = version == 2 ? f.Byte(17) + 1 : 1;
  return l;
}

bool DPRTelegramValid(int version, size_t n) { return (n >= 1 && n <= 5) || n == DPRSettingsLength(version); }

TQXDPRScale DPRScaleOf(uint8_t type) {
  TQXDPRScale s;
  // Both rows share the voltage factors; the current factors of the second are twice those of the
  // first. Each Extra value is 255 times its Hi factor.
  if (type == 47 || type == 49) s = {0.2450975, 0.122549, 31.249995, 0.13176, 0.032845, 8.375475};
  else if (type == 48 || type == 50) s = {0.4901961, 0.245098, 62.49999, 0.13176, 0.032845, 8.375475};
  return s;
}

// The inner part is in Fahrenheit and falls as the byte rises. For raw 100, 155 * 0.604 - 32 =
// 61.62, and times 5 / 9 this is 34.2 °C.
double DPRTemperature(uint8_t raw) { return ((255 - raw) * 0.604 - 32) * 5 / 9; }

TQXDPRLogger::TQXDPRLogger(int version) : version_(version) { InitValues(0); }

TQXDPR_V1::TQXDPR_V1() : TQXDPRLogger(1) { LogCreate("TQXDPR_V1"); }
TQXDPR_V2::TQXDPR_V2() : TQXDPRLogger(2) { LogCreate("TQXDPR_V2"); }

void TQXDPRLogger::InitValues(uint8_t channel) {
  TQXDevice::InitValues(channel);
  Options = TQXDPROptions();
}

int32_t TQXDPRLogger::DatenelementeAnzahl(int32_t) {
  SiDevice->LogDebug(version_ == 1 ? "DatenelementeAnzahl : 5 + 4 (DPR V1)" : "DatenelementeAnzahl : 6 + 5 (DPR V2)");
  return version_ == 1 ? 9 : 11;
}

bool TQXDPRLogger::DatenGueltig(const Bytes& t) {
  const bool ok = DPRTelegramValid(version_, t.size());
  SiDevice->LogLazy(ok ? TSiLevel::Verbose : TSiLevel::Warning, [&] {
    return std::string(ok ? "DatenGueltig --> Daten gültig" : "DatenGueltig --> Daten NICHT gültig") + Tag(version_);
  });
  return ok;
}

bool TQXDPRLogger::IsLogData(const Bytes& t) {
  const bool ok = DPRTelegramValid(version_, t.size());
  SiDevice->LogLazy(ok ? TSiLevel::Verbose : TSiLevel::Warning, [&] {
    return std::string(ok ? "IsLogData --> Daten werden aufgezeichnet" : "IsLogData --> Daten werden NICHT aufgezeichnet") +
           Tag(version_);
  });
  return ok;
}

bool TQXDPRLogger::IsGraphicData(const Bytes& t) {
  const size_t s = DPRSettingsLength(version_);
  // A settings answer is told by its length alone, with or without the record trailer, so both
  // lengths are excluded.
  return t.size() != s && t.size() != s + kRecordTrailerSize;
}

void TQXDPRLogger::DatensatzName(const Bytes&, std::string& name) {
  name = "Aufzeichnung";
  SiDevice->LogVerbose("DatensatzName --> Aufzeichnung");
}

bool TQXDPRLogger::DatensatzAenderung(const Bytes& record, bool first) {
  const TQXRecordView view(record);
  const size_t length = static_cast<size_t>(view.TelegramSize());
  const uint32_t k = view.Counter();
  // A new set starts at a settings answer that follows a record, at a forced split, or when the
  // counter steps back or skips. After counter 7, both 7 and 8 continue the set, while 6 and 9
  // start a new one.
  const bool result = first || (length == DPRSettingsLength(version_) && lastLength_ >= 1 && lastLength_ <= 5) ||
                      view.ForcesNewDataSet() || k < lastCounter_ || k > lastCounter_ + 1;
  lastLength_ = length;
  lastCounter_ = k;
  if (result) SiDevice->LogVerbose(std::string("DatensatzAenderung --> Neuer Datensatz") + Tag(version_));
  return result;
}

void TQXDPRLogger::TakeSettings(const Bytes& telegram) {
  // Cuts off whatever follows the answer, such as a record trailer. The held temperatures are
  // cleared so that a new run does not start with those of the last one.
  settings_ = telegram.substr(0, DPRSettingsLength(version_));
  layout_ = DPRLayoutOf(settings_, version_);
  lastTemp1_ = lastTemp2_ = 0;
}

void TQXDPRLogger::KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t) {
  if (version_ == 2) SiDevice->LogDebug("KonvertierenNoGraphicDaten (DPR V2)");
  TakeSettings(telegram);
}

void TQXDPRLogger::LoadOptionsFromDataSet() {
  TQXDPROptions o;
  const TQXDataSetInWork& w = DataSetInWork();
  if (w.DataSet()) {
    int32_t n = 0;
    const std::string off = w.Param("StromOffset");
    // Version 1 accepts whole amperes only and keeps 0 for other text; version 2 also takes
    // fractions, and a result that is not finite becomes 0.
    if (version_ == 1) {
      if (TryStrToInt(off, n)) o.StromOffset = n;
    } else if (!off.empty()) {
      o.StromOffset = StrToFloatTolerant(off);
      if (!std::isfinite(o.StromOffset)) o.StromOffset = 0;
    }
    if (TryStrToInt(w.Param("AnzahlZellen"), n)) o.AnzahlZellen = n;
    if (version_ == 2) {
      if (TryStrToInt(w.Param("n100W"), n)) o.N100W = n;
      if (TryStrToInt(w.Param("AnzahlMotoren"), n)) o.AnzahlMotoren = n;
    }
    o.StromInvertieren = ParseOptionBool(w.Param("StromInvertieren")).value_or(false);
  }
  // Assigned even without a data set, so options of an earlier set do not linger.
  Options = o;
}

void TQXDPRLogger::KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                          uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) {
  // The trailer must not count as measured bytes, or a short record would seem to hold more
  // channels.
  const size_t length = replay && HasRecordTrailer(telegram) ? telegram.size() - kRecordTrailerSize : telegram.size();
  SiDevice->LogLazy(TSiLevel::Debug, [&] {
    return "KonvertierenGeratedaten --> -> Stringlänge : " + std::to_string(length) + Tag(version_);
  });
  // A settings answer only renews the layout; values and displays stay untouched.
  if (length >= DPRSettingsLength(version_)) {
    TakeSettings(telegram);
    return;
  }
  if (replay && recordIndex == 0) LoadOptionsFromDataSet();
  const TQXDPRScale k = DPRScaleOf(DeviceType);
  const TQXFieldReader f(telegram);
  // Byte p of the record (from 1), 0 past its end.
  auto b = [&](size_t p) -> int { return p <= length ? f.Byte(static_cast<int>(p - 1)) : 0; };
  const TQXDPRLayout& l = layout_;
  double amp = 0, volt = 0;
  size_t p = 1;
  if (l.HiRes) {
    if (l.Current && l.Voltage) {
      // In high resolution one more byte follows the value bytes and carries their range bits:
      // 0x01 for current, 0x04 and 0x08 for voltage. With type 47, the bytes 100, 80 and 0x05 give
      // 12.25 + 31.25 = 43.5 A and 2.63 + 8.38 = 11.0 V.
      amp = b(1) * k.CurrentHi + ((b(3) & 0x01) ? k.CurrentExtra : 0);
      volt = b(2) * k.VoltageHi + ((b(3) & 0x04) ? k.VoltageExtra : 0) + ((b(3) & 0x08) ? 2 * k.VoltageExtra : 0);
      p = 4;
    } else if (l.Current) {
      amp = b(1) * k.CurrentHi + ((b(2) & 0x01) ? k.CurrentExtra : 0);
      p = 3;
    } else if (l.Voltage) {
      volt = b(1) * k.VoltageHi + ((b(2) & 0x04) ? k.VoltageExtra : 0) + ((b(2) & 0x08) ? 2 * k.VoltageExtra : 0);
      p = 3;
    }
  } else {
    // Channels that are switched off take no byte, so p moves on only for those present.
    if (l.Current) amp = b(p++) * k.Current;
    if (l.Voltage) volt = b(p++) * k.Voltage;
  }
  double speed = 0;
  if (version_ == 2 && l.Speed) {
    // A record that ends before the speed repeats the last one. The two bytes are high byte first:
    // 4800 at 2 pulses per revolution gives 2400.
    if (p <= 4 && p + 1 <= length) lastSpeed_ = (b(p) * 256.0 + b(p + 1)) / std::max(1, l.Pulses);
    speed = lastSpeed_;
  }
  double t1 = 0, t2 = 0;
  if (l.Temp1) {
    // A record too short to hold the temperature shows the last reading instead of dropping to 0.
    if (p <= 4 && p <= length) lastTemp1_ = DPRTemperature(static_cast<uint8_t>(b(p++)));
    t1 = lastTemp1_;
  }
  if (l.Temp2) {
    if (p <= 5 && p <= length) lastTemp2_ = DPRTemperature(static_cast<uint8_t>(b(p++)));
    t2 = lastTemp2_;
  }
  // The offset applies to the measured sign, before inversion: 10 A with an offset of -0.5 becomes
  // -9.5 A.
  amp += Options.StromOffset;
  if (Options.StromInvertieren) amp = -amp;
  const int samples = std::max(1, l.Samples);
  const double power = volt * amp;
  // One ampere for one second is 1 / 3.6 mAh. At 10 samples per second, 36 A adds 1 mAh per
  // record.
  const double chargeStep = amp / 3.6 / samples;
  // Fewer than one cell counts as one.
  const double cell = volt / std::max(1, Options.AnzahlZellen);
  double eff = 0;
  if (version_ == 2) {
    if (power > 0 && Options.N100W >= 1) {
      const double n = Options.N100W;
      // Power is taken to grow with the cube of speed from 100 W at N100W; 10000 is those 100 W
      // times 100 percent. With N100W 5000, a speed of 10000 means 800 W, which at 1000 W input is
      // 80. Results above 100 are dropped to 0 before the motor count is applied.
      eff = speed * speed * speed * 10000.0 / (n * n * n) / power;
      if (eff > 100) eff = 0;
    }
    eff *= Options.AnzahlMotoren;
  }

  if (updateLive) {
    // Live and replay keep separate charge sums, so one can run without disturbing the other. Live
    // restarts at counter 1, replay at record 0.
    if (counter == 1) liveCharge_ = 0;
    liveCharge_ += chargeStep;
    ShowChargerGauges(live, volt, amp, liveCharge_, power);
    SetBigDigits(live, {FloatNumber(volt, "0.00", " V"), FloatNumber(amp, "0.00", " A"),
                        FloatNumber(liveCharge_, "0", " mAh")});
  }
  if (replay) {
    if (recordIndex == 0) charge_ = energy_ = 0;
    charge_ += chargeStep;
    // Sums watts per record; the row divides by samples * 3600 to get watt-hours. 360 records of
    // 100 W at 10 per second make 36000 / 36000 = 1 Wh.
    energy_ += power;
    const double row[11] = {static_cast<double>(timeStepMs) * counter / 1000.0 / samples,
                            volt,
                            amp,
                            charge_,
                            t1,
                            t2,
                            power,
                            energy_ / (samples * 3600.0),
                            cell,
                            speed,
                            eff};
    // Speed and efficiency stand last, so version 1 uses the same row and stops after nine values.
    const size_t n = version_ == 1 ? 9 : 11;
    for (size_t i = 0; i < n; ++i) {
      values[i].Value = row[i];
      values[i].Valid = true;
    }
    SetFloatPanelLines(
        live, {FloatNumber(volt, "0.00", " V"), FloatNumber(amp, "0.00", " A"), FloatNumber(charge_, "0", " mAh")});
  }
}

void TQXDPRLogger::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  if (auto* p = ToolboxService<TQXDPRProtocol>(DeviceType)) p->Received(chunk, telegrams);
  else SiDevice->LogWarning("DPR: keine Toolbox, Daten verworfen");
  // The chunk is used up in either case; without a protocol its bytes are lost, with a warning in
  // the log.
  chunk.clear();
}

void TQXDPRLogger::HeldTelegrams(std::vector<Bytes>& telegrams) {
  if (auto* p = ToolboxService<TQXDPRProtocol>(DeviceType)) p->TakeHeld(telegrams);
}

void TQXDPRLogger::CutTransfer() {
  if (auto* p = ToolboxService<TQXDPRProtocol>(DeviceType)) p->Cut();
}
