/*
 * Declares the Qt widget that gathers the user's choices and drives an installer::TInstallRun with
 * them. The choices pass between the controls and a TInstallerSettings in both directions, and
 * Setup() and Events() return the two structures that the run's constructor takes. An atomic flag
 * carries a cancel request across threads. What a run leaves behind is bundled in TRunOutcome, so
 * that RunDone gets it as one value.
 */
#pragma once
// The Installer's working window: pages, settings, log; the runs go to a worker thread.

#include "InstallRun.h"

#include <QWidget>

#include <atomic>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class TWarningForm;

class TInstallForm : public QWidget {
  Q_OBJECT
 public:
  enum class TMode { Install, Update, Uninstall };

  TInstallForm(const QString& installerFile, bool german, bool uninstallCopy, QWidget* parent = nullptr);
  ~TInstallForm() override;

  // "3 von 10 Dateien geladen"
  static QString DoneText(int fetched, int toFetch);

  void ButtonStartClick();
  void ButtonSettingsClick();
  void UsageAcceptClick();
  void UseProxyClick();
  void Log(const QString& text, bool detail);
  bool Running() const;
  bool Valid() const { return Valid_; }
  bool UninstallDone() const { return UninstallDone_; }
  TMode Mode() const { return Mode_; }
  int StartTag() const { return StartTag_; }
  std::atomic<bool>& CancelRequest() { return Cancel_; }
  TWarningForm* Warning() const { return Warning_; }

  // Message boxes go through here; tests answer them without a window.
  std::function<void(const QString&)> ShowMessage;

  // Controls by their names.
  QStackedWidget* Pages = nullptr;
  // The control pointers start as null and own nothing by themselves; code must not use one before
  // the window has been built.
  QWidget *Page1_Welcome = nullptr, *Page2_Install = nullptr, *Page3_Settings = nullptr, *Page4_Unistall = nullptr;
  QLabel *HeaderLabel1 = nullptr, *HeaderLabel2 = nullptr;
  QPlainTextEdit* UsageCondition = nullptr;
  QCheckBox* UsageAccept = nullptr;
  QFrame* DownloadPanel = nullptr;
  QLabel *SpeedLabel = nullptr, *Status = nullptr, *DoneLabel = nullptr, *Size = nullptr;
  QProgressBar *Progress = nullptr, *ProgressAll = nullptr;
  QPlainTextEdit* LogRTF = nullptr;
  QLineEdit *InstallToFolder = nullptr, *ProgrammFolder = nullptr;
  QPushButton *SelectFolder = nullptr, *SelectProgramFolder = nullptr;
  QCheckBox *Setting_CreateStartMenu = nullptr, *Setting_CreateDesktopIcon = nullptr,
            *Setting_CreateQuickstartIcon = nullptr, *Setting_StartAfterInstall = nullptr,
            *Setting_CreateRestorePoint = nullptr, *UseProxy = nullptr;
  QLineEdit *ProxyName = nullptr, *ProxyPort = nullptr, *ProxyUser = nullptr, *ProxyPassword = nullptr;
  QPushButton *ButtonSettings = nullptr, *ButtonStart = nullptr;

 signals:
  void RunFinished();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildWindow();
  void BuildWelcomePage();
  void BuildInstallPage();
  void BuildSettingsPage();
  QGroupBox* BuildProxyBox();
  void BuildButtons();
  void FormActivate();
  void ShowSettings();
  void SelectFolderClick();
  void SelectProgramFolderClick();
  // Counterpart of SettingsToControls: a setting handled in only one of the two is lost between
  // the window and a run.
  installer::TInstallerSettings SettingsFromControls() const;
  void SettingsToControls(const installer::TInstallerSettings& s);
  bool ApplyProxy();
  void SetStart(const QString& caption, int tag, bool enabled);
  void StartRun();
  void StartUninstall();
  void AskCancel();
  // What a run leaves for its message.
  struct TRunOutcome {
    // Done is the default, so whoever fills the outcome has to set Result for any other ending.
    installer::TRunResult Result = installer::TRunResult::Done;
    QString FileInUse, Failed, DescriptionFile;
    // The run keeps these two apart: CannotWrite is a file the disk did not take, WorkFault a work
    // folder that could not be made or an archive that could not be unpacked.
    installer::TInstallRun::TWriteFault CannotWrite, WorkFault;
  };
  void RunDone(const TRunOutcome& o);
  // The user's decimal separator, for the size and speed texts.
  std::string DecimalSeparator() const;
  void CheckInternetInBackground();
  installer::TRunSetup Setup() const;
  // A run calls these on the thread it runs in, while Qt widgets may be touched only on the
  // window's thread, so a callback has to hand its work over first.
  installer::TRunEvents Events();
  void Post(std::function<void()> f);

  QString InstallerFile_;
  bool German_;
  bool Valid_ = false;
  installer::TAppInfo Info_;
  TMode Mode_ = TMode::Install;
  bool Offline_ = false;
  bool Activated_ = false;
  bool UninstallDone_ = false;
  int StartTag_ = -1;
  // Run() clears the flag when it starts and polls it between files, so a request set before that
  // start is lost.
  std::atomic<bool> Cancel_{false};
  installer::TProxy Proxy_;
  installer::TManifest Manifest_;
  std::string ManifestPath_;
  std::unique_ptr<QThread> Worker_;
  TWarningForm* Warning_ = nullptr;
  QList<QWidget*> ProxyControls_;
  class QHBoxLayout* Bottom_ = nullptr;
};
