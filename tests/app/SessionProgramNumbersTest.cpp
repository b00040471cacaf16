// Every number field of the main program's own windows and dialogs, as a user meets it: the window
// opened from its menu entry (or the click that opens it), each of its pages brought forward as a
// user does (a list entry, a tab, "Weiter", a sub-menu), every number field found from the
// widgets (a plain spin box fails, and so does a field the walk never reached), clicked into and
// typed key by key under the C and the German locale. A number the field takes, with either
// decimal sign, is its value when the edit ends and nothing is said; a number beyond its limits,
// finer than it takes or a typo is named with the field's caption when the edit ends (Enter, the
// focus leaving, a press of the window's button), the field keeps its value, and the Enter or the
// press does nothing else. Then two of the user's own roads to the end: "0,5" typed into "Daten
// manipulieren" clamps the curve at 0.5, and AutoSave minutes the field does not take are named
// while Settings.xml keeps what the field shows.
#include "AkkumatikLines.h"
#include "ChartTools.h"
#include "CurveMenu.h"
#include "DatenManipulieren_Toolbox.h"
#include "DefaultLocale.h"
#include "ModalWalk.h"
#include "NumberFieldWalk.h"
#include "ObjectStore.h"
#include "ObjektWizard.h"
#include "QXObjekte.h"
#include "SessionFixture.h"
#include "ToolboxFrame.h"
#include "WindowShot.h"
#include "controllers/ChartController.h"
#include "platform/ChartEditing.h"
#include "platform/NumberField.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;
using TField = QAbstractSpinBox;
using TTexts = std::vector<std::pair<QString, double>>;

bool IsSpin(const QObject* w) { return qobject_cast<const QSpinBox*>(w) || qobject_cast<const QDoubleSpinBox*>(w); }
double ValueOf(const TField* f) { return f->property("value").toDouble(); }
double ProgramUnitOf(const TField* f) {
  if (auto* d = qobject_cast<const QDoubleSpinBox*>(f)) return std::pow(10.0, -d->decimals());
  return 1;
}
std::string Describe(const TField* f) {
  return f->objectName().toStdString() + " \"" + NumberFieldCaption(f).toStdString() + "\" " +
         NumberFieldChannel(f).toStdString();
}

// Qt's own dialogs and widgets, whose fields are not the program's, and the devices' windows,
// whose fields the round trip of every device walks.
bool NotTheProgramsOwn(const QWidget* w) {
  static const std::set<std::string> kQts = {"QColorDialog",        "QFontDialog",      "QFileDialog",
                                             "QPrintDialog",        "QPageSetupDialog", "QInputDialog",
                                             "QPrintPreviewDialog", "QCalendarWidget"};
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (kQts.count(p->metaObject()->className()) || qobject_cast<const TQXToolboxFrame*>(p)) return true;
  return false;
}

// The widget the keys of the application go to: the focused one, in an open menu its own.
QWidget* KeyTarget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup->focusWidget() ? popup->focusWidget() : popup;
  return QApplication::focusWidget();
}

