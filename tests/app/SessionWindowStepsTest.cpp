// Steps of the main window a user sees across a session: the chart page when recording starts,
// a loaded recording shown whole, the "3D Grafik" page per device, the port status label while a
// toolbox sends and while the double buffer collects, the Telemask live grid, the object
// picture's menu, and a logger read-out that holds the port entries.
#include "ShownNumbers.h"
#include "SMLoggerForm_Toolbox.h"
#include "Session.h"
#include "SMLoggerToolbox.h"
#include "SessionFixture.h"
#include "QXObjekte.h"
#include "GlobalSettings_Form.h"
#include "DesktopLayout.h"
#include "controllers/QXDesktopController.h"
#include "ToolboxPort.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class SessionWindowSteps : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_steps"; }
  std::vector<std::string> DeviceFiles() const override {
    return {"NMEA 0183", "SM UniLog", "SM LipoWatch", "Telemask/Beispiel Lader"};
  }
  void BeforeWindow() override {
    fs::create_directories(root / "Geraete" / "Telemask");
    TSessionFixture::BeforeWindow();
  }
  QString PortLabel() const {
    auto* l = form->statusBar()->findChild<QLabel*>("PortStatusLabel");
    EXPECT_NE(l, nullptr);
    return l ? l->text() : QString();
  }
  // The port entries of the device menu and the large start/stop button.
  std::vector<QAction*> PortEntries() const {
    return {Action("Geraet_PortSchliessen"), Action("Geraet_PortOeffnen"), Action("Geraet_PortAufzeichnung"),
            Action("ToolbarLarge_StartStop")};
  }
  PtyPair pty;
};

// "Grafik beim Aufzeichnen automatisch anzeigen": opening the port with recording shows the chart
// page when the setting is on and leaves the page shown when it is off.
TEST_F(SessionWindowSteps, OpeningWithRecordingShowsTheChartPageAsTheSettingSays) {
  ASSERT_FALSE(pty.name.empty());
  struct Case {
    bool autoGrafik;
    int pageAfter;
  };
  for (const Case c : {Case{true, pgGrafik}, Case{false, pgTabelle}}) {
    SCOPED_TRACE(c.autoGrafik ? "on" : "off");
    GlobalSettings().CheckBox_AutoGrafik = c.autoGrafik;
    ShowPage(pgTabelle);
    StartRecording(pty.name);
    EXPECT_EQ(form->MainPages->currentIndex(), c.pageAfter);
    StopRecording();
  }
}

// A loaded recording is shown whole: "X Achse fließend" is released, its seconds box disabled and
// the time axis's minimum automatic again.
TEST_F(SessionWindowSteps, LoadingARecordingStopsTheFlowingTimeAxis) {
  const std::string file = SaveAs("leer.qxr");
  ShowPage(pgGrafik);
  QAction* flow = Action("Grafik_XAxisFlow");
  flow->trigger();
  ASSERT_TRUE(flow->isChecked());
  ASSERT_TRUE(form->Grafik_XAxisFloxSeconds->isEnabled());
  ASSERT_FALSE(Chart().BottomAxis().AutomaticMinimum);
  Open(file);
  EXPECT_FALSE(flow->isChecked());
  EXPECT_FALSE(form->Grafik_XAxisFloxSeconds->isEnabled());
  EXPECT_TRUE(Chart().BottomAxis().AutomaticMinimum);
  double seconds = 0;
  EXPECT_FALSE(form->XAxisFlow(seconds));
}

