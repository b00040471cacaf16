// The program as a user who chose English meets it: the main window with a charger's data set
// drawn on the chart and in the table, the dialogs and tool windows, and the toolbox window of
// every device that has one. No text shown (caption, label, button, menu entry, tool tip, list
// entry, table header, curve name, axis title, popup entry) may be a German source text of the
// dictionary whose English differs (device-file names included), and none may be wider than its
// widget. With QX_SCREENSHOT_DIR set every window is kept as a picture, in English and German.
#include "SessionFixture.h"

#include "QXChart.h"
#include "QXTranslator.h"
#include "ToolboxFrame.h"
#include "ToolboxWindows.h"
#include "TranslationCheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::string kLanguageDir = QX_LANGUAGE_DIR;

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

class EnglishWalk : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_english_walk"; }
  std::vector<std::string> DeviceFiles() const override {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(QX_SOURCE_DIR) / "data" / "Geraete"))
      if (e.path().extension() == ".ini") names.push_back(e.path().stem().string());
    return names;
  }
  void BeforeWindow() override {
    TSessionFixture::BeforeWindow();
    fs::create_directories(root / "Language");
    for (const auto& e : fs::directory_iterator(kLanguageDir))
      fs::copy_file(e.path(), root / "Language" / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    SetProgramLanguage(kLanguageDir, 1);
    TSessionFixture::TearDown();
  }

  // Looks at one window: German texts left and texts cut, under the window's name; its picture.
  void Look(QWidget* w, const std::string& name) {
    QCoreApplication::processEvents();
    if (const char* dir = std::getenv("QX_SCREENSHOT_DIR"))
      w->grab().save(QString(dir) + "/" + QString::fromStdString(name) + (language_ == 2 ? "_en.png" : "_de.png"));
    if (language_ != 2) return;
    QStringList shown = qxtest::ShownTexts(w) + MoreShownTexts(w);
    QStringList german;
    for (const QString& t : shown)
      if (GermanSources().count(t)) german << t;
    german.removeDuplicates();
    EXPECT_EQ(qxtest::Std(german), std::vector<std::string>()) << name;
    EXPECT_EQ(qxtest::Std(qxtest::CutTexts(w)), std::vector<std::string>()) << name;
    ++looked_;
  }

  // The main window with a data set drawn, its dialogs and tool windows, every toolbox window.
  void Walk() {
    // A charger's data set on the chart and in the table (the iCharger's log of output 1).
    const fs::path log = session::TestData("icharger") / "LiPo_Storage_952_CH1.txt";
    if (fs::exists(log)) {
      ChooseDevice("Junsi iCharger 4010 DUO");
      if (HasFatalFailure()) return;
      if (ChannelStream(0)->DataSetCount() == 0) ImportDeviceFile(log);
      ShowPage(pgGrafik);
      PickDataSet(0);
      ASSERT_TRUE(ChartShowsData());
      Look(form, "main_chart");
      ShowPage(pgTabelle);
      Look(form, "main_table");
      ShowPage(pgGrafik);
    } else {
      std::cout << "no charger log in " << session::TestData("icharger").string() << ": the chart is walked empty\n";
      Look(form, "main");
    }

    // The dialogs and tool windows of the main window.
    app->CreateGlobalSettings();
    app->CreateLoggingSettings();
    app->CreateKurveSettings();
    app->Tools_XYAnalyseClick();
    app->Tools_RunTimeCalcClick();
    LookAtWindows();

    // The toolbox window of every device that has one, its device chosen.
    for (const TToolboxEntry& entry : ToolboxTable()) {
      if (!entry.Showable || entry.Codes.empty()) continue;
      const std::string device = DeviceTypeToName(entry.Codes.front());
      if (!fs::exists(root / "Geraete" / (device + ".ini"))) continue;
      SCOPED_TRACE(device);
      ChooseDevice(device);
      if (HasFatalFailure()) return;
      if (!app->GeraeteToolboxAction()->isEnabled()) continue;
      app->GeraeteToolboxAction()->trigger();
      QCoreApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* tb = qobject_cast<TQXToolboxFrame*>(w); tb && tb->isVisible()) Look(tb, entry.ClassName);
      app->GeraeteToolboxClose(entry.Codes.front());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    LookAtWindows();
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

  int language_ = 2;
  int looked_ = 0;
};

}  // namespace

TEST_F(EnglishWalk, EveryWindowDialogAndToolboxSpeaksEnglish) {
  // English, checked; German again only for the pictures.
  const bool pictures = std::getenv("QX_SCREENSHOT_DIR") != nullptr;
  for (int language : {2, 1}) {
    if (language == 1 && !pictures) break;
    SCOPED_TRACE(language == 2 ? "English" : "German");
    language_ = language;
    QAction* entry = form->findChild<QAction*>(QString("LangMenu%1").arg(language));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_EQ(ProgramLanguage(), language);
    Walk();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(looked_, 30);
}