// A click into the field's text, as a user starts an edit; true when the field then has the focus.
bool ClickInto(TField* field) {
  auto* edit = field->findChild<QLineEdit*>();
  if (!edit) return false;
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
  // On a display of its own the window system tells the focus a moment later.
  return QTest::qWaitFor([&] { return KeyTarget() == field || KeyTarget() == edit; }, 2000);
}
// The field's text replaced by `text`, typed key by key into the focus.
void TypeKeys(const QString& text) {
  QTest::keyClick(KeyTarget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
  for (const QChar c : text) QTest::keyClicks(KeyTarget(), QString(c));
}

// A decimal with one digit after the point inside the field's limits ("0,5" where the field
// takes it), in both notations: the number users type with the other decimal sign.
TTexts HalfTexts(TField* f) {
  auto* d = qobject_cast<QDoubleSpinBox*>(f);
  if (!d || d->decimals() < 1) return {};
  double v = 0.5;
  if (v < d->minimum() || v > d->maximum()) v = d->minimum() + 0.5;
  if (v > d->maximum()) return {};
  const QString point = QString::number(v, 'f', 1);
  QString comma = point;
  comma.replace(QLatin1Char('.'), QLatin1Char(','));
  return {{comma, v}, {point, v}};
}

// ---- one window's walk

struct TWalk {
  bool endByEnter = false;               // a menu's field: its edit is ended by Enter, not by the focus leaving
  std::function<TTexts(TField*)> texts;  // the numbers typed (default: limits, finest step, "0,5")
  std::function<QAbstractButton*(QWidget*)> press;  // the window's button that takes its fields
  std::set<TField*> walked;
  std::set<QString> keys;
  TFakeHost* host = nullptr;
};

std::vector<std::string> Take(TFakeHost& host) {
  QCoreApplication::processEvents();
  std::vector<std::string> out;
  for (const auto& m : host.shown) out.push_back(m.text);
  host.shown.clear();
  return out;
}

// Walks one field under one locale.
void WalkField(TWalk& w, TField* field) {
  QWidget* window = field->window();
  const std::string caption = NumberFieldCaption(field).toStdString();
  const std::string channel = NumberFieldChannel(field).toStdString();
  const TTexts texts = w.texts ? w.texts(field) : [&] {
    TTexts t = number_walk::AcceptedTexts(field);
    for (const auto& h : HalfTexts(field)) t.push_back(h);
    return t;
  }();
  for (const auto& [text, value] : texts) {
    SCOPED_TRACE("typed " + text.toStdString());
    ASSERT_TRUE(ClickInto(field)) << "a click does not focus the field";
    TypeKeys(text);
    EXPECT_EQ(number_walk::Bare(field), text) << "a key was dropped";
    QTest::keyClick(KeyTarget(), w.endByEnter ? Qt::Key_Return : Qt::Key_Tab);
    EXPECT_EQ(Take(*w.host), std::vector<std::string>()) << "a number the field takes was refused";
    EXPECT_NEAR(ValueOf(field), value, ProgramUnitOf(field) / 2) << "the field took another number";
    ASSERT_TRUE(window->isVisible()) << "the window closed";
  }
  std::vector<QString> refused = number_walk::RefusedTexts(field);
  // A whole number between the arrows' steps is no finer number here: the program's fields step by
  // their arrows and take every whole number.
  if (auto* s = qobject_cast<QSpinBox*>(field); s && s->singleStep() > 1) refused.resize(2);
  refused.push_back(QStringLiteral("1x"));
  for (const QString& text : refused) {
    SCOPED_TRACE("refused " + text.toStdString());
    const double before = ValueOf(field);
    auto named = [&](const char* how, const std::vector<std::string>& shown) {
      SCOPED_TRACE(how);
      ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
      EXPECT_NE(shown[0].find("\"" + caption + "\""), std::string::npos) << shown[0];
      EXPECT_NE(shown[0].find(channel), std::string::npos) << shown[0];
      EXPECT_EQ(shown[0].find("Gerät"), std::string::npos) << "no device holds this number: " << shown[0];
      EXPECT_EQ(ValueOf(field), before);
      EXPECT_TRUE(window->isVisible()) << "the end of the edit did more than name the text";
    };
    ASSERT_TRUE(ClickInto(field));
    TypeKeys(text);
    EXPECT_EQ(number_walk::Bare(field), text) << "a key was dropped";
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    named("Enter", Take(*w.host));
    if (!w.endByEnter) {
      ASSERT_TRUE(ClickInto(field));
      TypeKeys(text);
      QTest::keyClick(KeyTarget(), Qt::Key_Tab);
      named("the focus leaving", Take(*w.host));
    }
    if (QAbstractButton* b = w.press ? w.press(window) : nullptr) {
      ASSERT_TRUE(ClickInto(field));
      TypeKeys(text);
      QSignalSpy clicked(b, &QAbstractButton::clicked);
      QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
      const std::vector<std::string> shown = Take(*w.host);
      named(("a press of " + b->text().toStdString()).c_str(), shown);
      EXPECT_EQ(clicked.count(), 0) << "the press went through";
      if (!shown.empty()) {
        EXPECT_NE(shown[0].find("Es wurde nichts übernommen."), std::string::npos) << shown[0];
      }
    }
  }
}

// Walks every number field of `window` that a user can reach now and that was not walked yet.
void WalkShown(TWalk& w, QWidget* window) {
  for (TField* field : window->findChildren<TField*>()) {
    if (!IsSpin(field) || w.walked.count(field) || !field->isVisible() || !field->isEnabled()) continue;
    SCOPED_TRACE(Describe(field));
    w.walked.insert(field);
    if (!IsNumberField(field)) {
      ADD_FAILURE() << "a plain spin box: not the program's number field";
      continue;
    }
    EXPECT_FALSE(NumberFieldCaption(field).isEmpty()) << "its messages would name no field";
    EXPECT_TRUE(w.keys.insert(NumberFieldCaption(field) + "|" + NumberFieldChannel(field)).second)
        << "two fields of the window are named alike";
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
      SCOPED_TRACE(locale.name().toStdString());
      qxtest::TDefaultLocale guard{locale};
      field->window()->setLocale(locale);
      WalkField(w, field);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Every number field below `window` was walked (the window kept as a picture to look at).
void ExpectAllWalked(const TWalk& w, QWidget* window) {
  SaveWindowShot(window, ("program_numbers_" + window->objectName().toStdString()).c_str());
  for (TField* field : window->findChildren<TField*>())
    if (IsSpin(field) && !w.walked.count(field))
      ADD_FAILURE() << Describe(field) << ": a number field the walk did not reach";
}

// No spin box of the program anywhere is a plain one.
void ExpectNoPlainSpinBox() {
  for (QWidget* w : QApplication::allWidgets())
    if (IsSpin(w) && !IsNumberField(w) && !NotTheProgramsOwn(w))
      ADD_FAILURE() << Describe(static_cast<TField*>(w)) << " in " << w->window()->metaObject()->className()
                    << ": a plain spin box";
}

// The program's host while a session runs (the cancel's road reads what it showed).
TFakeHost* gHost = nullptr;

// A cancel cancels: a text a number field refuses typed into the dialog, then its cancel button
// ("Abbrechen", "Cancel", the wizard's "Schliessen") clicked. The dialog closes, nothing is said,
// and the text typed is gone from the field (the settings dialog shows the stored settings again).
void CancelWithARefusedText(QDialog* d) {
  QAbstractButton* cancel = nullptr;
  for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
    const QString t = b->text().remove(QLatin1Char('&'));
    if (b->isVisible() && b->isEnabled() && (t == "Abbrechen" || t == "Cancel" || t == "Schliessen")) cancel = b;
  }
  // A number field, its page brought forward where none is shown.
  TField* field = nullptr;
  for (TField* f : d->findChildren<TField*>())
    if (!field && IsNumberField(f) && f->isVisible() && f->isEnabled()) field = f;
  for (TField* f : d->findChildren<TField*>())
    if (!field && IsNumberField(f) && number_walk::BringForward(f)) field = f;
  if (!cancel || !field || !gHost) return;
  SCOPED_TRACE("cancelled with " + Describe(field) + " refused");
  ASSERT_TRUE(ClickInto(field));
  TypeKeys(QStringLiteral("1x"));
  QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, cancel->rect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(Take(*gHost), std::vector<std::string>()) << "the cancel was swallowed";
  EXPECT_FALSE(d->isVisible()) << cancel->text().toStdString() << " did not cancel";
  EXPECT_NE(number_walk::Bare(field), QStringLiteral("1x"));
}

// Runs `walk` on the modal dialog `open` shows, inside its own loop, and cancels it afterwards
// (with a refused text in a number field where it has a cancel button).
void InModal(const std::function<void()>& open, const std::function<void(QDialog*)>& walk) {
  qxtest::InModal(open, [&walk](QDialog* d) {
    walk(d);
    if (QApplication::activeModalWidget() == d && !::testing::Test::HasFatalFailure()) CancelWithARefusedText(d);
  });
}

using qxtest::OpenSubMenu;

QAbstractButton* ButtonNamed(QWidget* window, const QString& text) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text) return b;
  return nullptr;
}
// A click on a button; on a check box or a radio button on its box (its text may end before the
// middle of the widget).
void Click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
  QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, box ? QPoint(8, b->height() / 2) : b->rect().center());
  QCoreApplication::processEvents();
}
void ChooseItem(QComboBox* c, int index) {
  c->setCurrentIndex(index);
  emit c->activated(index);
  QCoreApplication::processEvents();
}
void ClickTab(QTabWidget* tabs, int index) {
  QTabBar* bar = tabs->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
  QCoreApplication::processEvents();
}

