// Every field of every window the program opens, under the wheel and under typed text, as a user
// meets them: the window opened through the main window (the device's window from the device menu
// for every registered model, the dialogs, wizards and tool windows from their entries, each page
// brought forward as a user does), and every number field, date field, list box and slider of it
// found from its widgets. For each:
// - a wheel notch with the pointer over it and the focus elsewhere leaves its value, gives it no
//   focus, and scrolls the list or page holding it where that can scroll;
// - into an editable list box the start of an entry (or a number), into a number field a number,
//   typed key by key after a click and ended with Tab, stays as typed, or one message names the
//   field. Only the object pages' motor type and data logger boxes hold names and may complete one.
// The rows the issue named besides: the Feigao's interval typed "200", "100", "20" records 200,
// 100 and 20 ms apart; the port of the device dialog and of the first-start wizard, the web
// server's address and the X-axis time format keep a typed start of their first entry; the Ultra
// Duo Plus battery type stays under the wheel while its inspector scrolls; the Akkumatik's switch
// from NIMH with "PULS" to a lithium type names the charge mode that became "FAST".
// The program runs under the C locale and twice under German (with and without the C library's
// German locale), as ctest starts it.
#include "AkkumatikLines.h"
#include "ChartTools.h"
#include "CurveMenu.h"
#include "DatenManipulieren_Toolbox.h"
#include "DevicePortLogic.h"
#include "FakeUdpCharger.h"
#include "FeigaoPowerAnalyzer.h"
#include "FieldInputWalk.h"
#include "FirstStartWizard.h"
#include "GlobalSettings_Form.h"
#include "GraupnerUltraDuoPlus_Toolbox.h"
#include "MeterTelegrams.h"
#include "ModalWalk.h"
#include "NumberFieldWalk.h"
#include "ObjectStore.h"
#include "ObjektWizard.h"
#include "QXObjekte.h"
#include "ShippedDeviceIni.h"
#include "ToolboxLifeFixture.h"
#include "UdpState.h"
#include "XAchse_ZeitDatum_Toolbox.h"
#include "controllers/ToolboxController.h"
#include "platform/NumberField.h"
#include "platform/SettingsTree.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// The boxes whose entries are names (the object pages' and the object wizard's motor type and
// data loggers): typing may complete a known name.
const std::set<QString> kNameBoxes = {"MotorTyp",
                                      "MotorDatenlogger",
                                      "ModellDatenlogger",
                                      "ObjektAssistentMotorTyp",
                                      "ObjektAssistentMotorDatenlogger",
                                      "ObjektAssistentModellDatenlogger"};

// Qt's own dialogs, whose fields are not the program's.
bool QtsOwn(const QWidget* w) {
  static const std::set<std::string> kQts = {"QColorDialog",        "QFontDialog",      "QFileDialog",
                                             "QPrintDialog",        "QPageSetupDialog", "QInputDialog",
                                             "QPrintPreviewDialog", "QCalendarWidget"};
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (kQts.count(p->metaObject()->className())) return true;
  return false;
}

// What the walk of one session found.
struct TFieldWalk {
  std::vector<QPointer<QWidget>> walked;  // a closed dialog's fields go, and others may take their place
  int typed = 0;
  std::function<std::vector<std::string>()> shown;  // the messages shown since the last call

