#include <gtest/gtest.h>

#include "FieldInputWalk.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStyleOptionViewItem>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <QValidator>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "DefaultLocale.h"
#include "DefinitionCheck.h"
#include "DefinitionFile.h"
#include "FramesmithWindowInput.h"
#include "FsDialogs.h"
#include "TranslationCheck.h"
#include "FsLanguage.h"
#include "FsText.h"
#include "PropertyGrid.h"
#include "TM_EditSimForm.h"

using namespace fsui;

namespace {

using fstest::TFakeDialogs;

// Captions and suffixes of the shown property grids that do not fit their cells: the text with
// the style's margins wider than the cell as the grid lays it out (the caption cell begins after
// the item's indentation).
QStringList CutCells(QWidget* root) {
  QStringList cut;
  for (auto* grid : root->findChildren<QTreeWidget*>()) {
    if (!grid->isVisible()) continue;
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (QTreeWidgetItemIterator it(grid); *it; ++it) {
      bool hidden = false;
      for (QTreeWidgetItem* i = *it; i; i = i->parent()) hidden = hidden || i->isHidden();
      if (hidden) continue;
      for (int c : {0, 2}) {
        const QString text = (*it)->text(c);
        if (text.isEmpty()) continue;
        const QModelIndex index = grid->indexFromItem(*it, c);
        const QVariant font = index.data(Qt::FontRole);
        const QFontMetrics fm(font.isValid() ? font.value<QFont>() : grid->font());
        if (fm.horizontalAdvance(text) + margins > grid->visualRect(index).width()) cut << text;
      }
    }
  }
  cut.removeDuplicates();
  return cut;
}

class EditorWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!qApp) {
      static int argc = 1;
      static char name[] = "framesmith_ui_tests";
      static char* argv[] = {name, nullptr};
      field_input::Install(new QApplication(argc, argv));  // as the program starts
    }
  }

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = dir.filePath("Framesmith.ini");
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(virtualPorts.toUtf8());
    f.close();
    form = std::make_unique<TTM_EditSimForm>(Options());
  }

  TFramesmithOptions Options() {
    TFramesmithOptions o;
    o.SettingsPath = settings;
    o.ProgramDir = dir.path();
    o.Dialogs = &dialogs;
    o.EnumerateSystemPorts = false;
    return o;
  }

  QString Path(const char* name) const { return dir.filePath(name); }
  TPropertyGrid* Dev() const { return form->DeviceInspector(); }
  QString Caption() const { return form->windowTitle(); }
  QStringList MemoLines() const { return form->PreviewMemo()->toPlainText().split('\n'); }

  // Fills the shown names so that the check passes.
  void MakeValidDefinition() {
    Dev()->EditValue("GeraetName", "Mein Lader");
    Dev()->EditValue("GeraetHersteller", "Bastler GmbH");
    Dev()->EditValue("GeraetTimeStep", "500");
    Dev()->EditChecked("GeraetInklZeit", true);
    Dev()->EditValue("GeraetPruefsumme", "XOR");
    Dev()->EditValue("COMBaudrate", "19200");
    Dev()->EditValue("COMStopbits", "2");
    Dev()->EditValue("COMParitaet", "Even");
    Dev()->EditChecked("COMRts", true);
    Dev()->EditValue("COMClusterSize", "64");
    form->CountField(1)->setText("2");
    form->CountField(8)->setText("2");
    const char* names[3] = {"Spannung", "Strom", "Temperatur"};
    for (int i = 0; i < 3; ++i) form->KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(i, 0), names[i]);
    form->KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(0, 1), "V");
    form->KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(0, 3), "0,001");
    form->KanalInspector(1)->EditValue(TTM_EditSimForm::ValueItemName(0, 0), "Druck");
    form->KanalInspector(1)->EditValue(TTM_EditSimForm::ValueItemName(1, 0), "Höhe");
    Dev()->EditValue(TTM_EditSimForm::StateItemName(0), "Laden");
    Dev()->EditValue(TTM_EditSimForm::StateItemName(1), "Entladen");
  }

  QString virtualPorts = "[VirtualPorts]\nPort1=/tmp/framesmith-no-such-port\n";
  QTemporaryDir dir;
  QString settings;
  TFakeDialogs dialogs;
  std::unique_ptr<TTM_EditSimForm> form;
};

}  // namespace