// ---- the session

class ProgramNumbers : public TSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_program_numbers"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik"}; }
  void SetUp() override {
    TSessionFixture::SetUp();
    if (HasFatalFailure()) return;
    StopModalGuard();  // each dialog is walked inside its own loop and closed by the walk
    walk.host = &host;
    gHost = &host;
  }
  void TearDown() override {
    gHost = nullptr;
    TSessionFixture::TearDown();
  }

 public:
  // What the rows' roads use.
  using TProgramWindow::form;
  using TProgramWindowFixture::host;
  using TProgramWindowFixture::root;
  using TSessionFixture::Chart;
  using TSessionFixture::Trigger;
  // A recording of the Akkumatik on the chart, its first curve chosen in the curve list.
  void Record() { RecordAkkumatikOnChart(pty); }
  TQXCurveMenu* CurveMenu() { return TQXChartTools::Of(app->Chart())->CurveMenu(); }
  // A right click: the context menu the widget asks for.
  static void RightClick(QWidget* w, const QPoint& at) {
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();
  }
  // An object of each kind in the object root, opened through "Laden..." in turn.
  void OpenObjects(const std::function<void()>& each) {
    ProgramSettings s = ActiveSession().Settings();
    s.ObjektVerwVerwenden = true;
    form->Objekte->ApplySettings(s);
    const char* kinds[][2] = {
        {"Akku", "Akkubezeichnung"}, {"Motor", "Motorbezeichnung"}, {"Modell", "Modellbezeichnung"}};
    int n = 0;
    for (const auto& [kind, key] : kinds) {
      SCOPED_TRACE(kind);
      const fs::path folder = root / "Objekte" / kind;
      fs::create_directories(folder);
      std::ofstream(folder / kObjektDatei, std::ios::binary)
          << "[Objektinformationen]\r\nObjekt Typ=" << kind << "\r\nObjekt Name=" << kind << "\r\nObjekt Nummer=" << ++n
          << "\r\nObjekt Pfad=" << folder.string() << "/"
          << "\r\n[" << kind << " Informationen]\r\n"
          << key << "=Test\r\n";
      std::ofstream(folder / kObjektNotizen, std::ios::binary) << "{\\rtf1 }";
      form->Objekte->ChooseFolder = [folder](const QString&, const std::string&) { return folder.string(); };
      host.answers = {mrYes};  // the path the object file names is put right
      Trigger("ObjektLaden");
      host.answers.clear();
      host.shown.clear();
      ASSERT_EQ(form->MainPages->currentIndex(), pgObjekt);
      each();
    }
  }

  PtyPair pty;
  TWalk walk;
};

