// Entry for the window tests of the device kit: one QApplication for the whole run (offscreen).
#include "FreshProcessState.h"
#include "platform/input/FieldInput.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  field_input::Install(&app);  // as every program starts
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
