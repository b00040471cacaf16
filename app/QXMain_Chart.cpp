// Main window: the chart toolbar ("Achsenanzahl reduzieren", "Chart Refresh Reduction"), the
// movable value label with its frame, dropped files, "Neu" and the status bar's connection panel.
#include "QXMain.h"
#include "platform/DesktopNumbers.h"

#include "Session.h"
#include "platform/MenuNumberField.h"
#include "platform/NumberField.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"
#include "platform/ChartHelpers.h"
#include "platform/CurveList.h"
#include "platform/QXChart.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "OmniXML_INI.h"
#include "controllers/QXMeasuringController.h"
#include "RecordingFiles.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {
// Captions of ChartRefreshReduction; the display routine maps the index to its threshold.
const char* const kRefreshItems[] = {
    QT_TRANSLATE_NOOP("TForm1", "1 ms (experimental)"), QT_TRANSLATE_NOOP("TForm1", "10 ms (experimental)"),
    QT_TRANSLATE_NOOP("TForm1", "50 ms (experimental)"), QT_TRANSLATE_NOOP("TForm1", "100 ms"),
    QT_TRANSLATE_NOOP("TForm1", "200 ms"),   QT_TRANSLATE_NOOP("TForm1", "500 ms"),
    QT_TRANSLATE_NOOP("TForm1", "1 Sec."),   QT_TRANSLATE_NOOP("TForm1", "2 Sec. "),
    QT_TRANSLATE_NOOP("TForm1", "5 Sec."),   QT_TRANSLATE_NOOP("TForm1", "10 Sec."),
    QT_TRANSLATE_NOOP("TForm1", "20 Sec."),  QT_TRANSLATE_NOOP("TForm1", "30 Sec."),
    QT_TRANSLATE_NOOP("TForm1", "1 Min."),   QT_TRANSLATE_NOOP("TForm1", "5 Min."),
    QT_TRANSLATE_NOOP("TForm1", "10 Min."),  QT_TRANSLATE_NOOP("TForm1", "30 Min."),
    QT_TRANSLATE_NOOP("TForm1", "60 Min.")};
// Zero-based index into kRefreshItems, so 7 selects "2 Sec. ". An entry inserted before it moves
// the default and also the index the display routine works from.
constexpr int kRefreshDefaultItem = 7;

// Looks at the part after the last dot and ignores case, so "run.1.QXR" counts as a recording and
// "run.qxr.txt" does not. The content of the file is not examined here.
bool IsRecordingFile(const QString& path) { return QFileInfo(path).suffix().compare("qxr", Qt::CaseInsensitive) == 0; }
}  // namespace

// Expects FloatPanel, GrafikLabelWerteAnzeigen and GrafikLabelRahmen to exist already, because it
// hooks into them. BuildChartInteraction comes last, since it puts further controls on the
// GrafikBar created here.
void TForm1::BuildChartTools() {
  GrafikBar = new QToolBar(this);
  // QMainWindow::saveState and restoreState recognise toolbars by their object name, so a changed
  // name loses the stored position.
  GrafikBar->setObjectName("GrafikBar");
  tx_->Add([this] { GrafikBar->setWindowTitle(tr("Grafik")); });
  // A row of its own, so that the refresh choice is not pushed into the overflow.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, GrafikBar);

  Grafik_YAxisReduce = new QAction(this);
  Grafik_YAxisReduce->setObjectName("Grafik_YAxisReduce");
  Grafik_YAxisReduce->setCheckable(true);
  // The stored state is set before the signals are connected, so building the window neither
  // writes the setting back nor runs the click handler.
  Grafik_YAxisReduce->setChecked(session_.Settings().Grafik_YAxisReduce);
  tx_->Add([this] { Grafik_YAxisReduce->setText(tr("Achsenanzahl reduzieren")); });
  // The setting follows the button, also where a data set sets it without a click.
  connect(Grafik_YAxisReduce, &QAction::toggled, this,
          [this](bool on) { session_.Settings().Grafik_YAxisReduce = on; });
  // Unlike toggled, triggered does not fire on setChecked from code. On a click QAction emits
  // toggled first, so the setting already has its new value when the chart handler runs.
  connect(Grafik_YAxisReduce, &QAction::triggered, this, [this] { Grafik_YAxisReduceClick(); });
  GrafikBar->addAction(Grafik_YAxisReduce);
  // The "Grafik" menu is found as the parent of an existing entry. The cast gives null when that
  // parent is not a menu, and the entry is then on the toolbar alone.
  if (QMenu* grafik = GrafikLabelWerteAnzeigen ? qobject_cast<QMenu*>(GrafikLabelWerteAnzeigen->parent()) : nullptr)
    grafik->addAction(Grafik_YAxisReduce);

  ChartRefreshReduction = new QComboBox(GrafikBar);
  ChartRefreshReduction->setObjectName("ChartRefreshReduction");
  ChartRefreshReduction->setEditable(false);
  // Adds one empty item for each caption; the closure below fills in the texts by position, so
  // both must keep the same count and order.
  for (size_t i = 0; i < std::size(kRefreshItems); ++i) ChartRefreshReduction->addItem(QString());
  tx_->Add([this] {
    // Changing the texts in place keeps the selected index. Clearing and refilling the list would
    // lose the user's choice whenever the captions are set again.
    for (int i = 0; i < ChartRefreshReduction->count(); ++i)
      ChartRefreshReduction->setItemText(i, tr(kRefreshItems[i]));
    ChartRefreshReduction->setToolTip(tr("Chart Refresh Reduction"));
  });
  // Must follow the filling of the list, because an index beyond the last item selects nothing.
  ChartRefreshReduction->setCurrentIndex(kRefreshDefaultItem);
  GrafikBar->addWidget(ChartRefreshReduction);

  // The value label: dragged with the left mouse button; its frame follows.
  FloatPanel->installEventFilter(this);
  // Uses toggled, so the label also follows a setChecked from code. The frame entry below uses
  // triggered, so code that checks GrafikLabelRahmen itself has to call ApplyValueLabel
  // afterwards.
  connect(GrafikLabelWerteAnzeigen, &QAction::toggled, this, [this](bool on) { ApplyValueLabel(on); });
  connect(GrafikLabelRahmen, &QAction::triggered, this, [this] { GrafikLabelRahmenClick(); });

  // Status bar panel "Connect".
  StatusBarConnect = new QLabel(this);
  StatusBarConnect->setObjectName("StatusBarConnect");
  StatusBarConnect->setFrameShape(QFrame::Panel);
  StatusBarConnect->setFrameShadow(QFrame::Sunken);
  StatusBarConnect->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal; eventFilter turns the mouse release into StatusBarPanels2Click.
  StatusBarConnect->installEventFilter(this);
  tx_->Add([this] {
    StatusBarConnect->setText(tr("Connect"));
    StatusBarConnect->setToolTip(tr("Logging Einstellungen"));
  });
  statusBar()->addPermanentWidget(StatusBarConnect);

  // Without this Qt sends the window no drag events, and dragEnterEvent and dropEvent would not be
  // called.
  setAcceptDrops(true);
  BuildChartInteraction();
}

