#pragma once
// A user's session with the whole program: the main window offscreen on a fresh user folder with
// the shipped device files of the session's devices, every driver and toolbox window registered,
// driven through its menus, pages, lists and dialogs. File choosers and message boxes are answered
// by the fake host; a modal window that a fault might open is closed (and noted) instead of
// blocking the run. The checks read what a user sees: points on the chart, rows in the table,
// records in the exported files.
#include "AkkumatikLines.h"
#include "AllDevices.h"
#include "platform/CurveList.h"
#include "DeviceUtils.h"
#include "GeraetPort_Form.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "platform/QXChart.h"
#include "QXMain.h"
#include "controllers/QXChannelBarController.h"
#include "Session.h"
#include "ShippedDeviceIni.h"
#include "ToolboxWindowFactory.h"
#include "platform/ValueTable.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ProgramWindowFixture.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace session {

// The real device output beside the source tree (a worktree's tree lies one folder deeper).
inline std::filesystem::path TestData(const std::string& folder) {
  const std::filesystem::path beside = std::filesystem::path(QX_SOURCE_DIR) / ".." / "shared" / "testdata" / folder;
  const std::filesystem::path above = std::filesystem::path(QX_SOURCE_DIR) / ".." / ".." / "shared" / "testdata" / folder;
  return std::filesystem::exists(beside) || !std::filesystem::exists(above) ? beside : above;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

// Data lines of a CSV export (the header line not counted).
inline int CsvRows(const std::string& text) {
  int lines = 0;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l != "\r") ++lines;
  return lines > 0 ? lines - 1 : 0;
}

// Body rows of an HTML table export (the header row not counted).
inline int HtmlRows(const std::string& text) {
  const size_t rows = Count(text, "<tr");
  return rows > 0 ? static_cast<int>(rows) - 1 : 0;
}

// Track points of a KML export, from its speed track: each segment lists its points and repeats
// the next segment's first one; the first point belongs to no segment.
inline int KmlTrackPoints(const std::string& kml) {
  const size_t from = kml.find("<name>GPS Speed Track</name>");
  const size_t to = kml.find("<name>GPS Climb/Sink Track</name>");
  if (from == std::string::npos || to == std::string::npos) return 0;
  const std::string track = kml.substr(from, to - from);
  int tuples = 0, segments = 0;
  for (size_t p = track.find("<coordinates>"); p != std::string::npos; p = track.find("<coordinates>", p + 1)) {
    const size_t e = track.find("</coordinates>", p);
    std::istringstream list(track.substr(p + 13, e - p - 13));
    for (std::string t; list >> t;) ++tuples;
    ++segments;
  }
  return segments > 0 ? tuples - segments + 2 : 0;
}

}  // namespace session

class TSessionFixture : public TProgramWindowFixture {
 protected:
  // Shipped device files (their names in the device list) the session's user folder holds.
  virtual std::vector<std::string> DeviceFiles() const = 0;