TEST_F(EditorWindow, StartState) {
  EXPECT_EQ(Caption(), "Telemask Edit / Sim");
  EXPECT_FALSE(form->DefinitionModified());
  EXPECT_EQ(form->PageControl()->count(), 13);
  EXPECT_EQ(form->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(form->PageControl()->isTabVisible(1));
  EXPECT_FALSE(form->PageControl()->isTabVisible(2));
  EXPECT_EQ(form->KanalInspector(0)->Value("Preview1"), "$1;i;t;xxxxx;xxxxx;xxxxx;CHKSUM<CR><LF>");
  EXPECT_FALSE(form->KanalInspector(0)->IsItemHidden("Value3"));
  EXPECT_TRUE(form->KanalInspector(0)->IsItemHidden("Value4"));
  EXPECT_FALSE(Dev()->IsItemHidden(TTM_EditSimForm::StateItemName(0)));
  EXPECT_TRUE(Dev()->IsItemHidden(TTM_EditSimForm::StateItemName(1)));
  EXPECT_EQ(Dev()->Value("GeraetTimeStep"), "1000");
  EXPECT_EQ(Dev()->Value("COMStopbits"), "1");
  EXPECT_EQ(form->KanalInspector(0)->Value(TTM_EditSimForm::ValueItemName(0, 3)), "1.0");
  // The port choice holds the configured virtual port.
  EXPECT_EQ(form->SimInspector()->Choices("PortName"),
            QStringList{"/tmp/framesmith-no-such-port - Virtual port"});
  EXPECT_EQ(form->SimInspector()->Value("PortName"), "/tmp/framesmith-no-such-port - Virtual port");
  EXPECT_FALSE(form->SimInspector()->IsItemHidden("Ch1Send"));
  EXPECT_TRUE(form->SimInspector()->IsItemHidden("Ch2Send"));
  EXPECT_EQ(form->SimInspector()->Value("Ch1Send"), "Channel will not be send !");
}

// A baud rate is a value typed into its list: the start of an entry ("1920" of "19200") typed key
// by key into the editor a double-click opened stays as typed, and Enter takes it as typed.
TEST_F(EditorWindow, ABaudRateTypedStaysAsTyped) {
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  TPropertyGrid* grid = Dev();
  QTreeWidgetItem* item = grid->Item("COMBaudrate");
  ASSERT_NE(item, nullptr);
  grid->scrollToItem(item);
  const QPoint cell(grid->header()->sectionViewportPosition(1) + grid->header()->sectionSize(1) / 2,
                    grid->visualItemRect(item).center().y());
  // A double-click: a click, then the second press (the toolkit's double-click event) and release.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
  QCoreApplication::processEvents();
  auto* editor = qobject_cast<QComboBox*>(field_input::FieldOf(QApplication::focusWidget()));
  ASSERT_NE(editor, nullptr) << "no list opened for the baud rate";
  field_walk::TypeKeys(QStringLiteral("1920"));
  EXPECT_EQ(editor->currentText(), QStringLiteral("1920"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();  // the grid takes the editor's text once the key is handled
  EXPECT_EQ(Dev()->Value("COMBaudrate"), QStringLiteral("1920"));
}

TEST_F(EditorWindow, MakeCheckSaveAndReopen) {
  // Saving a new definition is refused until the check passes.
  form->FileSaveClick();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0], "The configuration is not valid!\nPlease run CHECK to see what´s wrong.");
  form->ToolsCheckClick();
  EXPECT_EQ(form->PageControl()->currentIndex(), 11);
  EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : FAILED"));

  MakeValidDefinition();
  EXPECT_TRUE(form->DefinitionModified());
  EXPECT_EQ(Caption(), "Telemask Edit / Sim - *");
  form->ToolsCheckClick();
  EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : OK"));
  EXPECT_TRUE(MemoLines().contains("Check Channel -2- ..."));

  // Save without a file opens the dialog; cancelling writes nothing.
  form->FileSaveClick();
  EXPECT_EQ(Caption(), "Telemask Edit / Sim - ");
  EXPECT_TRUE(form->CurrentFileName().isEmpty());

  const QString path = Path("lader.ini");
  dialogs.saveNames.push_back(path);
  form->FileSaveClick();
  EXPECT_EQ(form->CurrentFileName(), path);
  EXPECT_EQ(Caption(), "Telemask Edit / Sim - lader.ini");
  EXPECT_TRUE(form->DefinitionModified());
  ASSERT_TRUE(QFile::exists(path));
  const fs::TTelemaskDefinition saved = form->Definition();

  // New keeps device fields and counts, resets values and states.
  dialogs.answers.push_back(TFsDialogs::No);
  form->FileNewClick();
  EXPECT_EQ(dialogs.questions.value(0), "Do you want to save the file?");
  EXPECT_EQ(Caption(), "Telemask Edit / Sim");
  EXPECT_TRUE(form->CurrentFileName().isEmpty());
  EXPECT_FALSE(form->DefinitionModified());
  EXPECT_EQ(form->Definition().GeraetName, "Mein Lader");
  EXPECT_EQ(form->Definition().Kanal[0][0].Name, "");
  EXPECT_EQ(form->KanalInspector(0)->Value(TTM_EditSimForm::ValueItemName(0, 0)), "");
  EXPECT_EQ(form->Definition().Stati[0], "");

  // Open brings the saved definition back, in the model and on screen.
  form->CountField(0)->setText("1");
  dialogs.openNames.push_back(path);
  dialogs.answers.push_back(TFsDialogs::No);
  form->FileOpenClick();
  EXPECT_EQ(form->CurrentFileName(), path);
  EXPECT_EQ(Caption(), "Telemask Edit / Sim");
  EXPECT_TRUE(form->DefinitionModified());  // the count of channel 1 changed back to 3
  EXPECT_TRUE(form->Definition() == saved);
  EXPECT_EQ(form->CountField(0)->text(), "3");
  EXPECT_EQ(form->CountField(1)->text(), "2");
  EXPECT_EQ(form->CountField(8)->text(), "2");
  EXPECT_EQ(Dev()->Value("GeraetName"), "Mein Lader");
  EXPECT_EQ(Dev()->Value("COMStopbits"), "2");
  EXPECT_EQ(Dev()->Value("COMParitaet"), "Even");
  EXPECT_TRUE(Dev()->IsChecked("COMRts"));
  EXPECT_TRUE(Dev()->IsChecked("GeraetInklZeit"));
  EXPECT_EQ(Dev()->Value(TTM_EditSimForm::StateItemName(1)), "Entladen");
  EXPECT_EQ(form->KanalInspector(1)->Value(TTM_EditSimForm::ValueItemName(1, 0)), "Höhe");
  EXPECT_EQ(form->KanalInspector(0)->Value(TTM_EditSimForm::ValueItemName(0, 3)), "0,001");
  EXPECT_TRUE(form->PageControl()->isTabVisible(2));
  EXPECT_EQ(form->KanalInspector(1)->Value("Preview2"), "$2;i;t;xxxxx;xxxxx;CHKSUM<CR><LF>");

  // A save question answered Yes writes without the check.
  Dev()->EditValue("GeraetName", "");
  dialogs.answers.push_back(TFsDialogs::Yes);
  form->dxBarButton2Click();
  EXPECT_EQ(dialogs.questions.last(), "Do you want to save your Changes?");
  fs::TTelemaskDefinition reread;
  ASSERT_TRUE(fs::ReadDefinitionIni(path.toStdString(), reread).Ok);
  EXPECT_EQ(reread.GeraetName, "");
  EXPECT_EQ(reread.GeraetHersteller, "Bastler GmbH");
}

TEST_F(EditorWindow, CancelKeepsEverything) {
  MakeValidDefinition();
  dialogs.answers.push_back(TFsDialogs::Cancel);
  form->FileNewClick();
  EXPECT_EQ(form->Definition().Kanal[0][0].Name, "Spannung");
  EXPECT_TRUE(form->DefinitionModified());
}

// "Yes" to the save question: a save that fails ends "New", "Open" and "Exit" and keeps the
// window and the edits; a save dialog that is cancelled lets the command go on unsaved.
TEST_F(EditorWindow, ASaveThatFailsEndsTheCommand) {
  enum TCommand { New, Open, Exit };
  enum TSave { CurrentFileInARemovedFolder, ChosenFileInARemovedFolder, SaveDialogCancelled };
  const char* const commandNames[] = {"New", "Open", "Exit"};
  const char* const saveNames[] = {"current file in a removed folder", "chosen file in a removed folder",
                                   "save dialog cancelled"};
  const QString gone = dir.filePath("gone");
  for (TCommand command : {New, Open, Exit}) {
    for (TSave save : {CurrentFileInARemovedFolder, ChosenFileInARemovedFolder, SaveDialogCancelled}) {
      SCOPED_TRACE(std::string(commandNames[command]) + ", " + saveNames[save]);
      form.reset();
      dialogs = TFakeDialogs();
      form = std::make_unique<TTM_EditSimForm>(Options());
      form->show();
      MakeValidDefinition();
      ASSERT_TRUE(QDir().mkpath(gone));
      if (save != SaveDialogCancelled) dialogs.saveNames.push_back(gone + "/lader.ini");
      if (save == CurrentFileInARemovedFolder) {
        form->FileSaveClick();
        ASSERT_EQ(form->CurrentFileName(), gone + "/lader.ini");
      }
      ASSERT_TRUE(QDir(gone).removeRecursively());
      Dev()->EditValue("GeraetName", "Neuer Name");
      const qsizetype choosers = dialogs.folders.size();
      dialogs.messages.clear();
      dialogs.answers.push_back(TFsDialogs::Yes);
      switch (command) {
        case New: form->FileNewClick(); break;
        case Open: form->FileOpenClick(); break;
        case Exit: form->dxBarButton2Click(); break;
      }
      EXPECT_EQ(dialogs.questions.size(), 1);
      const bool goesOn = save == SaveDialogCancelled;
      if (goesOn) {
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
      } else {
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].startsWith("Cannot write " + gone + "/lader.ini")) << dialogs.messages[0].toStdString();
      }
      // The save chooser, and the open chooser when "Open" goes on.
      EXPECT_EQ(dialogs.folders.size() - choosers,
                (save == CurrentFileInARemovedFolder ? 0 : 1) + (command == Open && goesOn ? 1 : 0));
      EXPECT_EQ(form->isVisible(), command != Exit || !goesOn);
      EXPECT_EQ(form->Definition().Kanal[0][0].Name, command == New && goesOn ? "" : "Spannung");
      EXPECT_EQ(form->DefinitionModified(), command != New || !goesOn);
      EXPECT_EQ(form->Definition().GeraetName, "Neuer Name");
    }
  }
  // "Save" and "Save As ..." into a removed folder: the caption keeps its star.
  for (const bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Save As ..." : "Save");
    form.reset();
    dialogs = TFakeDialogs();
    form = std::make_unique<TTM_EditSimForm>(Options());
    MakeValidDefinition();
    dialogs.saveNames.push_back(gone + "/lader.ini");
    if (saveAs) form->FileSaveAsClick();
    else form->FileSaveClick();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(Caption(), "Telemask Edit / Sim - *");
    EXPECT_TRUE(form->CurrentFileName().isEmpty());
  }
}

