#pragma once
// Leaving the current device (another device chosen, another device's recording opened, the
// program's end): every channel is offered for saving before anything of the device ends.
#include "DeviceChangeRoles.h"

class TQXSession;

enum class TDeviceLeave : uint8_t {
  Kept,          // a channel was kept: nothing was released, the device goes on as it was
  KeptReleased,  // a channel first changed by the release was kept: the toolbox must be made anew
  Left,          // the toolbox is released and every channel may be emptied without a question
};

// Asks for every channel of the current device, then releases its toolbox. What the release writes
// into a channel (a read-out cut short forms its last data set, a window's settings taken over)
// follows the answer already given for it: saved again after "Ja", dropped after "Nein"; only a
// channel that had nothing to save before is asked now; after the last question every channel
// answered "Ja" that changed since its save is saved again. From the release on the channels take
// no more records (again when the device is kept). Either role may be null (not in that program,
// or nobody is to be asked): its steps are left out. channels: how many channels are asked, from
// channel 1 on (also without a device); 0: the device's own.
TDeviceLeave LeaveDevice(TQXSession& session, IDeviceChannelFiles* files, IDeviceToolboxSteps* toolbox,
                         int channels = 0);
