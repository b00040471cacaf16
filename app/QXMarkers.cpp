/*
 * Joins three views of one set of text markers: the tools held by the chart, the check list and
 * the text editor of the panel. The chart holds the data; a list entry carries just a number,
 * which is turned back into a chart tool when a handler runs. Edits go back as a changed copy
 * through SetTool, and a moved box also needs fresh anchors. After a replot with other axis ranges
 * or another plot rectangle, AfterReplot moves the markers from those anchors. List and editor
 * signals are blocked during a refill, so that it does not count as user input.
 */
#include "QXMarkers.h"

#include "DateTime.h"
#include "HostServices.h"
#include "Log.h"
#include "platform/QtText.h"
#include "platform/Retranslate.h"
#include "SysUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFormLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>
#include <memory>

namespace {
// The chart tool keeps line ends as CR LF, the Qt editor works with a bare LF; MarkerTextOf is the
// way back.
QString EditorText(const std::string& markerText) {
  QString t = QString::fromStdString(markerText);
  t.replace("\r\n", "\n");
  return t;
}
// Folding CR LF to LF first keeps an existing pair from growing: "a\r\nb" becomes "a\nb" and then
// "a\r\nb" again, where the second replace alone would give "a\r\r\nb".
std::string MarkerTextOf(const QString& editorText) {
  QString t = editorText;
  t.replace("\r\n", "\n");
  t.replace('\n', "\r\n");
  return t.toStdString();
}
// "Marker n" -> n; 0 for any other text.
int NumberOfEntry(const QString& text) {
  // Must match the entry text built in FindAnnotations, since the number in it is the link from a
  // list row to its marker. "Marker 12" gives 12, "Marker x" gives 0.
  const QString prefix = QStringLiteral("Marker ");
  if (!text.startsWith(prefix)) return 0;
  bool ok = false;
  const int n = text.mid(prefix.size()).toInt(&ok);
  return ok ? n : 0;
}
void ShowColor(QPushButton* b, uint32_t rgb) {
  b->setText(RgbColor(rgb).name());
  b->setStyleSheet(QString("background-color: %1").arg(RgbColor(rgb).name()));
}
}  // namespace

TQXMarkers::TQXMarkers(QMainWindow& window, TQXChart& chart) : QObject(&window), chart_(chart) {
  DockGrafikMarker = new QDockWidget(&window);
  DockGrafikMarker->setObjectName("DockGrafikMarker");
  auto* panel = new QWidget(DockGrafikMarker);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  MarkerBar = new QToolBar(panel);
  MarkerBar->setObjectName("MarkerBar");
  // The handlers hang on triggered, which Qt sends for a user's press but not for setChecked.
  // Handlers can therefore reset a checkable button without calling themselves again.
  auto action = [this](const char* name, bool checkable, void (TQXMarkers::*run)()) {
    auto* a = new QAction(MarkerBar);
    a->setObjectName(name);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, run);
    MarkerBar->addAction(a);
    return a;
  };
  Anno_Neu = action("Anno_Neu", false, &TQXMarkers::Anno_NeuClick);
  Anno_Loeschen = action("Anno_Loeschen", false, &TQXMarkers::Anno_LoeschenClick);
  Anno_ShowSelection = action("Anno_ShowSelection", true, &TQXMarkers::Anno_ShowSelectionClick);
  Anno_AlleLoeschen = action("Anno_AlleLoeschen", false, &TQXMarkers::Anno_AlleLoeschenClick);
  MarkerBar->addSeparator();
  Anno_CallOut = action("Anno_CallOut", true, &TQXMarkers::Anno_CallOutClick);
  Anno_EditSettings = action("Anno_EditSettings", false, &TQXMarkers::Anno_EditSettingsClick);
  layout->addWidget(MarkerBar);

  MarkerPageControl = new QTabWidget(panel);
  MarkerPageControl->setObjectName("MarkerPageControl");
  Anno_Liste = new QListWidget(MarkerPageControl);
  Anno_Liste->setObjectName("Anno_Liste");
  Anno_Text = new QPlainTextEdit(MarkerPageControl);
  Anno_Text->setObjectName("Anno_Text");
  MarkerPageControl->addTab(Anno_Liste, QString());
  MarkerPageControl->addTab(Anno_Text, QString());
  layout->addWidget(MarkerPageControl);
  DockGrafikMarker->setWidget(panel);
  window.addDockWidget(Qt::RightDockWidgetArea, DockGrafikMarker);

  RetranslateOf(DockGrafikMarker)->Add([this] {
    DockGrafikMarker->setWindowTitle(tr("Grafik Marker"));
    MarkerBar->setWindowTitle(tr("Grafik Marker"));
    Anno_Neu->setText(tr("Neuen Marker"));
    Anno_Loeschen->setText(tr("Marker löschen"));
    Anno_ShowSelection->setText(tr("Auswahl anzeigen"));
    Anno_AlleLoeschen->setText(tr("Alle Marker löschen"));
    Anno_CallOut->setText(tr("Pfeil (neu) setzen"));
    Anno_EditSettings->setText(tr("Marker Eigenschaften"));
    MarkerPageControl->setTabText(0, tr("Marker"));
    MarkerPageControl->setTabText(1, tr("Text bearbeiten"));
  });

  // A click on the row that is already current does not change the row, so itemClicked is needed
  // beside currentRowChanged. A click on another row may run the handler twice, which just loads
  // the same text again.
  connect(Anno_Liste, &QListWidget::itemClicked, this, [this] { Anno_ListeClick(); });
  connect(Anno_Liste, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) Anno_ListeClick();
  });
  // itemChanged reports a change of an entry's text or flags as well as of its check box, so code
  // that builds entries has to block the list's signals.
  connect(Anno_Liste, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { Anno_ListeClickCheck(item); });
  connect(Anno_Text, &QPlainTextEdit::textChanged, this, [this] { Anno_TextChange(); });
  connect(&chart_, &QCustomPlot::afterReplot, this, [this] { AfterReplot(); });
  chart_.installEventFilter(this);
}

