#pragma once
// "Graupner Ultra Duo Plus Toolbox": the window over the Ultra Duo Plus link
// (GraupnerUltraDuoPlus_Protocol.h) for types 92, 143, 63 and 144: read and write the memories
// and the user setup in two property inspectors, read the stored charge curve and hand it to the
// recording, back up and restore the memories. The link does the work and outlives the window.
#include "GraupnerUltraDuoPlus_Protocol.h"
#include "ToolboxFrame.h"

#include <cstdint>

class QComboBox;
class QCheckBox;
class QCustomPlot;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TQXSettingsTree;

class TForm_UDP_Toolbox : public TQXToolboxFrame, public IUdpLinkView {
  Q_OBJECT
 public:
  TForm_UDP_Toolbox(QWidget* owner, IQXReceiveContext& session, uint8_t deviceType);
  ~TForm_UDP_Toolbox() override;

  QPushButton* ReadSettings = nullptr;
  QPushButton* WriteSettings = nullptr;
  QPushButton* DumpCreate = nullptr;
  QPushButton* DumpRecover = nullptr;
  QTabWidget* Pages = nullptr;
  QWidget* TabMem = nullptr;
  QWidget* TabUser = nullptr;
  QWidget* TabGraph = nullptr;
  QComboBox* MemoryCombo = nullptr;
  QComboBox* CopyToMemCombo = nullptr;
  TQXSettingsTree* MemInspector = nullptr;
  TQXSettingsTree* UserInspector = nullptr;
  QCustomPlot* UDPChart = nullptr;
  QPushButton* ReadGraph = nullptr;
  QPushButton* TransferGraph = nullptr;
  QRadioButton* Graph1 = nullptr;
  QRadioButton* Graph2 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QCheckBox* Record_Finished_Mode = nullptr;

  // Memory 1..100 into the memory inspector, 101: the user record into the user inspector.
  void DataToGUI(int index);
  void GUIToData(int index);
  void DataToCombo(bool keepSelection);
  void CopyToMemComboClick(int entry);
  void InspectorChange(TQXSettingsTree* inspector, const QString& key);

  // IUdpLinkView
  void ButtonsChanged() override;
  void ProgressChanged() override;
  void SettingsRead() override;
  void SettingsWritten() override;
  void GraphChanged() override;

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;

 private:
  void BuildInspectors();
  void ApplyModel();
  std::string ChooseDumpFile(bool save);
  int ShownMemory() const;

  uint8_t type_;
  int savedPortStatus_ = 0;
};