// Passes no state along: the toggled handler in BuildChartTools has already stored the new value
// in the session's settings.
void TForm1::Grafik_YAxisReduceClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_YAxisReduceClick");
  hooks_.Chart->Grafik_YAxisReduceClick();
}

// Brings label and frame into line with `on` and the frame entry's check mark. It depends on the
// present state alone, so calling it twice in a row does no harm.
void TForm1::ApplyValueLabel(bool on) {
  FloatPanel->setVisible(on);
  // The frame needs both conditions; hiding the label hides the frame too but leaves the frame
  // entry checked, so it returns with the label.
  const bool frame = on && GrafikLabelRahmen->isChecked();
  // A label at 100,50 with a size of 80 x 20 gets a frame at 99,49 with 81 x 21. eventFilter uses
  // the same offset of one pixel while dragging, so change both together.
  if (frame) FloatPanelFrame->setGeometry(FloatPanel->x() - 1, FloatPanel->y() - 1, FloatPanel->width() + 1,
                                          FloatPanel->height() + 1);
  FloatPanelFrame->setEnabled(frame);
  FloatPanelFrame->setVisible(frame);
  // The frame's rectangle overlaps the label, so the label is brought to the front to stay
  // readable.
  if (on) FloatPanel->raise();
}

// Flips the check mark itself, so it is meant for calls from code. A click on the entry has
// already flipped it and arrives through the toggled signal instead.
void TForm1::GrafikLabelWerteAnzeigenClick() {
  GrafikLabelWerteAnzeigen->setChecked(!GrafikLabelWerteAnzeigen->isChecked());
  ApplyValueLabel(GrafikLabelWerteAnzeigen->isChecked());
}

// Passes the label's state, not the frame's; ApplyValueLabel reads the frame entry itself. With
// the label hidden, checking the frame therefore shows nothing yet.
void TForm1::GrafikLabelRahmenClick() { ApplyValueLabel(GrafikLabelWerteAnzeigen->isChecked()); }

void TForm1::StatusBarPanels2Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.StatusBarPanels2Click");
  hooks_.Settings->ShowLoggingSettings();
}

// Serves the two widgets on which BuildChartTools installed the filter. Returning true consumes
// the event, false lets the widget handle it as usual.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FloatPanel && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress) {
      if (m->button() != Qt::LeftButton) return false;
      // The drag is anchored in global coordinates, because positions relative to the label would
      // shift as the label moves under the cursor.
      dragCursor_ = m->globalPosition().toPoint();
      dragLabel_ = FloatPanel->pos();
      return true;
    }
    // The comparison is exact: the left button must be the one button held. Pressing a second
    // button pauses the drag, and moves with no button pass through.
    if (m->buttons() != Qt::LeftButton) return false;
    // Each step is measured from the press, so rounding cannot add up. Pressed at 400,300 with the
    // label at 100,50, a cursor at 410,295 puts the label at 110,45.
    FloatPanel->move(dragLabel_ + (m->globalPosition().toPoint() - dragCursor_));
    // Dragging does not change the size, so moving the frame is enough; setting its full geometry
    // is left to ApplyValueLabel.
    if (GrafikLabelRahmen->isChecked()) FloatPanelFrame->move(FloatPanel->x() - 1, FloatPanel->y() - 1);
    return true;
  }
  // Reacts to the release rather than the press. Other buttons fall through to the base class.
  if (watched == StatusBarConnect && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    StatusBarPanels2Click();
    return true;
  }
  return QMainWindow::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Dropped files

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
  // Qt delivers a drop only if the enter event was accepted. This lets through whatever carries
  // URLs; the choice by kind of file is made in dropEvent and WMDropFiles.
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  QStringList files;
  // URLs that are not local, such as links from a browser, are left out. If nothing remains,
  // WMDropFiles gets an empty list and returns without a message.
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  e->acceptProposedAction();
  WMDropFiles(files);
}

