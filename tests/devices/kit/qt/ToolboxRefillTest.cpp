// The refill of a toolbox window's controls from answers: a control the user is editing (a field
// with the focus, also an emptied one, unless the window marked it taken and no key came since; an
// open list; a held slider) keeps what the user has, every other control takes the value; the
// window's filling flag is set while the refill lives.
#include "ToolboxRefill.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

TEST(ToolboxRefill, LeavesTheControlTheUserEditsAndFillsTheOthers) {
  QWidget w;
  auto* layout = new QVBoxLayout(&w);
  auto* elsewhere = new QPushButton(QStringLiteral("x"), &w);
  auto* field = new QSpinBox(&w);
  auto* other = new QSpinBox(&w);
  auto* list = new QComboBox(&w);
  list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  auto* slider = new QSlider(Qt::Horizontal, &w);
  for (QWidget* c : std::initializer_list<QWidget*>{elsewhere, field, other, list, slider}) layout->addWidget(c);
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

  const struct {
    const char* name;
    std::function<void()> edit;
    QWidget* edited;  // the control that keeps what it has
  } cases[] = {
      {"nothing edited", [] {}, nullptr},
      {"a field with the focus", [&] { field->setFocus(); }, field},
      {"an emptied field",
       [&] {
         field->setFocus();
         QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
         QTest::keyClick(field, Qt::Key_Backspace);
       },
       field},
      {"a closed list with the focus", [&] { list->setFocus(); }, nullptr},
      {"an open list", [&] { list->showPopup(); }, list},
      {"a held slider", [&] { slider->setSliderDown(true); }, slider},
      // Marked taken by the window: the focus alone no longer keeps the answer out; a key does.
      {"a taken field with the focus",
       [&] {
         field->setFocus();
         TQXToolboxRefill::Taken(field);
       },
       nullptr},
      {"a taken field with a key since",
       [&] {
         field->setFocus();
         TQXToolboxRefill::Taken(field);
         QTest::keyClick(field, Qt::Key_7);
       },
       field},
  };
  auto filled = [&](QWidget* c) {
    if (c == list) return list->currentIndex() == 2;
    if (c == slider) return slider->value() == 42;
    return static_cast<QSpinBox*>(c)->value() == 42;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    elsewhere->setFocus();
    list->hidePopup();
    slider->setSliderDown(false);
    field->setValue(5);
    other->setValue(5);
    list->setCurrentIndex(0);
    slider->setValue(5);
    c.edit();
    bool filling = false;
    bool complete = false;
    {
      TQXToolboxRefill refill(filling);
      EXPECT_TRUE(filling);
      refill.Set(field, 42);
      refill.Set(other, 42);
      refill.Set(list, 2);
      refill.Set(slider, 42);
      complete = refill.Complete();
    }
    EXPECT_FALSE(filling);
    EXPECT_EQ(complete, c.edited == nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{field, other, list, slider})
      EXPECT_EQ(filled(control), control != c.edited) << control->metaObject()->className();
  }
  list->hidePopup();
  slider->setSliderDown(false);

  // A list's items: filled anew when they differ, not while the list is open; a refill inside
  // another leaves the flag set.
  bool filling = true;
  {
    TQXToolboxRefill refill(filling);
    refill.SetItems(list, {QStringLiteral("x"), QStringLiteral("y")}, 1);
  }
  EXPECT_TRUE(filling);
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentText().toStdString(), "y");
  list->showPopup();
  {
    TQXToolboxRefill refill(filling);
    refill.SetItems(list, {QStringLiteral("a")}, 0);
    EXPECT_FALSE(refill.Complete());
  }
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(list->view()->isVisible());
  list->hidePopup();
}