// A chart editor opened from its entry for the curve chosen: each tab visited, the automatic ends
// of the axis switched off so that their fields open.
void WalkChartEditor(ProgramNumbers& t, const char* entry) {
  ASSERT_NO_FATAL_FAILURE(t.Record());
  t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("OK")); };
  InModal([&] { t.Trigger(entry); },
          [&](QDialog* d) {
            t.host.shown.clear();  // a warning before the editor, answered
            auto* tabs = d->findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int page = 0; page < tabs->count(); ++page) {
              ClickTab(tabs, page);
              for (QCheckBox* automatic : d->findChildren<QCheckBox*>())
                if (automatic->isVisible() && automatic->text().startsWith("Auto") && automatic->isChecked())
                  Click(automatic);
              WalkShown(t.walk, d);
            }
            ExpectAllWalked(t.walk, d);
          });
}

struct TRow {
  const char* name;
  std::function<void(ProgramNumbers&)> run;
};

class ProgramNumberFields : public ProgramNumbers, public ::testing::WithParamInterface<TRow> {};

const TRow kRows[] = {
    {"Programmeinstellungen",
     [](ProgramNumbers& t) {
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("OK")); };
       InModal([&] { t.Trigger("Datei_GlobalSettings"); },
               [&](QDialog* d) {
                 auto* list = d->findChild<QListWidget*>();
                 ASSERT_NE(list, nullptr);
                 for (int i = 0; i < list->count(); ++i) {
                   QListWidgetItem* item = list->item(i);
                   if (item->isHidden()) continue;
                   SCOPED_TRACE(item->text().toStdString());
                   QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                     list->visualItemRect(item).center());
                   WalkShown(t.walk, d);
                   if (::testing::Test::HasFatalFailure()) return;
                 }
                 ExpectAllWalked(t.walk, d);
               });
     }},
    {"LoggingEinstellungen",
     [](ProgramNumbers& t) {
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("OK")); };
       InModal([&] { QTest::mouseClick(t.form->StatusBarConnect, Qt::LeftButton); },
               [&](QDialog* d) {
                 WalkShown(t.walk, d);
                 if (QAbstractButton* more = ButtonNamed(d, QStringLiteral("Show advanced Logging options ...")))
                   Click(more);
                 WalkShown(t.walk, d);
                 ExpectAllWalked(t.walk, d);
               });
     }},
    {"Objektassistent",
     [](ProgramNumbers& t) {
       ProgramSettings s = ActiveSession().Settings();
       s.ObjektVerwVerwenden = true;
       t.form->Objekte->ApplySettings(s);
       const fs::path base = t.root / "Objekte";
       fs::create_directories(base);
       t.form->Objekte->ChooseFolder = [base](const QString&, const std::string&) { return base.string(); };
       InModal([&] { t.Trigger("ObjektNeu"); },
               [&](QDialog* d) {
                 auto* wizard = qobject_cast<TObjektWizardForm*>(d);
                 ASSERT_NE(wizard, nullptr);
                 Click(wizard->WeiterButton);
                 ChooseItem(wizard->ObjektWizardTypCombo, 0);  // "Akku"
                 Click(wizard->WeiterButton);
                 wizard->ObjektWizardNameEdit->setFocus(Qt::MouseFocusReason);
                 QTest::keyClicks(wizard->ObjektWizardNameEdit, QStringLiteral("Lipo"));
                 Click(wizard->WeiterButton);
                 Click(wizard->ObjektWizardPfadWaehlen);
                 Click(wizard->WeiterButton);
                 WalkShown(t.walk, d);
                 ExpectAllWalked(t.walk, d);
               });
     }},
    {"Objektseite",
     [](ProgramNumbers& t) {
       t.OpenObjects([&] { WalkShown(t.walk, t.form->Objekte->ObjektZusatzInfos); });
       ExpectAllWalked(t.walk, t.form->Objekte->ObjektZusatzInfos);
     }},
    {"Empfangsanzeigen",
     [](ProgramNumbers& t) {
       const std::pair<const char*, const char*> views[] = {
           {"Menu_Ansicht_Empfangsanzeige(Schnittstelle)", "DockSerialLogging"},
           {"Menu_Ansicht_DebugLogging", "DockDebugLogging"}};
       for (const auto& [entry, dock] : views) {
         SCOPED_TRACE(entry);
         auto* d = t.form->findChild<QDockWidget*>(dock);
         ASSERT_NE(d, nullptr);
         if (!d->isVisible()) t.Trigger(entry);  // the entry shows a hidden view, hides a shown one
         ASSERT_TRUE(QTest::qWaitFor([d] { return d->isVisible(); })) << dock;
         WalkShown(t.walk, d);
         ExpectAllWalked(t.walk, d);
       }
     }},
    {"HtmlExportEinstellungen",
     [](ProgramNumbers& t) {
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("OK")); };
       InModal([&] { t.Trigger("Tabelle_HTMLExportSettings"); },
               [&](QDialog* d) {
                 WalkShown(t.walk, d);
                 ExpectAllWalked(t.walk, d);
               });
     }},
    {"XAchseFliessend",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       QToolBar* bar = t.form->GrafikBar;
       auto* flow = qobject_cast<QToolButton*>(bar->widgetForAction(t.form->Grafik_XAxisFlow));
       ASSERT_NE(flow, nullptr);
       Click(flow);
       ASSERT_TRUE(t.form->Grafik_XAxisFloxSeconds->isEnabled());
       t.form->activateWindow();
       WalkShown(t.walk, bar);
       ExpectAllWalked(t.walk, bar);
     }},
    {"XAchseMenue",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.walk.endByEnter = true;
       TQXChart& chart = t.Chart();
       t.RightClick(&chart, chart.rect().center());
       QMenu* popup = t.form->Popup_Grafik;
       ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }));
       QMenu* xAxis = OpenSubMenu(popup, QStringLiteral("X Achse"));
       ASSERT_NE(xAxis, nullptr);
       WalkShown(t.walk, xAxis);
       ExpectAllWalked(t.walk, xAxis);
       // What the fields show is what the axis holds.
       EXPECT_DOUBLE_EQ(t.form->X_Achse_Inkrement->value(), chart.BottomAxis().Increment);
       EXPECT_EQ(t.form->X_Achse_LabelSpace->value(), chart.BottomAxis().LabelSeparation);
       // A number typed and left by closing the menu is taken, as Enter takes it.
       ASSERT_TRUE(ClickInto(t.form->X_Achse_Inkrement));
       TypeKeys(QStringLiteral("2,5"));
       QTest::keyClick(KeyTarget(), Qt::Key_Escape);  // the sub-menu closes
       QTest::keyClick(KeyTarget(), Qt::Key_Escape);  // the menu closes
       ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }));
       EXPECT_EQ(Take(t.host), std::vector<std::string>());
       EXPECT_DOUBLE_EQ(chart.BottomAxis().Increment, 2.5);
     }},
    {"Kurvenmenue",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.walk.endByEnter = true;
       // An end typed must stay on its side of the other end: the maximum from above, the minimum
       // from below; the offsets take any whole number.
       t.walk.texts = [&t](TField* f) -> TTexts {
         if (f == t.CurveMenu()->Kurve_AchsEndwerteMaxSpin)
           return {{"999999", 999999}, {"100,5", 100.5}, {"100.25", 100.25}};
         if (f == t.CurveMenu()->Kurve_AchsEndwerteMinSpin)
           return {{"-999999", -999999}, {"-0,5", -0.5}, {"-0.25", -0.25}};
         return number_walk::AcceptedTexts(f);
       };
       QListWidget* list = t.form->ChartListBox;
       for (const char* sub : {"Achse Endwerte", "Achse Offset (Pixel)"}) {
         SCOPED_TRACE(sub);
         t.RightClick(list->viewport(), list->visualItemRect(list->item(0)).center());
         TQXCurveMenu* menu = t.CurveMenu();
         ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
         QMenu* fields = OpenSubMenu(menu, QString::fromUtf8(sub));
         ASSERT_NE(fields, nullptr);
         WalkShown(t.walk, fields);
         ExpectAllWalked(t.walk, fields);
         menu->close();
       }
       // A number typed and left by closing the menu is taken, as Enter takes it.
       t.RightClick(list->viewport(), list->visualItemRect(list->item(0)).center());
       TQXCurveMenu* menu = t.CurveMenu();
       ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
       QMenu* ends = OpenSubMenu(menu, QStringLiteral("Achse Endwerte"));
       ASSERT_NE(ends, nullptr);
       ASSERT_TRUE(ClickInto(menu->Kurve_AchsEndwerteMaxSpin));
       TypeKeys(QStringLiteral("50,5"));
       QTest::keyClick(KeyTarget(), Qt::Key_Escape);
       QTest::keyClick(KeyTarget(), Qt::Key_Escape);
       ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
       EXPECT_EQ(Take(t.host), std::vector<std::string>());
       EXPECT_DOUBLE_EQ(CurveAxis(t.Chart(), 0).Maximum, 50.5);
       const TQXAxisSettings a = CurveAxis(t.Chart(), 0);
       EXPECT_DOUBLE_EQ(a.Maximum, t.CurveMenu()->Kurve_AchsEndwerteMaxSpin->value());
       EXPECT_DOUBLE_EQ(a.Minimum, t.CurveMenu()->Kurve_AchsEndwerteMinSpin->value());
       EXPECT_EQ(a.MaximumOffset, t.CurveMenu()->Kurve_AchsOffsetMax->value());
       EXPECT_EQ(a.MinimumOffset, t.CurveMenu()->Kurve_AchsOffsetMin->value());
     }},
    {"EndwerteAssistent",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("Übernehmen")); };
       InModal([&] { t.Trigger("Grafik_EndwerteAssistent"); },
               [&](QDialog* d) {
                 WalkShown(t.walk, d);
                 Click(d->findChild<QRadioButton*>("TypInkrementell"));
                 WalkShown(t.walk, d);
                 ExpectAllWalked(t.walk, d);
               });
     }},
    {"DatenManipulieren",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("Daten begrenzen")); };
       t.Trigger("dxBarButton1");
       auto* w = t.form->findChild<TDatenManipulieren_Toolbox*>();
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
       w->activateWindow();
       for (int page = 0; page < w->Pages->count(); ++page) {
         ClickTab(w->Pages, page);
         WalkShown(t.walk, w);
       }
       ClickTab(w->Pages, 1);
       ChooseItem(w->MinMaxSelect, 0);  // the curve: its fields open
       WalkShown(t.walk, w);
       ExpectAllWalked(t.walk, w);
       w->close();
     }},
    {"Laufzeitberechnung",
     [](ProgramNumbers& t) {
       ASSERT_NO_FATAL_FAILURE(t.Record());
       t.walk.press = [](QWidget* d) { return ButtonNamed(d, QStringLiteral("Berechnen")); };
       t.Trigger("Tools_RunTimeCalc");
       QWidget* w = nullptr;
       for (QWidget* top : QApplication::topLevelWidgets())
         if (top->objectName() == "Form_RuntimeCalc" && top->isVisible()) w = top;
       ASSERT_NE(w, nullptr);
       ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
       w->activateWindow();
       ChooseItem(w->findChild<QComboBox*>("Kurve"), 0);
       WalkShown(t.walk, w);
       ExpectAllWalked(t.walk, w);
       w->close();
     }},
    {"GrafikeditorEinfach", [](ProgramNumbers& t) { WalkChartEditor(t, "Tools_ChartEditorEinfach"); }},
    {"GrafikeditorErweitert", [](ProgramNumbers& t) { WalkChartEditor(t, "ButtonChartEditor"); }},
};

}  // namespace

