#pragma once
// The framings of the device type codes whose drivers are not built yet: chunks are cut, joined
// and given counter texts here, and toolbox answers are routed to the toolbox protocol objects.
// A built driver frames in its own FrameChunk; its codes leave this list when it moves home.
#include "DeviceServices.h"
#include "Framing.h"
#include "HostServices.h"
#include "PortInterfaces.h"
#include "ReceiveHooks.h"
#include "Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TQXTypeFramings {
 public:
  explicit TQXTypeFramings(ISerialPortNG& serial);
  ~TQXTypeFramings();

  // True for the type codes framed here.
  static bool HandlesType(uint8_t deviceType);
  // Frames the chunk for that type code; false (nothing done) for the other codes.
  bool Frame(uint8_t deviceType, Bytes& data, Bytes& rest);
  // False after a chunk that must not start the receive indicator timer.
  bool RxTimerAfterFrame() const { return rxTimerAfterFrame_; }

  // Evaluation of one telegram (TForm1.DatenempfangAuswertung); the result tells whether it was valid.
  std::function<bool(const Bytes&, uint8_t)> Auswertung;
  // The receive indicator of the status bar.
  std::function<void(int)> SetRxIndicator;
  // Shows the newest data set (after a logger read-out).
  std::function<void()> DatensatzLetztenNeuAnzeigen;

  // A rest buffer or assembly buffer longer than this is discarded (no telegram is that long).
  static constexpr size_t kMaxPuffer = kMaxRestBuffer;

 private:
  bool Eval(const Bytes& telegram);
  // Counter step of counter k (1..4); returns the counter text.
  std::string Count(int k, int windowMs, int step, int reset);
  static std::string CounterText(int k);

  void FrameALC8500(Bytes& data);                          // 45
  void ALC8500LoggerBlock(IALC8500Toolbox& tb);
  void FrameDPS(uint8_t type, Bytes& data, Bytes& rest);   // 80..82
  void FrameALM(uint8_t type, Bytes& data);                // 85..87

  ISerialPortNG& serial_;
  bool rxTimerAfterFrame_ = true;
  int lastType_ = -1;
  // Used when the device or toolbox does not provide them.
  IALC8500Toolbox alcFallback_;
  IALMDevice almFallback_;
};

// Installs the framings as the receive path's FrameByDeviceType hook; every other hook goes to
// the window's own hooks.
class TQXTypeFramingHooks : public IReceiveHooks {
 public:
  TQXTypeFramingHooks(IReceiveHooks& inner, TQXTypeFramings& framings);

  bool FrameByDeviceType(uint8_t deviceType, Bytes& data, Bytes& rest) override;
  bool RxTimerAfterOwnFraming() override;

  void CheckPortDeviceInCombo() override { inner_.CheckPortDeviceInCombo(); }
  bool CheckPortDeviceInComboAgain() override { return inner_.CheckPortDeviceInComboAgain(); }
  void EnableCombos(bool on) override { inner_.EnableCombos(on); }
  bool UsbHidComboEmpty() override { return inner_.UsbHidComboEmpty(); }
  bool AutoGrafik() override { return inner_.AutoGrafik(); }
  void SwitchView(int page) override { inner_.SwitchView(page); }
  void ResetMenuButtons() override { inner_.ResetMenuButtons(); }
  void ProcessMessages() override { inner_.ProcessMessages(); }
  void StopTimerDatenAnfordern() override { inner_.StopTimerDatenAnfordern(); }
  bool ReceiveViewVisible() override { return inner_.ReceiveViewVisible(); }
  bool ReceiveViewAscii() override { return inner_.ReceiveViewAscii(); }
  bool ReceiveViewHex() override { return inner_.ReceiveViewHex(); }
  void AddReceiveViewLine(const std::string& line) override { inner_.AddReceiveViewLine(line); }
  bool AutoSaveEnabled() override { return inner_.AutoSaveEnabled(); }
  void SetAutoSaveTimer(bool running) override { inner_.SetAutoSaveTimer(running); }
  void DataSetComboUpdate() override { inner_.DataSetComboUpdate(); }
  void RecordedForDevice(uint8_t t, int channel) override { inner_.RecordedForDevice(t, channel); }
  bool DisplayRefreshAllowed() override { return inner_.DisplayRefreshAllowed(); }
  void ShowNewRecords(int channel) override { inner_.ShowNewRecords(channel); }
  void ShowNewestDataSet(int channel) override { inner_.ShowNewestDataSet(channel); }
  void SaveShownChartToDataSet() override { inner_.SaveShownChartToDataSet(); }
  bool SaveChannel(int channel) override { return inner_.SaveChannel(channel); }

 private:
  IReceiveHooks& inner_;
  TQXTypeFramings& framings_;
};
