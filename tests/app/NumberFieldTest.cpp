// The number field as a user types into it, key by key, under the C and the German locale: either
// decimal sign, the locale's grouping, a leading "+", trailing zeros; every key stays while the edit
// is open, and every text the field does not take is named when the edit ends, however it ends
// (Enter, Up, PageUp, the wheel, its page switched away).
#include "DefaultLocale.h"
#include "HostServices.h"
#include "platform/NumberField.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct THostScope {
  TFakeHost host;
  THostScope() { SetHost(&host); }
  ~THostScope() { SetHost(nullptr); }
};

enum class TKind { Whole, Whole10, Tenths, Hundredths, Thousands, FiveCharacters };

// A window with one field of the kind asked for, labelled "Strom".
struct TWindow {
  QWidget window;
  QAbstractSpinBox* field = nullptr;
  explicit TWindow(TKind kind) {
    auto* form = new QFormLayout(&window);
    switch (kind) {
      case TKind::Whole: field = NumberSpin(&window, 1, 200000, 100); break;
      case TKind::Whole10: field = NumberSpin(&window, 10, 59990, 1000, nullptr, 10); break;
      case TKind::Tenths: field = NumberDoubleSpin(&window, 0.1, 9.0, 1, 1.0); break;
      case TKind::Hundredths: field = NumberDoubleSpin(&window, 0.0, 3.0, 2, 1.0); break;
      case TKind::Thousands: field = NumberDoubleSpin(&window, 1.0, 9999.99, 2, 1.0); break;
      case TKind::FiveCharacters: {
        auto* d = NumberDoubleSpin(&window, 0.001, 100.0, 3, 0.001);
        SetNumberTextWidth(d, 5);  // the device keeps "12.34", not "12.345"
        field = d;
        break;
      }
    }
    form->addRow(QStringLiteral("Strom"), field);
    form->addRow(new QPushButton(QStringLiteral("Senden"), &window));
    window.show();
    window.activateWindow();
    field->setFocus(Qt::OtherFocusReason);
  }
  double Value() const { return field->property("value").toDouble(); }
  QString Shown() const { return field->findChild<QLineEdit*>()->text(); }
  void Type(const QString& text) {
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
  }
};

struct TTyped {
  const char* locale;
  TKind kind;
  const char* typed;
  std::optional<double> takes;  // nothing: refused and named
};

class NumberFieldTyped : public ::testing::TestWithParam<TTyped> {};

}  // namespace

