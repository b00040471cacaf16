/*
 * Connects the numeric type codes of the controlled chargers with their driver classes. Where a
 * charger has a toolbox, the entry also names its window and supplies a factory for the protocol
 * object behind it. The window classes appear only as text, which keeps this code free of the
 * toolbox window headers; the matching window factories are registered in ControlledWindows.cpp
 * under the same names.
 */
#include "ControlledDevices.h"

#include "Akkumatik.h"
#include "Akkumatik_Protocol.h"
#include "Cellpro.h"
#include "Cellpro_Protocol.h"
#include "Danlions_Vislero_A6.h"
#include "DeviceUtils.h"
#include "HtronicAkkumaster.h"
#include "HtronicAkkumasterC5.h"
#include "HtronicAkkumasterC5_Protocol.h"
#include "LLS.h"
#include "MaxPro_X6.h"
#include "MuchMore_CTXD_V2.h"
#include "MultiProfiCAC1_Protocol.h"
#include "Orbit.h"
#include "OverLoader.h"
#include "Pulsar.h"
#include "ReceiveContext.h"
#include "Schulze_Isl6.h"
#include "Schulze_Isl8.h"
#include "Schulze_LipoCard.h"
#include "Schulze_NextII.h"
#include "eStationBC6.h"
#include "eStationBC8DX.h"

// Each type code stands in one entry only, and a new one must not repeat a number used here.
// Inside the braces the named fields have to follow the order of their declaration, or the code
// does not compile.
void RegisterControlledDevices() {
  // ClassName must match the text given to RegisterToolboxWindow letter for letter, as nothing
  // checks the pair at compile time. The protocol is created from the receive context, without a
  // window.
  RegisterDriver(DriverOf<TQXAkkumatik>(
      {12}, "TQXAkkumatik",
      {.ClassName = "TForm_Akkumatik_Toolbox",
       .Caption = "Akkumatik Toolbox",
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXAkkumatikRemote>(s); }},
      {.ShortestTelegram = &TQXAkkumatik::ShortestTelegram}));
  // Several codes share one driver class here, so a change to TQXeStationBC6 affects all of these
  // types.
  RegisterDriver(DriverOf<TQXeStationBC6>(
      {46, 78, 94, 95, 103, 104, 109, 110, 124, 125, 126, 133, 134, 135, 139, 148, 150, 158}, "TQXeStationBC6"));
  // From here down to the Akkumaster C3 the drivers come without a toolbox description.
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
  // C3 and C4 share one link class; the flag, false here and true for the C4, tells it which of
  // the two it serves.
  RegisterDriver(DriverOf<TQXHtronicAkkumasterC3>(
      {44}, "TQXHtronicAkkumasterC3",
      {.ClassName = "TForm_HtronicAkkumasterC3_ToolBox",
       .Caption = "Akkumaster C3 ToolBox",
       .Timers = {"AMC3_TimeOut", "AMC3_DatenHolen"},
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXAkkumasterLink>(s, false); }}));
  // The timer names differ from those of the C3 by their AMC4 prefix.
  RegisterDriver(DriverOf<TQXHtronicAkkumasterC4>(
      {34}, "TQXHtronicAkkumasterC4",
      {.ClassName = "TForm_HtronicAkkumasterC4_ToolBox",
       .Caption = "Akkumaster C4 ToolBox",
       .Timers = {"AMC4_TimeOut", "AMC4_DatenHolen"},
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXAkkumasterLink>(s, true); }}));
  // The C5 toolbox stays when its device is left and is taken again when it comes back.
  RegisterDriver(DriverOf<TQXHtronicAkkumasterC5>(
      {101}, "TQXHtronicAkkumasterC5",
      {.ClassName = "TForm_HtronicAkkumasterC5_ToolBox",
       .Caption = "Akkumaster C5 Toolbox",
       .KeptOnClose = true,
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXAkkumasterC5Link>(s); }}));
  // This driver class comes from the protocol header, as no separate driver header is included for
  // it.
  RegisterDriver(DriverOf<TQXHeckmannMultiProfiCAC1>(
      {70}, "TQXHeckmannMultiProfiCAC1",
      {.ClassName = "TMultiProfi_CAC1_Toolbox",
       .Caption = "MultiProfi CAC-1 Toolbox",
       .CreateProtocol = [](IQXReceiveContext& s) { return std::make_unique<TQXMultiProfiCAC1Link>(s); }}));
  // The Cellpro chargers' toolbox command stays disabled.
  RegisterDriver(DriverOf<TQXRevo_Cellpro_4S>({118}, "TQXRevo_Cellpro_4S", {}, {.ToolboxEnabled = false}));
  // The Multi4's window is never shown from the menu and goes without keeping its position.
  RegisterDriver(DriverOf<TQXRevo_Cellpro_Multi4>(
      {117}, "TQXRevo_Cellpro_Multi4",
      {.ClassName = "TForm_CellProMulti4_Toolbox",
       .Caption = "Form_CellPro_Toolbox",
       .CloseWithoutPosition = true,
       .Showable = false,
       .CreateProtocol = [](IQXReceiveContext&) { return std::make_unique<TQXCellproMulti4Poller>(); }},
      {.ToolboxEnabled = false}));
}
