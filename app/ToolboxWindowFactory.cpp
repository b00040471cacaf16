#include "ToolboxWindowFactory.h"

#include "ControlledWindows.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "ElvWindows.h"
#include "HexChargerWindows.h"
#include "HidLoggerWindows.h"
#include "Log.h"
#include "LoggerWindows.h"
#include "MeterWindows.h"
#include "ReceiveContext.h"
#include "ToolboxFrame.h"
#include "TranslationNotes.h"

#include <QObject>
#include <QTimer>
#include <exception>

namespace {

// Owns the protocol object as long as the window lives: a child is freed after the window's own
// destructor has run.
class TProtocolHolder : public QObject {
 public:
  TProtocolHolder(std::unique_ptr<IToolboxProtocol> protocol, QObject* window)
      : QObject(window), protocol_(std::move(protocol)) {}

 private:
  std::unique_ptr<IToolboxProtocol> protocol_;
};

using TDataSetRegistration = std::function<void(const std::string&, IDataSetToolbox*)>;

// A Qt toolbox window as the main window handles it. While it exists, the framings reach its
// protocol object and the redraws reach the window; both forget it before it is released, or
// when it goes with its owner.
class TQtToolboxWindow : public IToolboxWindow {
 public:
  TQtToolboxWindow(TQXToolboxFrame* frame, IToolboxProtocol* protocol, uint8_t deviceType, std::string className,
                   TDataSetRegistration registration)
      : frame_(frame), protocol_(protocol), type_(deviceType), class_(std::move(className)),
        registration_(std::move(registration)) {
    if (protocol_) RegisterToolboxProtocol(type_, protocol_);
    if (registration_) registration_(class_, frame);
    destroyed_ = QObject::connect(frame, &QObject::destroyed, [this] { Forget(); });
  }
  ~TQtToolboxWindow() override { Forget(); }

  void Show() override {
    if (frame_) frame_->Show();
  }
  void BindDriver() override {
    if (frame_) frame_->RebindDriver();
  }
  void DisableTimer(const std::string& name) override {
    if (frame_) frame_->DisableTimer(name);
  }
  void StopLiveabfrage() override {
    if (frame_) frame_->StopLiveabfrage();
  }
  void Form_Close() override {
    if (TQXToolboxFrame* f = Release()) f->Form_Close();
  }
  void CloseRelease() override {
    if (TQXToolboxFrame* f = Release()) f->CloseRelease();
  }
  void SchreibeInDatensatz(int index) override {
    if (frame_) frame_->SchreibeInDatensatz(index);
  }
  TStringList NewDataSetParams() const override { return frame_ ? frame_->NewDataSetParams() : TStringList{}; }
  void StopRunning() override {
    TQXToolboxFrame* f = frame_.data();
    if (!f) return;  // its protocol went with it
    if (protocol_) protocol_->Release();
    for (QTimer* t : f->findChildren<QTimer*>()) t->stop();
  }

 private:
  // Nothing reaches the window any more: everything it runs stops and it is forgotten.
  TQXToolboxFrame* Release() {
    TQXToolboxFrame* f = frame_.data();
    StopRunning();
    Forget();
    return f;
  }
  void Forget() {
    if (forgotten_) return;
    forgotten_ = true;
    QObject::disconnect(destroyed_);
    if (protocol_) UnregisterToolboxProtocol(type_, protocol_);
    if (registration_) registration_(class_, nullptr);
  }

  QPointer<TQXToolboxFrame> frame_;
  IToolboxProtocol* protocol_;
  uint8_t type_;
  std::string class_;
  TDataSetRegistration registration_;
  QMetaObject::Connection destroyed_;
  bool forgotten_ = false;
};

}  // namespace

void RegisterToolboxWindows() {
  RegisterLoggerWindows();
  RegisterMeterWindows();
  RegisterControlledWindows();
  RegisterHexChargerWindows();
  RegisterHidLoggerWindows();
  RegisterElvWindows();
}

std::unique_ptr<IToolboxWindow> TQXToolboxWindowFactory::CreateToolbox(const TQXToolboxDescriptor& toolbox,
                                                                       uint8_t deviceType, IQXReceiveContext& session) {
  const ToolboxWindowCreator* create = ToolboxWindowCreatorOf(toolbox.ClassName);
  if (!create) {
    SiDevice->LogVerbose("Toolbox nicht vorhanden: " + toolbox.ClassName);
    return nullptr;
  }
  std::unique_ptr<IToolboxProtocol> protocol;
  TQXToolboxFrame* frame = nullptr;
  QWidget* owner = Owner.data();
  try {
    TTranslationNotes notes;  // its texts (and its protocol's) follow a later language switch
    if (toolbox.CreateProtocol) protocol = toolbox.CreateProtocol(session);
    frame = (*create)(
        TToolboxWindowContext{owner, &session, deviceType, &toolbox, protocol.get(), GrafikNeuanzeige, ShowChannel});
    FollowLanguage(frame, notes.Take());
  } catch (const std::exception& e) {
    SiDevice->LogError("Toolbox konnte nicht erstellt werden: " + toolbox.ClassName + " (" + e.what() + ")");
    return nullptr;
  }
  if (!frame) return nullptr;
  frame->hide();
  // The window is found by its class (several classes share one window type).
  if (frame->objectName().isEmpty()) frame->setObjectName(QString::fromStdString(toolbox.ClassName));
  IToolboxProtocol* p = protocol.get();
  if (protocol) new TProtocolHolder(std::move(protocol), frame);
  return std::make_unique<TQtToolboxWindow>(frame, p, deviceType, toolbox.ClassName, RegisterDataSetToolbox);
}
