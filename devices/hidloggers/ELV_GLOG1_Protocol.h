#pragma once
// The ELV GLOG1 toolbox's protocol: the 9-byte commands, the answers shown in the window and the
// calibration with its live preview.
#include "DeviceServices.h"
#include "ELV_GLOG1.h"
#include "HostServices.h"
#include "TimedScript.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TGLOG1Page { Tools = 0, Kalib = 1, Mem = 2 };

// What the toolbox window shows and the settings it holds.
struct TQXGLOG1View {
  std::vector<std::string> status;
  std::vector<std::string> memStat;
  std::string firmware = "0.0";
  std::string time = "00.00.0000";
  int rate = 0;   // 0 25 Hz, 1 5 Hz, 2 1 Hz, 3 0.1 Hz, -1 none checked
  int range = 0;  // 0 ±2 g, 1 ±4 g, 2 ±8 g
  TQXGLOG1Calibration sliders = TQXGLOG1Calibration::Neutral();
  std::string preview;
  bool pagesEnabled = true;
  TGLOG1Page page = TGLOG1Page::Tools;
};

class TQXGLOG1Toolbox : public IToolboxProtocol {
 public:
  static constexpr int kCalibEndMs = 600;    // calibration mode lasts this long after the page is left
  static constexpr int kCalibStartMs = 1000;  // wait before the calibration page starts the preview
  static constexpr int kSaveGapMs = 200;      // between the offset and the factor frame

  // Works for the current device of the session (its file gives the report shape).
  explicit TQXGLOG1Toolbox(IQXReceiveContext& session);

  // "Lesen", the commands of "Tools" and "Speicher" (Werkseinstellungen asks first).
  void Read();
  void GetData();
  void SetClock();
  void EmptyData();
  void FactoryDefaults();
  void SetPeriode();
  void SetRange();
  // The calibration: the slider values are written (offsets, then factors after kSaveGapMs);
  // the result is shown when both are out.
  void SaveCalib();
  void ResetCalib();
  // Another page was chosen.
  void PageChanged(TGLOG1Page page);
  // The window was shown: the tools page, no calibration mode.
  void Shown();
  // The window is released: the calibration timers and a running calibration write stop.
  void Release() override;
  // The port closed or the device is left: a transfer that did not end frees the pages.
  void Cut();
  // Calibration mode: data reports are a preview only.
  bool Calibrating() const { return calibrating_; }
  // The first sample of a data report with the slider values.
  void Preview(const Bytes& report);
  // An answer report (A2h, A3h, A6h) for the window.
  void Answer(const Bytes& report);

  // The logger transfers its stored data (its bulk transfer, also one it started itself): the
  // pages stay locked.
  bool Transferring() const;

  static Bytes ClockFrame(TDateTime now);
  static Bytes FactorFrame(const TQXGLOG1Calibration& c);

  TQXGLOG1View view;
  std::function<void()> Changed;
  TQXHidReportShape shape;

 private:
  bool CheckPortStatus();
  // A transfer or a reset runs (the pages locked): the action is refused with a message.
  bool RefusedWhileBusy() const;
  bool Command(const Bytes& payload);
  void StatusAdd(const std::string& line) { view.status.push_back(line); }
  void Notify() {
    if (Changed) Changed();
  }
  IQXReceiveContext& session_;
  bool calibrating_ = false;
  std::unique_ptr<ITimer> calibEnd_;
  std::unique_ptr<ITimer> calibStart_;
  TQXTimedScript save_;
};