TQXMarkers::~TQXMarkers() = default;

void TQXMarkers::ViewChanged() {
  if (OnViewChanged) OnViewChanged();
}

// An entry can be current without being selected; it counts as no selection here, so the text
// editor and the toolbar leave its marker alone.
int TQXMarkers::SelectedNumber() const {
  const QListWidgetItem* item = Anno_Liste->currentItem();
  return item && item->isSelected() ? NumberOfEntry(item->text()) : 0;
}

// ---- new, delete, delete all

void TQXMarkers::Anno_NeuClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Anno_NeuClick");
  // The tag is the marker's identity and comes from a limited supply; 0 means none is free, and
  // nothing has been changed at that point.
  const int32_t tag = NextMarkerTag(chart_);
  if (tag == 0) {
    SiMethode->LogWarning("Anno_NeuClick - kein Markerplatz mehr frei");
    return;
  }
  const TDateTime now = HostNow();
  TQXToolSettings t = NewMarkerTool(tag, MarkerText(MarkerNumber(tag), FormatDateTime(FormatSettings().LongTimeFormat, now),
                                                    FormatDateTime(FormatSettings().ShortDateFormat, now)));
  // The default place: the top left corner of the plot.
  const QRect plot = chart_.axisRect()->rect();
  // A plot rectangle that is not valid leaves the position set by NewMarkerTool. Otherwise the box
  // goes 10 pixels inside the corner: a plot starting at (60, 20) gives (70, 30).
  if (plot.isValid()) {
    t.Left = plot.left() + 10;
    t.Top = plot.top() + 10;
  }
  chart_.AddTool(t);
  // The anchors are read again so that the new marker has one too; without it AfterReplot would
  // have no axis values to move it by.
  FillAnnoArray();
  FindAnnotations();
  Anno_Liste->setCurrentRow(Anno_Liste->count() - 1);
  Anno_ListeClick();
  ViewChanged();
}

