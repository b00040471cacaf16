/*
 * Routes the charger's framed blocks and turns graph lines and codes into values and texts.
 * FrameUdpChunk draws blocks from the framer: status telegrams pass through the caller's onStatus
 * into telegrams, the others go to UdpProcessReceivedData, and the shared UdpState decides which
 * way a block of status length takes. A graph line is recognised by its prefix, asked for channel
 * and index, and written to the value record by ConvertUdpDump. The text functions look codes up
 * in fixed tables; a code outside them leaves the text alone or yields an empty suffix.
 */
#include "UdpTelegram.h"

#include "FieldReader.h"
#include "Framing.h"
#include "GlobalUtils.h"
#include "HexLive.h"
#include "Messages.h"
#include "Log.h"
#include "SysUtils.h"
#include "UdpState.h"

#include <vector>

namespace {

struct TDumpLine {
  bool Ok = false;
  double Time = 0, Volt = 0, Ampere = 0, Temp = 0;
};

// Dump line fields 2..5: time, voltage, current, temperature ("." or "," as decimal mark).
TDumpLine ParseDump(const Bytes& t) {
  // Cuts the line at its first CR LF and splits it at semicolons, keeping empty fields so that the
  // positions hold: "DUMP;1;12;7.4;2.0;25" gives f[0] to f[5] with the time 12 in f[2].
  TDumpLine d;
  Bytes line = t;
  if (const size_t e = line.find("\r\n"); e != Bytes::npos) line.erase(e);
  std::vector<std::string> f;
  size_t p = 0;
  for (;;) {
    const size_t q = line.find(';', p);
    f.push_back(Trim(line.substr(p, q == Bytes::npos ? Bytes::npos : q - p)));
    if (q == Bytes::npos) break;
    p = q + 1;
  }
  // Fewer than six fields return Ok false; further fields are ignored.
  if (f.size() < 6) return d;
  // One field that is no number spoils the line, although members before it may already be filled,
  // so Ok must be tested before the numbers are used.
  d.Ok = TryStrToFloatAny(f[2], d.Time) && TryStrToFloatAny(f[3], d.Volt) && TryStrToFloatAny(f[4], d.Ampere) &&
         TryStrToFloatAny(f[5], d.Temp);
  return d;
}

}  // namespace

bool IsUdpDump(const Bytes& t) { return t.size() >= 5 && t.compare(0, 5, "DUMP;") == 0; }

// The length test keeps t[5] inside the line; a line cut off before its channel digit counts as 1.
int UdpDumpChannel(const Bytes& t) { return t.size() > 5 && t[5] == '1' ? 0 : 1; }

// Column 8, counted from one, lies right behind "DUMP;1;", so this reads the same field that
// ParseDump takes as the time.
int64_t UdpDumpIndex(const Bytes& t) {
  bool ok = false;
  const int64_t i = TQXFieldReader(t).Decimal(FromOne(8), 6, &ok);
  return ok ? i : -1;
}

void ConvertUdpDump(const Bytes& t, bool replay, TQXValues& values, int count) {
  // Outside a replay the record is left as it is, old values included.
  if (!replay) return;
  // Values the line does not carry have none (not the previous record's).
  for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i) values[static_cast<size_t>(i)].Valid = false;
  const TDumpLine d = ParseDump(t);
  if (!d.Ok) return;
  SetRecordValue(values, 0, d.Time);
  SetRecordValue(values, 1, d.Volt);
  SetRecordValue(values, 2, d.Ampere);
  // Power is not in the line but computed: 7.4 V at 2.0 A gives 14.8. Indexes 3, 5 and 6 are not
  // set here and so stay cleared when count covers them.
  SetRecordValue(values, 4, d.Volt * d.Ampere);
  SetRecordValue(values, 7, d.Temp);
}

TGridNumber UdpTempNumber(double t, bool fahrenheit) {
  return {.Value = t, .Suffix = fahrenheit ? " °F" : " °C", .Fmt = "%3.1f"};
}

void UdpStatusText(uint8_t status, std::string& text) {
  static const char* const kTexts[] = {
      QX_TRANSLATE_NOOP("LiveDaten", "Not operation"),
      QX_TRANSLATE_NOOP("LiveDaten", "Charge mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Discharge mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Delay time (between discharge and charge)"),
      QX_TRANSLATE_NOOP("LiveDaten", "Pause time (Charger too hot)"),
      QX_TRANSLATE_NOOP("LiveDaten", "Current mode finished"),
      QX_TRANSLATE_NOOP("LiveDaten", "Error mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Balance mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Tyre Heater mode"),
      QX_TRANSLATE_NOOP("LiveDaten", "Motor mode")};
  // The bound must follow the table: ten texts, last index 9.
  if (status <= 9) text = kTexts[status];
}

