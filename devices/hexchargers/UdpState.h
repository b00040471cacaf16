#pragma once
// What the Ultra Duo Plus drivers and their toolbox share for the program's run: the running
// operation, the busy flags of both outputs, the memory count and the recording option for
// finished outputs. The link (GraupnerUltraDuoPlus_Protocol.h) owns it and evaluates the
// answers.
#include "HexCharger.h"
#include "Types.h"

#include <cstdint>

struct TQXUdpState {
  int16_t CommandStep = 0;
  bool ReadSettingsActive = false;
  bool ReadGraphActive = false;
  bool WriteSettingsActive = false;
  bool DumpCreateActive = false;
  bool DumpRecoverActive = false;
  bool TimeoutAbort = false;
  bool Kanal1Aktiv = false;
  bool Kanal2Aktiv = false;
  uint8_t MemoryCount = 0;
  // "automatisches Aufzeichnen des Balance-Mode nach der Ladung"
  bool Record_Finished_Mode = false;
  // Measuring-pause counters of output 1 and 2.
  TQXPauseCounter PauseK1{TQXPauseCounter::kNoPause, true};
  TQXPauseCounter PauseK2{TQXPauseCounter::kNoPause, true};

  bool OperationRunning() const {
    return ReadSettingsActive || ReadGraphActive || WriteSettingsActive || DumpCreateActive || DumpRecoverActive;
  }
};

TQXUdpState& UdpState();
// An answer of the charger (a lone ACK or NAK, or an FF...CR block as cut): ignored while no
// operation runs.
void UdpProcessReceivedData(const Bytes& answer);