  // Every field of `window` a user sees now that was not walked yet: its page brought forward, the
  // wheel turned over it, then, where it is enabled, typed into where it takes text (a disabled
  // field under the wheel: the page still scrolls).
  void Walk(QWidget* window, const std::string& name) {
    for (QWidget* field : field_walk::FieldsOf(window)) {
      if (Walked(field) || QtsOwn(field)) continue;
      number_walk::BringForward(field);
      if (!field->isVisible()) continue;
      walked.push_back(field);
      const std::string what = name + ": " + field_walk::Describe(field) + " \"" + Caption(field).toStdString() + "\"" +
                               (field->isEnabled() ? "" : " (disabled)");
      SCOPED_TRACE(what);
      EXPECT_EQ(field_walk::WheelOver(field), "") << what;
      if (field->isEnabled()) Type(field, what);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }

  bool Walked(QWidget* field) const {
    return std::any_of(walked.begin(), walked.end(), [field](const QPointer<QWidget>& w) { return w == field; });
  }

  static QString Caption(QWidget* field) {
    if (auto* s = qobject_cast<QAbstractSpinBox*>(field); s && IsNumberField(s)) return NumberFieldCaption(s);
    return field_walk::CaptionOf(field);
  }

  void Type(QWidget* field, const std::string& what) {
    if (auto* box = qobject_cast<QComboBox*>(field); box && box->isEditable()) {
      const bool names = kNameBoxes.count(box->objectName()) > 0;
      EXPECT_EQ(field_input::IsNameBox(box), names) << what << ": a box of names is one whose entries are names";
      const QString text = field_walk::EntryStart(box);
      if (names) {
        // A name may be completed: the box shows what was typed or a known name.
        ASSERT_TRUE(field_walk::ClickInto(box)) << what;
        field_walk::TypeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(box->currentText() == text || box->findText(box->currentText()) >= 0) << what;
        shown();
      } else {
        EXPECT_EQ(field_walk::TypeAndTab(box, text, shown, {Caption(box)}), "") << what;
      }
      ++typed;
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field); spin && IsNumberField(spin)) {
      const auto texts = number_walk::AcceptedTexts(spin);
      if (texts.empty()) return;
      QStringList names{NumberFieldCaption(spin)};
      if (!NumberFieldChannel(spin).isEmpty()) names << NumberFieldChannel(spin);
      EXPECT_EQ(field_walk::TypeAndTab(spin, texts.front().first, shown, names), "") << what;
      ++typed;
    }
  }

  // Every window of the program shown beside the main window (no toolbox window of a device, no
  // menu) walked.
  void WalkShownWindows() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !qobject_cast<QMenu*>(w) && !w->inherits("QComboBoxPrivateContainer") && !QtsOwn(w) &&
          !qobject_cast<TQXToolboxFrame*>(w) && !qobject_cast<TForm1*>(w))
        Walk(w, w->metaObject()->className());
  }
};

// ---- the device windows: every registered model's, each row one model

std::vector<uint8_t> Models() {
  RegisterAllDevices();
  return ShippedToolboxModels();
}
constexpr int kMaxModels = 64;

class ToolboxFields : public TToolboxLifeSession {
 protected:
  int Index() const { return std::stoi(GetParam().name.substr(5)); }
  std::optional<uint8_t> Model() const {
    const std::vector<uint8_t> all = Models();
    return Index() < static_cast<int>(all.size()) ? std::optional<uint8_t>(all[static_cast<size_t>(Index())])
                                                  : std::nullopt;
  }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> files{kOtherDevice};
    if (const auto m = Model()) files.push_back(DeviceTypeToName(*m));
    return files;
  }
  void SetUp() override {
    if (!Model()) return;  // a row for a model yet to come
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    StopModalGuard();
    Choose(DeviceTypeToName(*Model()));
    TakeSent();
    walk.shown = [this] { return TakeMessages(); };
  }
  void TearDown() override {
    if (!Model()) return;
    TToolboxLifeSession::TearDown();
  }
  // The device's window from the device menu, shown and active.
  TQXToolboxFrame* Open() {
    TQXToolboxFrame* w = OpenToolbox();
    if (!w) return nullptr;
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
  }

  TFieldWalk walk;
};

std::vector<TToolboxLifeRow> ModelRows() {
  std::vector<TToolboxLifeRow> rows;
  for (int i = 0; i < kMaxModels; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back({"Model" + std::string(2 - std::min<size_t>(2, n.size()), '0') + n, "", {}, {}, {}});
  }
  return rows;
}

TEST_P(ToolboxFields, EveryFieldKeepsItsValueUnderTheWheelAndWhatIsTyped) {
  if (Index() == kMaxModels - 1) {
    EXPECT_LE(Models().size(), static_cast<size_t>(kMaxModels)) << "more models than rows: raise kMaxModels";
  }
  if (!Model()) return;
  SCOPED_TRACE(DeviceTypeToName(*Model()));
  // A device whose window opens only once it answered (the CellPro) has no field to walk yet.
  if (!app->Toolbox().Action()->isEnabled()) return;
  TQXToolboxFrame* w = Open();
  ASSERT_NE(w, nullptr);
  walk.Walk(w, Descriptor().ClassName);
  std::cout << "[ fields ] " << DeviceTypeToName(*Model()) << ": " << walk.walked.size() << " fields, " << walk.typed
            << " typed\n";
}

INSTANTIATE_TEST_SUITE_P(Models, ToolboxFields, ::testing::ValuesIn(ModelRows()),
                         [](const auto& info) { return info.param.name; });

