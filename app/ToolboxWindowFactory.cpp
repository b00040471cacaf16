#include "ToolboxWindowFactory.h"

#include "ALM_Toolbox.h"
#include "ALC7000_Toolbox.h"
#include "Akkumatik_Toolbox.h"
#include "Cellpro_Toolbox.h"
#include "DeviceServices.h"
#include "DeviceUtils.h"
#include "DPR_Toolbox.h"
#include "ALC8500_Toolbox.h"
#include "DPS_Toolbox.h"
#include "ELV_GLOG1_Toolbox.h"
#include "ELV_WTDL1_Toolbox.h"
#include "IISI_Cockpit_Toolbox.h"
#include "Log.h"
#include "FeigaoPowerAnalyzer_Toolbox.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "GmVisCommander_Toolbox.h"
#include "HET20_Toolbox.h"
#include "HtronicAkkumasterC5_Toolbox.h"
#include "HtronicAkkumaster_Toolbox.h"
#include "Hyperion_Emeter_Toolbox.h"
#include "LipoWatch_Toolbox.h"
#include "MultiProfiCAC1_Toolbox.h"
#include "Copter_QC_Toolbox.h"
#include "PegasusProfi02_Toolbox.h"
#include "Pulsar_Equal_Toolbox.h"
#include "Robbe_CDR5000_Toolbox.h"
#include "Schulze_LipoBal_Toolbox.h"
#include "ChargerType1_Toolbox.h"
#include "Testformat_Logger_Toolbox.h"
#include "QXMain.h"
#include "ToolboxFrame.h"
#include "Picolario_Toolbox.h"
#include "UniLog_Toolbox.h"
#include "UniTest2_Toolbox.h"

#include <QObject>
#include <QTimer>

#include <exception>
#include <map>

namespace {

std::map<std::string, ToolboxWindowCreator>& WindowClasses() {
  static std::map<std::string, ToolboxWindowCreator> m;
  return m;
}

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