// Loads the recordings one after another in the order given and collects the other files for a
// single message at the end. Dropping a.qxr, b.txt and a folder loads a.qxr, names b.txt and
// passes over the folder silently.
void TForm1::WMDropFiles(const QStringList& files) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.WMDropFiles");
  QStringList refused;
  for (const QString& f : files) {
    // Folders and paths that no longer exist are skipped without being reported as refused.
    if (!QFileInfo(f).isFile()) continue;
    if (!IsRecordingFile(f)) {
      refused << QFileInfo(f).fileName();
      continue;
    }
    hooks_.File->Datei_Laden_ext(S(f), 0);
  }
  // The message waits until the loop is done, so one wrong file does not hold up the recordings
  // dropped with it.
  if (refused.isEmpty()) return;
  SiCommon->LogWarning("WMDropFiles -> keine Quorvix-Datei: " + S(refused.join(", ")));
  ShowMessageBox(TMsgKind::Information,
                 S(tr("Nur Quorvix-Dateien (*.qxr) können geöffnet werden:") + "\r\n" + refused.join("\r\n")),
                 S(tr("Datei nicht geöffnet")), mbOK);
}

// ---------------------------------------------------------------------------------------------
// "Neu"

void TForm1::Datei_NeuClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Datei_NeuClick");
  // Without a device there is no current channel to clear.
  TQXDevice* dev = session_.Device();
  if (!dev) return;
  // Nothing has been changed at this point, so a refusal leaves the present recording as it is.
  // Keep this test ahead of the clear.
  if (Files && Files->RefusedDuringTransfer()) return;
  // The clear offers a changed recording for saving first; cancelling keeps it.
  ClearDataStream_Kanal(dev->CurrentChannel);
  // Runs after the clear whatever its outcome, so the display is brought up to date in either
  // case.
  DatensatzNeuAnzeige();
}

// ---------------------------------------------------------------------------------------------
// Chart interaction: X axis controls, colours, zoom, statistics, measuring pauses, copy of the
// measuring results

QStringList ZoomInfoLines() {
  // The wheel lines say what the wheel does: away from the user zooms in.
  const char* const lines[] = {
      QT_TRANSLATE_NOOP("TForm1", "left mousekey -> rectangle  (from top/left to bottom/right)  Zoom rectangle"),
      QT_TRANSLATE_NOOP("TForm1", "left mousekey -> rectangle  (from bottom/right to top/left)  UNDO Zoom"),
      QT_TRANSLATE_NOOP("TForm1", "left mousekey + STRG                                         only X Zoom"),
      QT_TRANSLATE_NOOP("TForm1", "left mousekey + SHIFT                                        only Y Zoom"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "mousewheel rotate up                                         Zoom IN  at mousecursor"),
      QT_TRANSLATE_NOOP("TForm1", "mousewheel rotate down                                       Zoom OUT at mousecursor"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "mousewheel rotate + STRG                                     Zoom x"),
      QT_TRANSLATE_NOOP("TForm1", "mousewheel rotate + SHIFT                                    Zoom y"),
      QT_TRANSLATE_NOOP("TForm1", "mousewheel rotate + STRG +SHIFT                              Zoom from center"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel                                           X / Y panning"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel + STRG                                    X  panning"),
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel + SHIFT                                   Y  panning"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel + mousewheel rotate                       X / Y panning & Zoom at Mouse"),
      "",
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel + mousewheel rotate + STRG                X  panning & X Zoom at Mouse"),
      QT_TRANSLATE_NOOP("TForm1", "pressed mousewheel + mousewheel rotate + SHIFT               Y  panning & Y Zoom at Mouse")};
  QStringList out;
  // The empty entries are spacers; they become blank lines and bypass the translation.
  for (const char* l : lines) out << (*l ? QCoreApplication::translate("TForm1", l) : QString());
  return out;
}

QString MeasurementResultsText(const QTableWidget& grid) {
  // One measured curve gives two rows (time and curve): that is copied too.
  if (grid.rowCount() < 2 || grid.columnCount() < 2) return {};
  // A QTableWidget returns null for a cell that was never filled; such a cell is read as empty
  // text.
  auto cell = [&](int r, int c) { return grid.item(r, c) ? grid.item(r, c)->text() : QString(); };
  QString text = QCoreApplication::translate("TForm1", "Measurement results ...") + "\r\n";
  // Row 0 holds the time, and its caption comes from here, not from the grid. leftJustified pads
  // "Time" with 26 spaces to 30 characters; a longer name is not cut and pushes its value to the
  // right.
  text += QCoreApplication::translate("TForm1", "Time").leftJustified(30, ' ') + cell(0, 1) + "\r\n";
  // Starts at 1 because row 0 is already written. Rows without a name in column 0 are left out,
  // even if they hold a value.
  for (int r = 1; r < grid.rowCount(); ++r)
    if (!cell(r, 0).isEmpty()) text += cell(r, 0).leftJustified(30, ' ') + cell(r, 1) + "\r\n";
  return text;
}