TEST_P(NumberFieldTyped, KeepsEveryKeyAndTakesOnlyWhatItReadsAsTyped) {
  const TTyped& c = GetParam();
  qxtest::TDefaultLocale locale{QLocale(QString::fromLatin1(c.locale))};
  THostScope scope;
  TWindow w(c.kind);
  const double before = w.Value();
  w.Type(QString::fromUtf8(c.typed));
  EXPECT_EQ(w.Shown(), QString::fromUtf8(c.typed)) << "a key was dropped";
  QTest::keyClick(w.field, Qt::Key_Return);
  QCoreApplication::processEvents();
  if (c.takes) {
    EXPECT_DOUBLE_EQ(w.Value(), *c.takes);
    EXPECT_TRUE(scope.host.shown.empty()) << scope.host.shown.front().text;
  } else {
    EXPECT_DOUBLE_EQ(w.Value(), before);
    ASSERT_EQ(scope.host.shown.size(), 1u);
    const std::string& text = scope.host.shown[0].text;
    EXPECT_NE(text.find("\"Strom\": "), std::string::npos) << text;
    EXPECT_NE(text.find(c.typed), std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberFieldTyped,
    ::testing::Values(
        // Either sign is the decimal point, in both locales.
        TTyped{"C", TKind::Tenths, "0,5", 0.5}, TTyped{"C", TKind::Tenths, "0.5", 0.5},
        TTyped{"de_DE", TKind::Tenths, "0.5", 0.5}, TTyped{"de_DE", TKind::Tenths, "0,5", 0.5},
        TTyped{"C", TKind::Thousands, "1,5", 1.5}, TTyped{"de_DE", TKind::Thousands, "1.5", 1.5},
        TTyped{"C", TKind::Thousands, "1234,56", 1234.56}, TTyped{"de_DE", TKind::Thousands, "9999.99", 9999.99},
        // Trailing zeros are no finer step; a leading "+" is the number.
        TTyped{"C", TKind::Tenths, "1.50", 1.5}, TTyped{"de_DE", TKind::Tenths, "1,50", 1.5},
        TTyped{"C", TKind::Hundredths, "2.500", 2.5}, TTyped{"de_DE", TKind::Tenths, "+2,0", 2.0},
        // Whole numbers with the locale's grouping.
        TTyped{"de_DE", TKind::Whole, "2.200", 2200}, TTyped{"de_DE", TKind::Whole, "+2200", 2200},
        TTyped{"de_DE", TKind::Whole, "200.000", 200000}, TTyped{"C", TKind::Whole, "2,200", 2200},
        TTyped{"C", TKind::Whole, "+15", 15}, TTyped{"de_DE", TKind::Whole10, "1.500", 1500},
        // Refused and named: finer than the step, beyond the limits, no number in the field's sense.
        TTyped{"C", TKind::Hundredths, "0.125", std::nullopt}, TTyped{"de_DE", TKind::Hundredths, "0,125", std::nullopt},
        TTyped{"C", TKind::Tenths, "1.25", std::nullopt}, TTyped{"de_DE", TKind::Tenths, "9,5", std::nullopt},
        TTyped{"C", TKind::Whole10, "1505", std::nullopt}, TTyped{"C", TKind::Whole10, "5", std::nullopt},
        TTyped{"de_DE", TKind::Whole, "2.20", std::nullopt}, TTyped{"de_DE", TKind::Whole, "2,200", std::nullopt},
        TTyped{"C", TKind::Whole, "2.200", std::nullopt}, TTyped{"C", TKind::Whole, "1,5", std::nullopt},
        TTyped{"de_DE", TKind::Whole, "300.000", std::nullopt}, TTyped{"C", TKind::Tenths, "1,5,0", std::nullopt},
        TTyped{"de_DE", TKind::Tenths, "1.000,5", std::nullopt}, TTyped{"C", TKind::Whole, "12a", std::nullopt},
        TTyped{"C", TKind::Tenths, "-", std::nullopt}, TTyped{"de_DE", TKind::Whole, "0", std::nullopt},
        TTyped{"C", TKind::FiveCharacters, "1.234", 1.234}, TTyped{"de_DE", TKind::FiveCharacters, "12,34", 12.34},
        TTyped{"C", TKind::FiveCharacters, "12.340", 12.34}, TTyped{"C", TKind::FiveCharacters, "100", 100},
        TTyped{"C", TKind::FiveCharacters, "12.345", std::nullopt},
        TTyped{"de_DE", TKind::FiveCharacters, "99,999", std::nullopt}));

// A refused text met by a step, the wheel or its page switched away is named as at Enter, and the
// field neither steps from nor keeps it, also while it stands at a limit (where the spin box itself
// would not step); a number the field takes is stepped from.
TEST(NumberField, EveryOtherEndOfTheEditNamesARefusedText) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  enum class TEnd { Up, PageUp, Down, Wheel, PageSwitch };
  for (const TEnd end : {TEnd::Up, TEnd::PageUp, TEnd::Down, TEnd::Wheel, TEnd::PageSwitch})
  for (const int start : {4, 20, 1}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(end)) + " from " + std::to_string(start));
    for (const bool refused : {true, false}) {
      if (!refused && start != 4) continue;
      THostScope scope;
      QTabWidget tabs;
      auto* page = new QWidget;
      auto* form = new QFormLayout(page);
      QSpinBox* field = NumberSpin(page, 1, 20, start);
      form->addRow(QStringLiteral("Zellenzahl"), field);
      tabs.addTab(page, QStringLiteral("Kanal 1"));
      auto* other = new QWidget;
      new QVBoxLayout(other);
      other->layout()->addWidget(new QPushButton(QStringLiteral("Start"), other));
      tabs.addTab(other, QStringLiteral("Kanal 2"));
      tabs.show();
      tabs.activateWindow();
      // The wheel steps only the field the user gave the focus, as a click does.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
      field->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, refused ? QStringLiteral("12,") : QStringLiteral("12"));
      switch (end) {
        case TEnd::Up: QTest::keyClick(field, Qt::Key_Up); break;
        case TEnd::PageUp: QTest::keyClick(field, Qt::Key_PageUp); break;
        case TEnd::Down: QTest::keyClick(field, Qt::Key_Down); break;
        case TEnd::Wheel: {
          const QPointF at = QPointF(field->rect().center());
          QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
          QApplication::sendEvent(field, &wheel);
          break;
        }
        case TEnd::PageSwitch: {
          auto* bar = tabs.tabBar();
          QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
          break;
        }
      }
      QCoreApplication::processEvents();
      if (refused) {
        EXPECT_EQ(field->value(), start);
        ASSERT_EQ(scope.host.shown.size(), 1u);
        EXPECT_NE(scope.host.shown[0].text.find("\"Zellenzahl\": 12,"), std::string::npos) << scope.host.shown[0].text;
      } else {
        const int stepped = end == TEnd::Up || end == TEnd::Wheel ? 13 : end == TEnd::PageUp ? 20 : end == TEnd::Down ? 11 : 12;
        EXPECT_EQ(field->value(), stepped);
        EXPECT_TRUE(scope.host.shown.empty());
      }
    }
  }
}