 private:
  // Nothing reaches the window any more: it is forgotten and every timer of it stops.
  TQXToolboxFrame* Release() {
    TQXToolboxFrame* f = frame_.data();
    Forget();
    if (f)
      for (QTimer* t : f->findChildren<QTimer*>()) t->stop();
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

void RegisterToolboxWindow(const std::string& className, ToolboxWindowCreator create) {
  if (create) WindowClasses()[className] = std::move(create);
  else WindowClasses().erase(className);
}

void UnregisterToolboxWindow(const std::string& className) { WindowClasses().erase(className); }

bool IsToolboxWindowRegistered(const std::string& className) { return WindowClasses().count(className) > 0; }

void RegisterToolboxWindows() {
  // One line per Qt toolbox unit: RegisterToolboxWindow("<ToolboxClassName>", <its creator>).
  RegisterToolboxWindow("TForm_UniLog_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_UniLog_Toolbox(c.Owner, c.Protocol); });
  RegisterToolboxWindow("TForm_LipoWatch_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_LipoWatch_Toolbox(c.Owner, c.Protocol); });
  RegisterToolboxWindow("TForm_QCCopter_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_QCCopter_Toolbox(c.Owner); });
  RegisterToolboxWindow("TForm_CDR5000_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_CDR5000_Toolbox(c.Owner, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_FeigaoPowerAnalyzer_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_FeigaoPowerAnalyzer_ToolBox(c.Owner);
  });
  RegisterToolboxWindow("TForm_GMVISCommander_ToolBox",
                        [](const TToolboxWindowContext& c) { return new TForm_GMVISCommander_ToolBox(c.Owner); });
  RegisterToolboxWindow("TForm_Hyperion_Emeter_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_Hyperion_Emeter_Toolbox(c.Owner, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_LipoBal_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_LipoBal_Toolbox(c.Owner); });
  RegisterToolboxWindow("TForm_PegasusProfi02_ToolBox",
                        [](const TToolboxWindowContext& c) { return new TForm_PegasusProfi02_ToolBox(c.Owner); });
  RegisterToolboxWindow("TForm_SpectraII_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_SpectraII_Toolbox(c.Owner); });
  RegisterToolboxWindow("TForm_TestLogger_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_TestLogger_Toolbox(c.Owner, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_Akkumatik_Toolbox", [](const TToolboxWindowContext& c) {
    auto* w = new TForm_Akkumatik_Toolbox(c.Owner, c.Protocol);
    // Senden/START/STOP show the channel they act on.
    if (auto* form = dynamic_cast<TForm1*>(c.Owner)) w->SetShowChannel([form](int ch) { form->SwitchSettingsToKanal(ch); });
    return w;
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC3_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC3_ToolBox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC4_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC4_ToolBox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_HtronicAkkumasterC5_ToolBox", [](const TToolboxWindowContext& c) {
    return new TForm_HtronicAkkumasterC5_ToolBox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_HET20_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_ELV_HET20_Toolbox(c.Owner); });
  RegisterToolboxWindow("TForm_ELV_ALC7000_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALC7000_Toolbox(c.Owner, c.Protocol);
  });
  for (const char* dpr : {"TForm_DPR_V1_Toolbox", "TForm_DPR_V2_Toolbox"})
    RegisterToolboxWindow(dpr, [](const TToolboxWindowContext& c) {
      return new TForm_DPR_Toolbox(c.Owner, c.Protocol, c.DeviceType, c.GrafikNeuanzeige);
    });
  RegisterToolboxWindow("TForm_ELV_ALC8500_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALC8500_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_Picolario_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_Picolario_Toolbox(c.Owner, c.Protocol, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_UniTest2_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_UniTest2_Toolbox(c.Owner, c.Protocol, c.GrafikNeuanzeige);
  });
  RegisterToolboxWindow("TForm_Pulsar_Equal_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_Pulsar_Equal_Toolbox(c.Owner); });
  RegisterToolboxWindow("TMultiProfi_CAC1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TMultiProfi_CAC1_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_CellProMulti4_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_CellProMulti4_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_WTDL1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_WTDL1_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_ELV_GLOG1_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_GLOG1_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_IISI_Cockpit_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_IISI_Cockpit_Toolbox(c.Owner, c.Protocol);
  });
  RegisterToolboxWindow("TForm_UDP_Toolbox",
                        [](const TToolboxWindowContext& c) { return new TForm_UDP_Toolbox(c.Owner, c.DeviceType); });
  RegisterToolboxWindow("TForm_ELV_ALM_Toolbox", [](const TToolboxWindowContext& c) {
    return new TForm_ELV_ALM_Toolbox(c.Owner, c.Protocol, c.DeviceType);
  });
  RegisterToolboxWindow("TForm_DPS_Netzteile",
                        [](const TToolboxWindowContext& c) { return new TForm_DPS_Netzteile(c.Owner, c.Protocol); });
}

std::unique_ptr<IToolboxWindow> TQXToolboxWindowFactory::CreateToolbox(const TToolboxEntry& entry, uint8_t deviceType) {
  auto it = WindowClasses().find(entry.ClassName);
  if (it == WindowClasses().end()) {
    SiDevice->LogVerbose("Toolbox nicht vorhanden: " + entry.ClassName);
    return nullptr;
  }
  std::unique_ptr<IToolboxProtocol> protocol;
  const TQXDriverDescriptor* d = DriverDescriptor(deviceType);
  TQXToolboxFrame* frame = nullptr;
  try {
    if (d && d->ToolboxClassName == entry.ClassName && d->CreateToolboxProtocol) protocol = d->CreateToolboxProtocol();
    frame = it->second(TToolboxWindowContext{Owner.data(), deviceType, &entry, protocol.get(), GrafikNeuanzeige});
  } catch (const std::exception& e) {
    SiDevice->LogError("Toolbox konnte nicht erstellt werden: " + entry.ClassName + " (" + e.what() + ")");
    return nullptr;
  }
  if (!frame) return nullptr;
  frame->hide();
  IToolboxProtocol* p = protocol.get();
  if (protocol) new TProtocolHolder(std::move(protocol), frame);
  return std::make_unique<TQtToolboxWindow>(frame, p, deviceType, entry.ClassName, RegisterDataSetToolbox);
}
