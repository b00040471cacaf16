// The settings tree: editors by kind, limits, filling without change signals, user edits
// with them and the marks they leave.
#include "NumberFieldWalk.h"
#include "platform/SettingsTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Inspector : ::testing::Test {
  TQXSettingsTree insp;
  void SetUp() override {
    QTreeWidgetItem* cat = insp.AddCategory("Memory Settings");
    insp.AddNumber(cat, "Cells", "Battery Cells", 1, 18, "1 - 18(30) cells");
    insp.AddList(cat, "Type", "Battery Type", {"NiCd", "NiMh", "LiIo"});
    insp.AddCheck(cat, "Fast", "Fast Limit Check");
    insp.AddText(insp.AddCategory("Memory Name"), "Name", "Name", 16);
  }
};

}  // namespace

TEST_F(Inspector, FillingIsSilentAndKeepsLimits) {
  QSignalSpy spy(&insp, &TQXSettingsTree::ItemChanged);
  insp.SetValue("Cells", 40);  // clamped to the maximum
  insp.SetValue("Type", 2);
  insp.SetValue("Fast", 1);
  insp.SetText("Name", "Akku 1");
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(insp.Value("Cells"), 18);
  insp.SetRange("Cells", 1, 30);
  insp.SetValue("Cells", 30);
  EXPECT_EQ(insp.Value("Cells"), 30);
  EXPECT_EQ(insp.Value("Type"), 2);
  EXPECT_EQ(insp.Text("Type"), "LiIo");
  EXPECT_EQ(insp.Value("Fast"), 1);
  EXPECT_EQ(insp.Text("Name"), "Akku 1");
  insp.SetValue("Type", 6);  // beyond the list: no entry
  EXPECT_EQ(insp.Value("Type"), -1);
  EXPECT_EQ(insp.Value("Missing"), 0);
  EXPECT_EQ(spy.count(), 0);
}

// A user's edit signals its key and marks the item edited until it is set again; a number typed
// that equals the one shown (a value held beyond the limits, shown clamped) is an edit too.
TEST_F(Inspector, UserEditsSignalTheirKeyAndMarkTheItem) {
  insp.show();
  insp.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&insp));
  insp.SetValue("Cells", 40);  // held beyond the limits: shown as 18
  QSignalSpy spy(&insp, &TQXSettingsTree::ItemChanged);
  EXPECT_FALSE(insp.Edited("Cells"));
  number_walk::Type(insp.Editor("Cells"), "18");
  number_walk::Press(Qt::Key_Return);
  EXPECT_TRUE(insp.Edited("Cells")) << "18 typed over the 18 shown is the user's";
  number_walk::Type(insp.Editor("Cells"), "5");
  number_walk::Press(Qt::Key_Tab);
  static_cast<QComboBox*>(insp.Editor("Type"))->setCurrentIndex(1);
  static_cast<QCheckBox*>(insp.Editor("Fast"))->setChecked(true);
  auto* edit = static_cast<QLineEdit*>(insp.Editor("Name"));
  edit->setFocus();
  QTest::keyClicks(edit, "12345678901234567890");
  ASSERT_GE(spy.count(), 5);
  EXPECT_EQ(spy.at(0).at(0).toString(), "Cells");
  EXPECT_EQ(spy.at(1).at(0).toString(), "Cells");
  EXPECT_EQ(insp.Value("Cells"), 5);
  EXPECT_EQ(spy.at(2).at(0).toString(), "Type");
  EXPECT_EQ(spy.at(3).at(0).toString(), "Fast");
  EXPECT_EQ(spy.back().at(0).toString(), "Name");
  EXPECT_EQ(insp.Text("Name").size(), 16);  // the maximum length holds
  for (const char* key : {"Cells", "Type", "Fast", "Name"}) EXPECT_TRUE(insp.Edited(key)) << key;
  // Set again: no longer the user's.
  insp.SetValue("Cells", 3);
  insp.SetText("Name", "Akku");
  EXPECT_FALSE(insp.Edited("Cells"));
  EXPECT_FALSE(insp.Edited("Name"));
  EXPECT_TRUE(insp.Edited("Type"));

  insp.SetItemEnabled("Fast", false);
  EXPECT_FALSE(insp.ItemEnabled("Fast"));
  EXPECT_TRUE(insp.ItemEnabled("Cells"));
}
