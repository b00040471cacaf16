#pragma once
// The base class of every device driver.
#include "IniFile.h"
#include "LiveDisplays.h"
#include "Types.h"
#include "ValueRecord.h"

#include <algorithm>
#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// Description of one value of a record.
struct TQXWertVorgabe {
  std::string Name;
  std::string Einheit;
  std::string Symbol;
  double OffsetWert = 0;
  double Faktor = 1.0;
  double OffsetSumme = 0;
  int32_t FilterAnzahl = 0;
  std::string OneAxisName;
  int16_t OneAxisGroup = -1;
  int32_t MinWert = 0;
  int32_t MaxWert = 0;
};

using TQXArrayNameEinheitSymbol = std::vector<TQXWertVorgabe>;

// Display description of one channel.
struct TQXDataInfo {
  std::string Zeitbasis;
  std::string Einheit;
  std::string Symbol;
  TQXArrayNameEinheitSymbol WertVorgaben;  // element 0 is the time column
  std::vector<int32_t> GaugeWertNr = std::vector<int32_t>(4, 0);
  std::vector<int32_t> BigLetterWertNr = std::vector<int32_t>(3, 0);
};

class IQXReceiveContext;

// The fields a driver's data-set split keeps from one record to the next (what DatensatzAenderung
// reads and sets, and what DatensatzName reads of it), bound by reference (valid while the driver
// lives): Take copies them, Put writes such a copy back. Unknown (made by default): the driver has not told its fields.
class TQXSplitState {
 public:
  TQXSplitState() = default;
  template <class... T>
  static TQXSplitState Of(T&... fields) {
    TQXSplitState s;
    s.take_ = [&fields...] { return std::any(std::tuple<T...>(fields...)); };
    s.put_ = [&fields...](const std::any& taken) { std::tie(fields...) = std::any_cast<const std::tuple<T...>&>(taken); };
    return s;
  }
  bool Known() const { return static_cast<bool>(take_); }
  std::any Take() const { return take_ ? take_() : std::any(); }
  void Put(const std::any& taken) const {
    if (put_ && taken.has_value()) put_(taken);
  }

 private:
  std::function<std::any()> take_;
  std::function<void(const std::any&)> put_;
};

// What a driver's framing and steps may ask of the port its chunks come from.
class IQXDevicePort {
 public:
  virtual ~IQXDevicePort() = default;
  virtual bool Active() const = 0;
  virtual void ClearRxQueue() = 0;
  virtual void SendString(const Bytes& data) = 0;
  // Bytes per receive cluster (0: the port hands on what it has).
  virtual int ClusterSize() const { return 0; }
  virtual void SetClusterSize(int bytes) {}
};

// What the "Geräte Toolbox..." command of a driver without a toolbox window may use.
struct TQXToolboxCommand {
  IQXDevicePort& Port;
  std::function<void()> PortOffenMitAufzeichnung;  // opens the port with recording
  std::function<void(int)> SetTxIndicator;         // status bar image of the send panel
  std::function<void()> StartTxTimer;              // resets the send panel after a while
  std::function<void(const std::string&)> OpenProgram;  // starts an outside program
  std::string RegistryFile;                        // where outside programs are looked up
};

// Where a GPS driver's values hold a point of the 3D track: indices of the values for the three
// axes and for the colour (its whole part × 100 gives the point's colour number).
struct TQXTrackValues {
  int X = -1, Y = -1, Z = -1, Colour = -1;  // X < 0: the driver draws no track
  bool ClearedWithChart = true;             // the track starts again when the chart is cleared
  bool Drawn() const { return X >= 0; }
  int HighestIndex() const { return std::max(std::max(X, Y), std::max(Z, Colour)); }
  bool operator==(const TQXTrackValues&) const = default;
};

