#include "DeviceUtils.h"
#include "GlobalUtils.h"
#include "Log.h"
#include "LogStream.h"
#include "Messages.h"
#include "ProgramState.h"
#include "RecordTrailer.h"
#include "Receiver.h"
#include "RecordingFiles.h"
#include "Session.h"
#include "SysUtils.h"

#include <filesystem>
#include <utility>


void TQXReceiver::ResetTelegramCounters() {
  for (int ch = 0; ch < 10; ++ch)
    if (TQXLogMemoryStream* s = session_.Stream(ch)) s->TelegramCounter = 1;
}

void TQXReceiver::ResetChannel(int channel) {
  if (TQXLogMemoryStream* s = session_.Stream(channel)) {
    s->TelegramCounter = 1;
    s->RecordEnabled = 1;
    // The counter starts again: records that follow records of the same channel (the same device
    // chosen again while it records) begin a data set, so time never runs backwards inside one.
    if (channel >= 0 && channel < kChannelCount) newDataSetDue_[static_cast<size_t>(channel)] = !s->Daten.empty();
  }
}

bool TQXReceiver::DatenempfangAuswertung(Bytes telegram, uint8_t mode) {
  auto& st = session_.State();
  TQXDevice* dev = session_.Device();
  if (!dev) return false;
  SiMain().EnterMethod("DatenempfangAuswertung");
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Daten als ASCII = " + StrToReadableAscii(telegram); });
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Daten als HEX = " + StrToHex(telegram); });
  SiMain().LogLazy(TSiLevel::Debug, [&] { return "Länge der Daten = " + std::to_string(telegram.size()); });
  struct Leave {
    ~Leave() { SiMain().LeaveMethod("DatenempfangAuswertung"); }
  } leave;

  const int32_t S = dev->PortKind == pkUsbHid ? dev->UsbClusterSize : dev->ClusterSize;
  const int64_t expected = static_cast<int64_t>(S) + dev->ClusterErweiterung;
  if (telegram.empty() || (S >= 0 && static_cast<int64_t>(telegram.size()) != expected)) {
    SetRx(imgRxError);
    SiSerialData->LogVerbose("Gerät: " + dev->DeviceName + "   Clustersize: " + std::to_string(dev->ClusterSize) +
                             "   ClusterErweiterung: " + std::to_string(dev->ClusterErweiterung));
    SiSerialData->LogVerbose("ACHTUNG: Falsche Clustersize! Datenlänge der INI passt nicht zu den empfangenen Daten!");
    return false;
  }
  if (!Device_DatenGueltig(session_, telegram, mode)) {
    SetRx(imgRxInvalid);
    dev->LoggerInvalidTelegram();
    return false;
  }
  int C = Device_GetDatenKanal(session_, telegram);
  if (C < 0 || C > 9) C = 0;
  TQXLogMemoryStream* stream = session_.Stream(C);
  // The telegram takes its number at once (every valid telegram counts, recorded or not). What
  // runs below may let the next telegrams in before this one is done (a message box keeps the
  // event loop going): each of them must get the following number, not this one again, or the
  // stored counters repeat and then jump, which the data-set split reads as lost telegrams.
  const int32_t counter = stream ? stream->TelegramCounter++ : 0;
  dev->LoggerTelegram(telegram, C, counter);
  dev = session_.Device();
  if (!dev) return false;

  if (dev->TimeMode == 2) {
    TDateTime t = HostNow();
    if (mode == 3) t += static_cast<double>(counter) * dev->ImportTimeStep_ms / 86400000.0;
    dev->SetTimeStamp(telegram, t);
  }
  if (!st.AnzeigeUnterdruecken && stream)
    Device_KonvertierenGeratedaten(session_, true, false, telegram, -1, static_cast<uint32_t>(counter), stream->Values);

  const bool R = Device_IsLogData(session_, telegram);
  if (!R) SetRx(imgRxNotLogged);
  const bool portRecords = st.PortStatus == 2 || (st.PortStatusVorher == 2 && !RxDataBuffer.empty()) || mode == 3;
  if (R && portRecords && stream && stream->RecordEnabled) {
    SetRx(imgRxRecorded);
    uint32_t marker = mode == 3 ? kMarkerImported : kMarkerLive;
    if (std::exchange(newDataSetDue_[static_cast<size_t>(C)], false)) marker |= kMarkerNewDataSet;
    // A cluster size of 0 stores nothing; a fixed one stores exactly that many bytes.
    if (S > 0)
      AppendStoredRecord(stream->Daten, std::string_view(telegram).substr(0, static_cast<size_t>(expected)), false, marker,
                         static_cast<uint32_t>(counter));
    else if (S < 0)
      AppendStoredRecord(stream->Daten, telegram, true, marker, static_cast<uint32_t>(counter));
    stream->Info.SplitPending = true;
    stream->Info.SetDataModified(true);
    stream->Info.LiveData = true;
    KeepAutoSaveTimer();
    std::string kanal;
    if (!StringListValue(stream->Info.InfoLines, "Kanal", kanal))
      stream->Info.InfoLines.push_back("Kanal=" + std::to_string(C + 1));
    if (!st.AnzeigeUnterdruecken) {
      if (DatensatzUpdate) DatensatzUpdate(C);
      dev = session_.Device();
      if (!dev) return R;
      if (S != 0 && !stream->Info.SplitPending && stream->DataSetCount() > 0)
        dev->LoggerRecorded(telegram, C, stream->DataSetCount() - 1);
      if (dev->CurrentChannel == C && roles_.Window) roles_.Window->DatensatzStringListeUpdate();
    }
    if (!st.AnzeigeUnterdruecken && dev->CurrentChannel == C && roles_.Window && roles_.Window->DisplayRefreshAllowed()) {
      displayPending_ |= 1u << C;
      if (!deferDisplay_ || ++deferred_ >= kDisplayBatch) ShowDeferredRecords();
      else if (!displayTimer_->Enabled()) displayTimer_->SetEnabled(true);
    }
  }
  return R;
}