// ---- rows the issue names on device windows

class DeviceWindowRows : public TToolboxLifeSession {
 protected:
  void SetUp() override {
    TToolboxLifeSession::SetUp();
    if (HasFatalFailure()) return;
    StopModalGuard();
  }
};

// The Feigao's interval typed key by key and left with Tab, then a recording: the data set is
// stamped with what was typed and its records lie that far apart.
void FeigaoIntervalTypedIsTheIntervalRecorded(TToolboxLifeSession& s) {
  TQXToolboxFrame* w = s.OpenToolbox();
  ASSERT_NE(w, nullptr);
  auto* box = s.Control<QComboBox>("PowerAnalyzer_Speed");
  ASSERT_NE(box, nullptr);
  for (const int ms : {200, 100, 20}) {
    SCOPED_TRACE(ms);
    const QString typed = QString::number(ms);
    w->activateWindow();
    EXPECT_EQ(field_walk::TypeAndTab(box, typed, [&s] { return s.TakeMessages(); }, {}), "");
    s.StartRecording(s.PortName());
    const int before = s.RecordsOf(0);
    for (int i = 0; i < 4; ++i) s.SendFromDevice(meters::FeigaoSorted());
    ASSERT_TRUE(s.WaitFor([&] { return s.RecordsOf(0) >= before + 4; }));
    s.StopRecording();
    const TQXLogMemoryStream* st = ActiveSession().Stream(0);
    ASSERT_GT(st->DataSetCount(), 0);
    std::string speed;
    StringListValue(st->DataSet.back()->Parameters, "MeasureSpeed", speed);
    EXPECT_EQ(speed, typed.toStdString()) << "the data set is stamped with another interval";
    // The data set shown: its records' times in the value table.
    s.PickDataSet(st->DataSetCount() - 1);
    const auto& table = s.form->DatenTabelle->Model();
    ASSERT_GE(table.DataRowCount(), 4);
    for (int row = 1; row < table.DataRowCount(); ++row)
      EXPECT_NEAR(table.Time(row) - table.Time(row - 1), ms / 1000.0, 1e-9) << "record " << row;
  }
}

// The Ultra Duo Plus inspector, its memory read from the charger: a wheel notch over the battery
// type with the focus elsewhere leaves the type and scrolls the inspector; nothing of it is the
// user's to write.
void UltraDuoPlusBatteryTypeStaysUnderTheWheel(TToolboxLifeSession& s) {
  auto charger = std::make_shared<TFakeUdpCharger>(ActiveSession().Device()->DeviceType);
  // The 500 ms after the opening frame handle no bytes on the fake clock: left unanswered.
  charger->override = [](const Bytes& payload, TFakeSerialPeer::Answers& answers) {
    if (payload != "A700") return false;
    answers.clear();
    return true;
  };
  s.SetPeer([charger](Bytes& pending) {
    Bytes out;
    for (size_t cr; (cr = pending.find('\r')) != Bytes::npos;) {
      const Bytes frame = pending.substr(0, cr + 1);
      pending.erase(0, cr + 1);
      for (const TFakeSerialPeer::Answer& a : charger->Answer(frame)) out += a.chunk;
    }
    return out;
  });
  auto* w = dynamic_cast<TForm_UDP_Toolbox*>(s.OpenToolbox());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->ReadSettings->isEnabled());
  number_walk::Click(w->ReadSettings);
  ASSERT_TRUE(s.WaitFor([] { return !UdpState().OperationRunning(); }, 60000)) << "the read-out did not end";
  s.Settle();
  EXPECT_EQ(s.TakeMessages(), std::vector<std::string>());
  int found = 0;
  for (TQXSettingsTree* tree : w->findChildren<TQXSettingsTree*>()) {
    if (!tree->Has(QStringLiteral("Mode1_01"))) continue;
    QWidget* type = tree->Editor(QStringLiteral("Mode1_01"));
    ASSERT_TRUE(number_walk::BringForward(type));
    ++found;
    const int before = tree->Value(QStringLiteral("Mode1_01"));
    EXPECT_EQ(field_walk::WheelOver(type), "");
    EXPECT_EQ(tree->Value(QStringLiteral("Mode1_01")), before);
    EXPECT_FALSE(tree->Edited(QStringLiteral("Mode1_01")));
  }
  EXPECT_EQ(found, 1) << "the battery type of the memory inspector";
}