namespace {
// A translated entry of a chart menu ("TForm1" texts); `run` may be empty (a note).
QAction* ChartMenuItem(TForm1& form, QMenu* menu, const char* text, const char* name, std::function<void()> run) {
  // Created without a text; the closure below supplies it. That closure keeps the bare pointer
  // `text`, so callers must pass string literals or other strings that live as long as the action.
  QAction* a = menu->addAction(QString());
  RetranslateOf(&form)->Add([a, text] { a->setText(QCoreApplication::translate("TForm1", text)); });
  a->setObjectName(name);
  // The form is the context object, so the connection ends when the form is destroyed, and with it
  // the use of the reference held in `run`.
  if (run) QObject::connect(a, &QAction::triggered, &form, std::move(run));
  return a;
}

// Null when the entry's parent is not a menu; callers test for that before adding to it.
QMenu* ChartMenuOf(TForm1& form) { return qobject_cast<QMenu*>(form.GrafikLabelWerteAnzeigen->parent()); }

// "X Achse fließend" and its seconds on the chart toolbar.
void BuildXAxisFlowControls(TForm1& form) {
  TRetranslate* tx = RetranslateOf(&form);
  form.Grafik_XAxisFlow = new QAction(&form);
  QAction* flow = form.Grafik_XAxisFlow;
  flow->setObjectName("Grafik_XAxisFlow");
  flow->setCheckable(true);
  tx->Add([flow] { flow->setText(QCoreApplication::translate("TForm1", "X Achse fließend")); });
  // Bound to triggered, so setChecked from code does not touch the axis. Such code has to call
  // SetXAxisFlow itself.
  QObject::connect(flow, &QAction::triggered, &form, [&form] { form.Grafik_XAxisFlowClick(); });
  form.GrafikBar->addAction(flow);
  // Any whole number of seconds; the arrows step by five.
  form.Grafik_XAxisFloxSeconds = NumberSpin(form.GrafikBar, 5, 86400, 60, "Grafik_XAxisFloxSeconds");
  QSpinBox* seconds = form.Grafik_XAxisFloxSeconds;
  seconds->setSingleStep(5);
  seconds->setSuffix(" sec");
  // Matches the action, which starts unchecked; SetXAxisFlow enables the field when the flow is
  // switched on.
  seconds->setEnabled(false);
  SetNumberOfProgram(seconds);
  // The tool tip is set first, because the caption is then read back from it.
  tx->Add([seconds] {
    seconds->setToolTip(QCoreApplication::translate("TForm1", "Sekunden"));
    SetNumberCaption(seconds, seconds->toolTip());
  });
  form.GrafikBar->addWidget(seconds);
}

// The "X Achse" sub-menu: notes, increment, label space, "Alles anzeigen". A number ended or
// stepped in a field sets the axis; an empty Enter shows the axis again.
void BuildXAxisMenu(TForm1& form, QMenu* xAxis) {
  TRetranslate* tx = RetranslateOf(&form);
  xAxis->setObjectName("Popup_Grafik_XAchse");
  tx->Add([xAxis] { xAxis->setTitle(QCoreApplication::translate("TForm1", "X Achse")); });
  // The three notes are plain text in the menu: no handler, and disabled so that they cannot be
  // chosen.
  for (const char* info : {QT_TRANSLATE_NOOP("TForm1", "Hinweise..."), QT_TRANSLATE_NOOP("TForm1", "Inkr. = 300 -> 5 Min. Abstand"),
                           QT_TRANSLATE_NOOP("TForm1", "Inkr. = 3600 -> 60 Min. Abstand")})
    ChartMenuItem(form, xAxis, info, "", nullptr)->setEnabled(false);
  // Builds a reader for one value of the bottom axis, with `of` picking which. It asks the chart
  // at the time of each call, so it does not return a value from when the menu was built, and it
  // returns nothing while there is no chart.
  auto held = [&form](auto of) {
    return [&form, of]() -> std::optional<double> {
      if (!form.MainChart) return std::nullopt;
      return of(form.MainChart->BottomAxis());
    };
  };
  form.X_Achse_Inkrement = NumberDoubleSpin(nullptr, 0.001, 200000, 3, 1, "X_Achse_Inkrement");
  auto* incCaption = new QLabel;
  tx->Add([incCaption] { incCaption->setText(QCoreApplication::translate("TForm1", "Inkrement")); });
  // The number handed to the callback is ignored, since X_Achse_InkrementApply reads the spin box.
  // The box must therefore hold the new value before the callback runs.
  AddMenuNumberField(xAxis, form.X_Achse_Inkrement, incCaption,
                     {held([](const TQXAxisSettings& b) { return b.Increment; }), [&form](double) { form.X_Achse_InkrementApply(); }});
  form.X_Achse_LabelSpace = NumberSpin(nullptr, 0, 100, 10, "X_Achse_LabelSpace");
  auto* spaceCaption = new QLabel;
  tx->Add([spaceCaption] { spaceCaption->setText(QCoreApplication::translate("TForm1", "Abstand")); });
  AddMenuNumberField(xAxis, form.X_Achse_LabelSpace, spaceCaption,
                     {held([](const TQXAxisSettings& b) { return double(b.LabelSeparation); }),
                      [&form](double) { form.X_Achse_LabelSpaceApply(); }});
  form.X_Achse_AlleLableZeigen = ChartMenuItem(form, xAxis, QT_TRANSLATE_NOOP("TForm1", "Alles anzeigen"),
                                               "X_Achse_AlleLableZeigen", [&form] { form.X_Achse_AlleLableZeigenClick(); });
  // Checkable so that it can show that the label distance is 0; X_Achse_AlleLableZeigenClick and
  // Popup_GrafikPopup set the mark.
  form.X_Achse_AlleLableZeigen->setCheckable(true);
}

// The chart's context menu, opened by a right click on the chart or a click on an axis.
void BuildChartPopup(TForm1& form) {
  form.Popup_Grafik = new QMenu(&form);
  QMenu* popup = form.Popup_Grafik;
  popup->setObjectName("Popup_Grafik");
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Reset Zoom"), "Zoom_Reset", [&form] { form.Zoom_ResetClick(); });
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Zoom Info"), "Zoom_Info", [&form] { form.Zoom_InfoClick(); });
  popup->addSeparator();
  // The sub-menu is created without a title; BuildXAxisMenu names and fills it.
  BuildXAxisMenu(form, popup->addMenu(QString()));
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Hintergrund"), "Grafik_BackColor", [&form] {
    if (!form.MainChart) return;
    const QColor c = QColorDialog::getColor(RgbColor(form.MainChart->Look().BackWallColor), &form);
    // A cancelled colour dialog returns an invalid colour, and the chart then keeps its present
    // one.
    if (c.isValid()) form.SetBackWallColor(ToRgb(c));
  });
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Rahmen      "), "Grafik_FrameColor", [&form] {
    if (!form.MainChart) return;
    const QColor c = QColorDialog::getColor(RgbColor(form.MainChart->Look().ChartColor), &form);
    if (c.isValid()) form.SetPanelColor(ToRgb(c));
  });
  form.Grafik_AchsnamenInKurvenfarbe =
      ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Achsennamen in Kurvenfarbe"), "Grafik_AchsnamenInKurvenfarbe",
                    [&form] { form.Grafik_AchsnamenInKurvenfarbeClick(); });
  // A click flips the mark before triggered is emitted, so the handler reads the new state from
  // isChecked().
  form.Grafik_AchsnamenInKurvenfarbe->setCheckable(true);
  popup->addSeparator();
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Fullscreen"), "Grafik_FullScreen",
                [&form] { form.Grafik_FullScreenClick(); });
  ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Min / Max"), "Tools_MinMax", [&form] { form.Tools_MinMaxClick(); });
  form.GrafikMesspausenAusblendung =
      ChartMenuItem(form, popup, QT_TRANSLATE_NOOP("TForm1", "Messpausenausblendung"), "GrafikMesspausenAusblendung",
                    [&form] { form.GrafikMesspausenAusblendungClick(); });
  form.GrafikMesspausenAusblendung->setCheckable(true);
  form.GrafikMesspausenAusblendung->setChecked(form.Session().Settings().Checkbox_MesspausenAusblendung);
  if (TQXChart* chart = form.MainChart) {
    // A click on an axis opens the chart menu at the mouse.
    QObject::connect(chart, &TQXChart::AxisClicked, &form, [&form, popup](const QPoint& at) {
      SiUseractions->LogMessage("QXMain - procedure TForm1.MainChartClickAxis");
      // Must come before popup(): it fills the number fields and the check mark from the axis as
      // it is now. The position of this signal goes to popup() as a global one.
      form.Popup_GrafikPopup();
      popup->popup(at);
    });
    // With this policy a right click emits customContextMenuRequested. Its position is relative to
    // the chart and has to be mapped to the screen.
    chart->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(chart, &QWidget::customContextMenuRequested, &form, [&form, chart, popup](const QPoint& at) {
      form.Popup_GrafikPopup();
      popup->popup(chart->mapToGlobal(at));
    });
  }
  // The same entries in the "Grafik" menu.
  if (QMenu* grafik = ChartMenuOf(form)) {
    grafik->addSeparator();
    // The action must exist by now, which is why BuildChartInteraction runs BuildXAxisFlowControls
    // first.
    grafik->addAction(form.Grafik_XAxisFlow);
    grafik->addMenu(popup)->setVisible(false);
    // Both menus share the same QAction objects, so text, check mark and handler stay in step
    // without further code. Separators and the "X Achse" sub-menu are not carried over.
    for (QAction* a : popup->actions())
      if (!a->isSeparator() && !a->menu()) grafik->addAction(a);
  }
}

