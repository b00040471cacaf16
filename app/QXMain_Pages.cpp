// Main window: the main pages, SwitchView and MainPagesChange, the language menu.
#include "QXMain.h"

#include "Session.h"
#include "platform/Retranslate.h"

#include "platform/Chart3D.h"
#include "platform/QXChart.h"
#include "platform/QtText.h"
#include "platform/ValueTable.h"

#include "Log.h"
#include "ProgramState.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

// Builds the tab pages and carries out what a page change needs. Tab numbers follow from the order
// of the addPage calls and must agree with the pg constants used elsewhere. SwitchView only
// changes the current tab; Qt's currentChanged signal then runs MainPagesChange, so clicks on a
// tab and calls from code take the same path. That method brings the chart or table of the new
// page up to date through the hooks and binds the series list and measuring tool to it.
void TForm1::BuildPages() {
  MainPages = new QTabWidget(this);
  MainPages->setObjectName("MainPages");
  // A page with its tab caption; `content` (when given) fills it.
  auto addPage = [this](const char* objectName, const char* caption, QWidget* content) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    // Without content the page gets no layout; its children are then placed by other code, as
    // LayoutObjectPage does for the two group boxes.
    if (content) {
      content->setParent(page);
      auto* l = new QVBoxLayout(page);
      l->setContentsMargins(0, 0, 0, 0);
      l->addWidget(content);
    }
    // addTab returns the index, 0 for the first call. The caption function keeps this number, so
    // tabs must not be reordered or removed later.
    const int tab = MainPages->addTab(page, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr(caption)); });
    return page;
  };

  // 0 "Grafik": the main chart and the chart value label.
  MainChart = new TQXChart;
  MainChart->setObjectName("MainChart");
  QWidget* grafik = addPage("GrafikTab", QT_TR_NOOP("Grafik"), MainChart);
  // The frame and the label are children of the page but not in its layout, so they float. Being
  // created after the chart became a child of the page, they lie above it.
  FloatPanelFrame = new QFrame(grafik);
  FloatPanelFrame->setObjectName("FloatPanelFrame");
  FloatPanelFrame->setFrameShape(QFrame::Box);
  FloatPanelFrame->hide();
  FloatPanel = new QLabel(grafik);
  FloatPanel->setObjectName("FloatPanel");
  FloatPanel->setAutoFillBackground(true);
  FloatPanel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FloatPanel->setGeometry(100, 22, 123, 45);
  FloatPanel->hide();
  tx_->Add([this] { RetranslateValueLabel(); });

  // 1 "Tabelle".
  DatenTabelle = new TQXValueTable;
  DatenTabelle->setObjectName("DatenTabelle");
  addPage("TabelleTab", QT_TR_NOOP("Tabelle"), DatenTabelle);

  // 2 "Big Letter", 3 "Analog Anzeige": filled with the live displays.
  addPage("BigLetterTab", QT_TR_NOOP("Big Letter"), nullptr);
  addPage("AnalogTab", QT_TR_NOOP("Analog Anzeige"), nullptr);

  // 4 "3D Grafik": the track of GPS and vario loggers.
  MainChart3D = new TQXChart3D;
  MainChart3D->setObjectName("MainChart3D");
  addPage("Grafik3DTab", QT_TR_NOOP("3D Grafik"), MainChart3D);

  // 5 "Kurvenvergleich": copies of curves, all on the left axis.
  CompareChart = new TQXChart;
  CompareChart->setObjectName("CompareChart");
  // Changes a copy and sets it back, so the other look settings of the chart stay.
  TQXChartLook look = CompareChart->Look();
  look.TitleVisible = false;
  CompareChart->SetLook(look);
  addPage("KurvenvergleichTab", QT_TR_NOOP("Kurvenvergleich"), CompareChart);

  // 6 "Objektverwaltung".
  QWidget* objekt = addPage("ObjektTab", QT_TR_NOOP("Objektverwaltung"), nullptr);
  GroupBox6 = new QGroupBox(objekt);
  tx_->Add([=, this] { GroupBox6->setTitle(tr(" Objektinformationen ")); });
  GroupBox6->setObjectName("GroupBox6");
  GroupBox9 = new QGroupBox(objekt);
  tx_->Add([=, this] { GroupBox9->setTitle(tr(" zusätzliche Informationen ")); });
  GroupBox9->setObjectName("GroupBox9");

  // Connected after the pages were added: Qt already emits currentChanged when the first tab
  // becomes current, and MainPagesChange should not see that.
  connect(MainPages, &QTabWidget::currentChanged, this, [this](int page) { MainPagesChange(page); });
  setCentralWidget(MainPages);
}

