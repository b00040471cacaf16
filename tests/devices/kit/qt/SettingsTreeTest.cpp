// The settings tree: editors by kind, limits, filling without change signals, user edits
// with them.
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

TEST_F(Inspector, UserEditsSignalTheirKey) {
  QSignalSpy spy(&insp, &TQXSettingsTree::ItemChanged);
  static_cast<QSpinBox*>(insp.Editor("Cells"))->setValue(5);
  static_cast<QComboBox*>(insp.Editor("Type"))->setCurrentIndex(1);
  static_cast<QCheckBox*>(insp.Editor("Fast"))->setChecked(true);
  auto* edit = static_cast<QLineEdit*>(insp.Editor("Name"));
  edit->setFocus();
  QTest::keyClicks(edit, "12345678901234567890");
  ASSERT_GE(spy.count(), 4);
  EXPECT_EQ(spy.at(0).at(0).toString(), "Cells");
  EXPECT_EQ(spy.at(1).at(0).toString(), "Type");
  EXPECT_EQ(spy.at(2).at(0).toString(), "Fast");
  EXPECT_EQ(spy.back().at(0).toString(), "Name");
  EXPECT_EQ(insp.Text("Name").size(), 16);  // the maximum length holds

  insp.SetItemEnabled("Fast", false);
  EXPECT_FALSE(insp.ItemEnabled("Fast"));
  EXPECT_TRUE(insp.ItemEnabled("Cells"));
}
