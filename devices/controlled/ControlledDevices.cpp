#include "ControlledDevices.h"

#include "DriverDescriptor.h"
#include "Pulsar.h"
#include "Schulze_Isl6.h"
#include "Schulze_Isl8.h"
#include "Schulze_LipoCard.h"
#include "Schulze_NextII.h"

void RegisterControlledDevices() {
  RegisterDriver(DriverOf<TQXIsl6>({13, 14}, "TQXIsl6"));
  RegisterDriver(DriverOf<TQXIsl8>({15}, "TQXIsl8"));
  RegisterDriver(DriverOf<TQXLipoCard>({16}, "TQXLipoCard"));
  RegisterDriver(DriverOf<TQXPulsar2>({18}, "TQXPulsar2"));
  RegisterDriver(DriverOf<TQXSchulzeNextII>({151}, "TQXSchulzeNextII"));
  RegisterDriver(DriverOf<TQXPulsar3>({175}, "TQXPulsar3"));
}
