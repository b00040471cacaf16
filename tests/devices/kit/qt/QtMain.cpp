// Entry for the window tests of the device kit: one QApplication for the whole run (offscreen).
#include "FreshProcessState.h"
#include "platform/DesktopNumbers.h"
#include "platform/input/FieldInput.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // As every program starts: numbers in the signs of the locale the test runs under, the fields'
  // rules for the wheel and for typing.
  ApplyDesktopNumberFormat();
  field_input::Install(&app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