// In a dialog, the Enter that ends a refused text names it and presses nothing more (the default
// button stays unpressed, for a device's field and for one of the program's own); the Enter that
// ends a number the field takes goes on to the default button. A field of the program's own says
// "the field" where a device's says "the device", and a press dropped for it that nothing was taken.
TEST(NumberField, TheEnterOfARefusedTextPressesNothingAndTheProgramsFieldsNameNoDevice) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  struct Case {
    bool program;
    const char* typed;
    bool byEnter;      // else a click on OK
    bool accepted;     // the dialog's OK ran
    const char* says;  // in the message (empty: none shown)
  };
  const Case cases[] = {
      {true, "0,0015", true, false, "\"Inkrement\": 0,0015 nimmt das Feld nicht: es nimmt Schritte von 0.001"},
      {false, "0,0015", true, false, "\"Inkrement\": 0,0015 nimmt das Gerät nicht: das Feld nimmt Schritte von 0.001"},
      {true, "101", true, false, "\"Inkrement\": 101 liegt außerhalb der Grenzen 0.001 bis 100.000."},
      {true, "1x", false, false, "Es wurde nichts übernommen."},
      {false, "1x", false, false, "Es wurde nichts gesendet."},
      {true, "0,5", true, true, ""},
      {false, "0,5", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program ? "program " : "device ") + c.typed);
    THostScope scope;
    QDialog dialog;
    auto* form = new QFormLayout(&dialog);
    QDoubleSpinBox* field = NumberDoubleSpin(&dialog, 0.001, 100, 3, 1);
    form->addRow(QStringLiteral("Inkrement"), field);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    form->addRow(ok);
    if (c.program) SetNumberOfProgram(&dialog);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromLatin1(c.typed));
    if (c.byEnter) QTest::keyClick(field, Qt::Key_Return);
    else QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(accepted.count(), c.accepted ? 1 : 0);
    if (*c.says) {
      ASSERT_EQ(scope.host.shown.size(), 1u);
      EXPECT_NE(scope.host.shown[0].text.find(c.says), std::string::npos) << scope.host.shown[0].text;
      EXPECT_DOUBLE_EQ(field->value(), 1);
    } else {
      EXPECT_TRUE(scope.host.shown.empty());
      EXPECT_DOUBLE_EQ(field->value(), 0.5);
    }
  }
}

