// The Updater's outcome box: the texts, caption and icon of the outcome, without owner window.
#include "ResultBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace updater;

// Inspects the box without showing it, so nobody has to press Ok for the test to go on.
TEST(UpdaterBox, OutcomeBoxHasNoOwnerAndTheOutcomesIcon) {
  // Qt needs a QApplication before the first widget is made, and another test may have created it
  // already. It keeps using argc and argv for as long as it lives, so they are static and not
  // locals of this block.
  if (!qApp) {
    static int argc = 1;
    static char name[] = "updater_box_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  struct TCase {
    const char* Text;
    const char* Caption;
    TBoxIcon Icon;
    QMessageBox::Icon Shown;
  };
  for (const TCase& c : {TCase{"Update succeeded", "Success", TBoxIcon::Information, QMessageBox::Information},
                         TCase{"Update failed", "Error", TBoxIcon::Error, QMessageBox::Critical}}) {
    SCOPED_TRACE(c.Text);
    const auto box = MakeResultBox(c.Text, c.Caption, c.Icon);
    EXPECT_EQ(box->text(), c.Text);
    EXPECT_EQ(box->windowTitle(), c.Caption);
    EXPECT_EQ(box->icon(), c.Shown);
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
  }
}

// A box is shown only where it can be seen.
TEST(UpdaterBox, ShownOnlyWithADisplay) {
  // In the three variable fields nullptr means unset and "" means set but empty.
  struct TCase {
    const char* Display;
    const char* Wayland;
    const char* Platform;
    bool Shown;
  };
  // Either display variable is enough on its own. The platforms "offscreen" and "minimal" outweigh
  // a named display, while "xcb" does not, and empty values count like unset ones.
  const TCase cases[] = {
      {nullptr, nullptr, nullptr, false}, {":0", nullptr, nullptr, true},       {nullptr, "wayland-0", nullptr, true},
      {":0", nullptr, "offscreen", false}, {":0", nullptr, "minimal", false},   {":0", nullptr, "xcb", true},
      {"", "", nullptr, false},
  };
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::string saved[3];
  // Kept beside the text because an empty saved string could mean either unset or empty.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    saved[i] = v ? v : "";
  }
  for (const TCase& c : cases) {
    // Same order as in names, since one index serves both arrays.
    const char* values[] = {c.Display, c.Wayland, c.Platform};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) ::setenv(names[i], values[i], 1);
      else ::unsetenv(names[i]);
    }
    EXPECT_EQ(HaveDisplay(), c.Shown) << (c.Display ? c.Display : "-") << " " << (c.Wayland ? c.Wayland : "-") << " "
                                      << (c.Platform ? c.Platform : "-");
  }
  // The environment belongs to the whole process, so later tests must find it as it was. The
  // checks above do not abort the test, so a failed row still gets here.
  for (int i = 0; i < 3; ++i) {
    if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
    else ::unsetenv(names[i]);
  }
}
