// The program as a user who switches to English meets it: the main window with a charger's data
// set drawn on the chart and listed in the curve list while still German, then the language
// switched at run time; the dialogs and tool windows, and the toolbox window of every device that
// has one. No text shown (caption, label, button, menu entry, tool tip, list entry, table header,
// curve name, axis title, popup entry) may be a German source text of the dictionary whose
// English differs (device-file names included), and none may be wider than its widget. A toolbox
// window open while the language changes follows the change. With QX_SCREENSHOT_DIR set every
// window is kept as a picture, in English and in German.
// A charger recorded in English has its data set named and described in English, and no gauge
// title of a shipped device file shows German.
// This program runs alone: the language and settings it switches meet no other test.
#include "LanguageSessionFixture.h"

#include "ChannelLogic.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "platform/LiveWidgets.h"
#include "platform/NumberField.h"
#include "PtyPair.h"

#include "platform/QXChart.h"
#include "QXTranslator.h"
#include "Session.h"
#include "ShippedDeviceIni.h"
#include "ToolboxFrame.h"
#include "controllers/ToolboxController.h"
#include "ToolboxWindowRegistry.h"
#include "TranslationCheck.h"
#include "WindowShot.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace {

// German source texts of the dictionary whose English differs.
const std::set<QString>& GermanSources() {
  static const std::set<QString> german = [] {
    std::set<QString> s;
    for (const auto& e : qxtest::ReadTs(QString(QX_SOURCE_DIR) + "/data/Language/Quorvix_en.ts"))
      if (e.Translation != e.Source) s.insert(e.Source);
    return s;
  }();
  return german;
}

// What ShownTexts leaves out but a user reads too: popup entries, table headers, the curve names
// and axis titles of charts.
QStringList MoreShownTexts(QWidget* root) {
  QStringList out;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    if (auto* t = qobject_cast<QTableView*>(w); t && t->model() && !t->horizontalHeader()->isHidden())
      for (int i = 0; i < t->model()->columnCount(); ++i)
        out << t->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    if (auto* chart = qobject_cast<TQXChart*>(w)) {
      for (int i = 0; i < chart->plottableCount(); ++i) out << chart->plottable(i)->name();
      for (QCPAxis* a : chart->axisRect()->axes()) out << a->label();
    }
  }
  out.removeAll(QString());
  return out;
}

QStringList GermanOf(const QStringList& texts) {
  QStringList german;
  for (const QString& t : texts)
    if (GermanSources().count(t)) german << t;
  german.removeDuplicates();
  return german;
}

QStringList GermanIn(QWidget* w) { return GermanOf(qxtest::ShownTexts(w) + MoreShownTexts(w)); }

// What the messages of each number field of a window name: its channel and caption, in the order
// the window holds the fields.
QStringList NumberNames(QWidget* w) {
  QStringList names;
  for (auto* f : w->findChildren<QAbstractSpinBox*>())
    if (IsNumberField(f)) names << NumberFieldChannel(f) + " | " + NumberFieldCaption(f);
  return names;
}