TEST_P(ProgramNumberFields, EveryFieldTakesWhatIsTypedAndNamesWhatItRefuses) {
  GetParam().run(*this);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(walk.walked.empty()) << "no number field walked";
  std::cout << "[ program numbers ] " << GetParam().name << ": " << walk.walked.size() << " fields\n";
  ExpectNoPlainSpinBox();
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramNumberFields, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// "Daten manipulieren", page " Min / Max Begrenzer ": a curve chosen, Min and Max typed with
// either decimal sign under either locale, "Daten begrenzen" clicked: every point of the curve,
// all of them above the limits before, lies at the maximum typed.
TEST_F(ProgramNumbers, DatenBegrenzenClampsAtTheNumberTyped) {
  ASSERT_NO_FATAL_FAILURE(Record());
  Trigger("dxBarButton1");
  auto* w = form->findChild<TDatenManipulieren_Toolbox*>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  struct Case {
    const char* locale;
    const char* min;
    const char* max;
  };
  for (const Case& c :
       {Case{"C", "0,1", "0,5"}, Case{"C", "0.1", "0.5"}, Case{"de_DE", "0,1", "0,5"}, Case{"de_DE", "0.1", "0.5"}}) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.min + " " + c.max);
    const QLocale locale{QString::fromLatin1(c.locale)};
    qxtest::TDefaultLocale guard{locale};
    w->close();
    w->setLocale(locale);
    Trigger("dxBarButton1");  // opened again: a fresh start
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->activateWindow();
    ClickTab(w->Pages, 1);
    // The first curve whose points all lie above 0.5.
    int curve = -1;
    for (int i = 0; i < Chart().SeriesCount() && curve < 0; ++i) {
      double lo = 0, hi = 0;
      if (CurveYRange(Chart(), i, lo, hi) && lo > 0.5) curve = i;
    }
    ASSERT_GE(curve, 0) << "no curve above 0.5";
    ChooseItem(w->MinMaxSelect, curve);
    ASSERT_TRUE(ClickInto(w->MinEdit));
    TypeKeys(QString::fromLatin1(c.min));
    ASSERT_TRUE(ClickInto(w->MaxEdit));
    TypeKeys(QString::fromLatin1(c.max));
    Click(w->MinMaxBegrenzen);
    EXPECT_EQ(Take(host), std::vector<std::string>());
    const std::vector<TQXPoint> points = Chart().Points(curve);
    ASSERT_FALSE(points.empty());
    for (size_t k = 0; k < points.size(); ++k) EXPECT_DOUBLE_EQ(points[k].Y, 0.5) << "point " << k;
    ClickTab(w->Pages, 0);
    Trigger("dxBarButtonDatensatzNeuBerechnen");  // the recorded values again
    host.shown.clear();
  }
  w->close();
}