// The window's close box asks the save question of "Exit" while there are unsaved changes: Cancel
// and a save that fails keep the window, No closes it; without changes it closes at once.
TEST_F(EditorWindow, TheCloseBoxAsksBeforeUnsavedChangesAreLost) {
  struct TCase {
    const char* What;
    bool Modified;
    TFsDialogs::Answer Answer;
    bool SaveFails;
    bool StaysOpen;
  };
  const TCase cases[] = {
      {"unchanged", false, TFsDialogs::No, false, false},
      {"Cancel", true, TFsDialogs::Cancel, false, true},
      {"No", true, TFsDialogs::No, false, false},
      {"Yes, saved", true, TFsDialogs::Yes, false, false},
      {"Yes, the save fails", true, TFsDialogs::Yes, true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    form.reset();
    dialogs = TFakeDialogs();
    form = std::make_unique<TTM_EditSimForm>(Options());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (c.Modified) Dev()->EditValue("GeraetName", "Lader");
    dialogs.saveNames.push_back(c.SaveFails ? dir.filePath("gone/lader.ini") : dir.filePath("lader.ini"));
    dialogs.answers.push_back(c.Answer);
    // What the window system sends when the close box is clicked.
    QCloseEvent close;
    QCoreApplication::sendEvent(form->windowHandle(), &close);
    QCoreApplication::processEvents();
    if (c.Modified) {
      ASSERT_EQ(dialogs.questions.size(), 1);
      EXPECT_EQ(dialogs.questions[0], "Do you want to save your Changes?");
    } else {
      EXPECT_TRUE(dialogs.questions.isEmpty());
    }
    EXPECT_EQ(form->isVisible(), c.StaysOpen);
    EXPECT_EQ(form->Definition().GeraetName, c.Modified ? "Lader" : "");
  }
  // "Exit" asks once, not once more when the window closes.
  form.reset();
  dialogs = TFakeDialogs();
  form = std::make_unique<TTM_EditSimForm>(Options());
  form->show();
  Dev()->EditValue("GeraetName", "Lader");
  form->dxBarButton2Click();
  EXPECT_EQ(dialogs.questions.size(), 1);
  EXPECT_FALSE(form->isVisible());
}

namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const std::string& utf8) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromStdString(Utf8ToWin1252(utf8)));
}

fs::TFsIniImage IniOf(const QString& path) {
  fs::TFsIniImage ini;
  ini.Parse(DecodeTolerant(FileBytes(path).toStdString()));
  return ini;
}

}  // namespace

// A Telemask file Quorvix has written into (AutoStart and DateTimeFormat from its device dialog,
// "Used" from its device list, its port) keeps those keys through Framesmith's "Save", "Save As"
// and the save question's "Yes", also when Quorvix wrote them after the file was opened.
TEST_F(EditorWindow, SavesKeepWhatQuorvixWroteIntoTheFile) {
  const QString opened = Path("Logger.ini");
  const std::string definition =
      "[Gerät]\r\nName=Logger\r\nHersteller=Werkstatt\r\nUsed=0\r\nKanalAnzahl=1\r\n"
      "[Stati]\r\nStatiAnzahl=1\r\n001=Laden\r\n"
      "[serielle Schnittstelle]\r\nPort=/dev/ttyUSB0\r\n"
      "[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=2\r\nMessgröße1=Spannung\r\n";
  WriteFile(opened, definition);
  dialogs.openNames.push_back(opened);
  form->FileOpenClick();
  ASSERT_EQ(form->CurrentFileName(), opened);
  // Quorvix stores the device dialog's settings while the file is open in Framesmith.
  WriteFile(opened, "[Gerät]\r\nName=Logger\r\nHersteller=Werkstatt\r\nUsed=0\r\nKanalAnzahl=1\r\n"
                    "AutoStart=1\r\nDateTimeFormat=R_%hh\"h\" %nn\"m\"\r\n"
                    "[Stati]\r\nStatiAnzahl=1\r\n001=Laden\r\n"
                    "[serielle Schnittstelle]\r\nPort=/dev/ttyUSB0\r\n"
                    "[Anzeige Einstellungen Kanal 01]\r\nWerteAnzahl=2\r\nMessgröße1=Spannung\r\n");

  enum TSave { Save, SaveAs, SaveQuestionYes };
  struct TCase {
    const char* What;
    TSave How;
    const char* Path;  // the file written
  };
  const TCase cases[] = {{"Save", Save, "Logger.ini"},
                         {"Save As to a new path", SaveAs, "Kopie.ini"},
                         {"the save question of New, Yes", SaveQuestionYes, "Kopie.ini"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString name = QString("Logger %1").arg(int(c.How));
    Dev()->EditValue("GeraetName", name);
    dialogs.saveNames.push_back(Path("Kopie.ini"));
    switch (c.How) {
      case Save: form->FileSaveClick(); break;
      case SaveAs: form->FileSaveAsClick(); break;
      case SaveQuestionYes:
        dialogs.answers.push_back(TFsDialogs::Yes);
        form->FileNewClick();
        break;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    const fs::TFsIniImage ini = IniOf(Path(c.Path));
    EXPECT_EQ(ini.ReadString("Gerät", "Name", ""), name.toStdString());
    EXPECT_EQ(ini.ReadString("Gerät", "AutoStart", ""), "1");
    EXPECT_EQ(ini.ReadString("Gerät", "DateTimeFormat", ""), "R_%hh\"h\" %nn\"m\"");
    EXPECT_EQ(ini.ReadString("Gerät", "Used", ""), "0");
    EXPECT_EQ(ini.ReadString("serielle Schnittstelle", "Port", ""), "/dev/ttyUSB0");
    EXPECT_EQ(ini.ReadString("Anzeige Einstellungen Kanal 01", "Messgröße1", ""), "Spannung");
    dialogs.saveNames.clear();
  }
  // A new definition saved to a new file: the fixed values.
  form->FileNewClick();
  MakeValidDefinition();
  dialogs.saveNames.push_back(Path("Neu.ini"));
  form->FileSaveAsClick();
  const fs::TFsIniImage fresh = IniOf(Path("Neu.ini"));
  EXPECT_EQ(fresh.ReadString("Gerät", "Used", ""), "1");
  EXPECT_EQ(fresh.ReadString("serielle Schnittstelle", "Port", ""), "COM1");
  EXPECT_FALSE(fresh.ValueExists("Gerät", "AutoStart"));
}

// A character Windows-1252 lacks ("Ω") is saved as typed, asking nothing: the file is then
// UTF-8 and reads back as typed; the preview shows it and the check passes.
TEST_F(EditorWindow, ACharacterBeyondTheCodePageIsSavedAsTyped) {
  form->show();
  MakeValidDefinition();
  form->KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(1, 1), QString::fromUtf8("mΩ"));
  const QString path = Path("lader.ini");
  dialogs.saveNames.push_back(path);
  form->FileSaveClick();
  EXPECT_TRUE(dialogs.yesNoQuestions.isEmpty());
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
  EXPECT_FALSE(Caption().endsWith(" *")) << Caption().toStdString();
  EXPECT_EQ(IniOf(path).ReadString("Anzeige Einstellungen Kanal 01", "Einheit2", ""), "mΩ");
  form->ToolsPreviewClick();
  EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("Einheit2", 32)) + QString::fromUtf8("= mΩ")));
  form->ToolsCheckClick();
  EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : OK"));
}