void TQXMarkers::Anno_LoeschenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Anno_LoeschenClick");
  const int n = SelectedNumber();
  if (Anno_Liste->count() == 0 || n == 0) return;
  // The list entry goes even if the chart no longer has the marker, so a stale row can still be
  // removed.
  const int i = FindMarker(chart_, n);
  if (i >= 0) chart_.RemoveTool(i);
  {
    // Taking the current row out makes a neighbour current. With signals on, that would load the
    // neighbour's text and shift the highlight in the middle of the deletion. takeItem also hands
    // the entry over to the caller, hence the delete.
    const QSignalBlocker quiet(Anno_Liste);
    delete Anno_Liste->takeItem(Anno_Liste->currentRow());
    // No entry stays selected: the editor must not write into another marker.
    Anno_Liste->setCurrentRow(-1);
  }
  {
    const QSignalBlocker quiet(Anno_Text);
    Anno_Text->clear();
  }
  FillAnnoArray();
  ViewChanged();
}

void TQXMarkers::Anno_AlleLoeschenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Anno_AlleLoeschenClick");
  if (ShowMessageBox(TMsgKind::Warning, S(tr("Möchten Sie wirklich alle Marker löschen?")), "Quorvix", mbOK | mbCancel) !=
      mrOk)
    return;
  DeleteAllMarkers(chart_);
  {
    const QSignalBlocker quiet(Anno_Liste), quietText(Anno_Text);
    Anno_Liste->clear();
    Anno_Text->clear();
  }
  FillAnnoArray();
  ViewChanged();
}

// ---- list, selection, text

void TQXMarkers::FindAnnotations() {
  // Blocked because setCheckState would run Anno_ListeClickCheck for entries still being built,
  // and clearing the editor would run Anno_TextChange. The refill drops the selection, so a caller
  // that needs it must set it again, as Anno_EditSettingsClick does.
  const QSignalBlocker quiet(Anno_Liste), quietText(Anno_Text);
  Anno_Liste->clear();
  Anno_Text->clear();
  for (int i : MarkerTools(chart_)) {
    const TQXToolSettings& t = chart_.Tool(i);
    // Passing the list as parent both appends the entry and gives the list its ownership.
    auto* item = new QListWidgetItem(QStringLiteral("Marker %1").arg(MarkerNumber(t.Tag)), Anno_Liste);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(t.Active ? Qt::Checked : Qt::Unchecked);
    SiMethode->LogDebug("FindAnnotations - " + std::to_string(i) + " XPosition : " + std::to_string(t.Left) +
                        " YPosition : " + std::to_string(t.Top) + " PosPointX : " + std::to_string(t.CalloutX) +
                        " PosPointY : " + std::to_string(t.CalloutY));
  }
}

// Marks one marker and unmarks the others in a single pass; 0 unmarks them all. Tools that already
// have the wanted look are not written, and the update bracket joins the remaining writes.
void TQXMarkers::Highlight(int selectedNumber) {
  chart_.BeginUpdate();
  for (int i : MarkerTools(chart_)) {
    TQXToolSettings t = chart_.Tool(i);
    SetMarkerHighlight(t, selectedNumber != 0 && MarkerNumber(t.Tag) == selectedNumber);
    if (!(t == chart_.Tool(i))) chart_.SetTool(i, t);
  }
  chart_.EndUpdate();
}

void TQXMarkers::Anno_ListeClick() {
  const int n = SelectedNumber();
  if (n == 0) return;
  Highlight(Anno_ShowSelection->isChecked() ? n : 0);
  const int i = FindMarker(chart_, n);
  if (i < 0) return;
  // Without the block, selecting a marker would run Anno_TextChange, and a stored text with a bare
  // LF would be rewritten with CR LF though the user typed nothing.
  const QSignalBlocker quiet(Anno_Text);
  Anno_Text->setPlainText(EditorText(chart_.Tool(i).Text));
}

// Switching the button off clears the highlight at once. Switching it on changes nothing here; the
// next run of Anno_ListeClick reads the button and marks the selected marker.
void TQXMarkers::Anno_ShowSelectionClick() {
  if (!Anno_ShowSelection->isChecked()) Highlight(0);
}