void UdpOpModeText(uint8_t status, uint8_t operation, bool plus40, std::string& text) {
  static const std::vector<const char*> kCharge = {
      "NiCd/Mh Automatic charge", "LiIo/Po/Fe Automatic charge", "Normal charge", "Linear charge", "GM-VIS charge",
      "Impulse charge", "Reflex charge", "RePeak  charge", "CVCC charge", "CV-LINK charge", "STEP charge"};
  static const std::vector<const char*> kCharge40 = {
      "NiCd/Mh Automatic charge", "LiIo/Po/Fe Automatic charge", "Normal charge", "Linear charge", "GM-VIS charge",
      "Impulse charge", "Reflex charge", "RePeak  charge", "CVCC charge", "CV-FAST charge", "STEP charge",
      "STORE mode (charge)"};
  static const std::vector<const char*> kDischarge = {
      "NiCd/Mh  Automatic discharge", "LiIo/Po/Fe  Automatic discharge", "Normal discharge", "Linear discharge",
      "MATCH discharge", "LINK discharge", "STEP discharge"};
  static const std::vector<const char*> kDischarge40 = {
      "NiCd/Mh  Automatic discharge", "LiIo/Po/Fe  Automatic discharge", "Normal discharge", "Linear discharge",
      "MATCH discharge", "LINK discharge", "STEP discharge", "STORE mode Discharge"};
  static const std::vector<const char*> kDelay = {"Cycle delay", "Reserve Timer", "Step charger befor discharge",
                                                  "Repeak charge after delay"};
  static const std::vector<const char*> kFinish = {
      "delta-peak finish", "zero delta-peak finish", "cc-cv full finish", "cut-off discharge finish",
      "temperature finish", "max capacity finish", "flat limited finish", "time limited finish", "charge rate finish",
      "Tyre warmer finish", "Motor finish"};
  static const std::vector<const char*> kError = {
      "input voltage error", "no battery error", "reverse polarity error", "open circuit error", "Circuit error",
      "battery voltage too low", "battery voltage too high", "temperature sensor error", "battery temp too low",
      "battery temp too high", "internal temp sensor error", "lcb over voltage error", "lcb low voltage error",
      "calibration data error", "sync command error", "no sensor error", "motor over current error",
      "connection error"};
  // Stays null until a status picks its table; the codes are those of UdpStatusText, and states
  // without operation texts (0, 4 and 7 upwards) return with text unchanged.
  const std::vector<const char*>* list = nullptr;
  switch (status) {
    case 1: list = plus40 ? &kCharge40 : &kCharge; break;
    case 2: list = plus40 ? &kDischarge40 : &kDischarge; break;
    case 3: list = &kDelay; break;
    case 5: list = &kFinish; break;
    case 6: list = &kError; break;
    default: return;
  }
  // The size test also separates the models: operation 11 has a text in kCharge40, but kCharge
  // ends at 10 and leaves text alone.
  if (operation < list->size()) text = (*list)[operation];
}

std::string UdpChargeSuffix(uint8_t operation, bool plus40) {
  static const char* const kSuffix[] = {" - NiCd/Mh Automatic", " - LiIo/Po/Fe Automatic", " - Normal", " - Linear",
                                        " - GM-VIS", " - Impulse", " - Reflex", " - RePeak", " - CVCC", "", " - STEP"};
  // The 40/45's own codes come before the table: 9 is an empty entry there and 11 lies beyond its
  // end.
  if (plus40 && operation == 9) return " - CV-FAST charge";
  if (plus40 && operation == 11) return " - STORE mode (charge)";
  return operation <= 10 ? kSuffix[operation] : "";
}

std::string UdpDischargeSuffix(uint8_t operation, bool plus40) {
  static const char* const kSuffix[] = {" - NiCd/Mh  Automatic", " - LiIo/Po/Fe  Automatic", " - Normal", " - Linear",
                                        " - MATCH", "", " - STEP"};
  // Code 7 lies past the seven table entries, so it has to be caught before the bound check.
  if (plus40 && operation == 7) return " - STORE mode (Discharge)";
  return operation <= 6 ? kSuffix[operation] : "";
}

void FrameUdpChunk(const TQXHexFramer& framer, Bytes& rest, size_t length1, size_t length2,
                   std::vector<Bytes>& telegrams, const std::function<void(Bytes& telegram)>& onStatus) {
  for (;;) {
    std::vector<Bytes> side;
    Bytes t = framer.Next(rest, &side);
    // Side blocks are handed on before t is looked at, so they are not lost when the framer has no
    // complete block left, and their effect on the running operation already counts for t.
    for (const Bytes& s : side) {
      LogFramingText(SiDevice, "AUSWERT TOOLBOX: ", s);
      UdpProcessReceivedData(s);
    }
    if (t.empty()) break;
    // A graph block may have a status telegram's length; while a graph read runs it is one.
    if ((t.size() != length1 && t.size() != length2) || UdpState().ReadGraphActive) {
      LogFramingText(SiDevice, "AUSWERT TOOLBOX: ", t);
      UdpProcessReceivedData(t);
      continue;
    }
    // Runs before the push because it may alter t or put a further telegram in front of rest,
    // which the next pass of the loop then frames.
    onStatus(t);
    telegrams.push_back(std::move(t));
  }
}
