#pragma once
// Measuring cursors on a chart: one curve at a cross-hair, all curves at a vertical cursor, the
// difference between two cursors and the slope between two cursors. The results go to the
// measuring toolbar's edits, optionally to a label at the cursor and a line between the cursors,
// and to the two-column table "Messwerte".
#include "MessenLogic.h"

#include <QComboBox>
#include <QObject>

#include <array>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolBar;
class TQXChart;

// The curve choice "Messkurve": reports when its list opens and closes.
class TMessenSeriesCombo : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  std::function<void()> OnDropDown;
  std::function<void()> OnCloseUp;
  void showPopup() override;
  void hidePopup() override;
};

// The main window's measuring controls (shared by every measuring object).
struct TMessenControls {
  TMessenSeriesCombo* MessenSeries = nullptr;  // "Messkurve"
  std::array<QAction*, 4> Messen{};            // Messen1 .. Messen4, tags 1 .. 4
  QAction* MessenSnap = nullptr;               // "auf der Kurve einrasten"
  QAction* MessenFollowMouse = nullptr;        // "der Maus folgen mit Messcursor"
  QAction* MessenCursorValues = nullptr;       // "Wert an Cursor anzeigen"
  QAction* MessenSteigLinie = nullptr;         // "Steigungslinie anzeigen"
  QAction* MessenCenter = nullptr;             // "Messcursor neu zentrieren"
  QLabel* MessenXCaption = nullptr;
  QLineEdit* MessenXValue = nullptr;
  QLabel* MessenYCaption = nullptr;
  QLineEdit* MessenYValue = nullptr;
  QTableWidget* MessGrid = nullptr;
};

// Puts the measuring controls on the toolbar (in toolbar order) and returns them with the grid.
TMessenControls BuildMessenControls(QToolBar& bar, QTableWidget* messGrid);

// A curve's value at time x (linear between its points, extrapolated beyond its ends); 0 for a
// curve that does not exist or has no points.
double InterpolateSeriesY(const TQXChart& chart, int series, double x);

class TQXMessen : public QObject {
  Q_OBJECT
 public:
  explicit TQXMessen(const TMessenControls& controls, QObject* parent = nullptr);
  ~TQXMessen() override;

  // The chart measured on (watched for mouse following and cursor dragging).
  void SetChart(TQXChart* chart);
  TQXChart* Chart() const { return chart_; }
  // The measured curve: a series index of the chart, -1 = none.
  int Curve = -1;
  uint8_t Mode = mmAus;
  // Unit of curve i for the table (chart page); unset: values without unit (compare page).
  std::function<std::string(int)> UnitOf;

  void PrepareTools();
  void StartMode();
  void ApplyOptions();
  void CursorsIntoView();
  void CenterCursors();
  void Stop();
  void Reset();
  void SyncButtons();
  // Change event of cursor n (0 or 1): computes and shows the results.
  void CursorChange(int n);

  // Cursor n (0 or 1).
  bool CursorActive(int n) const;
  TMessPunkt CursorPos(int n) const;
  // Moves cursor n as the user does (snapping when on) and reports the change.
  void MoveCursor(int n, double x, double y);
  bool Snapping() const { return snap_; }
  bool FollowingMouse() const { return follow_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  int ToolIndex(int tag) const;
  bool ToolActive(int tag) const;
  void SetToolActive(int tag, bool on);
  void SetCursorPos(int n, double x, double y);
  std::vector<TMessPunkt> CurvePoints() const;
  int CursorHit(const QPoint& p) const;
  void FillTable(double x);

  TMessenControls c_;
  TQXChart* chart_ = nullptr;
  bool snap_ = false;
  bool follow_ = false;
  int drag_ = -1;
};
