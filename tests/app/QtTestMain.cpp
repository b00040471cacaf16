// Test entry for window-layer tests: one QApplication for the whole run (offscreen).
#include "FreshProcessState.h"
#include "platform/input/FieldInput.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  field_input::Install(&app);  // as every program starts
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
