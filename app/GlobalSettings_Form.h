#pragma once
// The program settings dialog: a view over the ProgramSettings model. Showing it fills the
// controls from the model; "OK" writes the controls back into the model, applies them to the
// running program and stores them in the settings file; "Abbrechen" discards the edits.
#include "ProgramSettings.h"
#include "platform/SerialPortNG.h"

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QFont;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;

// A font of the settings as a Qt font (size kept from Qt's default when the setting has none).
QFont ToQFont(const TQXFontSetting& f);

class TGlobalSettings : public QDialog {
  Q_OBJECT
 public:
  // What the dialog asks of the rest of the program; a missing callback is skipped.
  struct THost {
    // The web server: whether it runs (the link opens only then), stopped and started again on
    // the applied address and port.
    std::function<bool()> WebServerRunning;
    std::function<void()> StopWebServer;
    std::function<void(const std::string& boundIp, int boundPort)> StartWebServer;
    // The chart redrawn after "OK".
    std::function<void()> Redraw;
    // The main serial port is open: the pass-through output is refused.
    std::function<bool()> MainPortOpen;
    // The device dialog's serial port (for the pass-through confirmation).
    std::function<std::string()> MainPortText;
    // A web address opened in the browser.
    std::function<void(const std::string& address)> OpenAddress;
  };

  explicit TGlobalSettings(ProgramSettings& model, THost host = {}, QWidget* parent = nullptr);

  ProgramSettings& Model;
  TOmniXML_INI* Ini = nullptr;           // "OK" stores the model here (the window saves the file at once)
  std::string ProgramPath;               // the program registered for the file types
  // The pass-through output (57600 baud, 8N1, hardware flow control); open only between a
  // confirmed activation and its deactivation.
  TSerialPortNG PassthroughPort;

  // Model -> controls and controls -> model.
  void LoadControls();
  void StoreControls();
  // Applies the model to the running program.
  void ApplySettings();

  void ButtonOKClick();
  void ButtonCancelClick();
  void ListBox1Click(int row);
  void QXRDateiendungRegistrierenClick();
  void PassthroughActiveClick();
  void ObjektVerwVerwendenChange();
  // A click on the web server's link: with the server running the settings are applied and the
  // address is opened.
  void CallWebsideClick();
  // "Abbrechen", Esc and the window's close button: the edits are discarded.
  void reject() override;
  // The link text of the web server: "http://" + address + ":" + port.
  QString WebLink() const;

 signals:
  // Emitted at the end of ApplySettings: the model holds the applied settings.
  void SettingsChanged();
  // The object management check box switched (at once, before "OK").
  void ObjektVerwendungChanged(bool on);

 public:

  // Frame.
  QListWidget* ListBox1 = nullptr;
  QLabel* HeadLabel = nullptr;
  QStackedWidget* SettingsTab = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  // "Allgemein"
  QLineEdit* PfadLogDateien = nullptr;
  QPushButton* PfadLogDateienWaehlen = nullptr;
  QCheckBox* QXRDateiendungRegistrieren = nullptr;
  QCheckBox* CheckBox_AutoOpenPort = nullptr;
  QCheckBox* CheckBox_AutoGrafik = nullptr;
  QCheckBox* CheckBox_ShowAktDataSet = nullptr;
  // "Tabelle"
  QButtonGroup* SeparatorGroup = nullptr;
  QRadioButton* SepSemikolon = nullptr;
  QRadioButton* SepKomma = nullptr;
  QRadioButton* SepRaute = nullptr;
  QRadioButton* SepDoppelpunkt = nullptr;
  QRadioButton* SepTiefstrich = nullptr;
  QRadioButton* SepSchraeger = nullptr;
  QRadioButton* SepPunkt = nullptr;
  QRadioButton* SepStrich = nullptr;
  QRadioButton* SepStern = nullptr;
  QRadioButton* SepSpeziell = nullptr;
  QLineEdit* SpezialSeparator = nullptr;
  // "Objektverwaltung"
  QCheckBox* ObjektVerwVerwenden = nullptr;
  QGroupBox* ObjektPfadGroup = nullptr;
  QGroupBox* ObjektAktionGroup = nullptr;
  QGroupBox* ObjektDateiGroup = nullptr;
  QLineEdit* ObjektVerwStandardPfad = nullptr;
  QPushButton* ObjektVerwPfadWaehlen = nullptr;
  QRadioButton* ObjektVerwVerschieben = nullptr;
  QRadioButton* ObjektVerwKopieren = nullptr;
  QRadioButton* ObjektVerwLoeschen = nullptr;
  QRadioButton* ObjektVerwVerschiebenNach = nullptr;
  QRadioButton* ObjektVerwUmbenennen = nullptr;
  QCheckBox* ObjektVerwDefaultNurQuorvixDateien = nullptr;
  // "Formatierungen"
  QCheckBox* CheckBox_ZeitAusgabeAbsolut = nullptr;
  QCheckBox* CheckBox_GrafikExport_FullPath = nullptr;
  QCheckBox* CheckBox_GrafikExport_Datum = nullptr;
  QCheckBox* CheckBox_GrafikExport_Uhrzeit = nullptr;
  QCheckBox* CheckBox_GrafikExport_Dateiname = nullptr;
  QLabel* BigLettersSample = nullptr;
  QLabel* FloatPanelSample = nullptr;
  // "Transparenz"
  QCheckBox* AlphaBlendOnOff = nullptr;
  QSlider* AlphaBlendValue = nullptr;
  // "Messpausen"
  QCheckBox* Checkbox_MesspausenAusblendung = nullptr;
  QSpinBox* Messpausenersatz_Wert = nullptr;
  // "Speichern"
  QCheckBox* AutoSave_Use = nullptr;
  QSpinBox* AutoSave_Minutes = nullptr;
  QCheckBox* Autosave_BackupFile = nullptr;
  // "Webserver"
  QCheckBox* WebserverActive = nullptr;
  QComboBox* WebserverIP = nullptr;
  QSpinBox* WebserverPort = nullptr;
  QCheckBox* WebserverRecordOption = nullptr;
  QLabel* CallWebside = nullptr;
  // "Passthrough Output"
  QCheckBox* PassthroughActive = nullptr;
  QComboBox* PassthroughPortselect = nullptr;
  // "Externer Widerstand" (no list entry)
  QCheckBox* EntladewiderstandBeruecksichtigen = nullptr;
  QLineEdit* EntladewiderstandWert = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The frame and one builder per page, in the order of the list.
  void BuildFrame();
  void BuildGeneralPage();
  void BuildTablePage();
  void BuildObjectPage();
  void BuildFormatPage();
  void BuildTransparencyPage();
  void BuildPausePage();
  void BuildSavePage();
  void BuildWebPage();
  void BuildPassthroughPage();
  void BuildResistorPage();
  QWidget* AddPage(const char* entry, const char* caption);
  void ChooseFolder(QLineEdit* edit);
  void ShowWebLink();
  void ChooseFont(TQXFontSetting& font, QLabel* sample, bool bigDigits);
  void RefreshSamples();
  THost host_;
  bool firstActivation_ = true;
  // Fonts under edit (the model gets them on "OK").
  TQXFontSetting bigLetters_, floatPanel_;
};
