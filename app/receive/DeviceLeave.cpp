#include "DeviceLeave.h"

#include "DeviceRoot.h"
#include "Log.h"
#include "LogStream.h"
#include "Session.h"

#include <algorithm>
#include <array>
#include <utility>

TDeviceLeave LeaveDevice(TQXSession& session, IDeviceChannelFiles* files, IDeviceToolboxSteps* toolbox) {
  TQXDevice* dev = session.Device();
  if (!dev) return TDeviceLeave::Left;
  const uint8_t type = dev->DeviceType;
  const int last = std::min<int>(dev->GetMaxKanal(), kChannelCount - 1);
  std::array<TChannelAnswer, kChannelCount> answers{};
  if (files)
    for (int c = 0; c <= last; ++c) {
      answers[static_cast<size_t>(c)] = files->OfferChannel(type, static_cast<uint8_t>(c));
      if (answers[static_cast<size_t>(c)] == TChannelAnswer::Kept) return TDeviceLeave::Kept;
    }

  // What each channel holds before the release: a read-out's end forms its data set without
  // marking the recording changed.
  std::array<std::pair<size_t, int>, kChannelCount> held{};
  for (int c = 0; c <= last; ++c)
    if (const TQXLogMemoryStream* s = session.Stream(c)) held[static_cast<size_t>(c)] = {s->Daten.size(), s->DataSetCount()};
  if (toolbox) toolbox->GeraeteToolboxClose(type);
  if (!files) return TDeviceLeave::Left;

  for (int c = 0; c <= last; ++c) {
    TQXLogMemoryStream* s = session.Stream(c);
    if (!s) continue;
    const bool grew = held[static_cast<size_t>(c)] != std::make_pair(s->Daten.size(), s->DataSetCount());
    if (!s->Info.Modified && !grew) continue;
    if (!s->Info.Modified) s->Info.SetDataModified(true);
    TChannelAnswer& a = answers[static_cast<size_t>(c)];
    if (a == TChannelAnswer::Saved && !files->SaveChannelAgain(c)) a = TChannelAnswer::Unchanged;
    if (a == TChannelAnswer::Unchanged) {
      SiMethode->LogMessage("Gerät verlassen: Kanal " + std::to_string(c + 1) + " nach dem Schliessen der Toolbox geändert");
      if (files->OfferChannel(type, static_cast<uint8_t>(c)) == TChannelAnswer::Kept) return TDeviceLeave::KeptReleased;
    }
  }
  // Everything asked is settled: the channels are emptied without a second question.
  for (int c = 0; c <= last; ++c)
    if (TQXLogMemoryStream* s = session.Stream(c)) s->Info.SetModified(false);
  return TDeviceLeave::Left;
}
