#pragma once
// The Picolario read-out, without windows: ask the number of recordings (AAh in pairs), read one
// recording (AAh r in pairs until the first block), check each block's XOR byte, acknowledge it,
// cut it into 3-byte records handed on as 4-byte telegrams, and end on the last block or after a
// silence. All waits run on timers of the injected host. No Qt here.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The check byte of a block: the XOR of all bytes but the last.
uint8_t PicolarioXorChecksum(const Bytes& block);

class IQXReceiveContext;

class TQXPicolarioProtocol : public IToolboxProtocol {
 public:
  struct TView {
    std::string FlugAnzahl;   // recordings in memory
    int Aufzeichnungen = 0;   // items "1".."n" of the list
    int Gewaehlt = 0;         // chosen item (0 = "1")
    int Telegramme = 0;       // records handed on in this read-out
    bool LesenEnabled = true; // "Aufzeichnung auslesen"
  };

  // Works for the session the read-out runs in.
  explicit TQXPicolarioProtocol(IQXReceiveContext& session, ICoreHost& host = Host());

  TView& View() { return view_; }
  std::function<void()> Changed;

  // Step 1: the number of recordings.
  void AnzahlLogsLesen();
  // Step 2: read the chosen recording.
  void AufzeichnungLesen();
  // A chunk from the port; records of a matching block are appended to `telegrams`.
  void Received(const Bytes& chunk, std::vector<Bytes>& telegrams);

  bool Counting() const { return counting_; }
  bool Reading() const { return reading_; }
  bool TransferRunning() const override { return reading_; }
  // The window is released: nothing is requested any more and a running read-out ends at once
  // with its end step (display released, the newest data set shown).
  void Release() override;
  // The port closed: a read-out or a count ends at once with what came, without its time-outs
  // (with the port still open the release ends it).
  void Cut();

 private:
  void Send(uint8_t byte);
  void Send(const Bytes& bytes);
  void CountStep();
  void RequestStep();
  void OnSilence();
  void EndReadOut();
  // Everything that runs stops; a read-out's records form their data set and the display is fed.
  void StopAll();
  void Notify() {
    if (Changed) Changed();
  }

  ICoreHost& host_;
  TView view_;
  std::unique_ptr<ITimer> loop_;     // the request pairs
  std::unique_ptr<ITimer> silence_;  // 1 s without a block
  std::unique_ptr<ITimer> finish_;   // the end of a read-out, after its last records were evaluated
  bool counting_ = false, reading_ = false, requesting_ = false, repeated_ = false, first_ = false;
  bool releasing_ = false;  // released: the block answering the last acceptance is awaited, no more asked
  int loopStage_ = 0;
  int64_t loopStart_ = 0;
  uint8_t lastAck_ = 0;
  IQXReceiveContext& session_;
};