// Opening a recording reaches each step's owner in the program: the file comment editor, the
// chart page, "Kurveneinstellungen beibehalten" released, "Speichern" usable and the file history;
// a file that is not a recording changes none of them but the released template.
TEST_F(SessionWindowSteps, OpeningARecordingReachesEveryStepInTheWindow) {
  const TRecordingFileRoles& roles = app->Files().Roles();
  for (const void* role : {static_cast<const void*>(roles.Channels), static_cast<const void*>(roles.Chart),
                           static_cast<const void*>(roles.Device), static_cast<const void*>(roles.Toolbox),
                           static_cast<const void*>(roles.Saves), static_cast<const void*>(roles.Window),
                           static_cast<const void*>(roles.Objects)})
    EXPECT_NE(role, nullptr);

  form->RTFEdit_FileComment->setPlainText("Kommentar der Datei");
  form->RTFEdit_FileComment->document()->setModified(true);
  const std::string file = SaveAs("kommentiert.qxr");
  const fs::path broken = root / "Logs" / "kaputt.qxr";
  std::ofstream(broken, std::ios::binary) << "keine Aufzeichnung";

  struct Case {
    std::string file;
    bool loads;
  };
  for (const Case& c : {Case{broken.string(), false}, Case{file, true}}) {
    SCOPED_TRACE(c.file);
    form->RTFEdit_FileComment->clear();
    form->Tools_ChartTemplateBeibehalten->setChecked(true);
    form->DateiHistorie.fill("");
    ShowPage(pgTabelle);
    Open(c.file);
    EXPECT_EQ(form->RTFEdit_FileComment->toPlainText().toStdString(), c.loads ? "Kommentar der Datei" : "");
    EXPECT_EQ(form->MainPages->currentIndex(), c.loads ? pgGrafik : pgTabelle);
    EXPECT_FALSE(form->Tools_ChartTemplateBeibehalten->isChecked());  // released before the file is read
    EXPECT_TRUE(form->Datei_Speichern->isEnabled());
    EXPECT_EQ(form->DateiHistorie[0], c.loads ? file : "");
  }
  Screenshot(form, "opened");
}

// The "3D Grafik" page and its view entry exist only for a device with GPS data; leaving such a
// device while the page is shown shows the chart page.
TEST_F(SessionWindowSteps, TheThreeDPageFollowsTheDevicesGpsData) {
  auto* view = form->findChild<QAction*>(QString("Menu_Ansicht_Seite%1").arg(pgGrafik3D));
  struct Case {
    const char* device;
    bool gps;
  };
  for (const Case c : {Case{"NMEA 0183", true}, Case{"Testformat Lader", false}, Case{"NMEA 0183", true},
                       Case{"SM UniLog", false}}) {
    SCOPED_TRACE(c.device);
    const bool was3D = form->MainPages->currentIndex() == pgGrafik3D;
    ChooseDevice(c.device);
    EXPECT_EQ(form->MainPages->isTabVisible(pgGrafik3D), c.gps);
    if (view) {
      EXPECT_EQ(view->isVisible(), c.gps);
    }
    if (c.gps) {
      ShowPage(pgGrafik3D);
    } else {
      EXPECT_NE(form->MainPages->currentIndex(), pgGrafik3D);
      if (was3D) {
        EXPECT_EQ(form->MainPages->currentIndex(), pgGrafik);
      }
    }
  }
}

// The port label shows a toolbox's sending until the send timer resets it, and the double buffer
// blinks: its indicator alternates with every chunk it collects.
TEST_F(SessionWindowSteps, PortLabelShowsSendingAndTheDoubleBufferBlink) {
  ASSERT_FALSE(pty.name.empty());
  StartRecording(pty.name);
  ASSERT_NE(ToolboxPort(), nullptr);
  EXPECT_FALSE(PortLabel().contains("sendet"));
  ToolboxPort()->ShowSending();
  EXPECT_TRUE(PortLabel().contains("sendet")) << PortLabel().toStdString();
  host.Advance(150);  // the send timer
  app->Ports().UpdateStatus();
  EXPECT_FALSE(PortLabel().contains("sendet")) << PortLabel().toStdString();

  ActiveSession().Device()->UseRxDoubleBuffer = true;
  std::vector<QString> shown;
  for (int chunk = 0; chunk < 3; ++chunk) {
    app->Receiver().OnRxCluster("x", false);
    app->Ports().UpdateStatus();
    shown.push_back(PortLabel());
  }
  QCoreApplication::processEvents();
  Screenshot(form->statusBar(), "buffer");
  for (const QString& s : shown) EXPECT_TRUE(s.contains("gepuffert")) << s.toStdString();
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
  EXPECT_EQ(shown[0], shown[2]);
  ActiveSession().Device()->UseRxDoubleBuffer = false;
}

