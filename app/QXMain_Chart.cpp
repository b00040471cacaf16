// Main window: the chart toolbar ("Achsenanzahl reduzieren", "Chart Refresh Reduction"), the
// movable value label with its frame, dropped files, "Neu" and the status bar's connection panel.
#include "QXMain.h"
#include "QtText.h"

#include "Retranslate.h"

#include "DeviceUtils.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramSettings.h"
#include "ProgramState.h"

#include <QAction>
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
constexpr int kRefreshDefaultItem = 7;

bool IsRecordingFile(const QString& path) { return QFileInfo(path).suffix().compare("qxr", Qt::CaseInsensitive) == 0; }
}  // namespace

void TForm1::BuildChartTools() {
  GrafikBar = new QToolBar(this);
  GrafikBar->setObjectName("GrafikBar");
  tx_->Add([this] { GrafikBar->setWindowTitle(tr("Grafik")); });
  // A row of its own, so that the refresh choice is not pushed into the overflow.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, GrafikBar);

  Grafik_YAxisReduce = new QAction(this);
  Grafik_YAxisReduce->setObjectName("Grafik_YAxisReduce");
  Grafik_YAxisReduce->setCheckable(true);
  Grafik_YAxisReduce->setChecked(GlobalSettings().Grafik_YAxisReduce);
  tx_->Add([this] { Grafik_YAxisReduce->setText(tr("Achsenanzahl reduzieren")); });
  // The setting follows the button, also where a data set sets it without a click.
  connect(Grafik_YAxisReduce, &QAction::toggled, this, [](bool on) { GlobalSettings().Grafik_YAxisReduce = on; });
  connect(Grafik_YAxisReduce, &QAction::triggered, this, [this] { Grafik_YAxisReduceClick(); });
  GrafikBar->addAction(Grafik_YAxisReduce);
  if (QMenu* grafik = GrafikLabelWerteAnzeigen ? qobject_cast<QMenu*>(GrafikLabelWerteAnzeigen->parent()) : nullptr)
    grafik->addAction(Grafik_YAxisReduce);

  ChartRefreshReduction = new QComboBox(GrafikBar);
  ChartRefreshReduction->setObjectName("ChartRefreshReduction");
  ChartRefreshReduction->setEditable(false);
  for (size_t i = 0; i < std::size(kRefreshItems); ++i) ChartRefreshReduction->addItem(QString());
  tx_->Add([this] {
    for (int i = 0; i < ChartRefreshReduction->count(); ++i)
      ChartRefreshReduction->setItemText(i, tr(kRefreshItems[i]));
    ChartRefreshReduction->setToolTip(tr("Chart Refresh Reduction"));
  });
  ChartRefreshReduction->setCurrentIndex(kRefreshDefaultItem);
  GrafikBar->addWidget(ChartRefreshReduction);

  // The value label: dragged with the left mouse button; its frame follows.
  FloatPanel->installEventFilter(this);
  connect(GrafikLabelWerteAnzeigen, &QAction::toggled, this, [this](bool on) { ApplyValueLabel(on); });
  connect(GrafikLabelRahmen, &QAction::triggered, this, [this] { GrafikLabelRahmenClick(); });

  // Status bar panel "Connect".
  StatusBarConnect = new QLabel(this);
  StatusBarConnect->setObjectName("StatusBarConnect");
  StatusBarConnect->setFrameShape(QFrame::Panel);
  StatusBarConnect->setFrameShadow(QFrame::Sunken);
  StatusBarConnect->setCursor(Qt::PointingHandCursor);
  StatusBarConnect->installEventFilter(this);
  tx_->Add([this] {
    StatusBarConnect->setText(tr("Connect"));
    StatusBarConnect->setToolTip(tr("Logging Einstellungen"));
  });
  statusBar()->addPermanentWidget(StatusBarConnect);

  setAcceptDrops(true);
}

void TForm1::Grafik_YAxisReduceClick() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.Grafik_YAxisReduceClick");
  hooks_->Grafik_YAxisReduceClick();
}

void TForm1::ApplyValueLabel(bool on) {
  FloatPanel->setVisible(on);
  const bool frame = on && GrafikLabelRahmen->isChecked();
  if (frame) FloatPanelFrame->setGeometry(FloatPanel->x() - 1, FloatPanel->y() - 1, FloatPanel->width() + 1,
                                          FloatPanel->height() + 1);
  FloatPanelFrame->setEnabled(frame);
  FloatPanelFrame->setVisible(frame);
  if (on) FloatPanel->raise();
}

void TForm1::GrafikLabelWerteAnzeigenClick() {
  GrafikLabelWerteAnzeigen->setChecked(!GrafikLabelWerteAnzeigen->isChecked());
  ApplyValueLabel(GrafikLabelWerteAnzeigen->isChecked());
}

void TForm1::GrafikLabelRahmenClick() { ApplyValueLabel(GrafikLabelWerteAnzeigen->isChecked()); }

void TForm1::StatusBarPanels2Click() {
  SiUseractions->LogMessage("QXMain - procedure TForm1.StatusBarPanels2Click");
  hooks_->ShowLoggingSettings();
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FloatPanel && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove)) {
    auto* m = static_cast<QMouseEvent*>(e);
    if (e->type() == QEvent::MouseButtonPress) {
      if (m->button() != Qt::LeftButton) return false;
      dragCursor_ = m->globalPosition().toPoint();
      dragLabel_ = FloatPanel->pos();
      return true;
    }
    if (m->buttons() != Qt::LeftButton) return false;
    FloatPanel->move(dragLabel_ + (m->globalPosition().toPoint() - dragCursor_));
    if (GrafikLabelRahmen->isChecked()) FloatPanelFrame->move(FloatPanel->x() - 1, FloatPanel->y() - 1);
    return true;
  }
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
  if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* e) {
  QStringList files;
  for (const QUrl& url : e->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  e->acceptProposedAction();
  WMDropFiles(files);
}

void TForm1::WMDropFiles(const QStringList& files) {
  SiUseractions->LogMessage("QXMain - procedure TForm1.WMDropFiles");
  QStringList refused;
  for (const QString& f : files) {
    if (!QFileInfo(f).isFile()) continue;
    if (!IsRecordingFile(f)) {
      refused << QFileInfo(f).fileName();
      continue;
    }
    hooks_->Datei_Laden_ext(S(f), 0);
  }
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
  TQXDevice* dev = CurrentDevice();
  if (!dev) return;
  // The clear offers a changed recording for saving first; cancelling keeps it.
  ClearDataStream_Kanal(dev->CurrentChannel);
  DatensatzNeuAnzeige();
}
