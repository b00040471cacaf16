#pragma once
// QC Copter flight controller (type code 121): 62-character telemetry frames (STX, nineteen
// 3-character groups, CR LF) between plain text. The framing stamps each frame with its receive
// time ("%5.10f" day number) and types the text into the toolbox terminal.
#include "DeviceRoot.h"
#include "RecordView.h"
#include "TerminalText.h"
#include "ToolboxSink.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TQXQC_Copter : public TQXDevice, public TQXSinkSlot<ITerminalTextSink> {
 public:
  static constexpr size_t kFrame = 62;
  static constexpr size_t kLength = 78;  // frame and receive time

  TQXQC_Copter();

  int32_t DatenelementeAnzahl(int32_t) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  bool DatenGueltig(const Bytes& telegram) override;
  bool DatensatzAenderung(const Bytes& record, bool first) override;
  void DatensatzName(const Bytes& telegram, std::string& name) override;
  bool IsLogData(const Bytes& telegram) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  // Group i (0..18) of a frame as 0..65535.
  static uint16_t Group(const Bytes& frame, int i);
  // The receive time behind the frame (0 when it cannot be read).
  static TDateTime ReceiveTime(const Bytes& telegram);

  TQXTerminalText Terminal;
  TQXCounterSplit Split{1};
  TDateTime LastTime = -1;  // receive time of the record judged last; -1 before the first

 private:
  void TypeText(std::string_view text);
};