// A cancel cancels, whatever a field holds: with a refused text (or a number) typed into a dialog's
// field, its cancel button (one marked so, a button box's "Cancel"), Escape and the dialog's close
// reject the dialog without a word, and the field keeps its value. Another button still judges the
// text first and its press is dropped.
TEST(NumberField, ACancelDropsWhatAFieldHoldsWithoutAWord) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  enum class TRoad { MarkedButton, ButtonBox, Escape, Close, OtherButton };
  for (const TRoad road : {TRoad::MarkedButton, TRoad::ButtonBox, TRoad::Escape, TRoad::Close, TRoad::OtherButton})
    for (const char* typed : {"1x", "101", "0,5"}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(road)) + " " + typed);
      THostScope scope;
      QDialog dialog;
      auto* form = new QFormLayout(&dialog);
      QDoubleSpinBox* field = NumberDoubleSpin(&dialog, 0.001, 100, 3, 1);
      form->addRow(QStringLiteral("Inkrement"), field);
      auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
      SetNumberCancel(cancel);
      QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
      auto* other = new QPushButton(QStringLiteral("Schließen"), &dialog);
      QObject::connect(other, &QPushButton::clicked, &dialog, &QDialog::reject);
      auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
      QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
      form->addRow(cancel);
      form->addRow(other);
      form->addRow(box);
      QSignalSpy rejected(&dialog, &QDialog::rejected);
      QSignalSpy changed(field, &QDoubleSpinBox::valueChanged);
      dialog.show();
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      field->setFocus(Qt::MouseFocusReason);
      QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(field, QString::fromLatin1(typed));
      auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center()); };
      switch (road) {
        case TRoad::MarkedButton: click(cancel); break;
        case TRoad::ButtonBox: click(box->button(QDialogButtonBox::Cancel)); break;
        case TRoad::Escape: QTest::keyClick(field, Qt::Key_Escape); break;
        case TRoad::Close: dialog.close(); break;
        case TRoad::OtherButton: click(other); break;
      }
      QCoreApplication::processEvents();
      const bool refusedByOther = road == TRoad::OtherButton && std::string(typed) != "0,5";
      EXPECT_EQ(rejected.count(), refusedByOther ? 0 : 1);
      EXPECT_EQ(scope.host.shown.size(), refusedByOther ? 1u : 0u)
          << (scope.host.shown.empty() ? "" : scope.host.shown[0].text);
      if (road != TRoad::OtherButton) {
        EXPECT_DOUBLE_EQ(field->value(), 1);
        EXPECT_EQ(changed.count(), 0);
      }
    }
}

