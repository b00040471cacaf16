// The editor window: definition inspectors, count fields, file commands,
// check, preview, help pages and the serial simulator.
#pragma once

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>

#include "SimTelegram.h"
#include "TelemaskDefinition.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QSerialPort;
class QTabWidget;
class QTextEdit;
class QTimer;

namespace fsui {

class TFsDialogs;
class TPropertyGrid;

struct TFramesmithOptions {
  QString SettingsPath;  // Framesmith.ini; empty: the default under $XDG_CONFIG_HOME
  QString ProgramDir;    // folder of Temp.ini and the help files; empty: the program's folder
  TFsDialogs* Dialogs = nullptr;  // not owned; null: real message boxes
  bool EnumerateSystemPorts = true;
};

class TTM_EditSimForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TTM_EditSimForm(const TFramesmithOptions& options = {}, QWidget* parent = nullptr);
  ~TTM_EditSimForm() override;

  // Commands
  void FileNewClick();
  void FileOpenClick();
  void FileSaveClick();
  void FileSaveAsClick();
  void dxBarButton2Click();  // "Exit"
  void ToolsCheckClick();
  void ToolsPreviewClick();
  void ToolsSimClick();
  void SimTimerTimer();

  const fs::TTelemaskDefinition& Definition() const { return def_; }
  const QString& CurrentFileName() const { return currentFileName_; }
  bool DefinitionModified() const { return definitionModified_; }

  TPropertyGrid* DeviceInspector() const { return deviceInspector_; }
  TPropertyGrid* KanalInspector(int n) const { return kanal_[n]; }
  TPropertyGrid* SimInspector() const { return sim_; }
  QLineEdit* CountField(int n) const { return kCount_[n]; }  // 0..7 channels, 8 states
  QTabWidget* PageControl() const { return pageControl_; }
  QPlainTextEdit* PreviewMemo() const { return previewMemo_; }
  QTextEdit* SimLog() const { return simLog_; }
  QAction* SimAction() const { return actSim_; }
  QTimer* SimTimer() const { return simTimer_; }
  QString PreviewPath() const;
  QString HelpDir() const;

  static QString ValueItemName(int value, int position);  // value 0..39, position 0..5
  static QString StateItemName(int state);                // 0..39

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Every command first ends the open cell edit, so that what the cell shows counts.
  void EndEdits();

 private:
  void BuildWindow();
  void BuildBars();
  void BuildDevicePage();
  void BuildChannelPages();
  void BuildTextPages();
  void BuildSimulatorPage();
  void BuildInspectorItems();
  void ClearDefinition();
  void MakeChannelLayout();
  void ShowDefinition();
  void SetCaptionModified();
  void SetCaptionSaved();
  // False when the command is to end: cancelled, or the save that was asked for failed.
  bool SaveQuestion(const QString& question);
  bool SaveToFile(const QString& path);
  enum class TSaved { Written, Cancelled, Failed };
  TSaved SaveWithDialog();
  // Where the file choosers start: the current file's folder, else the Telemask folder of
  // Quorvix's user folder.
  QString DefinitionFolder() const;
  void CountChange(int field, const QString& text);
  void CountEditingFinished(int field);
  void SetCountTexts();
  void DeviceInspectorChange(const QString& name);
  void KanalInspectorChange(int n, const QString& name);
  void PageControlChange(int index);
  void SerialPortProcessError(int place, int noise, const QString& msg, int code);
  void AppendSimLog(const QString& text, const QColor& color);
  QString TimeText() const;

  TFramesmithOptions options_;
  std::unique_ptr<TFsDialogs> ownDialogs_;
  TFsDialogs* dialogs_ = nullptr;
  QString programDir_;

  fs::TTelemaskDefinition def_;
  QString currentFileName_;
  bool definitionModified_ = false;
  int countGuard_ = 0;

  QTabWidget* pageControl_ = nullptr;
  TPropertyGrid* deviceInspector_ = nullptr;
  std::array<TPropertyGrid*, fs::kChannels> kanal_{};
  TPropertyGrid* sim_ = nullptr;
  std::array<QLineEdit*, fs::kChannels + 1> kCount_{};
  QPlainTextEdit* previewMemo_ = nullptr;
  QTextEdit* tmInfo_ = nullptr;
  QTextEdit* tmHowTo_ = nullptr;
  QTextEdit* simLog_ = nullptr;
  QAction* actSim_ = nullptr;

  QSerialPort* serialPort_ = nullptr;
  QTimer* simTimer_ = nullptr;
  fs::TSimTelegramBuilder simBuilder_;
  bool placed_ = false;
};

// Centres the window on its screen, no larger than the screen's free area; with `onlyWhenOff`
// only when it is not wholly on that area.
void PlaceOnScreen(QWidget* window, bool onlyWhenOff);

}  // namespace fsui
