// Windows whose constructor set its texts once follow a language switch while they are open:
// every translated text comes back in the new language, texts the program set itself stay.
#include "QXTranslator.h"
#include "TranslationNotes.h"
#include "platform/NumberField.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kLanguageDir = QX_LANGUAGE_DIR;

QString Tr(const char* source) { return QCoreApplication::translate("TForm1", source); }

// A window as a toolbox constructor builds it: translated captions, a dynamic value, a list.
struct TWindow {
  std::unique_ptr<QWidget> w = std::make_unique<QWidget>();
  QLabel* title;
  QLabel* value;
  QLabel* channel;
  QPushButton* button;
  QGroupBox* group;
  QComboBox* combo;
  QTableWidget* table;
  QAction* action;
  TWindow() {
    w->setWindowTitle(Tr("Messwerte"));
    auto* l = new QVBoxLayout(w.get());
    group = new QGroupBox(Tr("Live Daten"));
    l->addWidget(group);
    title = new QLabel(Tr("Sprache"));
    l->addWidget(title);
    value = new QLabel(QString("12 / %1").arg(3));
    l->addWidget(value);
    channel = new QLabel(Tr("Kanal %1").arg(3));  // a text made from a translation with a marker
    l->addWidget(channel);
    button = new QPushButton(Tr("Datensatz löschen"));
    button->setToolTip(Tr("Kanal vor"));
    l->addWidget(button);
    combo = new QComboBox;
    combo->addItems({Tr("Grafik"), Tr("Tabelle"), "LiPo"});
    l->addWidget(combo);
    table = new QTableWidget(1, 2);
    table->setHorizontalHeaderLabels({Tr("Grafik"), "U"});
    l->addWidget(table);
    action = new QAction(Tr("Ansicht speichern"), w.get());
  }
  QStringList Texts() const {
    return {w->windowTitle(), group->title(),     title->text(),      value->text(),      channel->text(),
            button->text(),   button->toolTip(),  combo->itemText(0), combo->itemText(1),
            combo->itemText(2), table->horizontalHeaderItem(0)->text(), action->text()};
  }
};

const QStringList kGerman = {"Messwerte", "Live Daten", "Sprache", "12 / 3", "Kanal 3", "Datensatz löschen", "Kanal vor",
                             "Grafik",    "Tabelle",    "LiPo",    "Grafik", "Ansicht speichern"};
const QStringList kEnglish = {"Measurements", "Live data", "Language", "12 / 3", "Channel 3", "Delete data set", "Next channel",
                              "Chart",        "Table",     "LiPo",     "Chart",  "Save view"};

class TranslationNotesTest : public ::testing::Test {
 protected:
  void TearDown() override { SetProgramLanguage(kLanguageDir, 1); }
};

}  // namespace

TEST_F(TranslationNotesTest, OpenWindowFollowsEverySwitchInBothDirections) {
  for (int start : {1, 2}) {
    SCOPED_TRACE(start);
    SetProgramLanguage(kLanguageDir, start);
    TTranslationNotes notes;
    TWindow win;
    EXPECT_EQ(FollowLanguage(win.w.get(), notes.Take()), 11);  // an action's tip is its text
    EXPECT_EQ(win.Texts(), start == 1 ? kGerman : kEnglish);
    SetProgramLanguage(kLanguageDir, 3 - start);
    EXPECT_EQ(win.Texts(), start == 1 ? kEnglish : kGerman);
    SetProgramLanguage(kLanguageDir, start);
    EXPECT_EQ(win.Texts(), start == 1 ? kGerman : kEnglish);
  }
}

TEST_F(TranslationNotesTest, TextsTheProgramChangedStayAndUnnotedWindowsStayAsBuilt) {
  SetProgramLanguage(kLanguageDir, 1);
  TWindow unnoted;  // built without notes: nothing follows
  TTranslationNotes notes;
  TWindow win;
  FollowLanguage(win.w.get(), notes.Take());
  // Texts set after building (a state shown, a list refilled) belong to the program.
  win.title->setText("Port: offen");
  win.combo->setItemText(1, "Kanal 2");
  delete win.group;  // a child gone before the switch
  win.group = nullptr;
  SetProgramLanguage(kLanguageDir, 2);
  EXPECT_EQ(win.title->text(), "Port: offen");
  EXPECT_EQ(win.combo->itemText(0), "Chart");
  EXPECT_EQ(win.combo->itemText(1), "Kanal 2");
  EXPECT_EQ(win.button->text(), "Delete data set");
  EXPECT_EQ(unnoted.button->text(), "Datensatz löschen");

  // Notes end with their scope: a window built later is not bound to earlier texts.
  TWindow later;
  EXPECT_EQ(FollowLanguage(later.w.get(), notes.Take()), 0);
}

// The channel and caption a window's number fields name in their messages, set from translations
// when the window is built, follow a switch with the window's captions.
TEST_F(TranslationNotesTest, TheNamesOfNumberMessagesFollowTheSwitch) {
  SetProgramLanguage(kLanguageDir, 1);
  TTranslationNotes notes;
  QWidget w;
  auto* l = new QVBoxLayout(&w);
  auto* group = new QGroupBox(&w);
  l->addWidget(group);
  SetNumberChannel(group, Tr("Kanal %1").arg(2));
  QSpinBox* field = NumberSpin(group, 0, 10, 1);
  SetNumberCaption(field, Tr("Sekunden"));
  FollowLanguage(&w, notes.Take());
  EXPECT_EQ(NumberFieldChannel(field), "Kanal 2");
  EXPECT_EQ(NumberFieldCaption(field), "Sekunden");
  SetProgramLanguage(kLanguageDir, 2);
  EXPECT_EQ(NumberFieldChannel(field), "Channel 2");
  EXPECT_EQ(NumberFieldCaption(field), "Seconds");
  SetProgramLanguage(kLanguageDir, 1);
  EXPECT_EQ(NumberFieldChannel(field), "Kanal 2");
  EXPECT_EQ(NumberFieldCaption(field), "Sekunden");
}
