#pragma once
// "X-Achse Zeit- und Datumsformat": the date-time format of the chart's time axis and the start
// time of the data set in display, with a running preview. Changes show in the chart at once while
// "sofort in aktueller Grafik anzeigen" is checked; "Übernehmen" keeps them, "Abbrechen" and
// closing by the frame restore the values found at opening.
#include "Types.h"

#include <QDialog>

#include <functional>
#include <random>
#include <string>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TQXDataSet;
class TQXDevice;

// What the window changes: the data set in display (null without one), else the device.
struct TXAxisTimeTarget {
  std::function<TQXDataSet*()> ShownDataSet;
  std::function<TQXDevice*()> Device;
  std::function<void()> Repaint;      // the main chart with the new format and start time
  std::function<void()> ViewChanged;  // the chart view of the data set changed
  std::function<void()> TableUpdate;  // the table (and chart) drawn again
};

// The formats of the format list, in order (an empty entry among them).
const std::vector<std::string>& XAxisTimeFormats();

class TXAchse_ZeitDatum_Toolbox : public QDialog {
  Q_OBJECT
 public:
  TXAchse_ZeitDatum_Toolbox(TXAxisTimeTarget target, QWidget* parent = nullptr);
  // Values for the next showing: new and opening start time, the format text.
  void SetValues(TDateTime newTime, TDateTime openingTime, const std::string& format);

  void FormShow();
  void FormatComboChange();
  void NewDateTimeChange();
  void OrgZeitpunktLabelClick();
  void Button_UebernehmenClick();
  void Button_AbbrechenClick();
  void Timer1Timer();
  // The preview's sample time in milliseconds (tests set it before a tick).
  int64_t PreviewSample() const { return sample_; }
  void SetPreviewSample(int64_t ms) { sample_ = ms; }
  TDateTime PickerTime() const;
  void SetPickerTime(TDateTime t);

  QComboBox* FormatCombo = nullptr;
  QPlainTextEdit* HelpMemo = nullptr;
  QLabel* Label2 = nullptr;             // the preview
  QLabel* OrgZeitpunktLabel = nullptr;  // the opening start time; a click restores it
  QDateTimeEdit* NewDateTime = nullptr;
  QLabel* Label5 = nullptr;
  QCheckBox* PreviewEnabled = nullptr;
  QTimer* Timer1 = nullptr;
  QPushButton* Button_Uebernehmen = nullptr;
  QPushButton* Button_Abbrechen = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QGroupBox* BuildFormatGroup();
  QGridLayout* BuildTimeFields();
  QHBoxLayout* BuildButtons();
  void ConnectEvents();
  void Restore();
  void RepaintChart();
  TXAxisTimeTarget target_;
  TDateTime newTime_ = 0, openingTime_ = 0;
  std::string format_, openingFormat_;
  int64_t sample_ = 0;
  bool closing_ = false;  // closed by a button: no restore by the frame's close
  std::mt19937 random_{std::random_device{}()};
};