TEST_F(EditorWindow, CountFields) {
  QLineEdit* ch1 = form->CountField(0);
  int pos = 0;
  QString text = "4a";
  EXPECT_EQ(ch1->validator()->validate(text, pos), QValidator::Invalid);
  text = "-1";
  EXPECT_EQ(ch1->validator()->validate(text, pos), QValidator::Invalid);

  // A count is its number: leading zeros count for nothing, anything above 40 is 40.
  const struct {
    const char* typed;
    int count;
    const char* shown;
  } counts[] = {{"007", 7, "007"}, {"0040", 40, "0040"}, {"00", 0, "00"}, {"041", 40, "40"},
                {"45", 40, "40"}, {"99999999999999999999", 40, "40"}};
  for (const auto& c : counts) {
    ch1->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(form->Definition().KanalCount[0], c.count) << c.typed;
    EXPECT_EQ(ch1->text(), QString::fromLatin1(c.shown)) << c.typed;
  }
  EXPECT_EQ(form->Definition().KanalCount[0], 40);
  EXPECT_FALSE(form->KanalInspector(0)->IsItemHidden("Value40"));
  EXPECT_TRUE(form->DefinitionModified());
  EXPECT_EQ(Caption(), "Telemask Edit / Sim");  // counts do not change the caption

  ch1->setText("0");
  EXPECT_FALSE(form->PageControl()->isTabVisible(1));
  EXPECT_TRUE(form->SimInspector()->IsItemHidden("Ch1Send"));
  form->CountField(1)->setText("1");
  EXPECT_TRUE(form->PageControl()->isTabVisible(2));
  EXPECT_EQ(form->KanalInspector(1)->Value("Preview2"), "$2;i;t;xxxxx;CHKSUM<CR><LF>");
  EXPECT_TRUE(form->KanalInspector(1)->IsItemHidden("Value2"));

  // An emptied field changes nothing and gets its number back.
  form->CountField(1)->setText("");
  EXPECT_EQ(form->Definition().KanalCount[1], 1);
  emit form->CountField(1)->editingFinished();
  EXPECT_EQ(form->CountField(1)->text(), "1");

  QLineEdit* stati = form->CountField(8);
  stati->setText("3");
  EXPECT_FALSE(Dev()->IsItemHidden(TTM_EditSimForm::StateItemName(2)));
  stati->setText("0");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0], "You have to use at least 1 state !");
  EXPECT_FALSE(Dev()->IsItemHidden(TTM_EditSimForm::StateItemName(2)));
}

// A count field emptied and left in edit shows the count in use again when a command runs.
TEST_F(EditorWindow, AnEmptiedCountFieldShowsTheCountACommandUses) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  QLineEdit* ch1 = form->CountField(0);
  QTest::mouseClick(ch1, Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), ch1);
  QTest::keyClick(ch1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(ch1, Qt::Key_Backspace);
  ASSERT_EQ(ch1->text(), "");
  QToolButton* preview = nullptr;
  for (QToolButton* b : form->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->text() == "Preview") preview = b;
  ASSERT_NE(preview, nullptr);
  QTest::mouseClick(preview, Qt::LeftButton);
  EXPECT_EQ(ch1->text(), "3");
  EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("WerteAnzahl", 32)) + "= 4"));
}

TEST_F(EditorWindow, PreviewAndHelpPages) {
  form->ToolsPreviewClick();
  EXPECT_EQ(form->PageControl()->currentIndex(), 11);
  EXPECT_TRUE(QFile::exists(Path("Temp.ini")));
  const QStringList lines = MemoLines();
  EXPECT_EQ(lines.value(0), "[Gerät]");
  EXPECT_TRUE(lines.contains(QString::fromStdString(fs::PadRight("WerteAnzahl", 32)) + "= 4"));
  EXPECT_FALSE(form->DefinitionModified());
  EXPECT_TRUE(form->CurrentFileName().isEmpty());

  QString dirSlash = dir.path() + "/";
  form->PageControl()->setCurrentIndex(9);
  auto* info = qobject_cast<QTextEdit*>(form->PageControl()->widget(9));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->toPlainText(), dirSlash + "TMInfo.rvf - File Not Found !");

  QFile howto(Path("TMHowTo.rvf"));
  ASSERT_TRUE(howto.open(QIODevice::WriteOnly));
  howto.write("<h1>How to</h1><p>Use it.</p>");
  howto.close();
  form->PageControl()->setCurrentIndex(10);
  auto* how = qobject_cast<QTextEdit*>(form->PageControl()->widget(10));
  EXPECT_TRUE(how->toPlainText().contains("Use it."));
  EXPECT_TRUE(info->toPlainText().isEmpty());
}

TEST_F(EditorWindow, SimulatorWithoutPortStaysStopped) {
  form->SimAction()->trigger();
  EXPECT_FALSE(form->SimAction()->isChecked());
  EXPECT_FALSE(form->SimTimer()->isActive());
  EXPECT_EQ(form->PageControl()->currentIndex(), 12);
  EXPECT_TRUE(form->SimLog()->toPlainText().contains(
      " : Can´t open Port (/tmp/framesmith-no-such-port - Virtual port). Simulator stops!"));
}

namespace {

// A pseudo-terminal pair in raw mode; the simulator opens the slave side.
struct Pty {
  Pty() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    path = name;
  }
  ~Pty() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  // Reads until `want` bytes arrived or the deadline passes.
  std::string Read(std::size_t want, int ms) {
    std::string got;
    QDeadlineTimer deadline(ms);
    while (got.size() < want && !deadline.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      }
    }
    return got;
  }
  int master = -1, slave = -1;
  std::string path;
};

}  // namespace

class SimulatorPty : public EditorWindow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(pty.path.empty());
    virtualPorts = QString("[VirtualPorts]\nPort1=%1\n").arg(QString::fromStdString(pty.path));
    EditorWindow::SetUp();
  }
  Pty pty;
};

TEST_F(SimulatorPty, TelegramsArriveAtTheOtherEnd) {
  const QString line = QString::fromStdString(pty.path) + " - Virtual port";
  ASSERT_EQ(form->SimInspector()->Value("PortName"), line);
  Dev()->EditChecked("GeraetInklZeit", true);
  Dev()->EditValue("GeraetTimeStep", "120000");  // the timer stays out of the way
  form->SimInspector()->EditChecked("Ch1Send", true);
  EXPECT_EQ(form->SimInspector()->Value("Ch1Send"), " ");

  form->SimAction()->trigger();
  ASSERT_TRUE(form->SimAction()->isChecked()) << form->SimLog()->toPlainText().toStdString();
  EXPECT_TRUE(form->SimTimer()->isActive());
  EXPECT_EQ(form->SimTimer()->interval(), 120000);
  EXPECT_TRUE(form->SimLog()->toPlainText().contains(" : Opening Port (" + line + "). Simulator starts!"));

  // The values in the decimal sign of the locale the test runs under.
  const auto shown = [point = QLocale().decimalPoint().toStdString()](std::string t) {
    for (size_t p = t.find("0."); p != std::string::npos; p = t.find("0.", p + 1)) t.replace(p + 1, 1, point);
    return t;
  };
  form->SimTimerTimer();
  const std::string first = shown("$1;Start\r\n$1;1;0; 0.123; 0.159; 0.280;0\r\n");
  EXPECT_EQ(pty.Read(first.size(), 3000), first);
  EXPECT_TRUE(form->SimLog()->toPlainText().contains(
      QString::fromStdString(shown(" : Sende K1 : $1;Start<CR><LF>$1;1;0; 0.123; 0.159; 0.280;0<CR><LF>"))));

  form->SimTimerTimer();
  const std::string second = shown("$1;1;120; 0.245; 0.314; 0.531;0\r\n");
  EXPECT_EQ(pty.Read(second.size(), 3000), second);

  form->SimAction()->trigger();  // stop
  EXPECT_FALSE(form->SimTimer()->isActive());
  form->SimTimerTimer();  // closed: sends nothing
  EXPECT_EQ(pty.Read(1, 100), "");
}

// A German user's simulator writes its values with a decimal comma, as Quorvix on the other end
// reads them in that locale.
TEST_F(SimulatorPty, ValuesGoOutWithTheUsersDecimalSeparator) {
  const qxtest::TDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  Dev()->EditChecked("GeraetInklZeit", true);
  Dev()->EditValue("GeraetTimeStep", "120000");
  form->SimInspector()->EditChecked("Ch1Send", true);
  form->SimAction()->trigger();
  ASSERT_TRUE(form->SimAction()->isChecked()) << form->SimLog()->toPlainText().toStdString();
  form->SimTimerTimer();
  const std::string first = "$1;Start\r\n$1;1;0; 0,123; 0,159; 0,280;0\r\n";
  EXPECT_EQ(pty.Read(first.size(), 3000), first);
  EXPECT_TRUE(form->SimLog()->toPlainText().contains(" : Sende K1 : $1;Start<CR><LF>$1;1;0; 0,123; 0,159; 0,280;0<CR><LF>"))
      << form->SimLog()->toPlainText().toStdString();
  form->SimAction()->trigger();
}