// The Akkumatik on channel 1, "NIMH" with the charge mode "PULS", switched to "Li37": the note of
// the switch names the charge mode that the same place in the new list made "FAST".
void AkkumatikSwitchToLithiumNamesTheChargeMode(TToolboxLifeSession& s) {
  TQXToolboxFrame* w = s.OpenToolbox();
  ASSERT_NE(w, nullptr);
  number_walk::Click(s.Control<QRadioButton>("FB_Kanal1"));
  auto* type = s.Control<QComboBox>("FB_AkkuTyp");
  auto* mode = s.Control<QComboBox>("FB_LadeArt");
  number_walk::ChooseEntry(s.Control<QComboBox>("FB_Programm"), 0);
  number_walk::ChooseEntry(type, type->findText("NIMH"));
  number_walk::ChooseEntry(mode, mode->findText("PULS"));
  ASSERT_EQ(mode->currentText(), QStringLiteral("PULS"));
  s.TakeMessages();
  number_walk::ChooseEntry(type, type->findText("Li37"));
  EXPECT_EQ(mode->currentText(), QStringLiteral("FAST"));
  const std::vector<std::string> told = s.TakeMessages();
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_NE(told[0].find("\"Ladeart\": PULS wurde zu FAST."), std::string::npos) << told[0];
}

std::vector<TToolboxLifeRow> DeviceRows() {
  return {
      {"Feigao", "Feigao Power Analyzer", {}, {}, {{"interval typed", FeigaoIntervalTypedIsTheIntervalRecorded}}},
      {"UltraDuoPlus", "Graupner Ultra Duo Plus 40", {}, {}, {{"wheel", UltraDuoPlusBatteryTypeStaysUnderTheWheel}}},
      {"Akkumatik", "Akkumatik", {}, {}, {{"battery type", AkkumatikSwitchToLithiumNamesTheChargeMode}}}};
}

TEST_P(DeviceWindowRows, Row) { RunSteps(); }

INSTANTIATE_TEST_SUITE_P(Devices, DeviceWindowRows, ::testing::ValuesIn(DeviceRows()),
                         [](const auto& info) { return info.param.name; });

// ---- the main program's windows

class ProgramFields : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_field_input"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    StopModalGuard();  // each dialog is walked inside its own loop and closed by the walk
    walk.shown = [this] {
      QCoreApplication::processEvents();
      std::vector<std::string> out;
      for (const auto& m : host.shown) out.push_back(m.text);
      host.shown.clear();
      return out;
    };
  }

 public:
  using TProgramWindowFixture::app;
  using TProgramWindowFixture::ChooseSerialPort;
  using TProgramWindowFixture::form;
  using TProgramWindowFixture::host;
  using TProgramWindowFixture::root;
  using TSessionFixture::Chart;
  using TSessionFixture::ShowPage;
  using TSessionFixture::Trigger;

  // A recording of the Akkumatik on the chart, its first curve chosen in the curve list.
  void Record() { RecordAkkumatikOnChart(pty); }
  static void InModal(const std::function<void()>& open, const std::function<void(QDialog*)>& walkIt) {
    qxtest::InModal(open, walkIt);
  }
  static void RightClick(QWidget* w, const QPoint& at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();
  }
  static QMenu* OpenSubMenu(QMenu* menu, const QString& title) { return qxtest::OpenSubMenu(menu, title); }

  PtyPair pty;
  TFieldWalk walk;
};

struct TRow {
  const char* name;
  std::function<void(ProgramFields&)> run;
};
void PrintTo(const TRow& row, std::ostream* os) { *os << row.name; }
class ProgramWindowFields : public ProgramFields, public ::testing::WithParamInterface<TRow> {};

QAbstractButton* ButtonNamed(QWidget* window, const QString& text) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text) return b;
  return nullptr;
}