// What a driver answers the same way for every device it serves: data of its descriptor, which the
// factory copies into the device it creates (the plain base device keeps these defaults).
struct TQXDriverConstants {
  bool HasToolbox = false;             // "Geräte Toolbox..." serves the device
  bool ToolboxEnabled = true;          // the command and the device dialog's toolbox box are enabled
  std::string ToolboxDisabledReason;   // why the command cannot work here (German, context "ToolboxReason")
  bool CanImportGeraetedaten = false;  // "Gerätedaten importieren ..." reads files of the device
  bool HasGPSData = false;             // KML export and the 3D chart page
  // The device reads out stored data on request or sends it as a bulk transfer: what reached the
  // program is kept however the transfer is cut (the port's close, the release, the program's end).
  bool ReadOut = false;
  // Chart series of longitude, latitude, altitude and speed (-1: none).
  std::array<int32_t, 4> GPSSeriesIndex{-1, -1, -1, -1};
  TQXTrackValues TrackPoint;     // the 3D track (none by default)
  Bytes ImportLineEnd = "\r\n";  // what an imported line gets behind it before it is framed
  // The shortest telegram the device sends, for a data set of that firmware (0: not known): a
  // stored record shorter than it is no whole telegram, so a load takes it for damage. Null: any
  // length.
  size_t (*ShortestTelegram)(int32_t firmware) = nullptr;
  bool operator==(const TQXDriverConstants&) const = default;
};

// What decodes a telegram into values: the receive path asks it of each telegram, the recording
// model of each stored record when it splits and shows data sets. Drivers override what their
// telegrams need; the defaults are the plain base device's answers.
class IQXTelegramDecoder {
 public:
  virtual ~IQXTelegramDecoder() = default;
  // Highest channel index (channels - 1).
  virtual uint8_t GetMaxKanal() { return 0; }
  // Values per record of a channel, the time column included.
  virtual int32_t DatenelementeAnzahl(int32_t channel) { return 0; }
  // Names or units a telegram rewrites before the series and columns are named (allDataSets: the
  // whole channel is shown, not one data set).
  virtual void DataLabels(TQXDataInfo& info, const Bytes& telegram, uint8_t allDataSets) {}
  // One telegram into the live displays (updateLive) and into the channel's value record.
  virtual void KonvertierenGeratedaten(bool updateLive, bool replay, const Bytes& telegram, int32_t recordIndex,
                                       uint32_t counter, int32_t timeStepMs, LiveDisplays& live, TQXValues& values) {}
  // A telegram that carries no curve values.
  virtual void KonvertierenNoGraphicDaten(const Bytes& telegram, int32_t counter) {}
  // Writes the receive time into the telegram (time mode 2).
  virtual void SetTimeStamp(Bytes& telegram, TDateTime time) {}
  virtual bool DatenGueltig(const Bytes& telegram) { return true; }
  // The stored record starts a new data set (first: the first record looked at).
  virtual bool DatensatzAenderung(const Bytes& telegram, bool first) { return false; }
  // The fields the split keeps (TQXSplitState::Of(...); Of() for a split that keeps none). A file
  // written while a transfer holds the recording's split splits the records that wait with the
  // driver itself: the fields are taken before and put back after, so that the recording's own
  // split goes on as if the file had not been written. A driver that tells them takes part in
  // that split with SchreibeInDatensatz and DataSetRecord too, which then write only into
  // DataSetInWork(). Unknown: the file's split asks only the records' markers. Every read-out
  // tells them.
  virtual TQXSplitState SplitState() { return {}; }
  virtual void DatensatzName(const Bytes& telegram, std::string& name) { name = "."; }
  // False: shown but not recorded.
  virtual bool IsLogData(const Bytes& telegram) { return true; }
  // False: stored but no chart point.
  virtual bool IsGraphicData(const Bytes& telegram) { return true; }
  // Channel index 0..9 of the telegram.
  virtual uint8_t GetDatenKanal(const Bytes& telegram) { return 0; }
};

