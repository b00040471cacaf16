// Main window: the file menu's recording commands, the file history and the imports. The work is
// done by TQXRecordingFiles; these are the window's entries into it.
#include "QXMain.h"
#include "platform/QtText.h"

#include "platform/Retranslate.h"

#include "HostServices.h"
#include "Log.h"
#include "RecordingFiles.h"
#include "platform/StatusFaultLabel.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

void TForm1::BuildFileMenu() {
  QMenu* datei = findChild<QMenu*>("Datei");
  if (!datei) datei = menuBar()->addMenu(QString());
  QAction* first = datei->actions().isEmpty() ? nullptr : datei->actions().first();
  auto add = [&](const char* name, const char* text, const QKeySequence& key = {}) {
    auto* a = new QAction(this);
    tx_->Add([=, this] { a->setText(tr(text)); });
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    datei->insertAction(first, a);
    return a;
  };
  Datei_Neu = add("Datei_Neu", QT_TR_NOOP("Neu"), QKeySequence::New);
  connect(Datei_Neu, &QAction::triggered, this, [this] { Datei_NeuClick(); });
  Datei_Laden = add("Datei_Laden", QT_TR_NOOP("Öffnen..."), QKeySequence::Open);
  connect(Datei_Laden, &QAction::triggered, this, [this] { Datei_LadenClick(); });
  // Always usable: a recording without a file name asks for one ("Speichern unter").
  Datei_Speichern = add("Datei_Speichern", QT_TR_NOOP("Speichern"), QKeySequence::Save);
  connect(Datei_Speichern, &QAction::triggered, this, [this] { Datei_SpeichernClick(); });
  Datei_SpeichernAls = add("Datei_SpeichernAls", QT_TR_NOOP("Speichern unter..."));
  connect(Datei_SpeichernAls, &QAction::triggered, this, [this] { Datei_SpeichernAlsClick(); });
  datei->insertSeparator(first);
  Datei_DeviceFileImportieren = add("Datei_DeviceFileImportieren", QT_TR_NOOP("Gerätedaten importieren ..."));
  Datei_DeviceFileImportieren->setCheckable(true);
  // The device dialog enables it for devices that can import their data files.
  Datei_DeviceFileImportieren->setEnabled(false);
  connect(Datei_DeviceFileImportieren, &QAction::triggered, this, [this] { Datei_DeviceFileImportClick(); });
    // Offered in the menu: it imports "import.csv" of the CSV Import device folder.
  Datei_CSVFileImportieren = add("Datei_CSVFileImportieren", QT_TR_NOOP("CSV Import ..."));
  Datei_CSVFileImportieren->setCheckable(true);
  connect(Datei_CSVFileImportieren, &QAction::triggered, this, [this] { Datei_CSVFileImportierenClick(); });
  datei->insertSeparator(first);
  for (int n = 1; n <= 10; ++n)
    connect(Datei_Hist[static_cast<size_t>(n - 1)], &QAction::triggered, this, [this, n] { Datei_HistClick(n); });

  StatusBarProgress = new QProgressBar(this);
  StatusBarProgress->setObjectName("StatusBarProgress");
  StatusBarProgress->setRange(0, 100);
  StatusBarProgress->setValue(0);
  StatusBarProgress->setMaximumWidth(160);
  statusBar()->addPermanentWidget(StatusBarProgress);
  StatusPanelDevice = new QLabel(this);
  StatusPanelDevice->setObjectName("StatusPanelDevice");
  // At the left; a passing message covers it only while the message is shown.
  statusBar()->insertWidget(0, StatusPanelDevice);
}

void TForm1::Datei_LadenClick() {
  if (Files) Files->Datei_LadenClick();
}

void TForm1::Datei_SpeichernClick() {
  if (Files) Files->Datei_SpeichernClick();
}

void TForm1::Datei_SpeichernAlsClick() {
  if (Files) Files->Datei_SpeichernAlsClick();
}

void TForm1::Datei_HistClick(int n) {
  if (Files) Files->Datei_HistClick(n);
}

void TForm1::Datei_DeviceFileImportClick() {
  // The button stays down only while an import runs.
  Datei_DeviceFileImportieren->setChecked(false);
  if (Files) Files->Datei_DeviceFileImportClick();
}

void TForm1::Datei_CSVFileImportierenClick() {
  Datei_CSVFileImportieren->setChecked(false);
  if (Files) Files->Datei_CSVFileImportierenClick();
}

void TForm1::DateiHistorieAnzeigen() {
  for (size_t i = 0; i < Datei_Hist.size(); ++i) {
    Datei_Hist[i]->setText(Q(DateiHistorie[i]));
    Datei_Hist[i]->setVisible(!DateiHistorie[i].empty());
  }
}

// ---- what the recording files show here

void TForm1::SetStatusText(const std::string& text) { statusBar()->showMessage(Q(text)); }

void TForm1::ShowAutoSaveFault(const std::string& reason, const std::string& file) {
  ShowStatusFault(statusBar(), "StatusAutoSaveFault", Q(reason), Q(file));
}

void TForm1::SetProgress(int percent) {
  if (StatusBarProgress) StatusBarProgress->setValue(std::clamp(percent, 0, 100));
}

void TForm1::SetImportButton(bool csv, bool down) {
  if (QAction* a = csv ? Datei_CSVFileImportieren : Datei_DeviceFileImportieren) a->setChecked(down);
}

void TForm1::ProcessMessages() {
  TProgramWait wait;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
}

void TForm1::ShowChartPage() { SwitchView(pgGrafik); }

void TForm1::OpenFolder(const std::string& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(Q(folder))); }