// The objects of each kind in the object root, opened in turn through "Laden...".
void OpenObjects(ProgramFields& t, const std::function<void()>& each) {
  ProgramSettings s = ActiveSession().Settings();
  s.ObjektVerwVerwenden = true;
  t.form->Objekte->ApplySettings(s);
  const char* kinds[][2] = {
      {"Akku", "Akkubezeichnung"}, {"Motor", "Motorbezeichnung"}, {"Modell", "Modellbezeichnung"}};
  int n = 0;
  for (const auto& [kind, key] : kinds) {
    SCOPED_TRACE(kind);
    const fs::path folder = t.root / "Objekte" / kind;
    fs::create_directories(folder);
    std::ofstream(folder / kObjektDatei, std::ios::binary)
        << "[Objektinformationen]\r\nObjekt Typ=" << kind << "\r\nObjekt Name=" << kind << "\r\nObjekt Nummer=" << ++n
        << "\r\nObjekt Pfad=" << folder.string() << "/\r\n[" << kind << " Informationen]\r\n"
        << key << "=Test\r\n";
    std::ofstream(folder / kObjektNotizen, std::ios::binary) << "{\\rtf1 }";
    t.form->Objekte->ChooseFolder = [folder](const QString&, const std::string&) { return folder.string(); };
    t.host.answers = {mrYes};  // the path the object file names is put right
    t.Trigger("ObjektLaden");
    t.host.answers.clear();
    t.host.shown.clear();
    ASSERT_EQ(t.form->MainPages->currentIndex(), pgObjekt);
    each();
  }
}