void TQXMarkers::Anno_ListeClickCheck(QListWidgetItem* item) {
  if (!item) return;
  const int i = FindMarker(chart_, NumberOfEntry(item->text()));
  if (i < 0) return;
  TQXToolSettings t = chart_.Tool(i);
  t.Active = item->checkState() == Qt::Checked;
  if (!(t == chart_.Tool(i))) chart_.SetTool(i, t);
}

void TQXMarkers::Anno_TextChange() {
  const int i = FindMarker(chart_, SelectedNumber());
  if (i < 0) return;
  TQXToolSettings t = chart_.Tool(i);
  const std::string text = MarkerTextOf(Anno_Text->toPlainText());
  // textChanged also arrives when the text ends up the same in CR LF form; leaving here spares the
  // chart a write and the listeners a view change.
  if (t.Text == text) return;
  t.Text = text;
  chart_.SetTool(i, t);
  ViewChanged();
}

// Setting the row runs Anno_ListeClick through currentRowChanged, but not if the row is current
// already; the direct call covers that case. A tag with no entry leaves the selection alone.
void TQXMarkers::AnnotationClicked(int32_t tag) {
  for (int row = 0; row < Anno_Liste->count(); ++row)
    if (MarkerTag(NumberOfEntry(Anno_Liste->item(row)->text())) == tag) {
      Anno_Liste->setCurrentRow(row);
      Anno_ListeClick();
      return;
    }
}

// The dragged box has a new pixel position, so its anchor must be read again. With the old anchor
// the next zoom would put the marker back where the drag began.
void TQXMarkers::AnnotationDragged() {
  FillAnnoArray();
  ViewChanged();
}

// ---- arrow

void TQXMarkers::Anno_CallOutClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Anno_CallOutClick");
  const int n = SelectedNumber();
  if (Anno_Liste->count() == 0 || n == 0) {
    Anno_CallOut->setChecked(false);
    CallOutPending = false;
    return;
  }
  if (!CallOutPending) {
    CallOutPending = true;
    return;
  }
  CallOutPending = false;
  if (!Anno_CallOut->isChecked()) return;  // pressed again: nothing is placed
  const int i = FindMarker(chart_, n);
  Anno_CallOut->setChecked(false);
  if (i < 0) return;
  TQXToolSettings t = chart_.Tool(i);
  t.CalloutVisible = true;
  t.CalloutX = CallOutX;
  t.CalloutY = CallOutY;
  chart_.SetTool(i, t);
  FillAnnoArray();
  ViewChanged();
}

// ---- property window