// A Telemask device's live grid: a value whose text changed is bold, an unchanged one regular,
// one the newest telegram left empty keeps its old text in grey; an "End" telegram beeps.
TEST_F(SessionWindowSteps, TelemaskLiveGridMarksChangedAndStaleValuesAndEndBeeps) {
  ASSERT_FALSE(pty.name.empty());
  // The example definition ships unused: naming it adds it to the device list.
  ASSERT_TRUE(app->Ports().SetDevice("Telemask\\Beispiel Lader"));
  ASSERT_TRUE(ActiveSession().Device()->IsTelemask);
  ChooseSerialPort(pty.name);
  Trigger("Geraet_PortOeffnen");
  ASSERT_EQ(ActiveSession().State().PortStatus, 1);
  auto* grid = form->findChild<QTableView*>("LiveDatenGrid");
  ASSERT_NE(grid, nullptr);
  QAbstractItemModel* m = grid->model();
  enum Look { Regular, Bold, Grey };
  auto look = [m](int row) {
    const QModelIndex i = m->index(row - 1, 1);
    if (m->data(i, Qt::ForegroundRole).value<QColor>() == QColor(128, 128, 128)) return Grey;
    return m->data(i, Qt::FontRole).value<QFont>().bold() ? Bold : Regular;
  };
  auto text = [m](int row) { return m->data(m->index(row - 1, 1), Qt::DisplayRole).toString().trimmed().toStdString(); };
  struct Step {
    const char* values;  // the four values of a channel-1 telegram (V and A in thousandths, °C in tenths)
    std::array<Look, 4> looks;
    std::array<const char*, 4> numbers;  // what the rows show before their units
  };
  const Step steps[] = {
      {"12500;1500;100;70", {Bold, Bold, Bold, Bold}, {"12.5", "1.5", "100", "7"}},
      {"12500;1500;100;70", {Regular, Regular, Regular, Regular}, {"12.5", "1.5", "100", "7"}},
      {"12600;;100;80", {Bold, Grey, Regular, Bold}, {"12.6", "1.5", "100", "8"}},
      {"12600;1400;;80", {Regular, Bold, Grey, Regular}, {"12.6", "1.4", "100", "8"}},
  };
  int second = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.values);
    const std::string time = std::to_string(++second);
    ASSERT_TRUE(pty.Send("$1;1;" + time + ";" + s.values + ";0\r\n"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QString shown = m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
          return qxtest::ReadNumber(shown.section(' ', 0, 0).toStdString()) == second;
        },
        kPtyWaitMs))
        << m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
    for (int row = 1; row <= 4; ++row) {
      EXPECT_EQ(look(row), s.looks[static_cast<size_t>(row - 1)]) << "row " << row;
      EXPECT_EQ(text(row).substr(0, text(row).find(' ')), qxtest::Shown(s.numbers[static_cast<size_t>(row - 1)])) << "row " << row;
    }
  }
  Screenshot(grid, "live_grid");
  const int beeps = host.beeps;
  ASSERT_TRUE(pty.Send("End\r\n"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.beeps > beeps; }, kPtyWaitMs));
  EXPECT_EQ(host.beeps, beeps + 1);
}

// A right click on the object's picture opens the object menu at the mouse.
TEST_F(SessionWindowSteps, RightClickOnTheObjectPictureOpensTheObjectMenu) {
  TQXObjekte* o = form->Objekte;
  ASSERT_NE(o, nullptr);
  QMenu* popup = o->PopupObjekt;
  ASSERT_NE(popup, nullptr);
  ASSERT_FALSE(popup->isVisible());
  const QPoint at(20, 20);
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, o->ObjektBild->mapToGlobal(at));
  QCoreApplication::sendEvent(o->ObjektBild, &e);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_TRUE(popup->actions().contains(o->Objekt_BildHinzufuegen));
  popup->close();
}