const TRow kRows[] = {
    {"Hauptfenster",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       for (int page = 0; page < t.form->MainPages->count(); ++page) {
         if (!t.form->MainPages->isTabVisible(page)) continue;
         t.ShowPage(page);
         t.walk.Walk(t.form->MainPages, "TForm1 page " + std::to_string(page));
       }
       // The tool bars (a hidden one shown from its entry, as the measuring's), then each view
       // docked beside the pages, shown and brought to the front as a click on its tab does.
       std::vector<QToolBar*> hidden;
       for (QToolBar* bar : t.form->findChildren<QToolBar*>()) {
         if (bar->isHidden()) hidden.push_back(bar);
         else t.walk.Walk(bar, "TForm1 " + bar->objectName().toStdString());
       }
       for (QToolBar* bar : hidden) {
         bar->toggleViewAction()->trigger();
         QCoreApplication::processEvents();
         t.walk.Walk(bar, "TForm1 " + bar->objectName().toStdString());
       }
       for (QDockWidget* d : t.form->findChildren<QDockWidget*>()) {
         if (!d->isVisible()) d->toggleViewAction()->trigger();
         d->raise();
         QCoreApplication::processEvents();
         t.walk.Walk(d, "TForm1 " + d->objectName().toStdString());
       }
       // Whatever else the window holds.
       t.walk.Walk(t.form, "TForm1");
     }},
    {"Programmeinstellungen",
     [](ProgramFields& t) {
       ProgramFields::InModal([&] { t.Trigger("Datei_GlobalSettings"); },
                              [&](QDialog* d) {
                                auto* list = d->findChild<QListWidget*>();
                                ASSERT_NE(list, nullptr);
                                for (int i = 0; i < list->count(); ++i) {
                                  if (list->item(i)->isHidden()) continue;
                                  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                    list->visualItemRect(list->item(i)).center());
                                  t.walk.Walk(d, "TGlobalSettings " + list->item(i)->text().toStdString());
                                }
                                // The web server's address: its first address typed without the last digit.
                                auto* ip = d->findChild<QComboBox*>("WebserverIP");
                                ASSERT_NE(ip, nullptr);
                                ASSERT_GT(ip->count(), 0) << "no address offered";
                                ASSERT_TRUE(number_walk::BringForward(ip));
                                EXPECT_EQ(field_walk::TypeAndTab(ip, ip->itemText(0).chopped(1), t.walk.shown, {}), "");
                              });
     }},
    {"LoggingEinstellungen",
     [](ProgramFields& t) {
       ProgramFields::InModal(
           [&] { QTest::mouseClick(t.form->StatusBarConnect, Qt::LeftButton); },
           [&](QDialog* d) {
             t.walk.Walk(d, "TLoggingSettings");
             if (QAbstractButton* more = ButtonNamed(d, QStringLiteral("Show advanced Logging options ...")))
               number_walk::Click(more);
             t.walk.Walk(d, "TLoggingSettings");
           });
     }},
    {"GeraetPort",
     [](ProgramFields& t) {
       // The port of the test's terminal chosen and stored before: the list holds it.
       t.ChooseSerialPort(t.pty.name);
       t.app->DeviceDialog()->WriteComPort();
       ProgramFields::InModal(
           [&] { t.Trigger("Geraet_PortAuswahl"); },
           [&](QDialog* d) {
             auto* dialog = qobject_cast<TGeraetPort_Form*>(d);
             ASSERT_NE(dialog, nullptr);
             QComboBox* port = dialog->COMComboBox;
             // Its list opened by a click on its arrow and closed again: it offers the port.
             QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, QPoint(port->width() - 6, port->height() / 2));
             QCoreApplication::processEvents();
             if (QWidget* popup = QApplication::activePopupWidget())
               QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
             ASSERT_GE(port->findText(QString::fromStdString(t.pty.name)), 0);
             EXPECT_EQ(field_walk::TypeAndTab(port, QString::fromStdString(t.pty.name).chopped(1), t.walk.shown, {}),
                       "");
             t.walk.Walk(d, "TGeraetPort_Form");
             t.host.answers.assign(10, mrNo);
           });
       t.host.answers.clear();
     }},
    {"Erststartassistent",
     [](ProgramFields& t) {
       TWizardSources sources;
       sources.ListINIFiles = [](const std::string& folder) { return TDevicePortLogic::ListINIFiles(folder); };
       sources.SerialPortEntries = [] { return TStringList{"/dev/ttyUSB0", "/dev/ttyS0"}; };
       TStartWizard_Form w(sources);
       w.WizardUserRoot = t.root.string();
       w.WizardDeviceDir = (t.root / "Geraete").string();
       w.show();
       w.activateWindow();
       ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
       for (int page = 0; page < 5 && w.isVisible(); ++page) {
         ASSERT_EQ(w.PageIndex(), page);
         if (page == 1) {
           w.StartWiz_ComComboDropDown();
           ASSERT_GE(w.StartWiz_ComCombo->findText("/dev/ttyUSB0"), 0);
           EXPECT_EQ(field_walk::TypeAndTab(w.StartWiz_ComCombo, QStringLiteral("/dev/ttyUSB"), t.walk.shown, {}), "");
         }
         t.walk.Walk(w.Pages->currentWidget(), "TStartWizard_Form page " + std::to_string(page));
         if (page < 4) number_walk::Click(w.Button_Next);
       }
       w.Button_CancelClick();
     }},
    {"XAchseZeitformat",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.Trigger("Grafik_ZeitFormatXAchse");
       auto* w = t.form->findChild<TXAchse_ZeitDatum_Toolbox*>();
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
       w->activateWindow();
       EXPECT_EQ(field_walk::TypeAndTab(w->FormatCombo, QStringLiteral("Z"), t.walk.shown, {}), "");
       t.walk.WalkShownWindows();
       EXPECT_TRUE(t.walk.Walked(w->FormatCombo));
       w->close();
     }},
    {"Endwerteassistent",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       ProgramFields::InModal([&] { t.Trigger("Grafik_EndwerteAssistent"); },
                              [&](QDialog* d) {
                                t.walk.Walk(d, "TEndwerteAssistent");
                                number_walk::Click(d->findChild<QRadioButton*>("TypInkrementell"));
                                t.walk.Walk(d, "TEndwerteAssistent");
                              });
     }},
    {"DatenManipulieren",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.Trigger("dxBarButton1");
       auto* w = t.form->findChild<TDatenManipulieren_Toolbox*>();
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
       w->activateWindow();
       t.walk.Walk(w, "TDatenManipulieren_Toolbox");
       number_walk::ChooseEntry(w->MinMaxSelect, 0);  // a curve: its fields open
       t.walk.Walk(w, "TDatenManipulieren_Toolbox");
       w->close();
     }},
    {"Werkzeugfenster",
     [](ProgramFields& t) {
       // The chart's tool windows: run-time calculation and X-Y analysis, found among the
       // windows shown; the curve settings (a double click on a curve).
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.Trigger("Tools_RunTimeCalc");
       t.Trigger("Tools_XYAnalyse");
       QCoreApplication::processEvents();
       t.walk.WalkShownWindows();
       for (QWidget* w : QApplication::topLevelWidgets())
         if (w != t.form && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
       QListWidget* list = t.form->ChartListBox;
       ProgramFields::InModal(
           [&] {
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                list->visualItemRect(list->item(0)).center());
           },
           [&](QDialog* d) { t.walk.Walk(d, "TKurveSettingsForm"); });
     }},
    {"HtmlExport",
     [](ProgramFields& t) {
       ProgramFields::InModal([&] { t.Trigger("Tabelle_HTMLExportSettings"); },
                              [&](QDialog* d) { t.walk.Walk(d, "HTML export"); });
     }},
    {"Grafikeditoren",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       for (const char* entry : {"Tools_ChartEditorEinfach", "ButtonChartEditor"}) {
         SCOPED_TRACE(entry);
         ProgramFields::InModal([&] { t.Trigger(entry); },
                                [&](QDialog* d) {
                                  t.host.shown.clear();  // a warning before the editor, answered
                                  for (QCheckBox* automatic : d->findChildren<QCheckBox*>())
                                    if (automatic->text().startsWith("Auto") && automatic->isChecked()) {
                                      number_walk::BringForward(automatic);
                                      number_walk::Click(automatic);
                                    }
                                  t.walk.Walk(d, entry);
                                });
       }
     }},
    {"XAchseUndKurvenmenue",
     [](ProgramFields& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       TQXChart& chart = t.Chart();
       ProgramFields::RightClick(&chart, chart.rect().center());
       QMenu* popup = t.form->Popup_Grafik;
       ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
       QMenu* xAxis = ProgramFields::OpenSubMenu(popup, QStringLiteral("X Achse"));
       ASSERT_NE(xAxis, nullptr);
       for (QWidget* field : field_walk::FieldsOf(xAxis)) {
         SCOPED_TRACE(field_walk::Describe(field));
         EXPECT_EQ(field_walk::WheelOver(field), "");
         t.walk.walked.push_back(field);
       }
       popup->close();
       QListWidget* list = t.form->ChartListBox;
       ProgramFields::RightClick(list->viewport(), list->visualItemRect(list->item(0)).center());
       TQXCurveMenu* menu = TQXChartTools::Of(t.app->Chart())->CurveMenu();
       ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
       for (const char* sub : {"Achse Endwerte", "Achse Offset (Pixel)"}) {
         QMenu* fields = ProgramFields::OpenSubMenu(menu, QString::fromUtf8(sub));
         ASSERT_NE(fields, nullptr) << sub;
         for (QWidget* field : field_walk::FieldsOf(fields)) {
           SCOPED_TRACE(field_walk::Describe(field));
           EXPECT_EQ(field_walk::WheelOver(field), "");
           t.walk.walked.push_back(field);
         }
       }
       menu->close();
     }},
    {"Objektassistent",
     [](ProgramFields& t) {
       ProgramSettings s = ActiveSession().Settings();
       s.ObjektVerwVerwenden = true;
       t.form->Objekte->ApplySettings(s);
       const fs::path base = t.root / "Objekte";
       fs::create_directories(base);
       t.form->Objekte->ChooseFolder = [base](const QString&, const std::string&) { return base.string(); };
       for (int kind = 0; kind < 3; ++kind) {
         SCOPED_TRACE(kind);
         ProgramFields::InModal([&] { t.Trigger("ObjektNeu"); },
                                [&](QDialog* d) {
                                  auto* wizard = qobject_cast<TObjektWizardForm*>(d);
                                  ASSERT_NE(wizard, nullptr);
                                  auto page = [&] { return wizard->Pages->currentWidget(); };
                                  number_walk::Click(wizard->WeiterButton);
                                  t.walk.Walk(page(), "TObjektWizardForm type");
                                  number_walk::ChooseEntry(wizard->ObjektWizardTypCombo, kind);
                                  number_walk::Click(wizard->WeiterButton);
                                  wizard->ObjektWizardNameEdit->setFocus(Qt::MouseFocusReason);
                                  QTest::keyClicks(wizard->ObjektWizardNameEdit, QStringLiteral("Objekt"));
                                  number_walk::Click(wizard->WeiterButton);
                                  number_walk::Click(wizard->ObjektWizardPfadWaehlen);
                                  number_walk::Click(wizard->WeiterButton);
                                  t.walk.Walk(page(), "TObjektWizardForm fields");
                                });
       }
     }},
    {"Objektseiten",
     [](ProgramFields& t) {
       OpenObjects(t, [&] { t.walk.Walk(t.form->MainPages->currentWidget(), "TForm1 object page"); });
     }},
};

TEST_P(ProgramWindowFields, EveryFieldKeepsItsValueUnderTheWheelAndWhatIsTyped) {
  GetParam().run(*this);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(walk.walked.empty()) << "no field walked";
  std::cout << "[ fields ] " << GetParam().name << ": " << walk.walked.size() << " fields, " << walk.typed
            << " typed\n";
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramWindowFields, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