// The curve list in its panel "Kurven"; hover by "Kurven Hoovereffekt".
void BuildCurveListPanel(TForm1& form) {
  TRetranslate* tx = RetranslateOf(&form);
  auto* dock = new QDockWidget(&form);
  // QMainWindow stores and restores the place of a dock by this name, so it must stay unique and
  // unchanged.
  dock->setObjectName("DockKurven");
  tx->Add([dock] { dock->setWindowTitle(QCoreApplication::translate("TForm1", "Kurven")); });
  form.ChartListBox = new TQXCurveList(dock);
  form.ChartListBox->setObjectName("ChartListBox");
  dock->setWidget(form.ChartListBox);
  form.addDockWidget(Qt::LeftDockWidgetArea, dock);
  form.Tools_ChartListHoover = new QAction(&form);
  QAction* hover = form.Tools_ChartListHoover;
  hover->setObjectName("Tools_ChartListHoover");
  hover->setCheckable(true);
  tx->Add([hover] { hover->setText(QCoreApplication::translate("TForm1", "Kurven Hoovereffekt")); });
  // Connected to toggled, so the list also follows when code sets the check mark, not just a
  // click.
  QObject::connect(hover, &QAction::toggled, form.ChartListBox, &TQXCurveList::SetHover);
  if (QMenu* grafik = ChartMenuOf(form)) grafik->addAction(hover);
}