// Steps a driver may answer; the device dialog, the receiver, the port handlers, the recording model
// and the window call them for the current device, and the defaults do nothing.
class IQXDeviceSteps {
 public:
  virtual ~IQXDeviceSteps() = default;
  // The device INI was loaded into a new device: fields that follow INI values are adjusted.
  virtual void AfterLoadGeraeteIni() {}
  // A channel's recording was cleared.
  virtual void InitValues(uint8_t channel) = 0;
  // The port was opened with recording: loggers start their live query.
  virtual void StartLiveabfrage() {}
  // The port was closed, or the main window closes.
  virtual void StopLiveabfrage() {}
  // The port was opened without recording: a driver that wakes its device with a command instead
  // of having DTR and RTS set sends it here and answers true.
  virtual bool WakeOnOpen(IQXDevicePort& port) { return false; }
  // The port was opened (it was closed before).
  virtual void DeviceFirstOpen(IQXDevicePort& port) {}
  // The port was opened or recording started: start requesting data.
  virtual void DatenAnfordernStarten(IQXDevicePort& port) {}
  // The port was opened with recording.
  virtual void RecordingStarted() {}
  // The port was closed.
  virtual void DeviceCleanupOnClose(IQXDevicePort& port) {}
  // The port closed or the device is left: a transfer of stored data still running ends, so that
  // what it brought forms its data set before the device's channels are saved.
  virtual void CutTransfer() {}
  // A transfer of stored data into the recording runs (a read-out, a bulk transfer): the file
  // commands wait for it. The display hold is no sign of it (sessions that transfer nothing set
  // it too).
  virtual bool TransferRunning() const { return false; }
  // The data stops (the recording stops, the port closes, an import ends): the telegrams the driver
  // holds back that are whole already (a fix waiting for the sentences of the next one) are handed
  // on to be evaluated; nothing of them stays held.
  virtual void HeldTelegrams(std::vector<Bytes>& telegrams) {}
  // A tick of the main window's data request timer while the port is open.
  virtual void DatenAnfordernTimer() {}
  // A telegram the driver's framing cut goes to evaluation now: the telegrams of a chunk come here
  // one after the other, each right before it is evaluated, so what a line sets takes effect in
  // the order of the lines.
  virtual void TelegramDue(const Bytes& telegram) {}
  // Evaluation refused a telegram as invalid (loggers that count faults during a read-out).
  virtual void LoggerInvalidTelegram() {}
  // Evaluation accepted a telegram for a channel with its counter, before decoding (a read-out
  // may rewrite it).
  virtual void LoggerTelegram(Bytes& telegram, int channel, int32_t counter) {}
  // Evaluation recorded the telegram and the data-set update put it into data set dataSet of the
  // channel, the one the running recording fills (not called while the split waits: an import, a
  // read-out).
  virtual void LoggerRecorded(const Bytes& telegram, int channel, int dataSet) {}
  // The data-set update opened data set dataSet: settings kept in data sets are written there.
  virtual void SchreibeInDatensatz(int dataSet) {}
  // The data-set update put a record into a data set it opened in the same pass (DataSetInWork()):
  // a data set opened at the end of an import or a read-out takes what its own records set, as
  // it would have with each record received.
  virtual void DataSetRecord(const Bytes& record) {}
  // A data set was redrawn: settings kept in it are read back.
  virtual void LeseVomDatensatz() {}
  // "Geräte Toolbox..." for a driver whose command is not a toolbox window; true when done.
  virtual bool GeraeteToolboxClick(TQXToolboxCommand& command) { return false; }
  // The device's toolbox is closed (device change, loading a recording, exit), before its window:
  // the driver stops what it runs for the toolbox, also when no window exists.
  virtual void ToolboxClose() {}
};

// Port kinds of the INI key "Device_Typ".
enum : uint8_t { pkSerial = 0, pkUsb = 1, pkUsbHid = 2 };

