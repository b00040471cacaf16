// The channel bar on a plain window: stepping and picking channels and data sets, the arrows at
// the ends of the lists, and what the window is told (and not told) on the way.
#include "controllers/QXChannelBarController.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ChannelBarControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TQXChannelBarController::TCallbacks on;
    on.ChannelsSwitchable = [this] { return started; };
    on.SwitchToChannel = [this](int ch) { switched.push_back(ch); };
    on.DataSetPicked = [this] {  // the window shows the set and sets the arrows
      shown.push_back(bar->SelectedDataSet());
      bar->UpdateDataSetArrows();
    };
    on.DataSetListUpdate = [this] {
      ++updates;
      // A data set split off since the list was filled appears.
      if (pending) bar->SetDataSetNames({"A", "B", "C", "D"});
      if (pending) bar->SelectDataSet(selectedBeforeUpdate);
      pending = false;
    };
    on.DataSetNameEdited = [this] { ++edits; };
    on.DataSetDelete = [this] { ++deletes; };
    bar = std::make_unique<TQXChannelBarController>(window, std::move(on));
  }
  struct Arrows {
    bool back, forward;
    bool operator==(const Arrows&) const = default;
  };
  Arrows Channel() const { return {bar->ChannelBack->isEnabled(), bar->ChannelForward->isEnabled()}; }
  Arrows DataSet() const { return {bar->DataSetBack->isEnabled(), bar->DataSetForward->isEnabled()}; }

  QMainWindow window;
  std::unique_ptr<TQXChannelBarController> bar;
  bool started = true, pending = false;
  int selectedBeforeUpdate = 0, updates = 0, edits = 0, deletes = 0;
  std::vector<int> switched, shown;
};

}  // namespace

TEST_F(ChannelBarControllerTest, ChannelsStepWithinTheListAndSwitchOnlyAfterStart) {
  bar->FillChannels(3);
  EXPECT_EQ(bar->ChannelCombo->count(), 3);
  EXPECT_EQ(bar->ChannelCombo->itemText(2), "Kanal 3");
  EXPECT_EQ(bar->ChannelCombo->currentIndex(), 0);
  EXPECT_TRUE(switched.empty());  // filling switches nothing
  EXPECT_EQ(Channel(), (Arrows{false, true}));

  bar->ChannelBack->trigger();  // at the first: nothing
  bar->ChannelForward->trigger();
  bar->ChannelForward->trigger();
  bar->ChannelForward->trigger();  // at the last: nothing
  EXPECT_EQ(switched, (std::vector<int>{1, 2}));
  EXPECT_EQ(Channel(), (Arrows{true, false}));
  bar->ChannelBack->trigger();
  EXPECT_EQ(switched.back(), 1);
  EXPECT_EQ(Channel(), (Arrows{true, true}));

  // A pick from the list switches; during start-up it only moves the arrows.
  bar->ChannelCombo->setCurrentIndex(0);
  EXPECT_EQ(switched.back(), 0);
  started = false;
  bar->ChannelCombo->setCurrentIndex(2);
  EXPECT_EQ(switched.size(), 4u);
  EXPECT_EQ(Channel(), (Arrows{true, false}));

  // Shown from outside: selected silently.
  bar->ShowChannel(1);
  EXPECT_EQ(bar->ChannelCombo->currentIndex(), 1);
  EXPECT_EQ(switched.size(), 4u);
  EXPECT_EQ(Channel(), (Arrows{true, true}));

  // More channels than the list holds: ten at most; a single channel has no arrows.
  bar->FillChannels(25);
  EXPECT_EQ(bar->ChannelCombo->count(), 10);
  bar->FillChannels(1);
  EXPECT_EQ(Channel(), (Arrows{false, false}));
}

TEST_F(ChannelBarControllerTest, DataSetsStepOverAnUpdatedListAndShowTheNeighbour) {
  bar->FillDataSets({"A", "B"});
  EXPECT_EQ(bar->SelectedDataSet(), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(DataSet(), (Arrows{false, true}));

  bar->ShowDataSet(0);
  shown.clear();
  // Each step brings the list up to date first: sets split off meanwhile are reached.
  pending = true;
  selectedBeforeUpdate = 0;
  bar->DataSetForward->trigger();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(bar->DataSetCount(), 4);
  EXPECT_EQ(shown, (std::vector<int>{1}));
  bar->DataSetForward->trigger();
  bar->DataSetForward->trigger();
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(DataSet(), (Arrows{true, false}));
  bar->DataSetBack->trigger();
  EXPECT_EQ(shown.back(), 2);
  bar->SelectDataSet(0);
  bar->DataSetBack->trigger();  // at the first: the list is updated, nothing shown
  EXPECT_EQ(shown.size(), 4u);

  // An index outside the list selects nothing; an empty list has no arrows.
  bar->SelectDataSet(7);
  EXPECT_EQ(bar->SelectedDataSet(), -1);
  bar->FillDataSets({});
  EXPECT_EQ(DataSet(), (Arrows{false, false}));

  // The name field and the delete command are passed on.
  bar->FillDataSets({"Flug 1"});
  QTest::keyClick(bar->DataSetCombo->lineEdit(), Qt::Key_X);
  EXPECT_EQ(edits, 1);
  bar->DataSetDelete->trigger();
  EXPECT_EQ(deletes, 1);
}
