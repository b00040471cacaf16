#pragma once
// The live displays of a main window: big digits and gauges on their pages, the docks "Live
// Daten" (value grid), "Messwerte" (measuring table) and "Zellenanzeige" (cell bars) with their
// menus, the column widths of the two grids and the refresh from the live model.
#include "ControllerGuard.h"

#include <QCoreApplication>

#include <array>
#include <string>

struct LiveDisplays;
class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QProgressBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class TBigDigitWidget;
class TCellBarsWidget;
class TGaugeWidget;
class TStringGridModel;

// Widths of a two-column grid.
struct TGridColumns {
  int Col0 = 0, Col1 = 0;
};
// Widths after the user resized column 0 of a two-column grid: column 0 kept within 30 and the
// grid width - 34, column 1 fills the rest (grid width - column 0 - 4).
TGridColumns GridColumnsAfterResize(int col0, int gridWidth);

class TQXLivePageController {
  // Its texts belong to the main window's dictionary.
  Q_DECLARE_TR_FUNCTIONS(TForm1)

 public:
  // Builds the displays: digits on page bigLetterPage, gauges on page analogPage of `pages`, the
  // three docks on the left of `window`.
  TQXLivePageController(QMainWindow& window, QTabWidget& pages, int bigLetterPage, int analogPage, LiveDisplays& live);

  // Widgets made elsewhere that show live values as well (any may stay null).
  void SetStatusWidgets(QLabel* deviceText, QProgressBar* progress) {
    deviceText_ = deviceText;
    progress_ = progress;
  }
  void SetFloatPanel(QLabel* panel) { floatPanel_ = panel; }

  // Brings every display up to date with the live model; cheap when nothing changed.
  void Refresh();

  // Column widths of the two grids (column 0, column 1): as kept, and set (applied at once).
  const std::array<int, 2>& LiveColumns() const { return liveCols_; }
  const std::array<int, 2>& MessColumns() const { return messCols_; }
  void SetColumns(const std::array<int, 2>& live, const std::array<int, 2>& mess);
  // The user resized column `column` of one of the grids to `size`.
  void ColumnResized(QTableView* grid, int column, int size);
  // Sets the cell display's axis from the range entry that is checked.
  void CellRangeClick();

  std::array<TBigDigitWidget*, 3> Digits{};
  std::array<TGaugeWidget*, 4> Gauges{};
  QTableView* LiveGrid = nullptr;
  QTableWidget* MessGrid = nullptr;
  TCellBarsWidget* Cells = nullptr;
  QDockWidget* LiveDock = nullptr;
  QMenu* CellRangeMenu = nullptr;          // the cell display's range menu
  std::array<QAction*, 5> CellRanges{};    // "0 - 2,0V" .. "0 - 255"
  QMenu* GaugeMenu = nullptr;              // the gauges' menu (entries without action)

 private:
  void BuildMenus(QMainWindow& window);
  void ApplyColumnWidths(QTableView* grid, const std::array<int, 2>& widths);

  LiveDisplays& live_;
  TStringGridModel* liveGridModel_ = nullptr;
  QLabel* deviceText_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* floatPanel_ = nullptr;
  unsigned liveSeen_ = ~0u;
  unsigned gridSeen_ = ~0u;
  std::string deviceTextShown_;
  int progressShown_ = -1;
  std::array<int, 2> liveCols_{30, 30};
  std::array<int, 2> messCols_{30, 30};
  bool applyingColumns_ = false;
  TControllerGuard guard_;
};