bool TQXReceiver::SaveChangedStreams(uint8_t deviceType, uint8_t channel) {
  SiMethode->LogDebug("QXMain - function SaveChangedStreams");
  const int first = channel >= 10 ? 0 : channel;
  const int last = channel >= 10 ? 9 : channel;
  for (int i = first; i <= last; ++i)
    if (OfferChannel(deviceType, static_cast<uint8_t>(i)) == TChannelAnswer::Kept) return false;
  return true;
}

TChannelAnswer TQXReceiver::OfferChannel(uint8_t, uint8_t channel) {
  TQXLogMemoryStream* s = session_.Stream(channel);
  if (!s || channel > 9) return TChannelAnswer::Unchanged;
  // Once the system ends the program a channel's question is never answered "Nein" unseen: the
  // action that asked is given up, the recording stays (written into the recovery files).
  if (session_.State().SystemEnding && s->Info.Modified) return TChannelAnswer::Kept;
  TQXDevice* dev = session_.Device();
  // The chart shows a data set of the current channel: its view goes into that channel only.
  if (roles_.Chart && dev && dev->CurrentChannel == channel) roles_.Chart->SaveShownChartToDataSet();
  if (!s->Info.Modified) return TChannelAnswer::Unchanged;
  const int i = channel;
  try {
    std::string q;
    if (dev && dev->GetMaxKanal() > 0) q += TranslateText("TQXEvaluation", "Kanal ") + std::to_string(i + 1) + ": ";
    if (s->Info.DataModified) {
      q += IDS(124);
      if (s->Info.ViewModified) q += ", " + IDS(123);
    } else {
      q += IDS(123);
    }
    if (!s->Info.FileName.empty())
      q += " in \"" + std::filesystem::path(s->Info.FileName).filename().string() + "\" ";
    q += IDS(191);
    SiDevice->LogMessage("SaveChangedStreams -> Geänderte Aufzeichnung speichern ?");
    const int answer = ShowMessageBox(TMsgKind::Confirmation, q, "Quorvix", mbYes | mbNo | mbCancel);
    if (answer == mrCancel) return TChannelAnswer::Kept;
    if (answer == mrYes)
      return roles_.Saves && roles_.Saves->SaveChannel(i) ? TChannelAnswer::Saved : TChannelAnswer::Kept;
    if (InstanceSlot >= 1) {  // without a slot of its own the run has no temporary file
      namespace fs = std::filesystem;
      const fs::path tmp = AutoSaveTempFile(UserRootPath, i + 1, InstanceSlot);
      std::error_code ec;
      if (fs::exists(tmp, ec)) {
        fs::path bak = tmp;
        bak.replace_extension(".bak");
        if (fs::exists(bak, ec) && !fs::remove(bak, ec)) throw std::runtime_error(IDS(0));
        fs::rename(tmp, bak, ec);
        if (ec) throw std::runtime_error(IDS(1));
      }
    }
  } catch (const std::exception& e) {
    SiDevice->LogError(std::string("SaveChangedStreams ERROR : ") + e.what());
  }
  return TChannelAnswer::Dropped;
}

bool TQXReceiver::SaveChannelAgain(int channel) { return roles_.Saves && roles_.Saves->SaveChannel(channel); }
