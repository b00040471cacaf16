#pragma once
// Qt for fuzz targets that need windows: an off-screen application made once.
#include <QApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: its windows would be torn down after Qt's own statics at exit.
  static QApplication* app = new QApplication(*argc, *argv);
  (void)app;
  return 0;
}