// DTR and RTS asked for on a pseudo-terminal, which refuses the modem lines: the simulation runs
// and its log shows the telegrams, not the port's refusals.
TEST_F(SimulatorPty, ModemLinesRefusedByAPseudoTerminalLeaveTheLogClean) {
  Dev()->EditChecked("COMDtr", true);
  Dev()->EditChecked("COMRts", true);
  Dev()->EditValue("GeraetTimeStep", "120000");
  form->SimInspector()->EditChecked("Ch1Send", true);
  form->SimAction()->trigger();
  ASSERT_TRUE(form->SimAction()->isChecked()) << form->SimLog()->toPlainText().toStdString();
  for (int i = 0; i < 3; ++i) form->SimTimerTimer();
  EXPECT_FALSE(pty.Read(10, 3000).empty());
  const QString log = form->SimLog()->toPlainText();
  EXPECT_FALSE(log.contains("ioctl")) << log.toStdString();
  EXPECT_EQ(log.count(" : Sende K1 : "), 3) << log.toStdString();
  form->SimAction()->trigger();
}

namespace {

// The line speed a port was set to, read at the other end of the pair.
speed_t SpeedOf(int master) {
  termios t{};
  ::tcgetattr(master, &t);
  return ::cfgetospeed(&t);
}

// Reads what has arrived, without waiting.
std::string Arrived(int master) {
  std::string got;
  char buf[512];
  pollfd p{master, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace

// Two ports to choose from: the simulator's port choice starts on A (the device's end of each pair
// is read here).
class TwoPorts : public EditorWindow {
 protected:
  void SetUp() override {
    ASSERT_FALSE(a.path.empty() || b.path.empty());
    virtualPorts = QString("[VirtualPorts]\nPort1=%1\nPort2=%2\n")
                       .arg(QString::fromStdString(a.path), QString::fromStdString(b.path));
    EditorWindow::SetUp();
  }
  QString LineOfPort(const Pty& p) const { return QString::fromStdString(p.path) + " - Virtual port"; }

 public:
  Pty a, b;
};

// The editor open in the item's value cell, if any.
QWidget* CellEditor(TPropertyGrid* grid, const QString& item) {
  return grid->indexWidget(grid->indexFromItem(grid->Item(item), 1));
}

// Every command of the tool bar and of the menu, run while a cell's edit is open (a text or a
// number typed, an entry picked with the mouse or with the Down key, none ended with Enter), acts
// on what the cell shows: the file written, the preview and the check hold it, and the simulator
// opens the port picked, with the line settings shown, and writes there alone.
TEST_F(TwoPorts, EveryCommandActsOnTheCellInEdit) {
  using fstest::OpenCell;
  using fstest::PickWithMouse;
  using fstest::PressKey;
  using fstest::Type;
  enum class THow { Type, Mouse, DownKey };
  struct TEdit {
    const char* What;
    int Page;  // 0: device, 1: channel 1, 12: simulator
    QString Item;
    THow How;
    QString Text;   // typed, or the entry picked with the mouse
    QString Shown;  // the cell's text after it
    // The definition's field as text; empty for the simulator's port, which is no part of it.
    std::function<std::string(const fs::TTelemaskDefinition&)> Held;
    const char* Section;  // where the definition file keeps it
    const char* Key;
    const char* InFile;
    // What the simulator shows of it once started (beyond the definition holding it).
    std::function<void(TwoPorts&, TTM_EditSimForm&)> Simulated;
  };
  auto name = [](const fs::TTelemaskDefinition& d) { return d.GeraetName; };
  auto unit = [](const fs::TTelemaskDefinition& d) { return d.Kanal[0][0].Einheit; };
  auto step = [](const fs::TTelemaskDefinition& d) { return std::to_string(d.GeraetTimeStep); };
  auto baud = [](const fs::TTelemaskDefinition& d) { return d.COMBaudrate; };
  auto parity = [](const fs::TTelemaskDefinition& d) { return std::to_string(d.COMParitaet); };
  auto speed = [](speed_t want) {
    return [want](TwoPorts& t, TTM_EditSimForm&) { EXPECT_EQ(SpeedOf(t.a.master), want); };
  };
  // The port picked gets the telegrams, the one shown before nothing.
  auto sentToB = [](TwoPorts& t, TTM_EditSimForm& w) {
    w.SimTimerTimer();
    const std::string start = "$1;Start\r\n";
    EXPECT_EQ(t.b.Read(start.size(), 5000).substr(0, start.size()), start);
    EXPECT_EQ(Arrived(t.a.master), "");
  };
  const QString portB = LineOfPort(b);
  const TEdit edits[] = {
      {"a name typed", 0, "GeraetName", THow::Type, "Neuer Lader", "Neuer Lader", name, "Gerät", "Name", "Neuer Lader", {}},
      {"a unit typed on the channel's page", 1, TTM_EditSimForm::ValueItemName(0, 1), THow::Type, "mV", "mV", unit,
       "Anzeige Einstellungen Kanal 01", "Einheit1", "mV", {}},
      {"a time step typed", 0, "GeraetTimeStep", THow::Type, "500", "500", step, "Gerät", "TimeStep_ms", "500",
       [](TwoPorts&, TTM_EditSimForm& w) { EXPECT_EQ(w.SimTimer()->interval(), 500); }},
      {"a baud rate typed", 0, "COMBaudrate", THow::Type, "38400", "38400", baud, "serielle Schnittstelle", "Baudrate",
       "38400", speed(B38400)},
      {"a baud rate picked with the Down key", 0, "COMBaudrate", THow::DownKey, {}, "19200", baud,
       "serielle Schnittstelle", "Baudrate", "19200", speed(B19200)},
      {"a parity picked with the mouse", 0, "COMParitaet", THow::Mouse, "Even", "Even", parity,
       "serielle Schnittstelle", "Parität", "2", {}},  // a pseudo-terminal keeps no parity
      {"a port picked with the mouse", 12, "PortName", THow::Mouse, portB, portB, {}, nullptr, nullptr, nullptr, sentToB},
      {"a port picked with the Down key", 12, "PortName", THow::DownKey, {}, portB, {}, nullptr, nullptr, nullptr,
       sentToB},
  };

  enum class TCommand { New, Open, Save, SaveAs, Exit, Check, Preview, Simulation };
  const std::map<QString, TCommand> commands = {
      {"New", TCommand::New},         {"Open", TCommand::Open},         {"Save", TCommand::Save},
      {"Save As ...", TCommand::SaveAs}, {"Exit", TCommand::Exit},      {"Check", TCommand::Check},
      {"Preview", TCommand::Preview}, {"Simulation", TCommand::Simulation}};
  // Every entry of the menu and every button of the tool bar, as the window has them: a command
  // without a row here fails, and so does a row without a command.
  struct TRoute {
    QString Command;
    bool Menu;
  };
  std::vector<TRoute> routes;
  std::set<QString> seen;
  for (QAction* title : form->menuBar()->actions())
    for (QAction* entry : title->menu()->actions())
      if (!entry->isSeparator()) routes.push_back({entry->text(), true});
  for (QToolBar* bar : form->findChildren<QToolBar*>())
    for (QAction* button : bar->actions())
      if (!button->isSeparator() && qobject_cast<QToolButton*>(bar->widgetForAction(button)))
        routes.push_back({button->text(), false});
  for (const TRoute& r : routes) {
    EXPECT_TRUE(commands.count(r.Command)) << r.Command.toStdString() << ": a command without a row";
    seen.insert(r.Command);
  }
  for (const auto& [text, command] : commands) EXPECT_TRUE(seen.count(text)) << text.toStdString() << ": no such command";

  const QString current = Path("Lader.ini"), other = Path("Lader2.ini");
  for (const TRoute& route : routes) {
    if (!commands.count(route.Command)) continue;
    const TCommand command = commands.at(route.Command);
    for (const TEdit& e : edits) {
      SCOPED_TRACE(route.Command.toStdString() + (route.Menu ? " in the menu, " : " on the tool bar, ") + e.What);
      form.reset();
      dialogs = TFakeDialogs();
      QFile::remove(current);
      QFile::remove(other);
      QFile::remove(Path("Temp.ini"));
      form = std::make_unique<TTM_EditSimForm>(Options());
      form->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
      form->activateWindow();
      // A definition that passes the check, saved; a name typed into an empty name cell is what
      // makes it pass.
      Dev()->EditValue("GeraetName", "Lader");
      Dev()->EditValue("GeraetHersteller", "Bastler");
      Dev()->EditValue(TTM_EditSimForm::StateItemName(0), "Laden");
      for (int i = 0; i < 3; ++i) form->KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(i, 0), "Wert");
      form->SimInspector()->EditChecked("Ch1Send", true);
      dialogs.saveNames.push_back(current);
      form->FileSaveAsClick();
      ASSERT_EQ(form->CurrentFileName(), current);
      if (e.Item == "GeraetName") Dev()->EditValue("GeraetName", "");
      dialogs = TFakeDialogs();
      dialogs.answers.push_back(TFsDialogs::Yes);
      dialogs.saveNames.push_back(other);

      form->PageControl()->setCurrentIndex(e.Page);
      TPropertyGrid* grid = e.Page == 0 ? Dev() : e.Page == 12 ? form->SimInspector() : form->KanalInspector(0);
      OpenCell(grid, e.Item);
      ASSERT_NE(CellEditor(grid, e.Item), nullptr);
      switch (e.How) {
        case THow::Type: Type(e.Text); break;
        case THow::DownKey: PressKey(Qt::Key_Down); break;
        case THow::Mouse: {
          auto* box = qobject_cast<QComboBox*>(CellEditor(grid, e.Item));
          ASSERT_NE(box, nullptr);
          PickWithMouse(box, e.Text);
          break;
        }
      }
      if (HasFatalFailure()) return;
      ASSERT_NE(CellEditor(grid, e.Item), nullptr) << "the edit is to be open when the command comes";

      if (route.Menu) {
        QAction* entry = nullptr;
        QMenu* menu = nullptr;
        for (QAction* title : form->menuBar()->actions())
          for (QAction* a : title->menu()->actions())
            if (a->text() == route.Command) entry = a, menu = title->menu();
        ASSERT_NE(entry, nullptr);
        const QRect title = form->menuBar()->actionGeometry(menu->menuAction());
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {},
                          form->menuBar()->mapTo(form.get(), title.center()));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); })) << "the menu did not open";
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(entry).center());
      } else {
        QToolButton* button = nullptr;
        for (QToolBar* bar : form->findChildren<QToolBar*>())
          for (QAction* a : bar->actions())
            if (a->text() == route.Command) button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
      }
      QCoreApplication::processEvents();

      EXPECT_EQ(CellEditor(grid, e.Item), nullptr) << "the edit was left open";
      // "New" gives the channel's values their first texts again.
      if (command != TCommand::New || e.Page != 1) {
        EXPECT_EQ(grid->Value(e.Item).toStdString(), e.Shown.toStdString());
      }
      if (e.Held && command != TCommand::New) {
        EXPECT_EQ(e.Held(form->Definition()), e.InFile);
      }
      switch (command) {
        case TCommand::Save:
        case TCommand::SaveAs:
        case TCommand::New:
        case TCommand::Open:
        case TCommand::Exit: {
          EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
          if (command == TCommand::Exit) {
            EXPECT_FALSE(form->isVisible());
          }
          if (e.Section) {
            EXPECT_EQ(IniOf(command == TCommand::SaveAs ? other : current).ReadString(e.Section, e.Key, ""), e.InFile);
          }
          break;
        }
        case TCommand::Preview:
          if (e.Section) {
            EXPECT_EQ(IniOf(Path("Temp.ini")).ReadString(e.Section, e.Key, ""), e.InFile);
          }
          break;
        case TCommand::Check:
          // The name typed into the empty name cell is what lets the check pass.
          EXPECT_TRUE(MemoLines().contains(QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : OK"))
              << form->PreviewMemo()->toPlainText().toStdString();
          break;
        case TCommand::Simulation:
          ASSERT_TRUE(form->SimAction()->isChecked()) << form->SimLog()->toPlainText().toStdString();
          if (e.Simulated) e.Simulated(*this, *form);
          form->SimAction()->trigger();
          Arrived(a.master);
          Arrived(b.master);
          break;
      }
    }
  }
}

