// Test entry for window-layer tests: one QApplication for the whole run (offscreen).
#include "FreshProcessState.h"
#include "platform/DesktopNumbers.h"
#include "platform/input/FieldInput.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // As every program starts: numbers in the signs of the locale the test runs under, the fields'
  // rules for the wheel and for typing.
  ApplyDesktopNumberFormat();
  field_input::Install(&app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