// The base class of every driver: the device's fields, its decoder and its steps, the stored record
// length, the version texts and the framing; what a driver answers alike for every device it serves
// is its descriptor's constants.
class TQXDevice : public IQXTelegramDecoder, public IQXDeviceSteps {
 public:
  TQXDevice();
  virtual ~TQXDevice();
  TQXDevice(const TQXDevice&) = delete;
  TQXDevice& operator=(const TQXDevice&) = delete;

  // By default the device's toolbox protocol tells (its read-out).
  bool TransferRunning() const override;

  uint8_t DeviceType = 0;
  uint8_t PortKind = pkSerial;
  std::string DeviceName;
  std::string IniFileName;
  uint8_t CurrentChannel = 0;
  std::string ComPort;
  int32_t ClusterSize = 0;
  int32_t ClusterErweiterung = 0;
  uint8_t TimeMode = 0;
  int32_t TimeStep_ms = 0;
  int32_t ImportTimeStep_ms = 0;
  std::string DateTimeFormat = "R_%hh\"h\" %nn\"m\" %ss\"s\"";
  bool SetDTR = false;
  bool SetRTS = false;
  bool UseLineEndChar = false;
  char LineEndChar = 0;
  std::string HidName;
  int16_t UsbClusterSize = 0;
  std::array<TQXDataInfo, 12> DataInfo;
  int32_t SWVersion = 0;
  bool SWVersionValid = false;
  int32_t HWVersion = 0;
  bool HWVersionValid = false;
  int32_t SerialNo = 0;
  bool SerialNoValid = false;
  bool ReloadIniPending = false;
  TMemIniFile DeviceIni;
  TMemIniFile RecordingIni;
  bool IsTelemask = false;
  bool IsCsvImport = false;
  TDateTime CreatedAt = 0;
  Bytes RestBuffer;
  bool UseRxDoubleBuffer = false;
  int32_t RxDoubleBufferTime = 100;
  int32_t RxDoubleBfrTimeExt = 0;
  // The driver's constants from its descriptor, set by the factory.
  TQXDriverConstants Constants;

  // Clears the version fields, ReloadIniPending and RestBuffer; drivers reset their per-channel
  // state and call this.
  void InitValues(uint8_t channel) override;
  // The stored record length.
  virtual int32_t GetClusterSize() { return ClusterSize; }
  virtual std::string GetSWVersionStr();
  virtual std::string GetHWVersionStr();
  virtual std::string GetSerialNoStr();
  // Frames a received chunk: appends the whole telegrams (with their counter texts) in order to
  // telegrams and keeps what waits for the next chunk in rest; the receiver evaluates them. The
  // base takes what waited and the chunk together as one telegram.
  virtual void FrameChunk(Bytes& chunk, Bytes& rest, IQXDevicePort& port, std::vector<Bytes>& telegrams);
  // The device file's ClusterSize as this driver takes it (a driver whose telegram length follows
  // its firmware gives its own).
  virtual int32_t IniClusterSize(int32_t fromIni) { return fromIni; }

  // What the device reaches of the session it receives for (state, settings, channel streams):
  // the session that creates it hands it over. A device made outside a session (a test's own
  // driver object) reaches the active session.
  IQXReceiveContext& Context() const;
  void SetContext(IQXReceiveContext* context) { context_ = context; }

  // Class name for the diagnostic lines ("TQXDevice", "TQXTelemask", ...): the factory sets it
  // from the driver's descriptor.
  const char* ClassName() const { return className_.c_str(); }
  void SetClassName(const std::string& name) { className_ = name; }

 protected:
  // Derived constructors log their creation with this ("erstelle <class> Objekt").
  static void LogCreate(const char* className);

 private:
  std::string className_ = "TQXDevice";
  IQXReceiveContext* context_ = nullptr;
};

// Version text as '"V"0.00' with a point whatever the locale (123 -> V1.23).
std::string VersionToStr(int32_t versionTimes100);