// The window opens wholly on the screen, also when the window manager would put it low.
TEST_F(EditorWindow, OpensWhollyOnTheScreen) {
  form->move(0, 422);
  form->show();
  QCoreApplication::processEvents();
  const QRect free = form->screen()->availableGeometry();
  EXPECT_TRUE(free.contains(form->frameGeometry()))
      << form->frameGeometry().y() << "+" << form->frameGeometry().height() << " on " << free.height();
  // Moved off later: back on the screen at the next showing.
  form->hide();
  form->move(free.width() - 20, 0);
  form->show();
  EXPECT_TRUE(free.contains(form->frameGeometry()));
}

// The language Quorvix keeps in the user's Settings.xml is Framesmith's: with English chosen there
// no page, menu, inspector caption, choice, help page or check report shows a German source text,
// and no text is cut; with German chosen none shows an English one of the editor's own.
TEST_F(EditorWindow, SpeaksTheLanguageChosenInQuorvix) {
  struct TLanguageReset {
    ~TLanguageReset() { UseLanguage(0); }
  } reset;
  auto sourcesTranslatedIn = [](const char* file) {
    std::set<QString> sources;
    for (const auto& e : qxtest::ReadTs(QString(QX_SOURCE_DIR) + "/data/Language/" + file))
      if (e.Translation != e.Source) sources.insert(e.Source);
    return sources;
  };
  const std::set<QString> german = sourcesTranslatedIn("framesmith_en.ts");
  const std::set<QString> english = sourcesTranslatedIn("framesmith_de.ts");
  ASSERT_FALSE(german.empty());
  ASSERT_FALSE(english.empty());
  // The help pages as they ship, beside the program.
  for (const char* page : {"TMInfo.rvf", "TMHowTo.rvf", "TMInfo_de.rvf", "TMHowTo_de.rvf"})
    ASSERT_TRUE(QFile::copy(QString(QX_SOURCE_DIR) + "/framesmith/help/" + page, dir.filePath(page))) << page;
  auto shown = [](QWidget* w) {
    QStringList t = qxtest::ShownTexts(w);
    for (auto* grid : w->findChildren<QTreeWidget*>())
      for (QTreeWidgetItemIterator it(grid); *it; ++it)
        for (int c = 0; c < grid->columnCount(); ++c) t << (*it)->text(c);
    for (auto* box : w->findChildren<QComboBox*>())
      for (int i = 0; i < box->count(); ++i) t << box->itemText(i);
    return t;
  };
  auto writeLanguage = [&](int tag) {
    QFile f(dir.filePath("Settings.xml"));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Language><Lang_Tag>%1</Lang_Tag>"
                    "</Language></Quorvix_Settings>\n").arg(tag).toUtf8());
  };
  EXPECT_TRUE(QuorvixSettingsPath(dir.path()).endsWith("/Quorvix/Settings.xml"));  // none beside: the user's
  writeLanguage(2);
  ASSERT_EQ(QuorvixSettingsPath(dir.path()), dir.filePath("Settings.xml"));
  ASSERT_EQ(UseLanguage(QuorvixLanguageTag(QuorvixSettingsPath(dir.path()))), 2);

  TFramesmithOptions o;
  o.SettingsPath = settings;
  o.ProgramDir = dir.path();
  o.Dialogs = &dialogs;
  o.EnumerateSystemPorts = false;
  for (int tag : {2, 1}) {
    SCOPED_TRACE(tag);
    writeLanguage(tag);
    UseLanguage(QuorvixLanguageTag(QuorvixSettingsPath(dir.path())));
    TTM_EditSimForm w(o);
    w.KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(0, 3), "1.0.001");  // a factor that is no number
    w.show();
    QStringList left, texts;
    for (int page = 0; page < w.PageControl()->count(); ++page) {
      if (!w.PageControl()->isTabVisible(page)) continue;
      w.PageControl()->setCurrentIndex(page);
      QCoreApplication::processEvents();
      texts << shown(&w);
      if (tag == 2) {
        EXPECT_EQ(qxtest::Std(qxtest::CutTexts(&w)), std::vector<std::string>()) << page;
      }
      EXPECT_EQ(qxtest::Std(CutCells(&w)), std::vector<std::string>()) << page;
      if (const char* shots = std::getenv("QX_SCREENSHOT_DIR"))
        w.grab().save(QString("%1/framesmith_page%2_%3.png").arg(shots).arg(page).arg(tag == 2 ? "en" : "de"));
    }
    // The help pages as the tabs show them.
    QString help;
    for (int page : {9, 10}) {
      w.PageControl()->setCurrentIndex(page);
      help += qobject_cast<QTextEdit*>(w.PageControl()->widget(page))->toPlainText();
    }
    w.ToolsCheckClick();
    const QString report = w.PreviewMemo()->toPlainText();
    if (const char* shots = std::getenv("QX_SCREENSHOT_DIR"))
      w.grab().save(QString("%1/framesmith_check_%2.png").arg(shots).arg(tag == 2 ? "en" : "de"));
    if (tag == 2) {
      for (const QString& t : texts)
        if (german.count(t)) left << t;
      left.removeDuplicates();
      EXPECT_EQ(qxtest::Std(left), std::vector<std::string>());
      EXPECT_TRUE(report.contains("Configuration check ...")) << report.toStdString();
      EXPECT_TRUE(report.contains("is no number")) << report.toStdString();
      EXPECT_TRUE(texts.contains("none"));  // the checksum "keine" as shown
      EXPECT_TRUE(texts.contains("Name / Quantity"));
      EXPECT_TRUE(texts.contains(" States ")) << "count field of the states";
      EXPECT_FALSE(texts.contains(" Stati "));
      EXPECT_TRUE(texts.contains("Select port"));
      EXPECT_TRUE(help.contains("Telemask definitions")) << help.toStdString();
      EXPECT_TRUE(help.contains("How to use Framesmith")) << help.toStdString();
    } else {
      for (const QString& t : texts)
        if (english.count(t)) left << t;
      left.removeDuplicates();
      EXPECT_EQ(qxtest::Std(left), std::vector<std::string>());
      for (const char* t : {"Datei", "Neu", "Speichern unter ...", " Gerät ", "Hersteller", "Parität", " Ergebnis "})
        EXPECT_TRUE(texts.contains(t)) << t;
      EXPECT_TRUE(report.contains("Konfig Check ...")) << report.toStdString();
      EXPECT_TRUE(report.contains("Gesamtergebnis")) << report.toStdString();
      EXPECT_FALSE(report.contains("Overall Check Result")) << report.toStdString();
      EXPECT_TRUE(texts.contains("keine"));
      EXPECT_TRUE(help.contains("Telemask-Definitionen")) << help.toStdString();
      EXPECT_TRUE(help.contains("So arbeiten Sie mit Framesmith")) << help.toStdString();
    }
    // Whatever is shown, the definition keeps the German word of the file.
    EXPECT_EQ(w.Definition().GeraetPruefsumme, "keine");
  }
}