class EnglishWalk : public TLanguageSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_english_walk"; }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(QX_SOURCE_DIR) / "data" / "Geraete"))
      if (e.path().extension() == ".ini") names.push_back(e.path().stem().string());
    return names;
  }
  void BeforeWindow() override {
    TLanguageSessionFixture::BeforeWindow();
    // The desktop templates the program ships, as a first start copies them.
    fs::copy(fs::path(QX_SOURCE_DIR) / "data" / "Templates Desktop", root / "Templates Desktop",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Looks at one window: German texts left and texts cut, under the window's name; its picture.
  void Look(QWidget* w, const std::string& name) {
    // Texts changed on the way (the port status) are laid out before they are measured; a timer
    // may change one while events run, so a layout pass comes last.
    for (int pass = 0; pass < 2; ++pass) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    if (const char* dir = std::getenv("QX_SCREENSHOT_DIR"))
      w->grab().save(QString(dir) + "/walk_" + QString::fromStdString(name) + (ProgramLanguage() == 2 ? "_en.png" : "_de.png"));
    if (ProgramLanguage() != 2) return;
    EXPECT_EQ(qxtest::Std(GermanIn(w)), std::vector<std::string>()) << name;
    EXPECT_EQ(qxtest::Std(qxtest::CutTexts(w)), std::vector<std::string>()) << name;
    ++looked_;
  }

  // Drivers with a toolbox window whose device file ships, one per toolbox class (those in the
  // user folder's device files).
  std::vector<const TQXDriverDescriptor*> ToolboxDrivers() const {
    std::vector<const TQXDriverDescriptor*> out;
    for (const TQXDriverDescriptor* d : ShippedToolboxDrivers())
      if (fs::exists(root / "Geraete" / (DeviceTypeToName(d->Codes.front()) + ".ini"))) out.push_back(d);
    return out;
  }
  // The current device's toolbox window, shown from the device menu; null without one.
  // The window of the device's toolbox class (a window kept beyond its device may still show).
  TQXToolboxFrame* OpenToolbox(const std::string& className) {
    if (!app->Toolbox().Action()->isEnabled()) return nullptr;
    app->Toolbox().Action()->trigger();
    QCoreApplication::processEvents();
    TQXToolboxFrame* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* tb = qobject_cast<TQXToolboxFrame*>(w); tb && tb->isVisible()) {
        if (className == tb->metaObject()->className()) return tb;
        shown = tb;
      }
    return shown;
  }
  void CloseToolbox(uint8_t type) {
    app->Toolbox().GeraeteToolboxClose(type);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A log of the iCharger's output 1 in the form its software writes: "$1;state;time [ms];
  // battery;0;current [10 mA];input [mV];output [mV];capacity [mAh];two temperatures [0.1 °C];
  // ten cells [mV];checksum". A short charge of six cells, made here.
  fs::path ChargerLog() const {
    const fs::path file = root / "Import" / "lipo_charge_ch1.txt";
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 40; ++i) {
      out << "$1;1;" << i * 1000 << ";1;0;" << 150 + i << ";12000;" << 22800 + 10 * i << ";" << i * 4 << ";"
          << 300 + i << ";0";
      for (int c = 0; c < 10; ++c) out << ";" << (c < 6 ? 3800 + 2 * i + c : 0);
      out << ";" << (i % 50) << "\r\n";
    }
    return file;
  }
  // The charger's data set on the chart page, the curve list filled.
  void ShowChargerDataSet() {
    ChooseDevice("Junsi iCharger 4010 DUO");
    if (HasFatalFailure()) return;
    if (ActiveSession().Stream(0)->DataSetCount() == 0) ImportDeviceFile(ChargerLog());
    ShowPage(pgGrafik);
    PickDataSet(0);
    ASSERT_TRUE(ChartShowsData());
    ASSERT_GT(form->ChartListBox->count(), 5);
  }

  // The main window with the data set shown before the switch, its dialogs and tool windows, every
  // toolbox window; the data set shown again at the end.
  void Walk() {
    // The chart and the curve list as the switch left them, then the table.
    if (ProgramLanguage() == 2) {
      QStringList curves;
      for (const std::string& t : CurveListTexts()) curves << QString::fromStdString(t);
      EXPECT_EQ(qxtest::Std(GermanOf(curves)), std::vector<std::string>()) << "curve list";
    }
    Look(form, "main_chart");
    ShowPage(pgTabelle);
    Look(form, "main_table");
    ShowPage(pgGrafik);

    // The dialogs and tool windows of the main window.
    app->SettingsDialogs().CreateGlobalSettings();
    app->SettingsDialogs().CreateLoggingSettings();
    app->Chart().CreateKurveSettings();
    app->Chart().Tools_XYAnalyseClick();
    app->Chart().Tools_RunTimeCalcClick();
    LookAtWindows();

    // The toolbox window of every device that has one, its device chosen.
    for (const TQXDriverDescriptor* d : ToolboxDrivers()) {
      const std::string device = DeviceTypeToName(d->Codes.front());
      SCOPED_TRACE(device);
      ChooseDevice(device);
      if (HasFatalFailure()) return;
      if (TQXToolboxFrame* tb = OpenToolbox(d->Toolbox.ClassName)) Look(tb, d->Toolbox.ClassName);
      CloseToolbox(d->Codes.front());
    }
    LookAtWindows();
    ShowChargerDataSet();
  }

  // Every dialog and tool window (no toolbox, no popup), shown in turn.
  void LookAtWindows() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == form || qobject_cast<QMenu*>(w) || w->inherits("QComboBoxPrivateContainer") ||
          qobject_cast<TQXToolboxFrame*>(w))
        continue;
      if (!qobject_cast<QDialog*>(w) && !(w->windowFlags() & Qt::Tool)) continue;
      const bool wasShown = w->isVisible();
      w->show();
      Look(w, w->metaObject()->className());
      if (!wasShown) w->hide();
    }
  }

  int looked_ = 0;
};

}  // namespace

