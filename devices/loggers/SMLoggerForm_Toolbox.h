#pragma once
// The window both SM logger toolboxes share: the "Daten" page with the session buttons, the
// settings page ("Einstellungen", filled by each logger's form) and the calculation page
// ("Berechnungen", options kept in the data sets). The window only shows the command engine's
// view and passes the clicks on; the engine does the work.
#include "SMLoggerEngine.h"
#include "ToolboxFrame.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TQXDataSet;

class TQXSMLoggerForm : public TQXToolboxFrame {
  Q_OBJECT
 public:
  // The engine is the descriptor's protocol object (a window of its own when there is none);
  // grafikNeuanzeige redraws the shown data set after "Übernehmen" wrote into it.
  TQXSMLoggerForm(const QString& caption, QWidget* owner, IQXReceiveContext& session, IToolboxProtocol* protocol,
                  uint8_t type, std::function<void()> grafikNeuanzeige = {});
  ~TQXSMLoggerForm() override;

  TQXSMLoggerEngine& Engine() { return *engine_; }

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheetDaten = nullptr;
  QWidget* TabSheetEinstellungen = nullptr;
  QWidget* TabSheetBerechnungen = nullptr;
  QPushButton* ButtonDatenspeicherAuslesen = nullptr;
  QProgressBar* Progress = nullptr;
  QLabel* LabelAusleseStatus = nullptr;
  QLabel* LabelGesamtFehler = nullptr;
  QPushButton* ButtonLiveabfrage = nullptr;
  QComboBox* ComboBox_LiveZyklus = nullptr;
  QPushButton* ButtonSpeicherLoeschen = nullptr;
  QPushButton* ButtonStartStopLogging = nullptr;
  QLabel* LabelSpeicher = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* LabelSeriennr = nullptr;
  QPushButton* Button_CheckSettings = nullptr;
  QPushButton* ButtonStartReadSettings = nullptr;
  QPushButton* ButtonStartWriteSettings = nullptr;
  QFormLayout* SettingsLayout = nullptr;  // the logger's own controls
  QFormLayout* CalcLayout = nullptr;
  QCheckBox* CheckBoxDefaultSpeichern = nullptr;
  QPushButton* ButtonLadenDefault = nullptr;

  // The data set always gets every option (and the firmware), not only changed ones.
  void SchreibeInDatensatz(int index) override;
  TStringList NewDataSetParams() const override;
  // Stops a running live query; another session is ended by the engine's release, as cut short.
  void StopLiveabfrage() override {
    if (engine_->Command() == smCommandLiveData) engine_->StopLiveabfrage();
  }
  // After a redraw: the driver reads the shown data set's options (the controls' values stand for
  // missing ones) and the controls show them; missing ones beyond the first data set are reported
  // (once per data set: as a box, or in the main window's status bar while a session such as the
  // live query runs) and "Übernehmen" is offered.
  void LeseVomDatensatz() override;
  // Shows the engine's view.
  void Refresh();
  // "Übernehmen": changed values into the shown data set and the chart redrawn; the defaults
  // written when "Speichern als ...-Default" is checked (the box is then cleared).
  void DatenUebernehmen();
  // The apply button is offered while values differ or the defaults are to be written.
  void VorgabewertChange() override;

  // Defaults in the device INI file: each entry reads and writes one control.
  struct TDefault {
    std::string Section, Key;
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;
  };
  void LoadToolboxValues();
  void SaveToolboxValues(bool defaults, bool interval);

 protected:
  void FormShow() override;
  bool FormClose(bool releasing) override;
  // Page controls into the engine's settings and back.
  virtual void SettingsToPage() = 0;
  virtual void PageToSettings() = 0;
  // The driver reads the options of the shown data set; true when all were there.
  virtual bool ReadParams() = 0;
  // A settings control changed.
  void SettingChanged();
  std::vector<TDefault> defaults_;
  bool loadingPage_ = false;
  // The calculation page's last row ("Speichern als ...-Default", "Defaultwerte Laden").
  void AddDefaultRow();

 private:
  void TellValuesMissing(const TQXDataSet& dataSet);

  std::unique_ptr<TQXSMLoggerEngine> own_;
  TQXSMLoggerEngine* engine_ = nullptr;
  uint8_t type_;
  std::function<void()> redraw_;
  bool defaultsLoaded_ = false;
  // The data sets whose missing options were reported (set and its name).
  std::set<std::pair<const TQXDataSet*, std::string>> toldMissing_;
};
