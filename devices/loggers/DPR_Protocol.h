#pragma once
// The DPR toolbox's protocol, without windows: the send table and its jobs (read version and
// settings, read out, clear, write settings), the answer decoders, the settings block, the memory
// image cut into records, and the editing rules of the settings page. The window shows `View()`
// on `Changed` and forwards the clicks. No Qt here.
#include "DeviceUtils.h"
#include "HostServices.h"
#include "SendTable.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Size of the logger's memory image.
constexpr size_t kDPRImageSize = 32705;

// The logger settings as the settings pages edit them.
struct TQXDPRSettings {
  int Samples = 1;  // per second, 1..50
  bool Current = true, Voltage = false, Temp1 = false, Temp2 = false, HiRes = false, Speed = false;
  bool TriggerCurrent = false;  // else delayed
  int Trigger = 2;              // delay 2..129 s, or threshold 3..20 A
  bool AlarmCurrent = false, AlarmVoltage = false, AlarmTemp = false;
  int AlarmI = 1;    // 0..404
  int AlarmU = 0;    // 0..911
  int AlarmT = 50;   // 0..255
  int Pulses = 1;    // per revolution, 1..256 (version 2)
  bool operator==(const TQXDPRSettings&) const = default;
};

// The settings block written after "P" (19 bytes version 1, 21 bytes version 2).
Bytes DPRSettingsBlock(const TQXDPRSettings& s, int version, uint8_t type);
// The controls from a settings answer (short answers read missing bytes as 0).
TQXDPRSettings DPRSettingsOf(const Bytes& answer, int version);

// The channel boxes of the settings page.
enum class TQXDPRBox { Current, Voltage, Temp1, Temp2, HiRes, Speed };
// The rules after a click on a channel box: at least one channel, speed and temperatures apart
// (version 2), no temperature 2 (and speed) with an alarm. Answers the warning to show, or "".
std::string DPRMinCheck(TQXDPRSettings& s, TQXDPRBox sender, int version);
// Seconds the memory holds with these channels and samples.
int DPRRecordSeconds(const TQXDPRSettings& s, int version);
// The same as "h:nn:ss".
std::string DPRCalcTime(const TQXDPRSettings& s, int version);

// The read-only displays beside the settings sliders: the samples per second and the pulses per
// revolution as they stand, the over-current alarm in A (range factor 1, 2 and 3 for the 50, 100
// and 150 A loggers), the under-voltage alarm in V and the over-temperature alarm in °C, with the
// locale's decimal mark.
struct TQXDPRShown {
  std::string Samples, Impulse, AlarmI, AlarmU, AlarmT;
};
TQXDPRShown DPRShown(const TQXDPRSettings& s, uint8_t type);

// What the read-out cuts the image by.
struct TQXDPRContent {
  bool Current = false, Voltage = false, Temp1 = false, Temp2 = false, HiRes = false, Speed = false;
  int Pulses = 1;
  int Samples = 1;
  Bytes Answer;  // the settings answer, handed on before each recording run
};
// The telegrams of a memory image: the settings answer, the records of the first run, the
// settings answer again before each further run. `cutShort`: the image of a read-out cut short,
// whose last whole record may stand at its very end.
std::vector<Bytes> DPRCutImage(const Bytes& image, const TQXDPRContent& c, int version, bool cutShort = false);

class IQXReceiveContext;

class TQXDPRProtocol : public IToolboxProtocol {
 public:
  // Pending request numbers (the send table's positions; 10 clear, 11 settings written).
  enum : int { kKennung = 1, kFirmware = 2, kElemente = 3, kSettings = 7, kSpeicher = 8, kLoeschen = 10, kUpload = 11 };

  struct TView {
    std::string Firmware = "0";
    std::string Elemente = "0";
    int Progress = 0;
    bool SpeicherLoeschen = true;  // clear the memory after a read-out
    TQXDPRSettings Settings;
  };

  // Works for the current device of the session.
  TQXDPRProtocol(IQXReceiveContext& session, int version, uint8_t type = 0, ICoreHost& host = Host());

  int Version() const { return version_; }
  // The type code given, or the current device's (0 given).
  uint8_t Type() const;
  TView& View() { return view_; }
  // The window repaints.
  std::function<void()> Changed;

  // The jobs.
  void Button1Click();                        // read version and settings
  void ButtonDatenspeicherAuslesenClick();    // read out
  void ButtonSpeicherLoeschenClick();         // clear the memory
  void Button2Click();                        // write settings
  // A channel box was clicked (its new state already in View().Settings).
  void ChannelClicked(TQXDPRBox box);
  // The window closes (hidden or released): the port goes back to its state before the job that
  // changed it; a job that runs goes on.
  void Close();
  // The window is released: the job stops (its pause and answer time-out) and nothing is sent.
  void Release() override;

  // A chunk from the port; the records of a finished read-out are appended to `telegrams`.
  void Received(const Bytes& chunk, std::vector<Bytes>& telegrams);
  // The whole records of a read-out's image received so far (the settings answer in front), which
  // a cut would drop; the image starts anew.
  void TakeHeld(std::vector<Bytes>& telegrams);
  // The port closed or the device is left: the job ends at once, without its time-out.
  void Cut();
  // The memory image comes in: the file commands and every job wait for it.
  bool TransferRunning() const override { return lastCommand_ == kSpeicher; }
  // While the image comes in, an action of the window would empty it: it is refused with the kit's
  // message. True when refused.
  bool RefusedWhileReading() const;
  // The job whose answers are due ("" when none): the read-out from its first request until its
  // image has come (and the memory is cleared), the others until their last answer. Each job's
  // button is refused meanwhile, naming it.
  std::string Running() const;

  // For the window and tests.
  int LastCommand() const { return lastCommand_; }
  const TQXSendTable& Table() const { return table_; }
  const TQXDPRContent& Content() const { return content_; }
  size_t ImageSize() const { return image_.size(); }

 private:
  void SetSendStrings();
  void ResetUse();
  bool CheckPortStatus();
  void StartJob();
  // Refuses `job` (its name as the window shows it, German source) while another runs, then opens
  // the port for it; true when refused or the port does not open.
  bool RefusedWhileJob(const char* job);
  void SendeSequenz();
  void WriteData(const Bytes& data);
  void OnTimeout();
  void Decode_3F();
  void Decode_Firmware();
  void Decode_Elements();
  void Decode_Settings();
  void Image(const Bytes& chunk, std::vector<Bytes>& telegrams);
  void WriteStep();
  void Notify() {
    if (Changed) Changed();
  }

  int version_;
  uint8_t type_;
  TView view_;
  TQXSendTable table_;
  std::unique_ptr<ITimer> pause_;
  int writeStage_ = 0;
  int lastCommand_ = 0;
  Bytes lastAnswer_;
  bool settingsWritten_ = false;
  TQXDPRContent content_;
  Bytes image_;
  int rememberedPort_ = 0;
  bool portChanged_ = false;
  const char* job_ = nullptr;  // the job started last
  IQXReceiveContext& session_;
};
