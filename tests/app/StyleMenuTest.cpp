// The view menu's styles, "Menü Designer" and the two log panel entries.
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "QXApp.h"
#include "QXMain.h"
#include "ReceiveView.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

namespace {

// Drives the view menu of a real program window: the five styles, the designer menu and the two
// log panels. SetLayout and the style entries change the application's style and palette, which
// belong to the whole process, so the tests that switch them end by setting style 4 again. Style
// numbers count from 0, one less than in the captions.
class StyleMenuTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_styles"; }
};

// Separators are left out, so the lists can be compared by caption alone.
QStringList Captions(const QMenu* m) {
  QStringList out;
  for (QAction* a : m->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

TEST_F(StyleMenuTest, AFreshSettingsFileStartsWithTheDarkStyle) {
  EXPECT_EQ(form->StyleNumber(), 4);
  ASSERT_TRUE(form->StyleActions[4]);
  EXPECT_TRUE(form->StyleActions[4]->isChecked());
  EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
  // Lightness runs from 0 to 255; below 80 the window background counts as dark.
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
  form->FormActivate();
  Screenshot(form, "dark");
}

TEST_F(StyleMenuTest, EachStyleEntryAppliesItsStyleAndIsStoredWithTheSettings) {
  auto* styles = form->findChild<QMenu*>("Menu_Ansicht_Style");
  ASSERT_TRUE(styles);
  EXPECT_EQ(Captions(styles), QStringList({"Style 1 (Standard)", "Style 2 (XP)", "Style 3 (Office)",
                                          "Style 4 (Dot Net)", "Style 5 (Black)"}));
  // Whether Qt brings the "Windows" style depends on the installation. Where it is missing, styles
  // 0 and 3 are expected to fall back to Fusion.
  const bool hasWindows = QStyleFactory::keys().contains("Windows", Qt::CaseInsensitive);
  const char* expected[] = {hasWindows ? "windows" : "fusion", "fusion", "fusion", hasWindows ? "windows" : "fusion",
                            "fusion"};
  for (int n = 0; n < 5; ++n) {
    form->StyleActions[static_cast<size_t>(n)]->trigger();
    EXPECT_EQ(form->StyleNumber(), n);
    EXPECT_EQ(QApplication::style()->name().toLower(), expected[n]) << n;
    // Exactly one entry may be checked, so all five are looked at after each switch.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(form->StyleActions[static_cast<size_t>(k)]->isChecked(), k == n);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 80, n == 4) << n;
  }
  form->StyleActions[2]->trigger();
  // Numbers above 4 change nothing.
  form->SetLayout(5);
  EXPECT_EQ(form->StyleNumber(), 2);
  EXPECT_TRUE(form->StyleActions[2]->isChecked());
  // The settings' save stores the checked style.
  Session().Settings().Einstellungen_Speichern(*SettingsFile);
  // The default -1 is no valid style number, so a missing key cannot pass for a stored one.
  EXPECT_EQ(SettingsFile->ReadInteger("Programmeinstellungen", "Layout", -1), 2);
  form->SetLayout(4);
}

// Setting a style restyles every widget: the one in place stays, unless its palette or style
// object was replaced meanwhile.
TEST_F(StyleMenuTest, TheStyleInPlaceIsKeptAndWhatWasReplacedIsPutBack) {
  form->SetLayout(2);
  QStyle* const style = QApplication::style();
  const QPalette tinted = QApplication::palette();
  form->SetLayout(2);
  // The same pointer proves that the style object was not created again.
  EXPECT_EQ(QApplication::style(), style);
  EXPECT_EQ(QApplication::palette(), tinted);
  // A foreign palette is put in place while the style number stays 2. SetLayout must compare the
  // palette too, as the number alone would tell it that nothing changed.
  QApplication::setPalette(QPalette(Qt::red));
  form->SetLayout(2);
  EXPECT_EQ(QApplication::palette(), tinted);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  // QApplication deletes the style it replaces, so this pointer turns null as soon as SetLayout
  // puts its own style back.
  const QPointer<QStyle> other = QApplication::style();
  form->SetLayout(2);
  EXPECT_TRUE(other.isNull());  // replaced by the style of number 2
  EXPECT_EQ(QApplication::palette(), tinted);
  EXPECT_EQ(form->StyleNumber(), 2);
  form->SetLayout(4);
}

TEST_F(StyleMenuTest, MenuDesignerAndTheLogPanelEntries) {
  QMenu* designer = form->MenuDesignerMenu();
  ASSERT_TRUE(designer);
  const QStringList entries = Captions(designer);
  EXPECT_TRUE(entries.contains("Ansicht")) << entries.join(", ").toStdString();  // the desktop tool bar
  EXPECT_TRUE(entries.contains("Empfang Logging"));
  // The menu is built for the caller, who has to delete it.
  delete designer;

  const QStringList menu = Captions(form->Menu_Ansicht);
  const qsizetype designerAt = menu.indexOf("Menü Designer");
  // indexOf gives -1 for a caption that is not there, so a missing "Menü Designer" fails here.
  EXPECT_GT(designerAt, menu.indexOf("Style"));
  EXPECT_LT(designerAt, menu.indexOf("Grosse Buttons"));
  form->FormActivate();
  for (const auto& [caption, dock] : {std::pair<QString, QDockWidget*>{"Empfangsanzeige (Schnittstelle)",
                                                                       app->LogViews()->DockSerialLogging},
                                      {"Debug Logging", app->LogViews()->DockDebugLogging}}) {
    QAction* entry = nullptr;
    for (QAction* a : form->Menu_Ansicht->actions())
      if (a->text() == caption) entry = a;
    ASSERT_TRUE(entry) << caption.toStdString();
    // The starting state is not assumed. The first trigger must flip it, the second must bring it
    // back.
    const bool before = dock->isVisible();
    entry->trigger();
    EXPECT_NE(dock->isVisible(), before) << caption.toStdString();
    entry->trigger();
    EXPECT_EQ(dock->isVisible(), before) << caption.toStdString();
  }
}

}  // namespace