TEST_F(EnglishWalk, EveryWindowDialogAndToolboxSpeaksEnglish) {
  // The data set shown in German first: the curve list holds the device file's German names.
  Switch(1);
  if (HasFatalFailure()) return;
  ShowChargerDataSet();
  if (HasFatalFailure()) return;
  const std::vector<std::string> german = CurveListTexts();
  EXPECT_NE(std::find(german.begin(), german.end(), "Strom"), german.end()) << ::testing::PrintToString(german);
  // English, switched at run time and checked; German again only for the pictures.
  const bool pictures = std::getenv("QX_SCREENSHOT_DIR") != nullptr;
  for (int language : {2, 1}) {
    if (language == 1 && !pictures) break;
    SCOPED_TRACE(language == 2 ? "English" : "German");
    Switch(language);
    if (HasFatalFailure()) return;
    Walk();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(looked_, 30);
}

// Each toolbox window opened in German and left open while English is chosen: its texts follow
// the switch (and back), without closing it; so do the channel and caption its number messages
// name, which are then those of the same window opened in English.
TEST_F(EnglishWalk, OpenToolboxWindowsFollowTheLanguageSwitch) {
  int opened = 0;
  for (const TQXDriverDescriptor* d : ToolboxDrivers()) {
    const std::string device = DeviceTypeToName(d->Codes.front());
    SCOPED_TRACE(device);
    Switch(1);
    ChooseDevice(device);
    if (HasFatalFailure()) return;
    TQXToolboxFrame* tb = OpenToolbox(d->Toolbox.ClassName);
    if (!tb) {
      CloseToolbox(d->Codes.front());
      continue;
    }
    ++opened;
    const QPointer<TQXToolboxFrame> same(tb);
    const QStringList german = qxtest::ShownTexts(tb);
    const QStringList germanNumbers = NumberNames(tb);
    Switch(2);
    ASSERT_TRUE(same);
    EXPECT_EQ(qxtest::Std(GermanIn(tb)), std::vector<std::string>());
    const QStringList switchedNumbers = NumberNames(tb);
    SaveWindowShot(tb, ("walk_switched_" + d->Toolbox.ClassName + "_en").c_str());
    Switch(1);
    EXPECT_EQ(qxtest::Std(qxtest::ShownTexts(tb)), qxtest::Std(german));
    EXPECT_EQ(qxtest::Std(NumberNames(tb)), qxtest::Std(germanNumbers));
    CloseToolbox(d->Codes.front());
    if (germanNumbers.isEmpty()) continue;
    Switch(2);
    ChooseDevice(device);
    if (TQXToolboxFrame* english = OpenToolbox(d->Toolbox.ClassName)) {
      EXPECT_EQ(qxtest::Std(NumberNames(english)), qxtest::Std(switchedNumbers))
          << "the number messages named otherwise";
    } else {
      ADD_FAILURE() << "not opened again in English";
    }
    CloseToolbox(d->Codes.front());
  }
  EXPECT_GT(opened, 20);
}

// A new user in English records a B6EQ charging (one that reports its serial number): the data set
// is named in English and its information reads English. The gauges of a charger chosen, and those
// of every channel of every shipped device file as the program loads it, are titled in English.
TEST_F(EnglishWalk, ADataSetItsInformationAndEveryGaugeTitleReadEnglish) {
  const fs::path raw = session::TestData("powerpeak_b6eq") / "readme_example.raw";
  if (!fs::exists(raw)) GTEST_SKIP() << "no B6EQ telegram in " << raw.parent_path().string();
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  Switch(2);
  ASSERT_FALSE(HasFatalFailure());

  ChooseDevice("Robbe PowerPeak B6EQ BID");
  ASSERT_FALSE(HasFatalFailure());
  ActiveSession().Device()->SerialNo = 4711;
  ActiveSession().Device()->SerialNoValid = true;
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  const std::string telegram = session::ReadText(raw);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pty.Send(telegram));
  ASSERT_TRUE(WaitRecords(0, 3, 100));
  StopRecording();
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"1) Charge (Automatic charge)"}));
  ShowPage(pgGrafik);
  PickDataSet(0);
  const QString info = form->RTFEdit_DatasetComment->toPlainText();
  EXPECT_TRUE(info.startsWith("received: ")) << info.toStdString();
  EXPECT_TRUE(info.contains("Serial no.: 4711")) << info.toStdString();
  for (const QString& word : {QString("empfangen"), QString("Seriennr"), QString("Laden")})
    EXPECT_FALSE(info.contains(word)) << info.toStdString();

  // The gauges of the charger chosen, as the live page titles them.
  ChooseDevice("Junsi iCharger 106B+");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(MainLiveDisplays().Gauge(2).Caption, "Ausgangsspannung");
  EXPECT_EQ(LiveText(MainLiveDisplays().Gauge(2).Caption).toStdString(), "Output voltage");
  QStringList shown;
  for (int n = 1; n <= 4; ++n) shown << LiveText(MainLiveDisplays().Gauge(n).Caption);
  EXPECT_EQ(qxtest::Std(GermanOf(shown)), std::vector<std::string>());

  // Every gauge title of every channel of every shipped device file.
  const fs::path shipped = fs::path(QX_SOURCE_DIR) / "data" / "Geraete";
  int titles = 0;
  for (const auto& e : fs::recursive_directory_iterator(shipped)) {
    if (!e.is_regular_file() || e.path().extension() != ".ini") continue;
    std::string name = fs::relative(e.path(), shipped).replace_extension().generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    const uint8_t type = DeviceNameToType(name);
    if (type == 0) continue;
    SCOPED_TRACE(name);
    std::unique_ptr<TQXDevice> dev = NewDeviceObject(type, name);
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(LoadGeraeteIni(*dev, e.path().string()));
    QStringList titled;
    for (int c = 0; c < ChannelCountOf(dev->GetMaxKanal()); ++c)
      for (int n = 1; n <= 4; ++n) {
        const TGaugeSetup g = GaugeSetupFor(dev->DataInfo[static_cast<size_t>(c)], n);
        if (g.Valid && !g.Caption.empty()) titled << LiveText(g.Caption);
      }
    titles += static_cast<int>(titled.size());
    EXPECT_EQ(qxtest::Std(GermanOf(titled)), std::vector<std::string>());
  }
  EXPECT_GT(titles, 300);
}