// "Messfunktionen" (the measuring toolbar and the panel "Messwerte" together) and "kopiere
// Messergebnisse" on the measuring toolbar.
void BuildMeasuringEntries(TForm1& form) {
  TRetranslate* tx = RetranslateOf(&form);
  form.Grafik_Messen = new QAction(&form);
  QAction* messen = form.Grafik_Messen;
  messen->setObjectName("Grafik_Messen");
  messen->setCheckable(true);
  tx->Add([messen] { messen->setText(QCoreApplication::translate("TForm1", "Messfunktionen")); });
  QObject::connect(messen, &QAction::triggered, &form, [&form] { form.Grafik_MessenClick(); });
  QToolBar* bar = form.Measuring().Bar;
  // Without a measuring toolbar the entry still exists, but there is nothing to follow and no
  // place for the copy action.
  if (!bar) return;
  // isHidden() reports whether the toolbar itself was hidden. isVisible() would also be false
  // while the main window is not yet shown.
  messen->setChecked(!bar->isHidden());
  // The entry follows the toolbar however it is shown or hidden.
  QObject::connect(bar->toggleViewAction(), &QAction::toggled, &form, [&form] { form.BarManagerBarVisibleChange(); });
  QObject::connect(bar, &QToolBar::visibilityChanged, &form, [&form] { form.BarManagerBarVisibleChange(); });
  form.MessenKopieren = bar->addAction(QString());
  QAction* copy = form.MessenKopieren;
  copy->setObjectName("MessenKopieren");
  tx->Add([copy] { copy->setText(QCoreApplication::translate("TForm1", "kopiere Messergebnisse")); });
  QObject::connect(copy, &QAction::triggered, &form, [&form] { form.MessenKopierenClick(); });
}
}  // namespace

// The order matters: BuildChartPopup puts the action made by BuildXAxisFlowControls into the
// "Grafik" menu.
void TForm1::BuildChartInteraction() {
  BuildXAxisFlowControls(*this);
  BuildChartPopup(*this);
  BuildCurveListPanel(*this);
  BuildMeasuringEntries(*this);
}

// With the flow on, the axis minimum is no longer automatic, so that it can be moved along; with
// it off, the minimum is automatic again and the flow length goes back to 0. The chosen seconds
// are not passed on here but are available through XAxisFlow.
void TForm1::SetXAxisFlow(bool on) {
  Grafik_XAxisFloxSeconds->setEnabled(on);
  if (!MainChart) return;
  // Works on a copy that is put back as a whole, so the other axis settings keep their values. The
  // methods below do the same.
  TQXAxisSettings a = MainChart->BottomAxis();
  a.AutomaticMinimum = !on;
  MainChart->SetBottomAxis(a);
  if (!on) MainChart->SetBottomFlowSeconds(0);
  MainChart->Repaint();
}

// `seconds` is written only when the result is true; on false the caller's variable keeps its
// value.
bool TForm1::XAxisFlow(double& seconds) const {
  if (!Grafik_XAxisFlow || !Grafik_XAxisFlow->isChecked()) return false;
  seconds = Grafik_XAxisFloxSeconds->value();
  return true;
}

void TForm1::Grafik_XAxisFlowClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_XAxisFlowClick");
  SetXAxisFlow(Grafik_XAxisFlow->isChecked());
}

// Copies the chart's axis into the menu, the opposite direction to the Apply methods. Call it
// before the menu is shown, or the fields show the values of an earlier opening.
void TForm1::Popup_GrafikPopup() {
  if (!MainChart) return;
  const TQXAxisSettings& b = MainChart->BottomAxis();
  ShowMenuNumber(X_Achse_Inkrement, b.Increment);
  ShowMenuNumber(X_Achse_LabelSpace, b.LabelSeparation);
  // A label distance of 0 is what "Alles anzeigen" sets, so the mark is derived from it and not
  // stored separately.
  X_Achse_AlleLableZeigen->setChecked(b.LabelSeparation == 0);
}

