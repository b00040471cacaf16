/*
 * Passes received logger data and session requests to the toolbox registered for a device type,
 * looked up anew on each such call. The session state steers the data: chunks of a memory read-out
 * or live query become telegrams, others go to the toolbox directly. TQXSMLoggerSplit decides
 * where a new data set begins and carries its state from record to record, so Judge needs the
 * records in order.
 */
#include "SMLoggerToolbox.h"

#include "DeviceServices.h"
#include "DateTime.h"
#include "HostServices.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "Messages.h"
#include "SysUtils.h"

void FrameSMLoggerChunk(uint8_t type, const char* label, const Bytes& chunk, int64_t expectedLength,
                        std::vector<Bytes>& telegrams) {
  auto* tb = ToolboxService<ISMLoggerToolbox>(type);
  if (!tb) {
    SiDevice->LogWarning(std::string(label) + ": keine Toolbox, Daten verworfen");
    return;
  }
  tb->StopAnswerTimer();
  const uint8_t state = tb->SessionState();
  if (state == smSessionSpeicher || state == smSessionLive) {
    // A chunk of another length is still passed on, but the timer starts again: with 64 expected,
    // 40 bytes rearm it. A negative expectedLength turns this check off.
    if (expectedLength >= 0 && static_cast<int64_t>(chunk.size()) != expectedLength) tb->RearmAnswerTimer();
    telegrams.push_back(chunk);
  } else {
    tb->HandleNonDataRx(chunk);
  }
}

void SMLoggerStartLive(uint8_t type) {
  if (auto* tb = ToolboxService<ISMLoggerToolbox>(type); tb && tb->Command() == smCommandNone) tb->StartLiveabfrage();
}

void SMLoggerStopLive(uint8_t type) {
  if (auto* tb = ToolboxService<ISMLoggerToolbox>(type); tb && tb->Command() == smCommandLiveData) tb->StopLiveabfrage();
}

void SMLoggerCut(uint8_t type) {
  if (auto* tb = ToolboxService<ISMLoggerToolbox>(type)) tb->Cut();
}

void SMLoggerRefused(uint8_t type, uint16_t consecutiveInvalid) {
  if (auto* tb = ToolboxService<ISMLoggerToolbox>(type)) tb->RecordRefused(consecutiveInvalid);
}

void SMLoggerTelegram(uint8_t type, Bytes& telegram, int32_t counter, const std::function<void(Bytes&, uint32_t)>& stamp) {
  auto* tb = ToolboxService<ISMLoggerToolbox>(type);
  if (!tb) return;
  if (tb->SessionState() == smSessionSpeicher) {
    tb->LesenWertesatz();
    tb->UpdateReadDataCounters(telegram);
  } else if (tb->SessionState() == smSessionLive) {
    // Counter 5 at a cycle of 500 ms gives the time 2500. The product is formed in 64 bits before
    // it is cut to 32.
    stamp(telegram, static_cast<uint32_t>(static_cast<int64_t>(counter) * tb->LiveZyklusMs()));
  }
}

bool SMLoggerLive(uint8_t type) {
  auto* tb = ToolboxService<ISMLoggerToolbox>(type);
  return tb && tb->SessionState() == smSessionLive;
}

// The name is made in the active language; once made it is the data set's and stays as it is.
std::string SMLoggerDataSetName(bool normal, bool live, int messung, const char* other) {
  const char* const ctx = "TQXSMLoggerEngine";
  if (normal && live) {
    const TDateTime now = HostNow();
    return ReplaceAll(ReplaceAll(TranslateText(ctx, QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Live-Daten (%1, %2)")), "%1",
                                 FormatDateTime(FormatSettings().ShortDateFormat, now)),
                      "%2", FormatDateTime(FormatSettings().LongTimeFormat, now));
  }
  const std::string kind = TranslateText(ctx, normal ? QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "Log-Daten") : other);
  // The number goes in before the kind, so a "%2" inside the kind's text would not be replaced.
  return ReplaceAll(ReplaceAll(TranslateText(ctx, QX_TRANSLATE_NOOP("TQXSMLoggerEngine", "%1, Messung %2")), "%2",
                               std::to_string(messung)),
                    "%1", kind);
}

bool TQXSMLoggerSplit::Judge(const TQXRecordView& record, bool first, bool normal, uint32_t time, uint8_t messung,
                             const char* tag) {
  const uint32_t counter = record.Counter();
  bool neu = first;
  if (first) {
    LastNormal = false;
  } else {
    // After counter 7, a 7 or 8 stays in the set, while 6 or 9 opens a new one. The sum is widened
    // so that it cannot wrap at the highest counter.
    const bool keeps = !(LastNormal && normal && time == 0) && !(LastNormal && !normal) && messung == LastMessung &&
                       !record.ForcesNewDataSet() && counter >= LastCounter &&
                       static_cast<uint64_t>(counter) <= static_cast<uint64_t>(LastCounter) + 1;
    neu = !keeps;
  }
  if (normal) LastNormal = true;
  if (neu) {
    // Cleared even when the opening record is normal, so the second record may still have time 0;
    // among normal records that time splits from the third on.
    LastNormal = false;
    SiDevice->LogLazy(TSiLevel::Verbose, [tag] { return std::string("DatensatzAenderung --> Neuer Datensatz") + tag; });
  }
  LastCounter = counter;
  LastMessung = messung;
  return neu;
}
