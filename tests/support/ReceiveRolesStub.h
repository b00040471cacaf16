#pragma once
// Every role of the receive path in one object that does nothing: no receive view, the port
// counts as chosen, no AutoSave, a save refused, no display refresh. A test overrides the steps it
// watches and passes the object as all roles (TReceiveRoles).
#include "ReceiveHooks.h"

struct TReceiveRolesStub : IReceiveView, IPortChoice, IRecordingSaves, IReceiveChart, IReceiveWindow {
  void ProcessMessages() override {}
  bool ReceiveViewVisible() override { return false; }
  bool ReceiveViewAscii() override { return false; }
  bool ReceiveViewHex() override { return false; }
  void AddReceiveViewData(TDateTime, bool, const Bytes&) override {}
  void CheckPortDeviceInCombo() override {}
  bool CheckPortDeviceInComboAgain() override { return true; }
  void EnableCombos(bool) override {}
  bool UsbHidComboEmpty() override { return false; }
  bool AutoSaveEnabled() override { return false; }
  void SetAutoSaveTimer(bool) override {}
  bool SaveChannel(int) override { return false; }
  void ShowNewRecords(int) override {}
  void SaveShownChartToDataSet() override {}
  void SwitchView(int) override {}
  void ResetMenuButtons() override {}
  void DatensatzStringListeUpdate() override {}
  bool DisplayRefreshAllowed() override { return false; }
  void ShowNewestDataSet(int) override {}
};