void TForm1::X_Achse_InkrementApply() {
  if (!MainChart) return;
  TQXAxisSettings b = MainChart->BottomAxis();
  b.Increment = X_Achse_Inkrement->value();
  MainChart->SetBottomAxis(b);
  ViewChanged();
}

void TForm1::X_Achse_LabelSpaceApply() {
  if (!MainChart) return;
  TQXAxisSettings b = MainChart->BottomAxis();
  // Entering 0 here has the same effect on the axis as "Alles anzeigen"; Popup_GrafikPopup brings
  // that entry's mark up to date.
  b.LabelSeparation = X_Achse_LabelSpace->value();
  MainChart->SetBottomAxis(b);
  ViewChanged();
}

void TForm1::X_Achse_AlleLableZeigenClick() {
  if (!MainChart) return;
  TQXAxisSettings b = MainChart->BottomAxis();
  b.LabelSeparation = 0;
  MainChart->SetBottomAxis(b);
  // A second click would have unchecked the entry although the distance is still 0, so the mark is
  // set again.
  X_Achse_AlleLableZeigen->setChecked(true);
  // Kept with the data set like every other view change.
  ViewChanged();
}

void TForm1::SetBackWallColor(uint32_t rgb) {
  if (!MainChart) return;
  TQXChartLook l = MainChart->Look();
  l.BackWallColor = rgb;
  // Cleared together with setting the colour, so that a wall that was transparent until now shows
  // the chosen colour.
  l.BackWallTransparent = false;
  MainChart->SetLook(l);
  ViewChanged();
}

void TForm1::SetPanelColor(uint32_t rgb) {
  if (!MainChart) return;
  TQXChartLook l = MainChart->Look();
  l.ChartColor = rgb;
  MainChart->SetLook(l);
  ViewChanged();
}

// Unchecking sets the axis titles to black; the colours they had before are not remembered.
void TForm1::Grafik_AchsnamenInKurvenfarbeClick() {
  if (!MainChart) return;
  if (Grafik_AchsnamenInKurvenfarbe->isChecked()) SetAxisColorsFromSeries(*MainChart);
  else SetAxisTitleColor(*MainChart, 0x000000);
  MainChart->Repaint();
  ViewChanged();
}

// Picks the chart by the page in front, so zoom reset and Min / Max act on what the user sees. The
// result is null on other pages and when the page has no chart, so callers must test it.
TQXChart* TForm1::PageChart() const {
  if (!MainPages) return nullptr;
  if (MainPages->currentIndex() == pgGrafik) return MainChart;
  return MainPages->currentIndex() == pgKurvenvergleich ? CompareChart : nullptr;
}

void TForm1::Zoom_ResetClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Zoom_ResetClick");
  if (TQXChart* chart = PageChart()) chart->UndoZoom();
}

// Builds the window without showing it. The caller runs it and must delete it; otherwise it lives
// on as a child of the main window.
QDialog* TForm1::ZoomInfoWindow() {
  auto* dialog = new QDialog(this, Qt::Tool);
  dialog->setObjectName("ZoomInfo");
  dialog->setWindowTitle(tr("Zoom Funktionen ..."));
  dialog->resize(670, 355);
  auto* memo = new QPlainTextEdit(dialog);
  memo->setReadOnly(true);
  // The columns of ZoomInfoLines are aligned with spaces, which needs a fixed-width font and,
  // below, no line wrapping.
  memo->setFont(QFont("Courier New", 9));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setPlainText(ZoomInfoLines().join('\n'));
  (new QVBoxLayout(dialog))->addWidget(memo);
  return dialog;
}

void TForm1::Zoom_InfoClick() {
  QDialog* d = ZoomInfoWindow();
  d->exec();
  delete d;
}

// Returns null after telling the user why there is nothing to show. Otherwise the caller owns the
// dialog, as with ZoomInfoWindow.
QDialog* TForm1::MinMaxWindow() {
  TQXChart* chart = PageChart();
  if (!chart) {
    ShowMessage(S(tr("Kein Chart sichtbar !")));
    return nullptr;
  }
  if (chart->SeriesCount() == 0) {
    ShowMessage(S(tr("Keine Serien verfügbar !")));
    return nullptr;
  }
  // The count is that of the first series; index 0 is valid because an empty chart has already
  // returned.
  QString html = "<p>Number of values: " + QString::number(chart->PointCount(0)) + "</p>";
  for (int i = 0; i < chart->SeriesCount(); ++i) {
    const std::vector<TQXPoint> pts = chart->Points(i);
    double mx = 0, mn = 0, sum = 0;
    for (size_t k = 0; k < pts.size(); ++k) {
      // The first point seeds both limits, so the starting 0 does not distort them. For -5, -2, -9
      // the maximum is -2, the minimum -9 and the range 7; a series without points shows 0
      // throughout.
      mx = k ? std::max(mx, pts[k].Y) : pts[k].Y;
      mn = k ? std::min(mn, pts[k].Y) : pts[k].Y;
      sum += pts[k].Y;
    }
    // Guards the division for a series without points.
    const double avg = pts.empty() ? 0 : sum / static_cast<double>(pts.size());
    // Series names go into HTML, so characters such as < and & must be escaped or they would be
    // read as markup.
    html += "<p></p><h3>" + chart->SeriesName(i).toHtmlEscaped() + "</h3>";
    html += "<p>Maximum value: " + ShownNumber(mx) + "<br>Minimum value: " + ShownNumber(mn) + "<br>Range: " +
            ShownNumber(mx - mn) + "<br>Average: " + ShownNumber(avg) + "</p>";
  }
  auto* dialog = new QDialog(this, Qt::Tool);
  dialog->setObjectName("MinMax");
  dialog->setWindowTitle(tr("Min / Max ..."));
  dialog->resize(400, 300);
  auto* view = new QTextEdit(dialog);
  view->setReadOnly(true);
  view->setHtml(html);
  (new QVBoxLayout(dialog))->addWidget(view);
  return dialog;
}

