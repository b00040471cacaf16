#include "ToolboxWindows.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Registry.h"

#include <filesystem>

namespace {

constexpr uint8_t kTypeSMUnilog2 = 171;

TToolboxEntry Entry(std::vector<uint8_t> codes, std::string cls, std::string caption,
                    std::vector<std::string> timers = {}) {
  TToolboxEntry e;
  e.Codes = std::move(codes);
  e.ClassName = std::move(cls);
  e.Caption = std::move(caption);
  e.Timers = std::move(timers);
  const std::string& c = e.ClassName;
  e.LogName = c.rfind("TForm_", 0) == 0 ? c.substr(6) : c.substr(1);
  return e;
}

std::vector<TToolboxEntry> BuildTable() {
  std::vector<TToolboxEntry> t;
  t.push_back(Entry({1}, "TForm_SpectraII_Toolbox", "Spectra II Toolbox"));
  t.push_back(Entry({7}, "TForm_CDR5000_Toolbox", "CDR 5000 Toolbox"));
  t.push_back(Entry({11}, "TForm_UniTest2_Toolbox", "UniTest2 Toolbox", {"UT2AnswerTimer"}));
  {
    auto e = Entry({12}, "TForm_Akkumatik_Toolbox", "Akkumatik Toolbox");
    e.StopAkkumatikAnswerTimer = true;
    t.push_back(e);
  }
  t.push_back(Entry({19}, "TForm_Picolario_Toolbox", "Picolario Toolbox", {"TimeOutPicolario"}));
  t.push_back(Entry({26}, "TForm_GMVISCommander_ToolBox", "GMVIS Commander Toolbox"));
  t.push_back(Entry({27}, "TForm_PegasusProfi02_ToolBox", "Pegasus Profi 02 Toolbox"));
  {
    auto e = Entry({29}, "TForm_FeigaoPowerAnalyzer_ToolBox", "Power Analyzer Toolbox");
    e.StopTimerDatenAnfordern = true;
    t.push_back(e);
  }
  t.push_back(Entry({30}, "TForm_ELV_HET20_Toolbox", "ELV HET 20 Toolbox"));
  t.push_back(Entry({32}, "TForm_TestLogger_Toolbox", "Testformat Logger Toolbox"));
  t.push_back(Entry({34}, "TForm_HtronicAkkumasterC4_ToolBox", "Akkumaster C4 ToolBox", {"AMC4_TimeOut", "AMC4_DatenHolen"}));
  t.push_back(Entry({35}, "TForm_Hyperion_Emeter_Toolbox", "Hyperion_Emeter Toolbox"));
  {
    auto e = Entry({43}, "TForm_UniLog_Toolbox", "UniLog Toolbox", {"UniLogAnswerTimer"});
    e.StopLiveabfrage = true;
    t.push_back(e);
  }
  t.push_back(Entry({44}, "TForm_HtronicAkkumasterC3_ToolBox", "Akkumaster C3 ToolBox", {"AMC3_TimeOut", "AMC3_DatenHolen"}));
  t.push_back(Entry({45}, "TForm_ELV_ALC8500_Toolbox", "ELV ALC 8500 Toolbox", {"ALC8500_TimeOut", "ALC8500_DatenHolen"}));
  t.push_back(Entry({47, 48}, "TForm_DPR_V1_Toolbox", "DPR V1 Toolbox", {"TimeoutTimer"}));
  t.push_back(Entry({49, 50, 51}, "TForm_DPR_V2_Toolbox", "DPR V2 Toolbox", {"TimeoutTimer"}));
  {
    auto e = Entry({63, 92, 143, 144}, "TForm_UDP_Toolbox", "Graupner Ultra Duo Plus Toolbox");
    e.LogName = "Form_UDP_Toolbox";
    e.ShowSuffix = " geöffnet";
    e.CloseSuffix = " Close";
    t.push_back(e);
  }
  t.push_back(Entry({64, 65, 66, 67}, "TForm_LipoBal_Toolbox", "Lipo(Profi)Bal 8 / 14 - Toolbox"));
  t.push_back(Entry({70}, "TMultiProfi_CAC1_Toolbox", "MultiProfi CAC-1 Toolbox"));
  t.push_back(Entry({71}, "TForm_Pulsar_Equal_Toolbox", "Pulsar EQUAL Toolbox"));
  {
    auto e = Entry({80, 81, 82}, "TForm_DPS_Netzteile", "DPS Netzteil Toolbox", {"FilterTimer"});
    e.WaitAfterStopMs = 250;
    t.push_back(e);
  }
  t.push_back(Entry({85, 86, 87}, "TForm_ELV_ALM_Toolbox", "ALM Toolbox"));
  t.push_back(Entry({88}, "TForm_ELV_ALC7000_Toolbox", "ELV ALC 7000 Toolbox"));
  {
    auto e = Entry({98}, "TForm_LipoWatch_Toolbox", "LipoWatch Toolbox", {"LipoWatchAnswerTimer"});
    e.StopLiveabfrage = true;
    t.push_back(e);
  }
  {
    auto e = Entry({101}, "TForm_HtronicAkkumasterC5_ToolBox", "Akkumaster C5 Toolbox");
    e.KeptOnClose = true;
    t.push_back(e);
  }
  t.push_back(Entry({113, 176}, "TForm_ELV_WTDL1_Toolbox", "WTDL1 Toolbox"));
  {
    auto e = Entry({117}, "TForm_CellProMulti4_Toolbox", "Form_CellPro_Toolbox");
    e.Close = TToolboxClose::OhnePosition;
    e.Showable = false;
    t.push_back(e);
  }
  t.push_back(Entry({121}, "TForm_QCCopter_Toolbox", "QC Copter Toolbox"));
  t.push_back(Entry({152}, "TForm_ELV_GLOG1_Toolbox", "GLOG1 Toolbox"));
  t.push_back(Entry({153}, "TForm_IISI_Cockpit_Toolbox", "IISI Cockpit Toolbox"));
  return t;
}

}  // namespace

