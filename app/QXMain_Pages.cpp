// Main window: the main pages, SwitchView and MainPagesChange, the language menu.
#include "QXMain.h"

#include "Retranslate.h"

#include "QXChart.h"
#include "ValueTable.h"

#include "Log.h"
#include "ProgramState.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
std::string S(const QString& s) { return s.toUtf8().toStdString(); }

// A page not built yet: its name, greyed, in the middle.
QWidget* Placeholder(const QString& objectName, QLabel*& label) {
  auto* w = new QWidget;
  w->setObjectName(objectName);
  auto* l = new QVBoxLayout(w);
  label = new QLabel(w);
  label->setAlignment(Qt::AlignCenter);
  label->setEnabled(false);
  l->addWidget(label);
  return w;
}
}  // namespace

void TForm1::BuildPages() {
  MainPages = new QTabWidget(this);
  MainPages->setObjectName("MainPages");

  // 0 "Grafik": the main chart and the chart value label.
  auto* grafik = new QWidget;
  grafik->setObjectName("GrafikTab");
  MainChart = new TQXChart(grafik);
  MainChart->setObjectName("MainChart");
  auto* gl = new QVBoxLayout(grafik);
  gl->setContentsMargins(0, 0, 0, 0);
  gl->addWidget(MainChart);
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
  {
    const int tab = MainPages->addTab(grafik, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr("Grafik")); });
  }

  // 1 "Tabelle".
  auto* tabelle = new QWidget;
  tabelle->setObjectName("TabelleTab");
  DatenTabelle = new TQXValueTable(tabelle);
  DatenTabelle->setObjectName("DatenTabelle");
  auto* tl = new QVBoxLayout(tabelle);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(DatenTabelle);
  {
    const int tab = MainPages->addTab(tabelle, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr("Tabelle")); });
  }

  // 2 "Big Letter", 3 "Analog Anzeige": filled with the live displays.
  auto* big = new QWidget;
  big->setObjectName("BigLetterTab");
  {
    const int tab = MainPages->addTab(big, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr("Big Letter")); });
  }
  auto* analog = new QWidget;
  analog->setObjectName("AnalogTab");
  {
    const int tab = MainPages->addTab(analog, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr("Analog Anzeige")); });
  }

  {
    QLabel* label = nullptr;
    const int tab = MainPages->addTab(Placeholder("Grafik3DTab", label), QString());
    tx_->Add([=, this] {
      MainPages->setTabText(tab, tr("3D Grafik"));
      label->setText(tr("3D Grafik"));
    });
  }
  {
    QLabel* label = nullptr;
    const int tab = MainPages->addTab(Placeholder("KurvenvergleichTab", label), QString());
    tx_->Add([=, this] {
      MainPages->setTabText(tab, tr("Kurvenvergleich"));
      label->setText(tr("Kurvenvergleich"));
    });
  }

  // 6 "Objektverwaltung".
  auto* objekt = new QWidget;
  objekt->setObjectName("ObjektTab");
  GroupBox6 = new QGroupBox(objekt);
  tx_->Add([=, this] { GroupBox6->setTitle(tr(" Objektinformationen ")); });
  GroupBox6->setObjectName("GroupBox6");
  GroupBox9 = new QGroupBox(objekt);
  tx_->Add([=, this] { GroupBox9->setTitle(tr(" zusätzliche Informationen ")); });
  GroupBox9->setObjectName("GroupBox9");
  {
    const int tab = MainPages->addTab(objekt, QString());
    tx_->Add([=, this] { MainPages->setTabText(tab, tr("Objektverwaltung")); });
  }

  connect(MainPages, &QTabWidget::currentChanged, this, [this](int page) { MainPagesChange(page); });
  setCentralWidget(MainPages);
}

void TForm1::LayoutObjectPage() {
  QWidget* objekt = MainPages->widget(pgObjekt);
  const int w = MainPages->width();
  const int h = objekt->height() - 10;
  GroupBox9->setGeometry(w - 279, 0, 271, h);
  GroupBox6->setGeometry(0, 0, w - 284, h);
}

void TForm1::SwitchView(int page) {
  if (page < 0 || page >= MainPages->count()) return;
  if (MainPages->currentIndex() != page) MainPages->setCurrentIndex(page);
}

void TForm1::MainPagesChange(int page) {
  if (!QXState().InitialisierungBeendet) return;
  bool liveData = false, splitPending = false;
  const bool listChanged = ChannelListChanged(liveData, splitPending);
  switch (page) {
    case pgGrafik:
      if (listChanged || liveData) hooks_->GrafikNeuanzeige();
      break;
    case pgTabelle: {
      if (listChanged || splitPending) hooks_->TabelleUpdate();
      const int rowHeight = std::max(1, DatenTabelle->verticalHeader()->defaultSectionSize());
      const int visibleRows = DatenTabelle->viewport()->height() / rowHeight;
      const int rows = DatenTabelle->model()->rowCount();
      const int top = rows - visibleRows;
      if (rows > 0)
        DatenTabelle->scrollTo(DatenTabelle->model()->index(std::max(0, top), 0), QAbstractItemView::PositionAtTop);
      break;
    }
    case pgBigLetter:
    case pgAnalog:
      hooks_->SetEchtZeitSize();
      break;
    default:
      break;
  }
  // Series list and measuring tool follow the chart of the page.
  if (page == pgGrafik || page == pgKurvenvergleich) {
    hooks_->BindChartListBox(page);
    messenInUse_ = page;
    hooks_->MessenSeriesDropDown();
    hooks_->RefreshMeasuring(page);
  } else {
    hooks_->BindChartListBox(-1);
  }
}

void TForm1::LanguageMenuItemClick(QAction* entry) {
  if (!entry) return;
  SiCommon->LogMessage("Setze Sprache auf : " + S(entry->text()));
  activeLanguage_ = entry->data().toInt();
  hooks_->SetActiveLanguage(activeLanguage_);
  entry->setChecked(true);
}
