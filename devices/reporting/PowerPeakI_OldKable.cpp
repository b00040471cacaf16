#include "PowerPeakI_OldKable.h"

#include "FieldReader.h"

const TQXPowerPeakILayout TQXPowerPeakI_Old::Layout = {
    43,            // telegram with the mode digit
    FromOne(4),    // discharged capacity
    FromOne(12),   // charged capacity
    FromOne(14),   // discharge time counter
    FromOne(16),   // charge time counter
    FromOne(19),   // program
    -1,            // no value 5 word: energy instead
    FromOne(30),   // charge current
    FromOne(32),   // discharge current
    FromOne(34),   // input voltage
    FromOne(36),   // battery voltage
    FromOne(38),   // value 7
    100.0,         // battery voltage in 10 mV
    FromOne(40),   // end marks
    FromOne(41),
    "PP1_Old",
    "TQXPowerPeakI_Old",
};

TQXPowerPeakI_Old::TQXPowerPeakI_Old() : TQXPowerPeakIBase(Layout) {}

void TQXPowerPeakI_Old::FrameChunk(Bytes& chunk, Bytes&, IQXDevicePort&, std::vector<Bytes>& telegrams) {
  LogFramingHex(SiSerialData, "", chunk);
  if (chunk.size() == 42) telegrams.push_back(chunk + std::to_string(GetModus(chunk)));
}