const std::vector<TToolboxEntry>& ToolboxTable() {
  static const std::vector<TToolboxEntry> table = BuildTable();
  return table;
}

const TToolboxEntry* ToolboxEntryFor(uint8_t deviceType) {
  for (const auto& e : ToolboxTable())
    for (uint8_t c : e.Codes)
      if (c == deviceType) return &e;
  return nullptr;
}

std::optional<TToolboxEntry> ToolboxEntryOf(uint8_t deviceType) {
  const TQXDriverDescriptor* d = DriverDescriptor(deviceType);
  if (d && !d->ToolboxClassName.empty()) {
    for (const auto& e : ToolboxTable())
      if (e.ClassName == d->ToolboxClassName) return e;
    return Entry({deviceType}, d->ToolboxClassName, d->ToolboxClassName);
  }
  if (const TToolboxEntry* e = ToolboxEntryFor(deviceType)) return *e;
  return std::nullopt;
}

TQXToolboxWindows::TQXToolboxWindows(IToolboxWindowFactory& factory, ISerialPortNG& serial)
    : RegistryFile(TQXRegistry::DefaultFileName()), factory_(factory), serial_(serial) {}

TQXToolboxWindows::~TQXToolboxWindows() = default;

IToolboxWindow* TQXToolboxWindows::Window(const std::string& className) const {
  auto it = windows_.find(className);
  return it == windows_.end() ? nullptr : it->second.get();
}

IToolboxWindow* TQXToolboxWindows::WindowFor(uint8_t deviceType) const {
  const auto e = ToolboxEntryOf(deviceType);
  return e ? Window(e->ClassName) : nullptr;
}

void TQXToolboxWindows::Geraet_GeraeteToolboxCreate(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Geraet_GeraeteToolboxCreate");
  const auto e = ToolboxEntryOf(deviceType);
  if (!e || Window(e->ClassName)) return;
  if (auto w = factory_.CreateToolbox(*e, deviceType)) windows_[e->ClassName] = std::move(w);
}

void TQXToolboxWindows::Geraet_GeraeteToolboxClick(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.Geraet_GeraeteToolboxClick");
  // A driver whose command is no window answers it itself.
  if (TQXDevice* dev = CurrentDevice(); dev && dev->DeviceType == deviceType) {
    // A command that cannot work here is not run (the menu entry is disabled with the reason).
    if (const std::string why = dev->ToolboxDisabledReason(); !why.empty()) {
      SiDevice->LogWarning("Geräte Toolbox: " + why);
      return;
    }
    TQXToolboxCommand command{serial_, PortOffenMitAufzeichnung, SetTxIndicator, StartTxTimer};
    if (dev->GeraeteToolboxClick(command)) return;
  }
  if (deviceType == kTypeSMUnilog2) return StartUnilog2Tool();
  const auto e = ToolboxEntryOf(deviceType);
  if (!e || !e->Showable) return;
  SiDevice->LogMessage(e->LogName + e->ShowSuffix);
  if (IToolboxWindow* w = Window(e->ClassName)) w->Show();
}

void TQXToolboxWindows::GeraeteToolboxClose(uint8_t deviceType) {
  SiMethode->LogDebug("QXMain - procedure TForm1.GeraeteToolboxClose");
  if (TQXDevice* dev = CurrentDevice(); dev && dev->DeviceType == deviceType) dev->ToolboxClose();
  const auto e = ToolboxEntryOf(deviceType);
  if (!e) return;
  if (e->StopTimerDatenAnfordern && StopTimerDatenAnfordern) StopTimerDatenAnfordern();
  SiDevice->LogMessage(e->LogName + e->CloseSuffix);
  if (e->KeptOnClose) return;
  auto it = windows_.find(e->ClassName);
  if (it == windows_.end()) return;
  // Nothing may tick into a released window.
  std::unique_ptr<IToolboxWindow> w = std::move(it->second);
  windows_.erase(it);
  if (e->StopLiveabfrage) w->StopLiveabfrage();
  for (const auto& timer : e->Timers) w->DisableTimer(timer);
  if (e->StopAkkumatikAnswerTimer && StopAkkumatikAnswerTimer) StopAkkumatikAnswerTimer();
  if (e->WaitAfterStopMs > 0) Delay(e->WaitAfterStopMs);
  if (e->Close == TToolboxClose::OhnePosition) w->CloseRelease();
  else w->Form_Close();
}

void TQXToolboxWindows::StartUnilog2Tool() {
  TQXRegistry reg(RegistryFile);
  reg.RootKey = HKEY_CURRENT_USER;
  std::string folder;
  if (reg.OpenKeyReadOnly("\\Software\\SM-Modellbau\\SM UniLog 2 Tool")) folder = reg.ReadString("Path");
  const std::string exe = folder + "SM UniLog 2 Tool.exe";
  std::error_code ec;
  if (!folder.empty() && std::filesystem::is_regular_file(exe, ec)) {
    SiDevice->LogMessage("SM UniLog 2 Tool: " + exe);
    if (OpenProgram) OpenProgram(exe);
  } else {
    ShowMessage("UniLog 2 Toolbox not installed!");
  }
}