// Object management off: no object control, whatever the user does with pages and views (every
// page shown, "Ansicht zurücksetzen" to the shipped default, the shipped views); on: the tool bar
// "Objekt Tools", the menu "Objekt" and the page are there.
TEST_F(SessionWindowSteps, ObjectControlsAppearOnlyWithObjectManagement) {
  // The shipped default view and views, as the program's first start copies them.
  fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "DesktopDefault.qxd", root / "DesktopDefault.qxd",
                fs::copy_options::overwrite_existing);
  fs::create_directories(root / "Templates Desktop");
  for (const char* view : {"Live Anzeige", "Nur Grafik"})
    fs::copy_file(fs::path(QX_SOURCE_DIR) / "data" / "Templates Desktop" / (std::string(view) + ".qxd"),
                  root / "Templates Desktop" / (std::string(view) + ".qxd"), fs::copy_options::overwrite_existing);
  TQXObjekte* o = form->Objekte;
  ASSERT_NE(o, nullptr);
  auto* barsMenu = form->findChild<QMenu*>("Menu_Ansicht_Symbolleisten");
  ASSERT_NE(barsMenu, nullptr);
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "object management on" : "object management off");
    dlg->Ini = SettingsFile.get();
    dlg->LoadControls();
    dlg->ObjektVerwVerwenden->setChecked(on);
    dlg->ButtonOKClick();
    auto expectObjectControls = [&](const std::string& after) {
      SCOPED_TRACE(after);
      EXPECT_EQ(o->ObjektTools->isVisibleTo(form), on);
      EXPECT_EQ(o->MenuObjekt->menuAction()->isVisible(), on);
      EXPECT_EQ(form->MainPages->isTabVisible(pgObjekt), on);
      EXPECT_EQ(barsMenu->actions().contains(o->ObjektTools->toggleViewAction()) &&
                    o->ObjektTools->toggleViewAction()->isVisible(),
                on);
    };
    expectObjectControls("the setting");
    for (int page : Pages()) ShowPage(page);
    ShowPage(pgGrafik);
    expectObjectControls("every page shown");
    Trigger("Toolbar_DesktopResetDefault");
    expectObjectControls("Ansicht zurücksetzen");
    for (const char* view : {"Live Anzeige", "Nur Grafik", kDesktopWorkName}) {
      form->Desktop().ComboChange(view);
      expectObjectControls(std::string("view ") + view);
    }
  }
}

// A memory read-out of UniLog and LipoWatch holds the main window's port entries and the large
// start/stop button: nothing frees them while it runs (the same port chosen again included);
// another port chosen ends it as "Stop Auslesen" does and frees them.
class SessionReadOutHoldsPorts : public SessionWindowSteps, public ::testing::WithParamInterface<const char*> {};

TEST_P(SessionReadOutHoldsPorts, UntilItEndsOrAnotherPortIsChosen) {
  ASSERT_FALSE(pty.name.empty());
  ChooseDevice(GetParam());
  ChooseSerialPort(pty.name);
  Trigger("Geraet_GeraeteToolbox");
  auto* w = form->findChild<TQXSMLoggerForm*>();
  ASSERT_NE(w, nullptr);
  for (QAction* a : PortEntries()) ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();

  // The logger stays silent: the read-out waits in its wake-up.
  w->ButtonDatenspeicherAuslesen->click();
  ASSERT_TRUE(w->Engine().SessionActive());
  for (QAction* a : PortEntries()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

  // The device dialog hands the same port on: the entries stay held.
  app->DeviceDialog()->COMComboBox->setEditText("");
  ChooseSerialPort(pty.name);
  EXPECT_TRUE(w->Engine().SessionActive());
  for (QAction* a : PortEntries()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

  // Another port: the read-out is aborted first, then the port is left.
  PtyPair other;
  ASSERT_FALSE(other.name.empty());
  host.shown.clear();
  ChooseSerialPort(other.name);
  EXPECT_FALSE(w->Engine().SessionActive());
  EXPECT_EQ(w->Engine().SessionState(), smStatusAbort);
  bool told = false;
  for (const auto& s : host.shown) told = told || s.text.find("(Abbruch)") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_FALSE(app->Ports().SerialPortOpen());
  for (QAction* a : PortEntries()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Loggers, SessionReadOutHoldsPorts, ::testing::Values("SM UniLog", "SM LipoWatch"),
                         [](const auto& info) { return std::string(info.param).substr(3); });

}  // namespace