void TForm1::Tools_MinMaxClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Tools_MinMaxClick");
  if (QDialog* d = MinMaxWindow()) {
    d->exec();
    delete d;
  }
}

void TForm1::GrafikMesspausenAusblendungClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.GrafikMesspausenAusblendungClick");
  // An active measurement is stopped before the setting changes, because the chart is displayed
  // anew at the end.
  if (TQXMessen* m = ActiveMessen()) {
    m->PrepareTools();
    m->Stop();
  }
  ProgramSettings& settings = session_.Settings();
  // Flips the stored setting, not the entry's mark, so the result is the same from a click and
  // from a call in code.
  settings.Checkbox_MesspausenAusblendung = !settings.Checkbox_MesspausenAusblendung;
  // Copied to the state before GrafikNeuanzeige, so that the redraw comes after the new value is
  // in place.
  settings.SyncToState(session_.State());
  // The entry shows the setting however it was triggered.
  if (GrafikMesspausenAusblendung) GrafikMesspausenAusblendung->setChecked(settings.Checkbox_MesspausenAusblendung);
  WriteSettingsNow();
  hooks_.Chart->GrafikNeuanzeige();
}

void TForm1::Grafik_MessenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_MessenClick");
  QToolBar* bar = measuring_->Bar;
  // The toolbar alone decides, and the panel is given the same state. If the toolbar is hidden
  // while the panel is open, both end up shown.
  const bool show = bar->isHidden();
  bar->setVisible(show);
  if (auto* dock = findChild<QDockWidget*>("DockMesswerte")) dock->setVisible(show);
  BarManagerBarVisibleChange();
}

void TForm1::BarManagerBarVisibleChange() {
  // setChecked does not emit triggered, so Grafik_MessenClick is not called again and no loop
  // arises.
  if (Grafik_Messen) Grafik_Messen->setChecked(!measuring_->Bar->isHidden());
}

void TForm1::MessenKopierenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.MessenKopierenClick");
  if (!live_->MessGrid) return;
  const QString text = MeasurementResultsText(*live_->MessGrid);
  // An empty text means there were no results, and whatever is on the clipboard stays there.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

// Full screen has no flag of its own; the state is the Active value of the chart's tool. The tool
// may be missing until the first use, and i >= 0 also implies that MainChart is not null.
bool TForm1::ChartFullScreen() const {
  const int i = MainChart ? MainChart->FindTool(kToolTagFullScreen) : -1;
  return i >= 0 && MainChart->Tool(i).Active;
}

void TForm1::Grafik_FullScreenClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_FullScreenClick");
  if (!MainChart) return;
  QWidget* page = MainPages->widget(pgGrafik);
  int i = MainChart->FindTool(kToolTagFullScreen);
  if (i >= 0 && MainChart->Tool(i).Active) {
    TQXToolSettings t = MainChart->Tool(i);
    t.Active = false;
    MainChart->SetTool(i, t);
    // Back into its page.
    MainChart->setWindowState(MainChart->windowState() & ~Qt::WindowFullScreen);
    // Makes the chart a child widget of its page again. setParent hides a widget, so show() is
    // needed once it is back in the layout.
    MainChart->setParent(page);
    if (page->layout()) page->layout()->addWidget(MainChart);
    MainChart->show();
    return;
  }
  // The tool is created at the first use. Leaving full screen merely deactivates it, so later
  // calls find it again and no second one is added.
  if (i < 0) {
    TQXToolSettings t;
    t.Tag = kToolTagFullScreen;
    t.Kind = TQXToolKind::FullScreen;
    t.Name = "FullScreen";
    i = MainChart->AddTool(t);
  }
  TQXToolSettings t = MainChart->Tool(i);
  t.Active = true;
  MainChart->SetTool(i, t);
  if (page->layout()) page->layout()->removeWidget(MainChart);
  // showFullScreen works on top-level windows only, so the chart must lose its parent first. Until
  // it is put back, the page does not own it and would not delete it.
  MainChart->setParent(nullptr);
  // As a window of its own the chart needs its own title, and it takes that of the main window.
  MainChart->setWindowTitle(windowTitle());
  MainChart->showFullScreen();
}
