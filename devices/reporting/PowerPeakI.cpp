#include "PowerPeakI.h"

#include "FieldReader.h"

const TQXPowerPeakILayout TQXPowerPeakI::Layout = {
    52,            // telegram with the mode digit
    FromOne(6),    // discharged capacity
    FromOne(14),   // charged capacity
    FromOne(16),   // discharge time counter
    FromOne(18),   // charge time counter
    FromOne(21),   // program
    FromOne(30),   // value 5
    FromOne(32),   // charge current
    FromOne(34),   // discharge current
    FromOne(36),   // input voltage
    FromOne(38),   // battery voltage
    FromOne(40),   // value 7
    1000.0,        // battery voltage in mV
    FromOne(51),   // end mark
    -1,
    "PP1",
    "TQXPowerPeakI",
};

TQXPowerPeakI::TQXPowerPeakI() : TQXPowerPeakIBase(Layout) {}

void TQXPowerPeakI::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  if (!Filter.Admit(chunk, 51)) return;
  LogFramingHex(SiSerialData, "", chunk);
  telegrams.push_back(chunk + std::to_string(GetModus(chunk)));
}
