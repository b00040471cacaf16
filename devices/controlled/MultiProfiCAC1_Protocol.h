#pragma once
// The request side of the MultiProfi CAC1 toolbox: every two seconds the state of both channels
// and the temperatures are asked for, followed by a write of each parameter group the user
// changed or, with nothing changed, by the read of the parameter block; the decoders of the
// answers keep what the window shows. A write of two values (cell type with mode, cell count
// with cycles) waits for a read of the parameter block since the window was shown or the port
// was last found closed, so that the value the user left alone is the charger's. No Qt here.
#include "HostServices.h"
#include "MultiProfiCAC1.h"
#include "ToolboxSink.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// One channel's parameters as the toolbox edits them.
struct TQXCAC1Params {
  int ZellenTyp = 0;     // 0 "Nickel Cadmium" .. 5 "Blei Gel-Akku"
  int Ladeart = 0;       // index in the mode list of the cell type
  int Zyklus = 0;        // 0..9
  int Ladestrom = 0;     // mA
  int Entladestrom = 0;  // mA
  int Zellenzahl = 1;
  int Zeit = 0;          // minutes
};

// The fourteen controls: the seven parameters of channel 1, then those of channel 2.
enum class TQXCAC1Control { ZellenTyp, Ladeart, Zyklus, Ladestrom, Entladestrom, Zellenzahl, Zeit };
constexpr int kCAC1Controls = 7;

class ICAC1View {
 public:
  virtual ~ICAC1View() = default;
  // The parameter read-back: the parameter controls show the link's parameters.
  virtual void ParamsRead() {}
  // A control changed by the user: the mode lists and the enabled controls follow.
  virtual void ModesChanged() {}
  // States, temperatures or the input voltage arrived.
  virtual void TextsChanged() {}
  // A tick wrote the control's value to the charger.
  virtual void Written(int channel, TQXCAC1Control control) {}
};

class IQXReceiveContext;

class TQXMultiProfiCAC1Link : public ICAC1Toolbox, public TQXSinkSlot<ICAC1View> {
 public:
  static constexpr int kTickMs = 2000;
  // Works for the current device of the session.
  explicit TQXMultiProfiCAC1Link(IQXReceiveContext& session, ICoreHost& host = Host());

  // Limits of the controls of channel 0 or 1.
  static int MaxLadestrom(int channel) { return channel == 0 ? 8000 : 2000; }
  static int MaxEntladestrom(int channel) { return MaxLadestrom(channel); }
  static int MaxZellenzahl(int channel) { return channel == 0 ? 30 : 7; }
  static constexpr int kMaxZyklus = 9;
  static constexpr int kMaxZeit = 300;
  // "Nickel Cadmium" .. "Blei Gel-Akku".
  static const std::vector<const char*>& CellTypeItems();
  // The mode list of a cell type: two entries for the lead types, else five.
  static const std::vector<const char*>& ModeItems(int zellenTyp);

  // The window was shown: the tick starts; a change not yet written stays to be written.
  void FormShow();
  // The window is closed.
  void StopTimer();
  void Release() override { StopTimer(); }
  bool Ticking() const;
  // One tick of the two-second timer.
  void SendeTimerTimer();
  // The text a tick writes now.
  std::string RequestText() const { return Request().text; }
  // A parameter block was read back for the channel since the window was shown or a tick found
  // the port closed: its two-value writes may go out.
  bool ReadBack(int channel) const { return readBack_[Index(channel)]; }

  // A control changed by the user (channel 0 or 1); values outside the control's range are
  // clamped. The mode list follows the cell type, and the change flag of the control is set. A
  // read-back leaves a changed value alone until a tick has written it.
  void Change(int channel, TQXCAC1Control control, int value);
  bool Changed(int channel, TQXCAC1Control control) const;
  bool AnyChanged() const;
  const TQXCAC1Params& Params(int channel) const { return params_[Index(channel)]; }
  // Controls that count for the mode: cycles, discharge current, charge current.
  bool ZyklusEnabled(int channel) const;
  bool EntladestromEnabled(int channel) const;
  bool LadestromEnabled(int channel) const;

  // Texts the window shows.
  const std::string& Status(int channel) const { return status_[Index(channel)]; }
  const std::string& AkkuTemp() const { return akkuTemp_; }
  const std::string& KuehlerTemp() const { return kuehlerTemp_; }
  const std::string& Eingangsspannung() const { return eingang_; }

  void Decode_Temp(const Bytes& line) override;
  void Decode_Status(const Bytes& line) override;
  void Decode_Parameter(const Bytes& line) override;

 private:
  using Flags = std::array<bool, 2 * kCAC1Controls>;
  struct TRequest {
    std::string text;
    Flags written{};  // the controls whose values the text writes
  };
  static size_t Index(int channel) { return channel == 1 ? 1 : 0; }
  static size_t Flag(int channel, TQXCAC1Control control) {
    return Index(channel) * kCAC1Controls + static_cast<size_t>(control);
  }
  TRequest Request() const;
  // The mode list of the cell type and the mode kept in it.
  void FitMode(TQXCAC1Params& p);
  void Tell(void (ICAC1View::*what)()) {
    if (ICAC1View* v = Sink()) (v->*what)();
  }

  std::unique_ptr<ITimer> timer_;
  std::array<TQXCAC1Params, 2> params_{};
  Flags flags_{};
  std::array<bool, 2> readBack_{};
  std::array<std::string, 2> status_;
  std::string akkuTemp_, kuehlerTemp_, eingang_;
  IQXReceiveContext& session_;
};
