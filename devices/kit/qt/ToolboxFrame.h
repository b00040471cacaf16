#pragma once
// The frame of every device toolbox: a tool window owned by the main window, one instance per
// class, created hidden, placement and transparency kept in Settings.xml under its caption, the
// transparency slider, the close button and, for option toolboxes, the apply button and the
// question on close.
#include "ToolboxOptions.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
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
  QString SliderLabel = QStringLiteral("Transparenz:");
  QString CloseCaption = QStringLiteral("Schliessen");
  bool HasOptions = false;  // option toolbox: apply button and question on close
};

class TQXToolboxFrame : public QWidget {
  Q_OBJECT
 public:
  TQXToolboxFrame(const TQXToolboxConfig& config, QWidget* owner);
  ~TQXToolboxFrame() override;

  const TQXToolboxConfig& Config() const { return config_; }
  // The area for the toolbox's own controls.
  QVBoxLayout* Body() const { return body_; }

  QSlider* SliderTransparenz = nullptr;
  QLabel* LabelTransparenz = nullptr;
  QPushButton* ButtonSchliessen = nullptr;
  QPushButton* ButtonDatenUebernehmen = nullptr;

  // Option toolboxes: where options are written (the main window supplies the data set) and the
  // redraw that follows a write (none when the toolbox does not redraw).
  void SetParamTarget(IQXDataSetParams* target) { target_ = target; }
  void SetAfterWrite(std::function<void()> redraw) { afterWrite_ = std::move(redraw); }
  TQXToolboxOptions& Options() { return options_; }
  // Binds a control to a driver field; the control's change runs VorgabewertChange.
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
  virtual void LeseVomDatensatz();
  void VorgabewertChange();
  void ButtonDatenUebernehmenClick();
  void SliderTransparenzChange(int position);

  // Release by the main window: stores the placement as configured, runs the close handler (its
  // question cannot keep the window), closes and releases the window.
  void Form_Close();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // False keeps the window open; releasing ignores that.
  virtual bool FormClose(bool releasing);
  virtual void FormShow();

 private:
  TQXToolboxConfig config_;
  QVBoxLayout* body_ = nullptr;
  TQXToolboxOptions options_;
  IQXDataSetParams* target_ = nullptr;
  std::function<void()> afterWrite_;
  bool releasing_ = false;
};

// One process-wide instance per toolbox class, empty when there is none. The main window creates
// the toolbox of a device's type code hidden and releases it when the device is left.
struct TQXToolboxClass {
  std::vector<uint8_t> TypeCodes;
  std::function<TQXToolboxFrame*(QWidget* owner)> Create;
  QPointer<TQXToolboxFrame> Instance;
};

// Registers a toolbox class under its type codes (a second registration of a code replaces it).
void RegisterToolboxClass(const std::vector<uint8_t>& typeCodes,
                          std::function<TQXToolboxFrame*(QWidget* owner)> create);
// The instance of the type code's class, null when there is none.
TQXToolboxFrame* ToolboxOf(uint8_t typeCode);
// Creates the instance hidden unless it exists; null for a type code without a toolbox.
TQXToolboxFrame* Geraet_GeraeteToolboxCreate(uint8_t typeCode, QWidget* owner);
// Releases the instance of the type code's class when there is one.
void GeraeteToolboxClose(uint8_t typeCode);