void TForm1::LayoutObjectPage() {
  QWidget* objekt = MainPages->widget(pgObjekt);
  const int w = MainPages->width();
  const int h = objekt->height() - 10;
  // The right box has a fixed width of 271 and the left one takes the rest. With w = 1000 the left
  // box covers 0 to 716 and the right one 721 to 992, leaving a gap of 5 and a margin of 8.
  GroupBox9->setGeometry(w - 279, 0, 271, h);
  GroupBox6->setGeometry(0, 0, w - 284, h);
}

void TForm1::SwitchView(int page) {
  if (page < 0 || page >= MainPages->count()) return;
  // Asking for the current page emits no signal, so its content is not refreshed by this.
  if (MainPages->currentIndex() != page) MainPages->setCurrentIndex(page);
}

// Answers pgGrafik as long as BuildPages has not run.
int TForm1::MainPageIndex() const { return MainPages ? MainPages->currentIndex() : pgGrafik; }

void TForm1::SetDeviceMenuStates(bool, bool gpsData, bool importGeraetedaten) {
  // The first argument is ignored. The action is missing until BuildFileMenu has made it, hence
  // the test.
  if (Datei_DeviceFileImportieren) Datei_DeviceFileImportieren->setEnabled(importGeraetedaten);
  Show3DPage(gpsData);
}

void TForm1::Show3DPage(bool on) {
  // Leaves the 3D page before its tab disappears, so that the chart page is shown and not
  // whichever tab Qt would choose.
  if (!on && MainPages->currentIndex() == pgGrafik3D) SwitchView(pgGrafik);
  MainPages->setTabVisible(pgGrafik3D, on);
  if (QAction* view = findChild<QAction*>(QString("Menu_Ansicht_Seite%1").arg(pgGrafik3D))) view->setVisible(on);
}

void TForm1::MainPagesChange(int page) {
  // Page changes during start-up do nothing here, not even the binding of the series list.
  if (!session_.State().InitialisierungBeendet) return;
  bool liveData = false, splitPending = false;
  const bool listChanged = ChannelListChanged(liveData, splitPending);
  switch (page) {
    case pgGrafik:
      if (listChanged || liveData) hooks_.Chart->GrafikNeuanzeige();
      break;
    case pgTabelle: {
      if (listChanged || splitPending) hooks_.Chart->TabelleUpdate();
      DatenTabelle->Model().NotifyRows();  // the page shows every row received so far
      // At least 1, because the next line divides by it.
      const int rowHeight = std::max(1, DatenTabelle->verticalHeader()->defaultSectionSize());
      const int visibleRows = DatenTabelle->viewport()->height() / rowHeight;
      const int rows = DatenTabelle->model()->rowCount();
      // First row to show so that the last rows fill the view: 600 pixels at 24 per row hold 25
      // rows, so 1000 rows start at 975. With 10 rows the result is -15 and scrollTo uses 0.
      const int top = rows - visibleRows;
      if (rows > 0)
        DatenTabelle->scrollTo(DatenTabelle->model()->index(std::max(0, top), 0), QAbstractItemView::PositionAtTop);
      break;
    }
    case pgBigLetter:
    case pgAnalog:
      SetEchtZeitSize();
      break;
    default:
      break;
  }
  // Series list and measuring tool follow the chart of the page.
  if (page == pgGrafik || page == pgKurvenvergleich) {
    hooks_.Chart->BindChartListBox(page);
    UseMeasuring(page);
    hooks_.Concerns->MessenSeriesDropDown();
    hooks_.Concerns->RefreshMeasuring(page);
  } else {
    // Pages without these charts pass -1 in place of a page number.
    hooks_.Chart->BindChartListBox(-1);
  }
}

void TForm1::LanguageMenuItemClick(QAction* entry) {
  if (!entry) return;
  SiCommon->LogMessage("Setze Sprache auf : " + S(entry->text()));
  activeLanguage_ = entry->data().toInt();
  hooks_.Setup->SetActiveLanguage(activeLanguage_);
  // A click has already checked the entry; this covers calls made from code.
  entry->setChecked(true);
}
