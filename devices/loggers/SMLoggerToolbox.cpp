#include "SMLoggerToolbox.h"

#include "DeviceServices.h"
#include "Log.h"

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
    if (expectedLength >= 0 && static_cast<int64_t>(chunk.size()) != expectedLength) tb->RearmAnswerTimer();
    telegrams.push_back(chunk);
  } else {
    tb->HandleNonDataRx(chunk);
  }
}
