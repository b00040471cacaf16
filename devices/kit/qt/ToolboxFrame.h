#pragma once
// The frame of every device toolbox: a tool window owned by the main window and created hidden
// (the main window keeps the one instance per class and releases it through Form_Close), placement
// and transparency kept in Settings.xml under its caption, the transparency slider, the close
// button and, for option toolboxes, the apply button and the question on close.
//
// The window's life beside its driver, the same for every toolbox:
// - Bound: what a window hands its driver (the options it shows, itself as the driver's sink) is
//   given through BindDriver, which runs at once and again whenever the session's device is made
//   anew while the window stays (the same device chosen again), so the options shown are the
//   options used.
// - Hidden: the close button and the close box only hide the window. FormClose is the window's
//   own close handler (a question, the port given back); what the device does goes on.
// - Released: the device is left, a recording of another device is loaded, the program ends.
//   The main window stops every timer of the window and its protocol's work
//   (IToolboxProtocol::Release) before the close handler runs.
#include "DeviceServices.h"
#include "ToolboxOptions.h"
#include "platform/NumberField.h"  // the number fields of the toolbox pages

#include <QString>
#include <QtGlobal>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QAbstractSpinBox;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

struct TQXToolboxConfig {
  QString Caption;  // also the section name in Settings.xml
  enum class ShowPlacement { Nothing, Position, PositionAndSlider };
  enum class ReleaseStore { Nothing, Position, PositionAndAlpha };
  ShowPlacement OnShow = ShowPlacement::Position;
  ReleaseStore OnRelease = ReleaseStore::Position;
  bool CloseStoresPosition = false;  // the close handler stores Left, Top and AlphaBlend
  bool StaysOnTop = false;
  bool HasSlider = false;
  int SliderMin = 0;
  int SliderMax = 150;
  int SliderDesign = 5;
  int SliderTick = 10;
  // German source texts, shown through the translation (context "TQXToolboxFrame").
  const char* SliderLabel = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Transparenz:");
  const char* CloseCaption = QT_TRANSLATE_NOOP("TQXToolboxFrame", "Schließen");
  bool HasOptions = false;  // option toolbox: apply button and question on close
  bool HasCloseButton = true;  // without: the window's close box closes it
};

class TQXToolboxFrame : public QWidget, public IDataSetToolbox {
  Q_OBJECT
 public:
  // session: the one the window is made for (its device, streams and state); it outlives the
  // window.
  TQXToolboxFrame(const TQXToolboxConfig& config, QWidget* owner, IQXReceiveContext& session);
  ~TQXToolboxFrame() override;

  const TQXToolboxConfig& Config() const { return config_; }
  // The session the window is made for: a toolbox finds its driver with
  // DeviceService<T>(Session()) at every use, as the device changes while the window lives.
  IQXReceiveContext& Session() const { return session_; }
  // The area for the toolbox's own controls.
  QVBoxLayout* Body() const { return body_; }

  QSlider* SliderTransparenz = nullptr;
  QLabel* LabelTransparenz = nullptr;
  QPushButton* ButtonSchliessen = nullptr;  // none when the configuration has no close button
  QPushButton* ButtonDatenUebernehmen = nullptr;

  // Runs `bind` now and again after every new driver of the window's device (see above). A bind
  // reads the driver through DeviceService<T>(Session()) and hands it what the controls show.
  void BindDriver(std::function<void()> bind);
  // The session's device was made anew while the window stays: every bind runs again.
  void RebindDriver();
  // Option toolboxes: the window shows the driver's option fields now; a driver made anew takes
  // the values the controls show.
  void BindOptions();

  // Option toolboxes: where options are written (by default the data set last shown on the
  // channel of the session's device) and the redraw that follows a write (none when the toolbox
  // does not redraw).
  void SetParamTarget(IQXDataSetParams* target) { target_ = target ? target : &channelTarget_; }
  void SetAfterWrite(std::function<void()> redraw) { afterWrite_ = std::move(redraw); }
  TQXToolboxOptions& Options() { return options_; }
  const TQXToolboxOptions& Options() const { return options_; }
  // Binds a control to a driver field; the control's change runs VorgabewertChange. The control
  // carries the parameter's name in its property "qxOption".
  void BindInteger(const std::string& param, QSpinBox* control, std::function<int32_t()> field,
                   std::function<void(int32_t)> setField);
  void BindBool(const std::string& param, QCheckBox* control, std::function<bool()> field,
                std::function<void(bool)> setField);
  void BindFloat(const std::string& param, QDoubleSpinBox* control, std::function<double()> field,
                 std::function<void(double)> setField);
  void BindText(const std::string& param, QLineEdit* control, std::function<std::string()> field,
                std::function<void(const std::string&)> setField);

  virtual bool DatenChanged() const;
  virtual void SchreibeInDatensatz();
  // The same pattern for the data set with that index of the current channel.
  void SchreibeInDatensatz(int index) override;
  TStringList NewDataSetParams() const override { return options_.Written(); }
  void LeseVomDatensatz() override;
  // Run by every option control on change: the apply button follows DatenChanged.
  virtual void VorgabewertChange();
  void OfferWhileTyped(QAbstractSpinBox* control);
  void ButtonDatenUebernehmenClick();
  void SliderTransparenzChange(int position);

  // What the main window does with the window: show it, stop one of its timers (by object
  // name), stop its live polling, and release it with (Form_Close) or without (CloseRelease)
  // storing the placement. Form_Close runs the close handler, whose question cannot keep the
  // window; both release the window once pending events are processed.
  void Show();
  void DisableTimer(const std::string& name);
  virtual void StopLiveabfrage() {}
  void Form_Close();
  void CloseRelease();
  // Released by the main window (it goes once pending events are processed).
  bool Released() const { return releasing_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  // The close handler, run when the user closes the window (releasing false: it is hidden) and
  // when the window is released. It ends only what the window's own close asks for; timers,
  // polling and scripts go on while the window is hidden. False keeps the window open; releasing
  // ignores that.
  virtual bool FormClose(bool releasing);
  virtual void FormShow();

 private:
  void RetranslateFrame();

  TQXToolboxConfig config_;
  IQXReceiveContext& session_;
  QVBoxLayout* body_ = nullptr;
  TQXToolboxOptions options_;
  TQXChannelDataSetParams channelTarget_;
  IQXDataSetParams* target_ = &channelTarget_;
  std::function<void()> afterWrite_;
  std::vector<std::function<void()>> binds_;
  bool releasing_ = false;
  bool placed_ = false;  // shown once: placed beside the main window or where it was stored
};
