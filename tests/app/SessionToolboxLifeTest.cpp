// The walk of the toolbox table: for each row (SessionToolboxLife<Family>Test.cpp) the device is
// chosen with a pseudo-terminal as its port and the row's steps run in order through the main
// window, its device dialog and the toolbox window.
#include "ToolboxLifeFixture.h"

#include <gtest/gtest.h>

using ToolboxLife = TToolboxLifeSession;

TEST_P(ToolboxLife, Walk) {
  RunSteps();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(modalsClosed.empty()) << ::testing::PrintToString(modalsClosed);
  // The window as the walk left it, to look at (build/screenshots); none after the program's end.
  if (form.isNull()) return;
  if (TQXToolboxFrame* w = Window()) Screenshot(w, "window");
}