// "Save As ..." and "Open" start where Quorvix reads Telemask definitions: the folder
// Geraete/Telemask of its user folder (beside the program when a Settings.xml lies there, else in
// the user's data folder); once a file is open or saved, in that file's folder. The real file
// chooser is opened and cancelled.
TEST_F(EditorWindow, FileChoosersStartInQuorvixsTelemaskFolder) {
  QTemporaryDir data, program;
  ASSERT_TRUE(data.isValid() && program.isValid());
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  QDir().mkpath(data.filePath("Quorvix/Geraete/Telemask"));
  QDir().mkpath(program.filePath("Geraete/Telemask"));

  // The folder the file chooser shows when it opens; the chooser is cancelled. The question
  // whether to save the changes first is answered No; any other modal window is closed and named.
  auto startFolder = [](const std::function<void()>& command) {
    std::string shown;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
        shown = chooser->directory().absolutePath().toStdString();
        chooser->reject();
      } else if (box && box->button(QMessageBox::No)) {
        box->button(QMessageBox::No)->click();
      } else if (modal) {
        shown = std::string("modal ") + modal->metaObject()->className();
        modal->close();
      }
    });
    guard.start(50);
    command();
    return shown;
  };
  struct Case {
    const char* name;
    bool portable;  // a Settings.xml beside the program
    std::string expected;
  };
  for (const Case& c : {Case{"user's data folder", false, data.filePath("Quorvix/Geraete/Telemask").toStdString()},
                        Case{"portable", true, program.filePath("Geraete/Telemask").toStdString()}}) {
    SCOPED_TRACE(c.name);
    if (c.portable) {
      QFile f(program.filePath("Settings.xml"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("<?xml version=\"1.0\"?>\n<Quorvix_Settings/>\n");
    }
    TFramesmithOptions o;
    o.SettingsPath = settings;
    o.ProgramDir = program.path();
    o.EnumerateSystemPorts = false;
    TTM_EditSimForm w(o);  // the real message boxes and file choosers
    w.show();
    w.DeviceInspector()->EditValue("GeraetName", "Lader");
    w.DeviceInspector()->EditValue("GeraetHersteller", "Bastler");
    w.DeviceInspector()->EditValue(TTM_EditSimForm::StateItemName(0), "Laden");
    for (int i = 0; i < 3; ++i) w.KanalInspector(0)->EditValue(TTM_EditSimForm::ValueItemName(i, 0), "Wert");
    ASSERT_TRUE(fs::CheckDefinition(w.Definition()));
    EXPECT_EQ(startFolder([&] { w.FileSaveAsClick(); }), c.expected);
    EXPECT_EQ(startFolder([&] { w.FileOpenClick(); }), c.expected);
    EXPECT_TRUE(w.CurrentFileName().isEmpty());
  }

  // With a file: where the file is.
  dialogs.openNames.push_back(Path("elsewhere.ini"));
  QFile f(Path("elsewhere.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  form->FileOpenClick();
  ASSERT_EQ(form->CurrentFileName(), Path("elsewhere.ini"));
  dialogs.folders.clear();
  form->FileOpenClick();
  ASSERT_EQ(dialogs.folders.size(), 1);
  EXPECT_EQ(dialogs.folders[0], QDir(dir.path()).absolutePath());

  if (oldData.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", oldData);
}

// No [VirtualPorts] entry: the port is typed into the simulator's port box by name.
TEST_F(EditorWindow, SimulatorSendsToAPortTypedByName) {
  Pty pty;
  ASSERT_FALSE(pty.path.empty());
  TPropertyGrid* sim = form->SimInspector();
  QTreeWidgetItem* item = sim->Item("PortName");
  ASSERT_NE(item, nullptr);
  const QModelIndex index = sim->indexFromItem(item, 1);
  QStyleOptionViewItem option;
  QWidget* editor = sim->itemDelegate()->createEditor(sim->viewport(), option, index);
  auto* box = qobject_cast<QComboBox*>(editor);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isEditable());
  box->setEditText(QString::fromStdString(pty.path));
  sim->itemDelegate()->setModelData(box, sim->model(), index);
  delete editor;
  ASSERT_EQ(sim->Value("PortName").toStdString(), pty.path);

  Dev()->EditValue("GeraetTimeStep", "120000");
  sim->EditChecked("Ch1Send", true);
  form->SimAction()->trigger();
  ASSERT_TRUE(form->SimAction()->isChecked()) << form->SimLog()->toPlainText().toStdString();
  form->SimTimerTimer();
  const std::string start = "$1;Start\r\n";
  EXPECT_EQ(pty.Read(start.size(), 3000).substr(0, start.size()), start);
  form->SimAction()->trigger();
}

// The help pages ship beside the program.
TEST_F(EditorWindow, ShippedHelpPagesAreFound) {
  TFramesmithOptions o;
  o.SettingsPath = settings;
  o.ProgramDir = QStringLiteral(QX_BINARY_DIR "/framesmith");
  o.Dialogs = &dialogs;
  o.EnumerateSystemPorts = false;
  TTM_EditSimForm shipped(o);
  for (int page : {9, 10}) {
    shipped.PageControl()->setCurrentIndex(page);
    auto* view = qobject_cast<QTextEdit*>(shipped.PageControl()->widget(page));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->toPlainText().contains("Not Found")) << view->toPlainText().toStdString();
    EXPECT_GT(view->toPlainText().size(), 200) << page;
  }
}

using fstest::ClickCell;
using fstest::DoubleClickCell;
using fstest::PressReturn;
using fstest::Type;

// A cell opened by double-click or by typing takes the typed text in place of its old one, as a
// grid cell does: "0.001" typed over "1.0" gives 0.001, not "1.0.001".
TEST_F(EditorWindow, TypingIntoACellReplacesItsText) {
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  form->PageControl()->setCurrentIndex(1);
  TPropertyGrid* k1 = form->KanalInspector(0);
  const QString faktor = TTM_EditSimForm::ValueItemName(0, 3);
  ASSERT_EQ(k1->Value(faktor), "1.0");

  // Double-click, then type.
  DoubleClickCell(k1, faktor);
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
  Type("0.001");
  PressReturn();
  EXPECT_EQ(k1->Value(faktor).toStdString(), "0.001");
  EXPECT_EQ(form->Definition().Kanal[0][0].Faktor, "0.001");
  EXPECT_TRUE(form->DefinitionModified());

  // Once more on the same cell, now that it is the current one.
  DoubleClickCell(k1, faktor);
  Type("0,5");
  PressReturn();
  EXPECT_EQ(k1->Value(faktor).toStdString(), "0,5");

  // A cell that is clicked once and then typed into.
  const QString offset = TTM_EditSimForm::ValueItemName(0, 4);
  ASSERT_EQ(k1->Value(offset), "0.0");
  ClickCell(k1, offset);
  Type("2,5");
  PressReturn();
  EXPECT_EQ(k1->Value(offset).toStdString(), "2,5");
  EXPECT_EQ(form->Definition().Kanal[0][0].OffsetWert, "2,5");

  // The same for a name on the device page.
  form->PageControl()->setCurrentIndex(0);
  DoubleClickCell(Dev(), "GeraetName");
  Type("Lader");
  PressReturn();
  DoubleClickCell(Dev(), "GeraetName");
  Type("Neuer Lader");
  PressReturn();
  EXPECT_EQ(Dev()->Value("GeraetName").toStdString(), "Neuer Lader");
  EXPECT_EQ(form->Definition().GeraetName, "Neuer Lader");

  // A text cell that is not the current one.
  Dev()->SetValue("GeraetHersteller", "Alt GmbH");
  DoubleClickCell(Dev(), "GeraetHersteller");
  Type("Neu GmbH");
  PressReturn();
  EXPECT_EQ(Dev()->Value("GeraetHersteller").toStdString(), "Neu GmbH");

  // Number and editable choice cells alike.
  DoubleClickCell(Dev(), "GeraetTimeStep");
  Type("500");
  PressReturn();
  EXPECT_EQ(Dev()->Value("GeraetTimeStep").toStdString(), "500");
  EXPECT_EQ(form->Definition().GeraetTimeStep, 500);
  DoubleClickCell(Dev(), "COMBaudrate");
  Type("38400");
  PressReturn();
  EXPECT_EQ(Dev()->Value("COMBaudrate").toStdString(), "38400");
  EXPECT_EQ(form->Definition().COMBaudrate, "38400");
}

// A cell still in edit (a name typed, no Enter) counts for every file command: "Save" from the
// tool bar or the menu writes the text typed; "New", "Open", "Exit" and the close box ask the save
// question for it.
TEST_F(EditorWindow, EveryFileCommandEndsTheOpenCellEditFirst) {
  enum class TCommand { SaveToolBar, SaveMenu, SaveAs, New, Open, Exit, CloseBox };
  const std::pair<TCommand, const char*> commands[] = {
      {TCommand::SaveToolBar, "Save on the tool bar"}, {TCommand::SaveMenu, "Save in the menu"},
      {TCommand::SaveAs, "Save As"},                   {TCommand::New, "New"},
      {TCommand::Open, "Open"},                        {TCommand::Exit, "Exit"},
      {TCommand::CloseBox, "the close box"}};
  for (const auto& [command, what] : commands) {
    SCOPED_TRACE(what);
    form.reset();
    dialogs = TFakeDialogs();
    form = std::make_unique<TTM_EditSimForm>(Options());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    MakeValidDefinition();
    const QString path = Path("Lader.ini");
    dialogs.saveNames.push_back(path);
    form->FileSaveClick();
    // Opened again: nothing changed since.
    dialogs.answers.push_back(TFsDialogs::No);
    dialogs.openNames.push_back(path);
    form->FileOpenClick();
    ASSERT_FALSE(form->DefinitionModified());
    dialogs = TFakeDialogs();
    form->PageControl()->setCurrentIndex(0);
    DoubleClickCell(Dev(), "GeraetName");
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    Type("Neuer Lader");  // no Enter
    dialogs.answers.push_back(TFsDialogs::Cancel);
    dialogs.saveNames.push_back(Path("Lader2.ini"));
    auto action = [&](const QString& text) -> QAction* {
      for (QAction* a : form->findChildren<QAction*>())
        if (a->text() == text) return a;
      return nullptr;
    };
    switch (command) {
      case TCommand::SaveToolBar: {
        QToolButton* button = nullptr;
        for (QToolButton* b : form->findChildren<QToolButton*>())
          if (b->defaultAction() && b->defaultAction()->text() == "Save" && b->isVisible()) button = b;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        break;
      }
      case TCommand::SaveMenu: action("Save")->trigger(); break;
      case TCommand::SaveAs: action("Save As ...")->trigger(); break;
      case TCommand::New: action("New")->trigger(); break;
      case TCommand::Open: action("Open")->trigger(); break;
      case TCommand::Exit: action("Exit")->trigger(); break;
      case TCommand::CloseBox: {
        QCloseEvent close;
        QCoreApplication::sendEvent(form->windowHandle(), &close);
        break;
      }
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Definition().GeraetName, "Neuer Lader");
    if (command == TCommand::SaveToolBar || command == TCommand::SaveMenu || command == TCommand::SaveAs) {
      const QString written = command == TCommand::SaveAs ? Path("Lader2.ini") : path;
      EXPECT_EQ(IniOf(written).ReadString("Gerät", "Name", ""), "Neuer Lader");
      EXPECT_FALSE(Caption().contains('*')) << Caption().toStdString();
      EXPECT_TRUE(dialogs.questions.isEmpty());
    } else {
      ASSERT_EQ(dialogs.questions.size(), 1) << "the typed name was dropped without the question";
      EXPECT_TRUE(form->isVisible());
      EXPECT_TRUE(form->DefinitionModified());
    }
  }
}
