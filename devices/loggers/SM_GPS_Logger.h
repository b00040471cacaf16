#pragma once
// SM GPS logger (type code 142): an NMEA receiver whose fixes also carry "$SMGPS", "$UNILOG" and
// "$MLINK" sentences. 41 values: the ten of the NMEA receiver, six SMGPS, nine UNILOG and the 16
// M-Link sensors; a value the fix does not carry has no value. The sensor units, taken from
// "$MLINK" lines alone, name the M-Link series.
#include "MLinkUnits.h"
#include "Nmea.h"

class TQXSM_GPS_LOG : public TQXGPS_NMEA {
 public:
  static constexpr int kMLinkFirst = 25;

  TQXSM_GPS_LOG();

  int32_t DatenelementeAnzahl(int32_t) override { return 41; }
  void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) override;
  void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                               uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) override;
  void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams) override;

  TQXMLinkUnits Units;
};