// A number the user ends, also the one the field shows, is the user's: the field tells it, as it
// tells a step. A program's value, a refused text and an edit left without typing tell nothing.
TEST(NumberField, ANumberTypedAndEndedIsTheUsersAlsoWhenItIsTheOneShown) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  enum class TWay { Enter, Tab, Up, Nothing, Refused, Program };
  const struct {
    TWay way;
    const char* typed;
    int edits;
  } cases[] = {{TWay::Enter, "1", 1},   {TWay::Tab, "1", 1},      {TWay::Enter, "+1", 1}, {TWay::Enter, "7", 1},
               {TWay::Up, "", 1},       {TWay::Nothing, "", 0},   {TWay::Refused, "0", 0}, {TWay::Program, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.way)) + " \"" + c.typed + "\"");
    THostScope scope;
    QWidget window;
    auto* form = new QFormLayout(&window);
    QSpinBox* month = NumberSpin(&window, 1, 12, 0);  // a month 0 held: shown as 1
    form->addRow(QStringLiteral("Monat"), month);
    form->addRow(new QPushButton(QStringLiteral("Schreiben"), &window));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int edits = 0;
    OnNumberEdited(month, [&edits] { ++edits; });
    month->setFocus(Qt::MouseFocusReason);
    switch (c.way) {
      case TWay::Program: month->setValue(5); break;
      case TWay::Up: QTest::keyClick(month, Qt::Key_Up); break;
      case TWay::Nothing: QTest::keyClick(month, Qt::Key_Tab); break;
      default:
        QTest::keyClick(month, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(month, QString::fromLatin1(c.typed));
        QTest::keyClick(month, c.way == TWay::Tab ? Qt::Key_Tab : Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(edits, c.edits);
    // The edit told once: a later end without typing tells nothing more.
    month->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(month, Qt::Key_Tab);
    EXPECT_EQ(edits, c.edits);
  }
}

// Up, PageUp and the wheel land on a number the device's text holds: 9.001 stepped by 1 shows
// 10.00, never 10.001 (the device keeps five characters).
TEST(NumberField, AStepLandsOnTheNearestNumberTheDeviceHolds) {
  const struct {
    double from;
    Qt::Key key;
    double lands;
  } cases[] = {{9.001, Qt::Key_Up, 10.0},    {9.001, Qt::Key_PageUp, 19.0}, {0.001, Qt::Key_Up, 1.001},
               {10.5, Qt::Key_Down, 9.5},    {99.5, Qt::Key_Up, 100.0},     {95.25, Qt::Key_PageUp, 100.0},
               {12.34, Qt::Key_Down, 11.34}, {1.234, Qt::Key_Up, 2.234}};
  for (const char* name : {"C", "de_DE"}) {
    qxtest::TDefaultLocale locale{QLocale(QString::fromLatin1(name))};
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(c.from) + " key " + std::to_string(c.key));
      THostScope scope;
      TWindow w(TKind::FiveCharacters);
      auto* field = static_cast<QDoubleSpinBox*>(w.field);
      field->setSingleStep(1.0);
      field->setValue(c.from);
      int edits = 0;
      OnNumberEdited(field, [&edits] { ++edits; });
      QTest::keyClick(field, c.key);
      EXPECT_DOUBLE_EQ(field->value(), c.lands);
      EXPECT_EQ(edits, 1);
      EXPECT_TRUE(scope.host.shown.empty());
    }
  }
}

// A soft maximum: a whole number above it is kept as typed (the window judges it where it sends),
// a step stops at it, a number beyond the field's own maximum is named with the soft maximum.
TEST(NumberField, ASoftMaximumKeepsANumberAboveItAndNamesIt) {
  qxtest::TDefaultLocale locale{QLocale::c()};
  THostScope scope;
  QWidget window;
  auto* form = new QFormLayout(&window);
  QSpinBox* field = NumberSpin(&window, 50, 999999999, 2100);
  SetNumberSoftMaximum(field, 9950);
  form->addRow(QStringLiteral("Ladestrom (mA)"), field);
  window.show();
  window.activateWindow();
  EXPECT_EQ(NumberFieldMost(field), 9950);
  auto type = [field](const char* text, Qt::Key end) {
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QString::fromLatin1(text));
    QTest::keyClick(field, end);
    QCoreApplication::processEvents();
  };
  type("25100", Qt::Key_Return);
  EXPECT_EQ(field->value(), 25100);
  EXPECT_TRUE(scope.host.shown.empty());
  type("1000000000", Qt::Key_Return);
  EXPECT_EQ(field->value(), 25100);
  ASSERT_EQ(scope.host.shown.size(), 1u);
  EXPECT_NE(scope.host.shown[0].text.find("liegt außerhalb der Grenzen 50 bis 9950."), std::string::npos)
      << scope.host.shown[0].text;
  type("9949", Qt::Key_Up);
  EXPECT_EQ(field->value(), 9950);
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(field->value(), 9950) << "a step goes past the soft maximum";
}
