#include "ControlledDevices.h"

#include "Akkumatik.h"
#include "AkkumatikRemote.h"
#include "Cellpro.h"
#include "Danlions_Vislero_A6.h"
#include "DeviceUtils.h"
#include "DriverDescriptor.h"
#include "eStationBC6.h"
#include "eStationBC8DX.h"
#include "HtronicAkkumaster.h"
#include "HtronicAkkumasterC5.h"
#include "HtronicAkkumasterC5Link.h"
#include "LLS.h"
#include "MaxPro_X6.h"
#include "MuchMore_CTXD_V2.h"
#include "MultiProfiCAC1Link.h"
#include "Orbit.h"
#include "OverLoader.h"
#include "Pulsar.h"
#include "Schulze_Isl6.h"
#include "Schulze_Isl8.h"
#include "Schulze_LipoCard.h"
#include "Schulze_NextII.h"

namespace {

template <class TDriver, class TProtocol>
TQXDriverDescriptor WithProtocol(std::vector<uint8_t> codes, const char* className, const char* toolbox,
                                 std::function<std::unique_ptr<TProtocol>()> protocol) {
  TQXDriverDescriptor d = DriverOf<TDriver>(std::move(codes), className);
  d.ToolboxClassName = toolbox;
  d.CreateToolboxProtocol = [protocol] { return protocol(); };
  return d;
}

}  // namespace

void RegisterControlledDevices() {
  {
    TQXDriverDescriptor akkumatik = DriverOf<TQXAkkumatik>({12}, "TQXAkkumatik");
    akkumatik.ToolboxClassName = "TForm_Akkumatik_Toolbox";
    akkumatik.CreateToolboxProtocol = [] { return std::make_unique<TQXAkkumatikRemote>(); };
    RegisterDriver(akkumatik);
  }
  RegisterDriver(DriverOf<TQXeStationBC6>(
      {46, 78, 94, 95, 103, 104, 109, 110, 124, 125, 126, 133, 134, 135, 139, 148, 150, 158}, "TQXeStationBC6"));
  RegisterDriver(DriverOf<TQXOrbit>({8}, "TQXOrbit"));
  RegisterDriver(DriverOf<TQXOrbitPL>({9}, "TQXOrbitPL"));
  RegisterDriver(DriverOf<TQXMuchMore_CTXD_V2>({84}, "TQXMuchMore_CTXD_V2"));
  RegisterDriver(DriverOf<TQXLLSBasic>({52}, "TQXLLSBasic"));
  RegisterDriver(DriverOf<TQXLLSPro>({53}, "TQXLLSPro"));
  RegisterDriver(DriverOf<TQXVisleroA6>({72}, "TQXVisleroA6"));
  RegisterDriver(DriverOf<TQXOverLoader>({68, 69}, "TQXOverLoader"));
  RegisterDriver(DriverOf<TQXMaxProX6>({83}, "TQXMaxProX6"));
  RegisterDriver(DriverOf<TQXMaxProX6Plus>({114}, "TQXMaxProX6Plus"));
  RegisterDriver(DriverOf<TQXeStationBC8DX>({93, 127, 156, 157, 169, 170}, "TQXeStationBC8DX"));
  RegisterDriver(DriverOf<TQXIsl6>({13, 14}, "TQXIsl6"));
  RegisterDriver(DriverOf<TQXIsl8>({15}, "TQXIsl8"));
  RegisterDriver(DriverOf<TQXLipoCard>({16}, "TQXLipoCard"));
  RegisterDriver(DriverOf<TQXPulsar2>({18}, "TQXPulsar2"));
  RegisterDriver(DriverOf<TQXSchulzeNextII>({151}, "TQXSchulzeNextII"));
  RegisterDriver(DriverOf<TQXPulsar3>({175}, "TQXPulsar3"));
  RegisterDriver(WithProtocol<TQXHtronicAkkumasterC3, TQXAkkumasterLink>(
      {44}, "TQXHtronicAkkumasterC3", "TForm_HtronicAkkumasterC3_ToolBox",
      [] { return std::make_unique<TQXAkkumasterLink>(false); }));
  RegisterDriver(WithProtocol<TQXHtronicAkkumasterC4, TQXAkkumasterLink>(
      {34}, "TQXHtronicAkkumasterC4", "TForm_HtronicAkkumasterC4_ToolBox",
      [] { return std::make_unique<TQXAkkumasterLink>(true); }));
  RegisterDriver(WithProtocol<TQXHtronicAkkumasterC5, TQXAkkumasterC5Link>(
      {101}, "TQXHtronicAkkumasterC5", "TForm_HtronicAkkumasterC5_ToolBox",
      [] { return std::make_unique<TQXAkkumasterC5Link>(); }));
  RegisterDriver(WithProtocol<TQXHeckmannMultiProfiCAC1, TQXMultiProfiCAC1Link>(
      {70}, "TQXHeckmannMultiProfiCAC1", "TMultiProfi_CAC1_Toolbox",
      [] { return std::make_unique<TQXMultiProfiCAC1Link>(); }));
  RegisterDriver(DriverOf<TQXRevo_Cellpro_4S>({118}, "TQXRevo_Cellpro_4S"));
  RegisterDriver(WithProtocol<TQXRevo_Cellpro_Multi4, TQXCellproMulti4Poller>(
      {117}, "TQXRevo_Cellpro_Multi4", "TForm_CellProMulti4_Toolbox",
      [] { return std::make_unique<TQXCellproMulti4Poller>(); }));
}
