#pragma once
// What the SM logger drivers (UniLog, LipoWatch) ask of their toolbox's command engine: the
// session state, the answers that are no records, and the read-out steps that evaluation runs.
#include "DeviceUtils.h"
#include "RecordView.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Session states of the SM logger toolboxes.
enum : uint8_t {
  smStatusNone = 0,
  smStatusWakeUp = 1,
  smStatusReady = 2,
  smSessionSpeicher = 3,  // memory read-out
  smSessionLive = 4,      // live query
  smStatusReadSettings = 5,
  smStatusWriteSettings = 6,
  smStatusClearMemory = 7,
  smStatusStartLogging = 8,
  smStatusStopLogging = 9,
  smStatusDone = 10,
  smStatusAbort = 11,
  smSessionFehler = 12
};

// Commands (the action a session runs).
enum : uint8_t {
  smCommandNone = 0,
  smCommandReadData = 1,
  smCommandLiveData = 2,
  smCommandReadSettings = 3,
  smCommandWriteSettings = 4,
  smCommandClearMemory = 5,
  smCommandStartLogging = 6,
  smCommandStopLogging = 7
};

class ISMLoggerToolbox : public virtual IToolboxProtocol {
 public:
  // Session state (3 memory read-out, 4 live data, 12 error, others commands).
  virtual uint8_t SessionState() const { return 0; }
  // The action running (smCommand...).
  virtual uint8_t Command() const { return 0; }
  // Stops the answer timer (a chunk arrived).
  virtual void StopAnswerTimer() {}
  // Starts it again with its last interval (a chunk was dropped before evaluation).
  virtual void RearmAnswerTimer() {}
  // Handles an answer that is no record.
  virtual void HandleNonDataRx(const Bytes& data) {}
  // Requests the next stored record.
  virtual void LesenWertesatz() {}
  // Updates the read-out counters and the progress bar.
  virtual void UpdateReadDataCounters(const Bytes& record) {}
  // Asks the logger to repeat the last record.
  virtual void Wiederholen() {}
  // A record was refused: more than 49 in a row end the read-out with a message, else "w".
  virtual void RecordRefused(uint16_t consecutiveInvalid) {}
  // Ends the session (closes the port after an error).
  virtual void CloseTransceiving() {}
  // Starts and stops the live query.
  virtual void StartLiveabfrage() {}
  virtual void StopLiveabfrage() {}
  // The port closed under a memory read-out: it ends at once with the records received.
  virtual void Cut() {}
  // Live cycle in ms.
  virtual int LiveZyklusMs() const { return 1000; }
  // Item index of the settings page's A1 mode (UniLog).
  virtual int A1ModusIndex() const { return 0; }
};

// The framing both drivers share: each chunk is one telegram. The answer timer stops; in a
// read-out or live query the chunk goes to evaluation (a chunk of the wrong length, which
// evaluation refuses before any record step runs, re-arms the timer so that the read-out goes on
// by its repeat rule); otherwise it is an answer for the toolbox. expectedLength < 0: any length.
void FrameSMLoggerChunk(uint8_t type, const char* label, const Bytes& chunk, int64_t expectedLength,
                        std::vector<Bytes>& telegrams);

// The steps both drivers answer the same way.
// The main window opened the port with recording: the live query starts when no command runs.
void SMLoggerStartLive(uint8_t type);
// It closes the port: a running live query stops first.
void SMLoggerStopLive(uint8_t type);
// The port closed: a memory read-out ends.
void SMLoggerCut(uint8_t type);
// Evaluation refused a record.
void SMLoggerRefused(uint8_t type, uint16_t consecutiveInvalid);
// Evaluation took a record: in a read-out the next one is requested and counted, in a live query
// it is stamped with the channel's counter times the live cycle.
void SMLoggerTelegram(uint8_t type, Bytes& telegram, int32_t counter, const std::function<void(Bytes&, uint32_t)>& stamp);
// The toolbox runs a live query.
bool SMLoggerLive(uint8_t type);
// "Log-Daten, Messung n", "Live-Daten (date, time)" in a live query, other (a text marked for the
// context "TQXSMLoggerEngine") for other records; in the active language.
std::string SMLoggerDataSetName(bool normal, bool live, int messung, const char* other);

// The data-set rule of both loggers: a record continues the data set only when it is no normal
// record of time 0 after a normal one, no other record after a normal one, of the same
// measurement, not forced, and its counter is the previous one or the next.
struct TQXSMLoggerSplit {
  uint32_t LastCounter = 0;
  uint8_t LastMessung = 0;
  bool LastNormal = false;
  bool Judge(const TQXRecordView& record, bool first, bool normal, uint32_t time, uint8_t messung, const char* tag);
};