  void BeforeWindow() override {
    namespace fs = std::filesystem;
    RegisterAllDevices();
    const std::vector<std::string> before = RegisteredToolboxWindows();
    RegisterToolboxWindows();
    for (const std::string& name : RegisteredToolboxWindows())
      if (std::find(before.begin(), before.end(), name) == before.end()) registeredHere_.push_back(name);
    if (GivenUserFolder()) return;  // the parent test's folder holds them
    for (const std::string& name : DeviceFiles())
      fs::copy_file(ShippedDeviceIni(name), root / "Geraete" / (name + ".ini"), fs::copy_options::overwrite_existing);
  }
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->resize(1200, 800);
    form->FormActivate();
    ASSERT_TRUE(ActiveSession().State().InitialisierungBeendet);
    modalGuard_.callOnTimeout([this] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        modalsClosed.push_back(std::string(w->metaObject()->className()) + " " + w->windowTitle().toStdString());
        w->close();
      }
    });
    modalGuard_.start(500);
    app->CreateDeviceDialog();
    ASSERT_NE(app->DeviceDialog(), nullptr);
  }
  void TearDown() override {
    modalGuard_.stop();
    if (!app) {  // skipped before the window was made
      SetHost(nullptr);
      return;
    }
    if (app && ActiveSession().State().PortStatus != 0) app->Receiver().PortGeschlossenClick(true);
    // Nothing is to be saved at the end of a session.
    for (int c = 0; c < kChannelCount; ++c)
      if (TQXLogMemoryStream* s = ActiveSession().Stream(c)) s->Info.SetModified(false);
    host.answers.assign(20, mrNo);
    TProgramWindowFixture::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const std::string& name : registeredHere_) UnregisterToolboxWindow(name);
  }

  // ---- what a user does

  QAction* Action(const char* objectName) const {
    auto* a = form->findChild<QAction*>(objectName);
    EXPECT_NE(a, nullptr) << objectName;
    return a;
  }
  void Trigger(const char* objectName) {
    if (QAction* a = Action(objectName)) {
      EXPECT_TRUE(a->isEnabled()) << objectName;
      a->trigger();
    }
  }
  // Selects the device in the device dialog's list ("Name;Vendor", found by the name) as a pick.
  void SelectDeviceEntry(const std::string& name) {
    TGeraetPort_Form* dlg = app->DeviceDialog();
    dlg->FillDeviceComboBox();  // the list as it drops down
    int index = -1;
    for (int i = 0; i < dlg->DeviceComboBox->count(); ++i)
      if (dlg->DeviceComboBox->itemText(i).toStdString().rfind(name + ";", 0) == 0) index = i;
    ASSERT_GE(index, 0) << "no list entry for " << name;
    dlg->DeviceComboBox->setCurrentIndex(index);
    emit dlg->DeviceComboBox->activated(index);
  }
  // Picks the device with the given answers to the questions the program asks.
  void PickDevice(const std::string& name, std::deque<int> answers) {
    ProgramHost().answers = std::move(answers);
    SelectDeviceEntry(name);
    ProgramHost().answers.clear();
  }
  // Picks the device and closes the dialog; answers "No" to the offer to save the recordings of
  // the device left.
  void ChooseDevice(const std::string& name) {
    host.answers.assign(10, mrNo);
    SelectDeviceEntry(name);
    host.answers.clear();
    if (HasFatalFailure()) return;
    TGeraetPort_Form* dlg = app->DeviceDialog();
    dlg->Button_OKClick();
    ASSERT_NE(ActiveSession().Device(), nullptr);
    ASSERT_EQ(ActiveSession().Device()->DeviceName, name);
  }
  void StartRecording(const std::string& port) {
    ChooseSerialPort(port);
    Trigger("Geraet_PortAufzeichnung");
    ASSERT_EQ(ActiveSession().State().PortStatus, 2) << "port " << port << " not opened";
  }
  // An Akkumatik behind `pty` answers the firmware question the open port sends.
  void AnswerAkkumatikFirmware(PtyPair& pty, int firmware = 122) {
    ASSERT_EQ(pty.Receive(5), Bytes("\x02" "30A\x03", 5));
    ASSERT_TRUE(pty.Send("A" + std::to_string(firmware) + " "));
    ASSERT_TRUE(QTest::qWaitFor([] { return ActiveSession().Device()->SWVersionValid; }, kPtyWaitMs));
  }
  void StopRecording() {
    Trigger("Geraet_PortSchliessen");
    EXPECT_EQ(ActiveSession().State().PortStatus, 0);
  }
  // A recording of an Akkumatik behind `pty` on the chart, its first curve chosen in the curve list.
  void RecordAkkumatikOnChart(PtyPair& pty) {
    ASSERT_FALSE(pty.name.empty()) << "openpty failed";
    ChooseDevice("Akkumatik");
    StartRecording(pty.name);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    Bytes text;
    for (int i = 1; i <= 8; ++i) text += AkkumatikLine122('1', i);
    ASSERT_TRUE(pty.Send(text));
    ASSERT_TRUE(WaitRecords(0, 8, 100));
    StopRecording();
    ShowPage(pgGrafik);
    PickDataSet(0);
    ASSERT_TRUE(ChartShowsData());
    QListWidget* list = form->ChartListBox;
    if (!list->isVisible()) Trigger("Menu_Ansicht_Kurveneinstellungen");
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(list->currentRow(), 0);
  }
  // A click on the page's tab.
  void ShowPage(int page) {
    QTabBar* bar = form->MainPages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
    ASSERT_EQ(form->MainPages->currentIndex(), page);
  }
  // The pages whose tabs the window shows.
  std::vector<int> Pages() const {
    std::vector<int> out;
    for (int i = 0; i < form->MainPages->count(); ++i)
      if (form->MainPages->isTabVisible(i)) out.push_back(i);
    return out;
  }
  // A pick in the data-set list of the tool bar.
  void PickDataSet(int index) {
    QComboBox* c = form->ChannelBar().DataSetCombo;
    ASSERT_LT(index, c->count());
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  void PickChannel(int channel) {
    ASSERT_LT(channel, form->ChannelBar().ChannelCombo->count());
    form->ChannelBar().ChannelCombo->setCurrentIndex(channel);
    ASSERT_EQ(ActiveSession().Device()->CurrentChannel, channel);
  }
  // An export of the file menu's "Export" sub-menu into the user folder; the file's text.
  std::string ExportTable(const char* entry, const std::string& name) {
    const std::string file = (root / "Export" / name).string();
    std::filesystem::create_directories(root / "Export");
    std::filesystem::remove(file);
    host.fileAnswers = {file};
    Trigger(entry);
    host.fileAnswers.clear();
    EXPECT_TRUE(std::filesystem::exists(file)) << entry << " wrote no " << name;
    return session::ReadText(file);
  }
  std::string ExportCsv(const std::string& name) { return ExportTable("Datei_TabelleSpeichernCSV", name); }
  std::string ExportHtml(const std::string& name) { return ExportTable("Datei_TabelleSpeichernHTML", name); }
  std::string ExportKml(const std::string& name) {
    const std::string file = (root / "Export" / name).string();
    std::filesystem::create_directories(root / "Export");
    std::filesystem::remove(file);
    host.fileAnswers = {file};
    Trigger("Datei_ExportToKML");
    host.fileAnswers.clear();
    EXPECT_TRUE(std::filesystem::exists(file)) << "no KML written";
    return session::ReadText(file);
  }
  // "Speichern unter..." into the folder Logs of the user folder; the file's path.
  std::string SaveAs(const std::string& name) {
    const std::string file = (root / "Logs" / name).string();
    std::filesystem::create_directories(root / "Logs");
    host.fileAnswers = {file};
    form->Datei_SpeichernAls->trigger();
    host.fileAnswers.clear();
    EXPECT_TRUE(std::filesystem::exists(file));
    return file;
  }
  // "Öffnen": a recording; the offer to save the channel's recording first is declined.
  void Open(const std::string& file) {
    host.fileAnswers = {file};
    host.answers.assign(5, mrNo);
    form->Datei_Laden->trigger();
    host.fileAnswers.clear();
    host.answers.clear();
  }
  // "Gerätedaten importieren ..." of a file.
  void ImportDeviceFile(const std::filesystem::path& file) {
    ASSERT_TRUE(form->Datei_DeviceFileImportieren->isEnabled());
    host.fileAnswers = {file.string()};
    form->Datei_DeviceFileImportieren->trigger();
    host.fileAnswers.clear();
  }

  // ---- what a user sees

  TQXChart& Chart() const { return *form->MainChart; }
  size_t ChartPoints() const {
    size_t n = 0;
    for (int i = 0; i < Chart().SeriesCount(); ++i) n += Chart().PointCount(i);
    return n;
  }
  static bool EmptyRange(const QCPRange& r) { return r.lower == -1 && r.upper == 1; }
  // The chart draws the data set: points in the curves, the time axis and a value axis of a
  // curve with points spread over them (not the empty -1..1 of a chart without data).
  ::testing::AssertionResult ChartShowsData() const {
    if (ChartPoints() == 0) return ::testing::AssertionFailure() << "no point in any curve";
    if (EmptyRange(Chart().BottomRange())) return ::testing::AssertionFailure() << "time axis -1..1";
    for (int i = 0; i < Chart().SeriesCount(); ++i) {
      if (Chart().PointCount(i) == 0) continue;
      const int axis = Chart().Series(i).VertAxis;
      if (!EmptyRange(Chart().AxisRange(axis))) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "every value axis of a curve with points -1..1";
  }
  int TableRows() const { return form->DatenTabelle->Model().DataRowCount(); }
  int ShownDataSet() const { return ActiveSession().Stream(ActiveSession().Device()->CurrentChannel)->ShownDataSet; }
  const TQXDataSet& DataSet(int channel, int index) const {
    return *ActiveSession().Stream(channel)->DataSet[static_cast<size_t>(index)];
  }
  std::vector<std::string> CurveListTexts() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->ChartListBox->count(); ++i) out.push_back(form->ChartListBox->item(i)->text().toStdString());
    return out;
  }
  // The offers to save a changed recording shown so far, in order.
  std::vector<std::string> SaveQuestions() {
    std::vector<std::string> out;
    for (const auto& m : ProgramHost().shown)
      if (m.buttons == (mbYes | mbNo | mbCancel) && m.text.find("speichern ?") != std::string::npos) out.push_back(m.text);
    return out;
  }
  std::vector<std::string> DataSetNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < form->ChannelBar().DataSetCombo->count(); ++i) out.push_back(form->ChannelBar().DataSetCombo->itemText(i).toStdString());
    return out;
  }
  // Waits (bounded) until the channel's records stop growing, after at least `atLeast` came.
  bool WaitRecords(int channel, int atLeast, int quietMs = 300) {
    if (!QTest::qWaitFor([&] { return RecordCount(*ActiveSession().Stream(channel)) >= atLeast; }, kPtyWaitMs)) return false;
    int last = -1;
    for (int i = 0; i < 50 && RecordCount(*ActiveSession().Stream(channel)) != last; ++i) {
      last = RecordCount(*ActiveSession().Stream(channel));
      QTest::qWait(quietMs);
    }
    return true;
  }

  std::vector<std::string> modalsClosed;
  // For a test whose real boxes are closed by what it tests (a signal), not by the guard.
  void StopModalGuard() { modalGuard_.stop(); }

 private:
  std::vector<std::string> registeredHere_;
  QTimer modalGuard_;
};
