// Entry for the window tests of the device kit: one QApplication for the whole run (offscreen).
#include "FreshProcessState.h"

#include "platform/DesktopNumbers.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The program's own start: numbers in the signs of the locale the test runs under.
  ApplyDesktopNumberFormat();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
