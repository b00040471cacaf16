// The rules every program installs at its start (platform/input/FieldInput.h), on a small window:
// a page taller than its scroll area holding a field of each kind the rules govern. The wheel over
// a field without the focus scrolls the page, leaves the field's value and gives it no focus, and the
// wheel over a field that holds the focus a window opened with leaves it too; once the field is
// clicked into or tabbed to, the wheel steps it. An editable value box keeps a typed start of its
// entry, also one made editable after it was shown; a box of names completes it. Without the rules
// (the toolkit's own behaviour) the same walk finds every field changed or focused by the wheel
// and the interval completed.
#include "FieldInputWalk.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>

namespace {

struct TFieldPage {
  QScrollArea area;
  QWidget* page = new QWidget;
  QLineEdit* other = new QLineEdit(page);
  std::vector<QWidget*> fields;

  TFieldPage() {
    auto* l = new QVBoxLayout(page);
    l->addWidget(other);
    auto* spin = new QSpinBox(page);
    spin->setRange(0, 100);
    spin->setValue(50);
    auto* dbl = new QDoubleSpinBox(page);
    dbl->setValue(5.5);
    auto* list = new QComboBox(page);
    list->addItems({"NiMh", "LiIo", "LiPo"});
    auto* editable = new QComboBox(page);
    editable->setEditable(true);
    editable->addItems({"500 ms", "1000 ms", "2000 ms"});
    auto* slider = new QSlider(Qt::Horizontal, page);
    slider->setRange(0, 150);
    slider->setValue(20);
    auto* date = new QDateEdit(QDate(2024, 5, 17), page);
    fields = {spin, dbl, list, editable, slider, date};
    for (QWidget* f : fields) {
      l->addSpacing(300);
      l->addWidget(f);
    }
    l->addSpacing(300);
    area.setWidget(page);
    area.resize(300, 250);
    area.show();
    area.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
  }
};

TEST(FieldInput, TheWheelStepsAFieldOnlyOnceItIsClickedIntoAndElseScrollsItsPage) {
  ASSERT_TRUE(field_input::Installed()) << "the test program starts as the programs do";
  TFieldPage p;
  EXPECT_EQ(field_walk::FieldsOf(&p.area).size(), p.fields.size()) << "the scroll bars are no fields";
  for (QWidget* field : p.fields) {
    SCOPED_TRACE(field_walk::Describe(field));
    EXPECT_EQ(field_walk::WheelOver(field), "");
    QScrollBar* bar = p.area.verticalScrollBar();
    // The focus a window opens with, or that the program gives, is not the user's.
    p.area.ensureWidgetVisible(field);
    field->setFocus(Qt::ActiveWindowFocusReason);
    ASSERT_TRUE(field_walk::FocusWithin(field));
    QString shown = field_walk::ValueOf(field);
    for (const int notch : {1, -1}) field_walk::TurnWheel(field, notch);
    EXPECT_EQ(field_walk::ValueOf(field), shown) << "the wheel stepped a field the user did not focus";
    // Clicked into where it shows (it holds the focus already), the field takes the wheel and the
    // page stays.
    p.area.ensureWidgetVisible(field);
    ASSERT_TRUE(field_walk::ClickInto(field));
    int scrolled = bar->value();
    shown = field_walk::ValueOf(field);
    field_walk::TurnWheel(field, -1);
    EXPECT_NE(field_walk::ValueOf(field), shown) << "a field clicked into takes the wheel";
    EXPECT_EQ(bar->value(), scrolled);
    // Left, then tabbed to, the field takes the wheel.
    p.other->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 20 && !field_walk::FocusWithin(field); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(field_walk::FocusWithin(field));
    p.area.ensureWidgetVisible(field);
    scrolled = bar->value();
    shown = field_walk::ValueOf(field);
    field_walk::TurnWheel(field, 1);  // back the other way
    EXPECT_NE(field_walk::ValueOf(field), shown) << "a field tabbed to takes the wheel";
    EXPECT_EQ(bar->value(), scrolled);
  }
}

TEST(FieldInput, AnEditableValueBoxKeepsWhatIsTypedABoxOfNamesMayComplete) {
  TFieldPage p;
  auto none = [] { return std::vector<std::string>(); };
  auto* interval = qobject_cast<QComboBox*>(p.fields[3]);
  for (const QString typed : {"200", "100", "20", "2000 m", "5"})
    EXPECT_EQ(field_walk::TypeAndTab(interval, typed, none, {}), "") << typed.toStdString();
  // Made editable once shown: its new edit completes nothing either.
  auto* later = qobject_cast<QComboBox*>(p.fields[2]);
  later->setEditable(true);
  EXPECT_EQ(field_walk::TypeAndTab(later, QStringLiteral("LiI"), none, {}), "");
  // A box of names completes a known name.
  auto* names = new QComboBox(p.page);
  field_input::NameBox(names);
  names->setEditable(true);
  names->addItems({"Innenläufer BL", "Aussenläufer BL"});
  p.page->layout()->addWidget(names);
  names->show();
  ASSERT_TRUE(field_walk::ClickInto(names));
  field_walk::TypeKeys(QStringLiteral("Inn"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(names->currentText(), QStringLiteral("Innenläufer BL"));
}

// The walk sees the faults the rules mend: with the rules taken off, the toolkit's wheel changes
// or focuses every field and its list box completes "200" to "2000 ms".
TEST(FieldInput, WithoutTheRulesTheWalkFindsTheToolkitsFaults) {
  QObject* rules = QCoreApplication::instance()->findChild<QObject*>("qxFieldInput", Qt::FindDirectChildrenOnly);
  ASSERT_NE(rules, nullptr);
  QCoreApplication::instance()->removeEventFilter(rules);
  struct TBack {
    QObject* rules;
    ~TBack() { QCoreApplication::instance()->installEventFilter(rules); }
  } back{rules};
  TFieldPage p;
  for (QWidget* field : p.fields) {
    SCOPED_TRACE(field_walk::Describe(field));
    const std::string found = field_walk::WheelOver(field);
    EXPECT_TRUE(found.find("the wheel changed it") != std::string::npos ||
                found.find("the wheel gave it the focus") != std::string::npos)
        << found;
  }
  auto none = [] { return std::vector<std::string>(); };
  EXPECT_NE(field_walk::TypeAndTab(p.fields[3], QStringLiteral("200"), none, {}), "");
}

}  // namespace
