#pragma once
// The main chart's text markers: the panel "Grafik Marker" with its toolbar, the marker list
// (check box = shown) and the text editor, the arrow placed by the next chart click, dragging a
// marker with the mouse, the marker property window, and the anchors that put every marker back
// at its axis values after the axes changed.
#include "platform/ChartMarkers.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QDialog;
class QDockWidget;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;

class TQXMarkers : public QObject {
  Q_OBJECT
 public:
  // Adds the panel "Grafik Marker" (DockGrafikMarker) to the window and watches the chart.
  TQXMarkers(QMainWindow& window, TQXChart& chart);
  ~TQXMarkers() override;

  // Run after every change of the chart's view made here.
  std::function<void()> OnViewChanged;

  QDockWidget* DockGrafikMarker = nullptr;
  QToolBar* MarkerBar = nullptr;
  QTabWidget* MarkerPageControl = nullptr;
  QListWidget* Anno_Liste = nullptr;
  QPlainTextEdit* Anno_Text = nullptr;
  QAction* Anno_Neu = nullptr;            // "Neuen Marker"
  QAction* Anno_Loeschen = nullptr;       // "Marker löschen"
  QAction* Anno_ShowSelection = nullptr;  // "Auswahl anzeigen" (checked button)
  QAction* Anno_AlleLoeschen = nullptr;   // "Alle Marker löschen"
  QAction* Anno_CallOut = nullptr;        // "Pfeil (neu) setzen" (checked button)
  QAction* Anno_EditSettings = nullptr;   // "Marker Eigenschaften"

  // The next chart click places the arrow of the selected marker; its position.
  bool CallOutPending = false;
  int CallOutX = 0, CallOutY = 0;
  // Size the shown chart was stored at (0: none); used once by SetAnnoPos.
  int StoredChartWidth = 0, StoredChartHeight = 0;
  const std::vector<TAnnotationPos>& Anchors() const { return anchors_; }

  void Anno_NeuClick();
  void Anno_LoeschenClick();
  void Anno_AlleLoeschenClick();
  void Anno_CallOutClick();
  void Anno_ShowSelectionClick();
  void Anno_EditSettingsClick();
  void Anno_ListeClick();
  void Anno_ListeClickCheck(QListWidgetItem* item);
  void Anno_TextChange();
  // A click on a marker in the chart selects its entry.
  void AnnotationClicked(int32_t tag);
  // The user moved a marker.
  void AnnotationDragged();

  // Lists the chart's markers anew.
  void FindAnnotations();
  // Frees every marker of the chart.
  void DeleteAnnotations();
  // Anchors from the pixel positions; the number of markers.
  int FillAnnoArray();
  // Every marker back at its anchor (scaled once by the stored chart size).
  void SetAnnoPos();
  // The chart was built anew: its markers (from a template) are listed, the old anchors dropped.
  void ChartRebuilt();

  // Number of the selected list entry; 0 without a selection.
  int SelectedNumber() const;
  // "Marker anpassen ...": the property window for the selected marker (null without one); OK
  // writes its fields into the marker.
  QDialog* MarkerEditorWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct ViewKey {
    double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ViewKey&) const = default;
  };
  ViewKey CurrentView() const;
  void AfterReplot();
  void ViewChanged();
  void LayOut();
  void Highlight(int selectedNumber);

  TQXChart& chart_;
  std::vector<TAnnotationPos> anchors_;
  ViewKey placedFor_;
  bool placing_ = false;
  bool swallowRelease_ = false;
  // Marker being dragged: its tag, the mouse and the box at the press.
  int32_t dragTag_ = 0;
  bool dragged_ = false;
  QPoint dragMouse_, dragBox_;
};
