#include "DeviceLeave.h"

#include "DeviceRoot.h"
#include "Log.h"
#include "LogStream.h"
#include "Session.h"

#include <algorithm>
#include <array>
#include <utility>

TDeviceLeave LeaveDevice(TQXSession& session, IDeviceChannelFiles* files, IDeviceToolboxSteps* toolbox, int channels) {
  TQXDevice* dev = session.Device();
  if (!dev && channels <= 0) return TDeviceLeave::Left;
  const uint8_t type = dev ? dev->DeviceType : 0;
  const int last = std::min<int>(channels > 0 ? channels - 1 : dev->GetMaxKanal(), kChannelCount - 1);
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
  const bool released = toolbox && dev;
  if (released) toolbox->GeraeteToolboxClose(type);
  // From the release until the questions are settled the channels take no records (a late
  // question would leave them unasked); then they record as before, for the device kept or for
  // the one that follows on the emptied channels.
  std::array<uint8_t, kChannelCount> recording{};
  for (int c = 0; c <= last && released; ++c)
    if (TQXLogMemoryStream* s = session.Stream(c)) {
      recording[static_cast<size_t>(c)] = s->RecordEnabled;
      s->RecordEnabled = 0;
    }
  const auto recordAgain = [&](TDeviceLeave how) {
    for (int c = 0; c <= last && released; ++c)
      if (TQXLogMemoryStream* s = session.Stream(c)) s->RecordEnabled = recording[static_cast<size_t>(c)];
    // Whatever a device left behind, the next one starts with its displays fed.
    if (how == TDeviceLeave::Left) session.State().AnzeigeUnterdruecken = false;
    return how;
  };
  const auto keptReleased = [&] { return recordAgain(TDeviceLeave::KeptReleased); };
  if (!files) return recordAgain(TDeviceLeave::Left);

  // A channel answered "Ja" is saved again when it changed since; a failed save is asked again.
  const auto settled = [&](int c, TChannelAnswer& a) {
    if (a == TChannelAnswer::Saved && !files->SaveChannelAgain(c)) a = TChannelAnswer::Unchanged;
    if (a != TChannelAnswer::Unchanged) return true;
    SiMethode->LogMessage("Gerät verlassen: Kanal " + std::to_string(c + 1) + " nach dem Schliessen der Toolbox geändert");
    a = files->OfferChannel(type, static_cast<uint8_t>(c));
    return a != TChannelAnswer::Kept;
  };
  for (int c = 0; c <= last; ++c) {
    TQXLogMemoryStream* s = session.Stream(c);
    if (!s) continue;
    const bool grew = held[static_cast<size_t>(c)] != std::make_pair(s->Daten.size(), s->DataSetCount());
    if (!s->Info.Modified && !grew) continue;
    if (!s->Info.Modified) s->Info.SetDataModified(true);
    if (!settled(c, answers[static_cast<size_t>(c)])) return keptReleased();
  }
  // The last pass: what a release still writing put into a channel answered "Ja" while a later
  // question was open is saved as well.
  for (int c = 0; c <= last; ++c) {
    TQXLogMemoryStream* s = session.Stream(c);
    TChannelAnswer& a = answers[static_cast<size_t>(c)];
    if (s && s->Info.Modified && a == TChannelAnswer::Saved && !settled(c, a)) return keptReleased();
  }
  // Everything asked is settled: the channels are emptied without a second question.
  for (int c = 0; c <= last; ++c)
    if (TQXLogMemoryStream* s = session.Stream(c)) s->Info.SetModified(false);
  return recordAgain(TDeviceLeave::Left);
}