// Page "Speichern" of the program settings: AutoSave minutes the field does not take (5 to 120)
// are named when the edit ends, however it ends; the dialog's OK then keeps what the field shows,
// and Settings.xml holds it once the program ends.
TEST_F(ProgramNumbers, AutoSaveMinutesAreNamedAndSettingsKeepWhatTheFieldShows) {
  struct Case {
    const char* typed;
    const char* end;   // "OK", "Enter", "page": how the edit ends
    int shown;         // what the field shows afterwards
    const char* says;  // what the message says of the field's limits (empty: no message)
  };
  const Case cases[] = {{"1", "OK", 15, "1 liegt außerhalb der Grenzen 5 bis 120."},
                        {"2", "Enter", 15, "2 liegt außerhalb der Grenzen 5 bis 120."},
                        {"4", "page", 15, "4 liegt außerhalb der Grenzen 5 bis 120."},
                        {"121", "OK", 15, "121 liegt außerhalb der Grenzen 5 bis 120."},
                        {"7,5", "OK", 15, "7,5 ist keine Zahl: das Feld nimmt Schritte von 1 zwischen 5 und 120."},
                        {"7", "OK", 7, ""},
                        {"120", "Enter", 120, ""}};
  int stored = 15;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + c.end);
    InModal([&] { Trigger("Datei_GlobalSettings"); },
            [&](QDialog* d) {
              auto* list = d->findChild<QListWidget*>();
              const QList<QListWidgetItem*> speichern = list->findItems(QStringLiteral("Speichern"), Qt::MatchExactly);
              ASSERT_EQ(speichern.size(), 1);
              QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                list->visualItemRect(speichern[0]).center());
              auto* minutes = d->findChild<QSpinBox*>("AutoSave_Minutes");
              ASSERT_NE(minutes, nullptr);
              ASSERT_TRUE(minutes->isVisible());
              EXPECT_EQ(minutes->value(), stored);
              ASSERT_TRUE(ClickInto(minutes));
              TypeKeys(QString::fromLatin1(c.typed));
              SaveWindowShot(d, ("program_numbers_autosave_" + std::string(c.typed)).c_str());
              QAbstractButton* ok = ButtonNamed(d, QStringLiteral("OK"));
              const std::string end = c.end;
              if (end == "OK") Click(ok);
              else if (end == "Enter") QTest::keyClick(KeyTarget(), Qt::Key_Return);
              else
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  list->visualItemRect(list->item(0)).center());
              const std::vector<std::string> shown = Take(host);
              if (*c.says) {
                ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
                EXPECT_NE(shown[0].find(std::string("\"Minutenabstand zwischen dem Autosave\": ") + c.says),
                          std::string::npos)
                    << shown[0];
                ASSERT_TRUE(d->isVisible()) << "the dialog went on without the minutes typed";
              } else {
                EXPECT_EQ(shown, std::vector<std::string>());
              }
              EXPECT_EQ(minutes->value(), c.shown);
              if (d->isVisible()) Click(ok);  // OK keeps what the field shows
              EXPECT_FALSE(d->isVisible());
              stored = c.shown;
            });
    EXPECT_EQ(ActiveSession().Settings().AutoSave_Minutes, c.shown);
  }
  form->close();
  TOmniXML_INI ini((root / "Settings.xml").string(), "Quorvix_Settings");
  EXPECT_EQ(ini.ReadInteger("AutoSave", "Minuten", 0), stored);
}