QDialog* TQXMarkers::MarkerEditorWindow() {
  const int i = FindMarker(chart_, SelectedNumber());
  if (i < 0) return nullptr;
  // The tag is kept instead of the index, because removing a tool can shift the indices while the
  // window is open.
  const int32_t tag = chart_.Tool(i).Tag;
  auto* dialog = new QDialog(chart_.window(), Qt::Tool);
  dialog->setObjectName("MarkerAnpassen");
  dialog->setWindowTitle(tr("Marker anpassen ..."));
  dialog->resize(400, 300);
  dialog->setSizeGripEnabled(true);
  auto* form = new QFormLayout;
  auto* text = new QPlainTextEdit(EditorText(chart_.Tool(i).Text), dialog);
  text->setObjectName("MarkerText");
  // The colours must outlive this function: the two pickers and the OK handler share this array
  // through copies of the pointer. Index 0 is the text colour, 1 the background.
  auto colors = std::make_shared<std::array<uint32_t, 2>>(
      std::array<uint32_t, 2>{chart_.Tool(i).TextColor, chart_.Tool(i).BrushColor});
  auto* textColor = new QPushButton(dialog);
  textColor->setObjectName("MarkerTextColor");
  auto* backColor = new QPushButton(dialog);
  backColor->setObjectName("MarkerBackColor");
  ShowColor(textColor, (*colors)[0]);
  ShowColor(backColor, (*colors)[1]);
  auto* transparent = new QCheckBox(tr("Transparent"), dialog);
  transparent->setObjectName("MarkerTransparent");
  transparent->setChecked(chart_.Tool(i).Transparent);
  auto* frame = new QCheckBox(tr("Rahmen anzeigen"), dialog);
  frame->setObjectName("MarkerFrame");
  frame->setChecked(chart_.Tool(i).PenVisible);
  auto* arrow = new QCheckBox(tr("Pfeil anzeigen"), dialog);
  arrow->setObjectName("MarkerArrow");
  arrow->setChecked(chart_.Tool(i).CalloutVisible);
  arrow->setEnabled(chart_.Tool(i).CalloutVisible);  // a new arrow is placed on the chart
  form->addRow(tr("Text"), text);
  form->addRow(tr("Textfarbe"), textColor);
  form->addRow(tr("Hintergrund"), backColor);
  form->addRow(transparent);
  form->addRow(frame);
  form->addRow(arrow);
  auto pick = [dialog, colors](QPushButton* b, size_t k) {
    const QColor c = QColorDialog::getColor(RgbColor((*colors)[k]), dialog);
    // Cancelling the colour dialog returns an invalid colour; the former choice then stays.
    if (!c.isValid()) return;
    (*colors)[k] = ToRgb(c);
    ShowColor(b, (*colors)[k]);
  };
  connect(textColor, &QPushButton::clicked, dialog, [pick, textColor] { pick(textColor, 0); });
  connect(backColor, &QPushButton::clicked, dialog, [pick, backColor] { pick(backColor, 1); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  // Captures the widget pointers by value; they stay valid because the widgets are children of the
  // dialog that is also the context of the connection. Nothing reaches the marker before OK.
  connect(buttons, &QDialogButtonBox::accepted, dialog, [=, this] {
    // The marker may have gone meanwhile: it is looked up again by its tag.
    const int k = chart_.FindTool(tag);
    if (k >= 0) {
      TQXToolSettings t = chart_.Tool(k);
      t.Text = MarkerTextOf(text->toPlainText());
      t.TextColor = (*colors)[0];
      t.BrushColor = (*colors)[1];
      t.Transparent = transparent->isChecked();
      t.PenVisible = frame->isChecked();
      t.CalloutVisible = arrow->isChecked();
      chart_.SetTool(k, t);
    }
    dialog->accept();
  });
  auto* v = new QVBoxLayout(dialog);
  v->addLayout(form);
  v->addWidget(buttons);
  return dialog;
}

void TQXMarkers::Anno_EditSettingsClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Anno_EditSettingsClick");
  QDialog* d = MarkerEditorWindow();
  if (!d) return;
  d->exec();
  delete d;
  // The number has to be read before FindAnnotations clears the list. Setting the row afterwards
  // reloads the editor, which may still show the text from before the dialog.
  const int n = SelectedNumber();
  FindAnnotations();
  for (int row = 0; row < Anno_Liste->count(); ++row)
    if (NumberOfEntry(Anno_Liste->item(row)->text()) == n) Anno_Liste->setCurrentRow(row);
  FillAnnoArray();
  SetAnnoPos();
  ViewChanged();
}

// ---- anchors

void TQXMarkers::LayOut() {
  // Axes at their current scale and place.
  placing_ = true;
  // Should the layout itself cause a replot, placing_ makes AfterReplot return, so markers are not
  // moved by anchors about to be replaced.
  chart_.LayOutWithoutDrawing();
  placing_ = false;
}

// Gathers what the pixel place of an axis value depends on: both axis ranges and the plot
// rectangle. Two equal keys mean that the markers need no move.
TQXMarkers::ViewKey TQXMarkers::CurrentView() const {
  ViewKey k;
  const QCPRange x = chart_.QcpBottomAxis()->range(), y = MarkerYAxis(chart_)->range();
  const QRect r = chart_.axisRect()->rect();
  k.xLo = x.lower;
  k.xHi = x.upper;
  k.yLo = y.lower;
  k.yHi = y.upper;
  k.left = r.left();
  k.top = r.top();
  k.width = r.width();
  k.height = r.height();
  return k;
}

// The layout comes first because anchors are computed from pixels through the axes. Recording the
// view at the end tells AfterReplot that the markers already fit it.
int TQXMarkers::FillAnnoArray() {
  LayOut();
  anchors_ = MarkerAnchors(chart_);
  placedFor_ = CurrentView();
  return static_cast<int>(anchors_.size());
}

void TQXMarkers::SetAnnoPos() {
  LayOut();
  placing_ = true;
  PlaceMarkers(chart_, anchors_, StoredChartWidth, StoredChartHeight);
  placing_ = false;
  // Scaling from a stored size gives the boxes new places, so the anchors are taken from there.
  // Without a stored size they stay as they are, which keeps pixel rounding from adding up.
  if (StoredChartWidth > 0 && StoredChartHeight > 0) anchors_ = MarkerAnchors(chart_);
  // Clearing the size makes the scaling happen once and lets AfterReplot work again, as it waits
  // while the width is above 0.
  StoredChartWidth = 0;
  StoredChartHeight = 0;
  placedFor_ = CurrentView();
}

void TQXMarkers::AfterReplot() {
  // Zoom, scroll, resize and new data change the axes: the markers follow their values. A
  // restored chart waits for its own placement (stored size).
  if (placing_ || anchors_.empty() || StoredChartWidth > 0 || dragTag_ != 0) return;
  // Past the guard above, which also keeps out replots caused by placing and those during a drag,
  // where the anchor would pull the box from under the mouse.
  const ViewKey now = CurrentView();
  if (now == placedFor_) return;
  placing_ = true;
  // The anchors are used but not read again, so zooming in and back out returns a marker to its
  // former place.
  PlaceMarkers(chart_, anchors_, 0, 0);
  placing_ = false;
  placedFor_ = now;
}

void TQXMarkers::DeleteAnnotations() {
  DeleteAllMarkers(chart_);
  anchors_.clear();
}

// With the anchors gone, AfterReplot leaves the listed markers alone until FillAnnoArray, or
// SetAnnoPos with a stored size, supplies new ones.
void TQXMarkers::ChartRebuilt() {
  anchors_.clear();
  FindAnnotations();
}

// ---- mouse on the chart

bool TQXMarkers::eventFilter(QObject* watched, QEvent* e) {
  if (watched != &chart_) return QObject::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      const QPoint p = m->position().toPoint();
      if (CallOutPending) {
        // The click places the arrow and starts neither zoom nor panning.
        CallOutX = p.x();
        CallOutY = p.y();
        // The position must be stored before this call, which reads it; CallOutPending is still
        // set, so the call takes its placing step.
        Anno_CallOutClick();
        swallowRelease_ = true;
        return true;
      }
      if (m->button() != Qt::LeftButton) return false;
      const int i = chart_.AnnotationAt(p);
      if (i < 0 || !IsMarker(chart_.Tool(i))) return false;
      const int32_t tag = chart_.Tool(i).Tag;
      AnnotationClicked(tag);
      // Selecting the entry can rewrite tools for the highlight, so the index is looked up afresh
      // before the drag starts.
      const int k = chart_.FindTool(tag);
      if (k < 0) return true;
      dragTag_ = tag;
      dragged_ = false;
      dragMouse_ = p;
      dragBox_ = QPoint(chart_.Tool(k).Left, chart_.Tool(k).Top);
      swallowRelease_ = true;
      return true;
    }
    case QEvent::MouseMove: {
      if (dragTag_ == 0) return false;
      const int k = chart_.FindTool(dragTag_);
      if (k < 0) return true;
      // Measured from the press, not from the last move, so steps do not add up errors. Box (80,
      // 40) pressed at (100, 50) and moved to (115, 45) goes to (95, 35).
      const QPoint at = dragBox_ + (static_cast<QMouseEvent*>(e)->position().toPoint() - dragMouse_);
      TQXToolSettings t = chart_.Tool(k);
      if (t.Left != at.x() || t.Top != at.y()) {
        t.Left = at.x();
        t.Top = at.y();
        dragged_ = true;
        chart_.SetTool(k, t);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!swallowRelease_) return false;
      swallowRelease_ = false;
      // Must be worked out before the drag fields are cleared. A plain click without movement
      // selects the marker but reports no view change.
      const bool moved = dragTag_ != 0 && dragged_;
      dragTag_ = 0;
      dragged_ = false;
      if (moved) AnnotationDragged();
      return true;
    }
    default:
      return false;
  }
}
