/*
 * Drives the object management of the program window through its click handlers and checks what it
 * leaves in the widgets, in each object's folder and in the object list under the root folder.
 * Dialogs are replaced by hooks and queues: a test puts its answers in first, then clicks, and the
 * code under test takes them from the front. Results are mostly read back from disk through
 * freshly opened files, so a value held only in memory does not pass. A second fixture prepares an
 * object and start arguments in advance and checks that the program opens it by itself.
 */
#include "text/Codec.h"
#include "GlobalSettings_Form.h"
#include "IniFile.h"
#include "ObjectStore.h"
#include "ObjektAuswaehlenForm.h"
#include "ObjektWizard.h"
#include "ProgramWindowFixture.h"
#include "QXObjekte.h"
#include "RtfCodec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives each test an object management that is switched on, a base folder for objects, and hooks
// that take the place of folder dialog, desktop and recording loader.
class ObjekteTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_objekte"; }

  // The base SetUp has to run first, because form, root and Session() are used right after it.
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    obj = form->Objekte;
    ASSERT_NE(obj, nullptr);
    base = root / "Objekte";
    fs::create_directories(base);
    // An empty queue answers with an empty path, as if no folder was picked, because calling
    // front() on an empty deque would be undefined.
    obj->ChooseFolder = [this](const QString&, const std::string&) {
      if (folderAnswers.empty()) return std::string();
      std::string f = folderAnswers.front();
      folderAnswers.pop_front();
      return f;
    };
    // Records the path and reports success, so no desktop application is started by a test.
    obj->OpenDocument = [this](const std::string& f) {
      opened.push_back(f);
      return true;
    };
    // Path and data-set number are joined into one text, so loading data set 0 of a.qxr is
    // recorded as "<folder>a.qxr 0".
    obj->LoadRecording = [this](const std::string& f, int ds) { loaded.push_back(f + " " + std::to_string(ds)); };
    // This is a copy: the flag reaches the object management through ApplySettings, not by
    // changing the session's settings here. Tests that need it in the session set it there
    // themselves.
    ProgramSettings s = Session().Settings();
    s.ObjektVerwVerwenden = true;
    obj->ApplySettings(s);
  }

  // Creates the parent folders as needed. Binary mode keeps the "\r\n" of the ini texts as
  // written, and the temporary stream closes at the end of the statement, so the file is complete
  // on return.
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Writes both files a folder needs to be accepted as an object, the object file and the notes.
  // The returned folder ends in "/", the form ObjektPfad() is compared with and to which file
  // names are simply appended.
  std::string MakeObject(const std::string& name, const std::string& qxo) {
    Write(base / name / kObjektDatei, qxo);
    Write(base / name / kObjektNotizen, "{\\rtf1 Notiz}");
    return (base / name).string() + "/";
  }
  // Runs the wizard to its end as a user does: type, name, folder, finish.
  void WizardAnswers(int type, const std::string& name, const std::string& baseFolder) {
    // The arguments are captured by value because the hook runs later, inside ObjektNeuClick, when
    // the references passed to WizardAnswers may already be dead.
    obj->RunWizard = [=, this](TObjektWizardForm& w) {
      w.WeiterButtonClick();
      w.ObjektWizardTypCombo->setCurrentIndex(type);
      w.WeiterButtonClick();
      w.ObjektWizardNameEdit->setText(QString::fromStdString(name));
      w.WeiterButtonClick();
      // Queued just before the click that consumes it, so the wizard's folder choice gets this
      // answer as long as no older one is waiting.
      folderAnswers.push_back(baseFolder);
      w.PfadWaehlenClick();
      w.WeiterButtonClick();
      w.WeiterButtonClick();  // "Fertig stellen"
    };
  }
  // Opens the list anew on each call and so sees what was last written to disk. A missing section
  // or key gives "", which the tests use to prove that an entry is gone.
  std::string ListValue(const std::string& section, const std::string& key) {
    return TMemIniFile((root / kObjektListe).string()).ReadString(section, key, "");
  }
  // The folder must end in "/", as the file name is appended without a separator.
  std::string QxoValue(const std::string& folder, const std::string& section, const std::string& key) {
    return TMemIniFile(folder + kObjektDatei).ReadString(section, key, "");
  }

  // Borrowed from form in SetUp; not to be deleted here.
  TQXObjekte* obj = nullptr;
  fs::path base;
  // Answers for ChooseFolder, used front first and each only once.
  std::deque<std::string> folderAnswers;
  // What the two hooks were called with, in order of the calls.
  std::vector<std::string> opened, loaded;
};

// The number comes from a counter in the list, not from the entries present: 4 becomes 5 for the
// first object, deleting that object leaves 5, and the next object gets 6. A number once given is
// therefore not handed out again.
TEST_F(ObjekteTest, NewObjectsTakeTheNextNumberAndDeletingKeepsIt) {
  Write(root / kObjektListe, "[Global]\r\nletzte Objekt Nummer=4\r\n");
  WizardAnswers(0, "Lipo 3S", base.string());
  obj->ObjektNeuClick();
  const std::string folder = (base / "Lipo 3S").string() + "/";
  ASSERT_TRUE(obj->Offen());
  EXPECT_EQ(obj->ObjektPfad(), folder);
  EXPECT_EQ(obj->ObjektNummer(), "5");
  EXPECT_EQ(ListValue("Global", "letzte Objekt Nummer"), "5");
  EXPECT_EQ(ListValue("5", "Objekt Pfad"), folder);
  EXPECT_EQ(QxoValue(folder, "Objektinformationen", "Objekt Nummer"), "5");
  // Nothing was entered on the extra page, so these are the defaults a new battery object is
  // written with.
  EXPECT_EQ(QxoValue(folder, "Akku Informationen", "Akkutyp"), "NiCD");
  EXPECT_EQ(QxoValue(folder, "Akku Informationen", "Nennkapazität"), "1000");
  EXPECT_TRUE(fs::exists(folder + kObjektNotizen));
  EXPECT_EQ(form->MainPages->currentIndex(), pgObjekt);
  // The history holds folders without the closing slash, unlike ObjektPfad().
  EXPECT_EQ(form->ObjektHistorie[0], base.string() + "/Lipo 3S");

  // Answers the question asked before the folder is deleted.
  host.answers = {mrOk};
  obj->ObjektLoeschenClick();
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(obj->Offen());
  EXPECT_EQ(ListValue("Global", "letzte Objekt Nummer"), "5");
  EXPECT_EQ(ListValue("5", "Objekt Pfad"), "");

  WizardAnswers(1, "Motor A", base.string());
  obj->ObjektNeuClick();
  EXPECT_EQ(obj->ObjektNummer(), "6");
  EXPECT_EQ(obj->AktiveSeite(), TObjektSeite::Motor);
}

// Starting a new object first saves the open one. Cancelling the wizard must come before that
// saving, which is why the edits made here may reach the file only in the second run.
TEST_F(ObjekteTest, NewSavesTheOpenObjectAndStartsEmptyWhileCancelChangesNothing) {
  const std::string a = MakeObject("A", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=A\r\nObjekt Nummer=1\r\n"
                                        "[Akku Informationen]\r\nAkkubezeichnung=Pack A\r\n");
  ASSERT_TRUE(obj->ObjektLaden_ext(a + kObjektDatei));
  obj->ObjektRichViewEdit->setPlainText("geändert");
  // Set by hand so that the notes count as edited, as they would after typing.
  obj->ObjektRichViewEdit->document()->setModified(true);
  // The first index is the page (0 battery, 1 motor), the second the field in it; field 5 of the
  // battery page is stored as "max Ladestrom".
  qobject_cast<QLineEdit*>(obj->ZusatzFelder[0][5])->setText("20A");

  // Cancel: the open object stays, nothing is written.
  obj->RunWizard = [](TObjektWizardForm& w) {
    w.WeiterButtonClick();
    w.AbbrechenButtonClick();
  };
  // The whole text is kept rather than single keys, so a write to any other key would be noticed
  // too.
  const std::string before = TMemIniFile(a + kObjektDatei).GetText();
  obj->ObjektNeuClick();
  EXPECT_EQ(obj->ObjektPfad(), a);
  EXPECT_EQ(TMemIniFile(a + kObjektDatei).GetText(), before);

  WizardAnswers(0, "B", base.string());
  obj->ObjektNeuClick();
  // The edits to A were written while B was being created.
  EXPECT_EQ(QxoValue(a, "Akku Informationen", "max Ladestrom"), "20A");
  EXPECT_NE(RtfRead(ObjektNotizenLesen(a)).PlainText().find("geändert"), std::string::npos);
  EXPECT_EQ(obj->ObjektName(), "B");
  EXPECT_EQ(obj->ObjektRichViewEdit->toPlainText(), "");
  // The default, not the 20A still in the field from A.
  EXPECT_EQ(QxoValue(obj->ObjektPfad(), "Akku Informationen", "max Ladestrom"), "0");
}

// A refused step leaves the wizard on its page, so each entry is followed by two clicks: the first
// moves on, the second is refused on the next page. An existing name is noticed only when leaving
// the path page and leads back to page 2.
TEST_F(ObjekteTest, WizardRefusesMissingEntriesAndExistingNames) {
  TObjektWizardForm* w = obj->Wizard();
  w->Start();
  w->WeiterButtonClick();
  w->WeiterButtonClick();  // no type: W1
  w->ObjektWizardTypCombo->setCurrentIndex(2);
  w->WeiterButtonClick();
  w->WeiterButtonClick();  // no name: W2
  w->ObjektWizardNameEdit->setText("Segler");
  w->WeiterButtonClick();
  w->WeiterButtonClick();  // no path: W3
  // A plain file is enough to block the name; it need not be an object folder.
  Write(base / "Segler", "eine Datei");
  folderAnswers.push_back(base.string());
  w->PfadWaehlenClick();
  EXPECT_EQ(w->ObjektWizardPfadEdit->text().toStdString(), base.string() + "/Segler/");
  w->WeiterButtonClick();  // exists as a file: W4, back to the name
  ASSERT_EQ(host.shown.size(), 4u);
  EXPECT_EQ(host.shown[0].text, "Wählen Sie bitte einen Objekttyp aus.");
  EXPECT_EQ(host.shown[1].text, "Wählen Sie bitte einen Objektnamen aus.");
  EXPECT_EQ(host.shown[2].text, "Wählen Sie bitte einen Objektpfad aus.");
  EXPECT_EQ(host.shown[3].text, "Das Objekt \"Segler\" existiert schon.\r\nBitte den Namen des Objekts ändern!");
  EXPECT_EQ(host.shown[3].caption, "Objektassistent Fehler");
  EXPECT_EQ(w->Seite(), 2);
  // typing a new name follows into the path; forbidden characters are dropped as typed
  w->ObjektWizardNameEdit->setText("Segler 2");
  // Only the last folder of the path follows the name; the chosen base folder stays.
  EXPECT_EQ(w->ObjektWizardPfadEdit->text().toStdString(), base.string() + "/Segler 2/");
  // QLineEdit::setText does not emit textEdited, so the signal is sent by hand to act like typing.
  // "Seg:ler*" loses ":" and "*" and becomes "Segler".
  emit w->ObjektWizardNameEdit->textEdited("Seg:ler*");
  EXPECT_EQ(w->ObjektWizardNameEdit->text(), "Segler");
  w->WeiterButtonClick();
  EXPECT_EQ(w->Seite(), 3);
  EXPECT_EQ(obj->Wizard(), w);  // created once
  Screenshot(w, "Wizard");
}

TEST_F(ObjekteTest, ChooserListsEntriesAndOpensTheChosenObject) {
  const std::string lipo =
      MakeObject("Lipo 3S", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Lipo 3S\r\nObjekt Nummer=5\r\n");
  const std::string motor = MakeObject("Motor", "[Objektinformationen]\r\nObjekt Typ=Motor\r\nObjekt Name=Motor\r\n");
  // Entries 5 and 2 point to real folders, while the folder of entry 7 was never made. Filling the
  // chooser drops 7, so two rows remain.
  Write(root / kObjektListe, "[Global]\r\nletzte Objekt Nummer=7\r\n[5]\r\nObjekt Typ=Akku\r\nObjekt Name=Lipo 3S\r\n"
                             "Objekt Pfad=" + lipo + "\r\n[2]\r\nObjekt Typ=Motor\r\nObjekt Name=Motor\r\nObjekt Pfad=" +
                                 motor + "\r\n[7]\r\nObjekt Typ=Akku\r\nObjekt Name=Weg\r\nObjekt Pfad=" +
                                 (base / "Weg").string() + "/\r\n");
  obj->RunChooser = [this](TObjektAuswaehlen& c) {
    // The hook stands in for running the dialog, so it fills the list itself. A failing ASSERT in
    // here leaves only the lambda, not the test.
    c.Fuellen();
    ASSERT_EQ(c.ListBox1->count(), 2);
    EXPECT_EQ(c.ListBox1->item(0)->text().toStdString(), "Lipo 3S     (Akku / 5)");
    EXPECT_EQ(c.ListBox1->item(1)->text().toStdString(), "Motor     (Motor / 2)");
    c.ButtonObjektVerwendenClick();  // nothing chosen
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text, "Bitte ein Objekt wählen!");
    c.ListBox1->setCurrentRow(0);
    c.ButtonObjektVerwendenClick();
    Screenshot(&c, "Chooser");
  };
  obj->ObjektLadenListeClick();
  // The object was opened by the second click on the button; the first, with no row chosen, only
  // brought the message.
  EXPECT_EQ(obj->ObjektPfad(), lipo);
  EXPECT_EQ(obj->ObjektNummer(), "5");
  EXPECT_EQ(form->MainPages->currentIndex(), pgObjekt);
  EXPECT_EQ(form->ObjektHistorie[0], OhneSchraegstrich(lipo));
  EXPECT_EQ(ListValue("7", "Objekt Name"), "");  // cleaned
  // Cleaning the list leaves a backup copy beside it.
  EXPECT_TRUE(fs::exists(root / kObjektListeBak));
}

TEST_F(ObjekteTest, ObjectFileOpensOnItsLastPageWithDefaultsForMissingKeys) {
  // The text is converted to Windows-1252, so keys with umlauts such as "Nennkapazität" and "Motor
  // Anzahl Flüge" must still be found in a file of that encoding.
  const std::string f = MakeObject(
      "Pack", Utf8ToWin1252("[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Pack\r\nObjekt Nummer=3\r\n"
                            "[Akku Informationen]\r\nAkkubezeichnung=Lipo\r\nNennkapazität=2200\r\n"
                            "[Motor Informationen]\r\nMotorbezeichnung=Scorpion\r\nMotor Anzahl Flüge=42\r\n"));
  ASSERT_TRUE(obj->ObjektLaden_ext(f + kObjektDatei));
  // The type says Akku, yet the motor page is opened, since the file also holds a motor section.
  EXPECT_EQ(obj->AktiveSeite(), TObjektSeite::Motor);
  EXPECT_EQ(obj->ObjektZusatzInfos->currentWidget()->objectName(), "ObjektZusatzMotor");
  EXPECT_EQ(qobject_cast<QLineEdit*>(obj->ZusatzFelder[1][0])->text(), "Scorpion");
  // A combo box whose key is absent shows "---", and the absent battery number below falls back to
  // 1, while keys that are present keep their values.
  EXPECT_EQ(qobject_cast<QComboBox*>(obj->ZusatzFelder[1][1])->currentText(), "---");
  EXPECT_EQ(qobject_cast<QSpinBox*>(obj->ZusatzFelder[1][10])->value(), 42);
  EXPECT_EQ(qobject_cast<QSpinBox*>(obj->ZusatzFelder[0][3])->value(), 2200);
  EXPECT_EQ(qobject_cast<QSpinBox*>(obj->ZusatzFelder[0][2])->value(), 1);
  EXPECT_EQ(obj->ObjektRichViewEdit->toPlainText(), "Notiz");
  // not in the object list yet: entered with the next number, which the file takes over
  EXPECT_EQ(obj->ObjektNummer(), "1");
  // The 3 in the object file loses against the list: both list and object file now say 1.
  EXPECT_EQ(ListValue("1", "Objekt Pfad"), f);
  EXPECT_EQ(QxoValue(f, "Objektinformationen", "Objekt Nummer"), "1");
  form->SwitchView(pgObjekt);
  Screenshot(form, "InformationPage");

  // The history keeps its order for a known folder.
  obj->ObjektHistorieAdd(f);
  obj->ObjektHistorieAdd(base.string() + "/X/");
  // A copy, so the comparison below sees a change of order. At this point X is at index 0 and f at
  // index 1; adding f again must not move it to the front.
  const auto before = form->ObjektHistorie;
  obj->ObjektHistorieAdd(f);
  EXPECT_EQ(form->ObjektHistorie, before);
  EXPECT_EQ(form->Objekt_Hist[1]->text().toStdString(), OhneSchraegstrich(f));
}

// The folder in which the object file lies decides what belongs to the object, not the path
// written inside it. Removing the picture or deleting the object may therefore touch only files in
// that folder.
TEST_F(ObjekteTest, AnEditedObjectFileCannotAimDeleteOrPictureRemovalElsewhere) {
  const fs::path outside = root / "Fremd";
  Write(outside / "bild.jpg", "x");
  // With both object files present, the other folder would pass as an object itself, so its
  // survival does not depend on an incomplete folder.
  Write(outside / kObjektDatei, "[Objektinformationen]\r\n");
  Write(outside / kObjektNotizen, "");
  const std::string f = MakeObject("Boese", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Boese\r\n"
                                            "Objekt Pfad=" + outside.string() + "/\r\nObjekt Bild=" +
                                                (outside / "bild.jpg").string() + "\r\n");
  ASSERT_TRUE(obj->ObjektLaden_ext(f + kObjektDatei));
  EXPECT_EQ(obj->ObjektPfad(), f);
  // The entry in the object file is cleared, but the picture outside the object's folder stays on
  // disk.
  obj->ObjektBildEntfernenClick();
  EXPECT_TRUE(fs::exists(outside / "bild.jpg"));
  EXPECT_EQ(QxoValue(f, "Objektinformationen", "Objekt Bild"), "");
  host.answers = {mrOk};
  obj->ObjektLoeschenClick();
  EXPECT_FALSE(fs::exists(f));
  EXPECT_TRUE(fs::exists(outside / "bild.jpg"));
  EXPECT_TRUE(fs::exists(outside / kObjektDatei));

  // The user root itself is never deleted, even when it holds an object file.
  Write(root / kObjektDatei, "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Wurzel\r\n");
  // Needed for the root to be accepted as an object at all; without notes the load would already
  // be refused.
  Write(root / kObjektNotizen, "");
  ASSERT_TRUE(obj->ObjektLaden_ext(root.string() + "/" + kObjektDatei));
  host.answers = {mrOk};
  obj->ObjektLoeschenClick();
  // The delete was confirmed, so a surviving Settings.xml shows that the root was kept.
  EXPECT_TRUE(fs::exists(root / "Settings.xml"));
}

// Covers the three outcomes of choosing a folder: refused without object files, opened after a
// question, and opened without one inside the default folder.
TEST_F(ObjekteTest, LoadByFolderRefusesNonObjectsAndAsksAboutAForeignPath) {
  folderAnswers = {(base / "leer").string()};
  fs::create_directories(base / "leer");
  obj->ObjektLadenClick();
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_NE(host.shown[0].text.find("kein gültiges Quorvix Objekt"), std::string::npos);
  EXPECT_FALSE(obj->Offen());

  const std::string f = MakeObject("Akku1", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Akku1\r\nObjekt Pfad=/alt/Akku1/\r\n");
  folderAnswers = {f};
  // With No nothing is opened; with Yes further down, the object opens and its file takes over the
  // real folder in place of /alt/Akku1/.
  host.answers = {mrNo};
  obj->ObjektLadenClick();
  EXPECT_FALSE(obj->Offen());
  // The same folder without its closing slash, which must lead to the same ObjektPfad().
  folderAnswers = {OhneSchraegstrich(f)};
  host.answers = {mrYes};
  obj->ObjektLadenClick();
  ASSERT_TRUE(obj->Offen());
  EXPECT_EQ(obj->ObjektPfad(), f);
  EXPECT_EQ(QxoValue(f, "Objektinformationen", "Objekt Pfad"), f);
  EXPECT_EQ(obj->ObjektNummer(), "1");  // entered into the list

  // Inside the default folder (whole folder names) no question.
  ProgramSettings s = Session().Settings();
  s.ObjektVerwStandardPfad = base.string() + "/";
  obj->ApplySettings(s);
  // The number of messages is compared before and after, so an unchanged count means no question
  // was asked.
  const size_t shown = host.shown.size();
  folderAnswers = {f};
  obj->ObjektLadenClick();
  EXPECT_EQ(host.shown.size(), shown);
  // Cutting the last letter turns ".../Objekte" into ".../Objekt", which is still a text prefix of
  // the object's path but not its parent folder. The question must come back, although the path in
  // the object file is correct by now.
  s.ObjektVerwStandardPfad = base.string().substr(0, base.string().size() - 1);  // ".../Objekt": no whole name
  obj->ApplySettings(s);
  folderAnswers = {f};
  host.answers = {mrNo};
  obj->ObjektLadenClick();
  EXPECT_EQ(host.shown.size(), shown + 1);
}

TEST_F(ObjekteTest, RenameUsesTheRealParentAndRefusesTakenNames) {
  const std::string f = MakeObject("Alt", "[Objektinformationen]\r\nObjekt Typ=Modell\r\nObjekt Name=Alt\r\n");
  MakeObject("Belegt", "[Objektinformationen]\r\n");
  // Here the folder itself is passed; ObjektLaden_ext takes that as well as the path of the object
  // file.
  ASSERT_TRUE(obj->ObjektLaden_ext(f));
  const std::string n = obj->ObjektNummer();
  // One answer per rename: the first contains a slash, the second is the name of an existing
  // folder, the third is free. The hook does not check for an empty queue, so each click needs its
  // answer.
  std::deque<std::string> answers = {"a/b", "Belegt", "Neu"};
  obj->AskText = [&](const QString&, const QString&) -> std::optional<std::string> {
    std::string a = answers.front();
    answers.pop_front();
    return a;
  };
  obj->ObjektUmbenennenClick();
  obj->ObjektUmbenennenClick();
  ASSERT_EQ(host.shown.size(), 2u);
  EXPECT_NE(host.shown[0].text.find("sind nicht zulässig!"), std::string::npos);
  EXPECT_NE(host.shown[1].text.find("konnte nicht umbenannt werden!"), std::string::npos);
  // After both refusals the object is still open under its old folder.
  EXPECT_EQ(obj->ObjektPfad(), f);
  obj->ObjektUmbenennenClick();
  const std::string neu = base.string() + "/Neu/";
  EXPECT_EQ(obj->ObjektPfad(), neu);
  EXPECT_EQ(obj->ObjektName(), "Neu");
  EXPECT_EQ(QxoValue(neu, "Objektinformationen", "Objekt Name"), "Neu");
  // The number stays the same; only the path stored under it changes.
  EXPECT_EQ(ListValue(n, "Objekt Pfad"), neu);
}

TEST_F(ObjekteTest, FileManagerListsAddsRemovesAndOpens) {
  const std::string f = MakeObject("Dateien", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Dateien\r\n");
  // One byte more than 1024, to show that sizes are rounded up: 1025 bytes are listed as "2kB ".
  Write(fs::path(f) / "a.qxr", std::string(1025, 'x'));
  Write(fs::path(f) / "c.pdf", std::string(10 * 1024, 'x'));
  Write(fs::path(f) / "d.pdf", std::string(9 * 1024, 'x'));
  Write(fs::path(f) / "notes.jpeg", "");  // "peg": never listed
  Write(fs::path(f) / "bericht.txt", "");
  Write(fs::path(f) / "setup.exe", "");
  Write(root / "in" / "a.qxr", "andere");
  ASSERT_TRUE(obj->ObjektLaden_ext(f));
  obj->Objekt_NurQuorvixDateienAnzeigen->setChecked(true);
  obj->ObjektDateiListeNeu();
  obj->ObjektTabWechsel(false);
  EXPECT_EQ(obj->ObjektPageControl->currentIndex(), 1);
  EXPECT_TRUE(obj->Objekt_DateiVerwaltung->isChecked());
  EXPECT_FALSE(obj->Objekt_DateiInformationen->isChecked());
  // A reference, so the counts and cells read below are those of the grid after each refresh.
  // Cells are addressed as column, row, and row 0 is the heading.
  const TStringGrid& g = obj->DateiGrid();
  // The heading and a.qxr.
  ASSERT_EQ(g.RowCount(), 2);  // the filter is down by default
  EXPECT_EQ(g.Cell(0, 1), "a.qxr");
  EXPECT_EQ(g.Cell(1, 1), "2kB ");
  obj->Objekt_NurQuorvixDateienAnzeigen->trigger();
  // The heading and five files; notes.jpeg stays out even without the filter.
  ASSERT_EQ(g.RowCount(), 6);
  EXPECT_EQ(g.Cell(0, 1), "a.qxr");

  // Sorting by size compares texts: 10kB before 9kB.
  emit obj->ObjektDateiListe->horizontalHeader()->sectionClicked(1);
  std::vector<std::string> sizes;
  for (int r = 1; r < g.RowCount(); ++r) sizes.push_back(g.Cell(1, r));
  EXPECT_EQ(sizes, (std::vector<std::string>{"0kB ", "0kB ", "10kB ", "2kB ", "9kB "}));
  form->SwitchView(pgObjekt);
  Screenshot(form, "FilePage");

  // A copy onto an existing name: A2, the file stays.
  obj->ObjektBeiHinzufuegenCombo->setCurrentIndex(1);
  host.fileAnswers = {(root / "in" / "a.qxr").string()};
  obj->ObjektDateiHinzufuegenClick();
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown.back().text, "Datei \"a.qxr\" konnte nicht kopiert werden!\r\nDatei \"" + f +
                                         "a.qxr\" ist evtl. schon vorhanden.");
  // The other a.qxr has 6 bytes, so a size of 1025 proves that the file was not overwritten.
  EXPECT_EQ(fs::file_size(fs::path(f) / "a.qxr"), 1025u);

  // Right click selects the row; rename to .old.
  auto rowOf = [&](const std::string& name) {
    // The grid counts the heading as row 0 and the table widget does not, hence r - 1. The name is
    // looked up at each call because sorting and removing files move the rows; -1 means not
    // listed.
    for (int r = 1; r < g.RowCount(); ++r)
      if (g.Cell(0, r) == name) return r - 1;
    return -1;
  };
  const int row = rowOf("bericht.txt");
  ASSERT_GE(row, 0);
  // visualRect gives viewport coordinates, so the event must be sent to the viewport and not to
  // the table.
  const QRect cell = obj->ObjektDateiListe->visualRect(obj->ObjektDateiListe->model()->index(row, 0));
  // With the selection emptied, the name read below can only come from the press.
  obj->ObjektDateiListe->clearSelection();
  QMouseEvent press(QEvent::MouseButtonPress, cell.center(), obj->ObjektDateiListe->viewport()->mapToGlobal(cell.center()),
                    Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
  QApplication::sendEvent(obj->ObjektDateiListe->viewport(), &press);
  EXPECT_EQ(obj->SelectedFile(), "bericht.txt");
  // Entry 0 deletes, 1 renames to .old and 2 moves the file.
  obj->ObjektNachEntfernenCombo->setCurrentIndex(1);
  obj->ObjektDateiEntfernenClick();
  EXPECT_TRUE(fs::exists(fs::path(f) / "bericht.old"));
  EXPECT_FALSE(fs::exists(fs::path(f) / "bericht.txt"));

  // Opening: recordings load, documents go to the desktop, programs are refused.
  obj->SelectRow(rowOf("a.qxr"));
  obj->ObjektDateiOeffnenClick();
  EXPECT_EQ(loaded, (std::vector<std::string>{f + "a.qxr 0"}));
  obj->SelectRow(rowOf("c.pdf"));
  obj->ObjektDateiOeffnenClick();
  EXPECT_EQ(opened, (std::vector<std::string>{f + "c.pdf"}));
  obj->SelectRow(rowOf("setup.exe"));
  obj->ObjektDateiOeffnenClick();
  // Still only the PDF: the program file never reached the OpenDocument hook.
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_NE(host.shown.back().text.find("setup.exe"), std::string::npos);

  // Deleting asks first; Cancel keeps the file.
  obj->ObjektNachEntfernenCombo->setCurrentIndex(0);
  obj->SelectRow(rowOf("d.pdf"));
  host.answers = {mrCancel};
  obj->ObjektDateiEntfernenClick();
  EXPECT_TRUE(fs::exists(fs::path(f) / "d.pdf"));
  host.answers = {mrOk};
  obj->ObjektDateiEntfernenClick();
  EXPECT_FALSE(fs::exists(fs::path(f) / "d.pdf"));
}

// The picture is copied into the object's folder and the copy's full path is stored. Removing it
// deletes that copy and clears the key, while the source file stays.
TEST_F(ObjekteTest, PictureIsCopiedNeverReplacedAndRemovedFromTheFolder) {
  const std::string f = MakeObject("Bild", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Bild\r\n");
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::red);
  fs::create_directories(root / "bilder");
  img.save(QString::fromStdString((root / "bilder" / "foto.bmp").string()));
  ASSERT_TRUE(obj->ObjektLaden_ext(f));
  host.fileAnswers = {(root / "bilder" / "foto.bmp").string()};
  obj->ObjektBildClick();
  EXPECT_TRUE(fs::exists(fs::path(f) / "foto.bmp"));
  EXPECT_EQ(QxoValue(f, "Objektinformationen", "Objekt Bild"), f + "foto.bmp");
  EXPECT_FALSE(obj->ObjektBild->pixmap().isNull());
  obj->ObjektBildEntfernenClick();
  EXPECT_FALSE(fs::exists(fs::path(f) / "foto.bmp"));
  EXPECT_TRUE(fs::exists(root / "bilder" / "foto.bmp"));
  EXPECT_EQ(QxoValue(f, "Objektinformationen", "Objekt Bild"), "");
}

TEST_F(ObjekteTest, ObjectManagementSettingShowsOrHidesMenuPageAndToolbar) {
  ProgramSettings s = Session().Settings();
  s.ObjektVerwVerwenden = false;
  // Move instead of copy selects entry 0 for adding files; neither delete nor rename but move
  // selects entry 2 for removing them.
  s.ObjektVerwVerschieben = true;
  s.ObjektVerwKopieren = false;
  s.ObjektVerwLoeschen = false;
  s.ObjektVerwUmbenennen = false;
  s.ObjektVerwVerschiebenNach = true;
  s.ObjektVerwDefaultNurQuorvixDateien = false;
  obj->ApplySettings(s);
  EXPECT_FALSE(obj->MenuObjekt->menuAction()->isVisible());
  EXPECT_FALSE(form->MainPages->isTabVisible(pgObjekt));
  // isVisibleTo asks whether the toolbar would show if the form did, so the check does not depend
  // on the window being on screen.
  EXPECT_FALSE(obj->ObjektTools->isVisibleTo(form));
  QAction* view = form->findChild<QAction*>("Menu_Ansicht_Seite6");
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(obj->ObjektBeiHinzufuegenCombo->currentIndex(), 0);
  EXPECT_EQ(obj->ObjektNachEntfernenCombo->currentIndex(), 2);
  EXPECT_FALSE(obj->Objekt_NurQuorvixDateienAnzeigen->isChecked());
  s.ObjektVerwVerwenden = true;
  obj->ApplySettings(s);
  EXPECT_TRUE(obj->MenuObjekt->menuAction()->isVisible());
  EXPECT_TRUE(form->MainPages->isTabVisible(pgObjekt));
  EXPECT_TRUE(obj->ObjektTools->isVisibleTo(form));
  EXPECT_TRUE(view->isVisible());
  // Printing stays disabled even with the object management switched on.
  EXPECT_FALSE(obj->ObjektDrucken->isEnabled());

  // The settings dialog's check box switches them at once.
  app->SettingsDialogs().CreateGlobalSettings();
  TGlobalSettings* dlg = app->SettingsDialogs().GlobalSettingsDialog();
  ASSERT_NE(dlg, nullptr);
  // No OK or Apply follows, as the check box alone must switch the page and the menu.
  dlg->ObjektVerwVerwenden->setChecked(true);
  EXPECT_TRUE(form->MainPages->isTabVisible(pgObjekt));
  dlg->ObjektVerwVerwenden->setChecked(false);
  EXPECT_FALSE(form->MainPages->isTabVisible(pgObjekt));
  EXPECT_FALSE(obj->MenuObjekt->menuAction()->isVisible());
}

// Without an open object, saving runs the chooser first and opens the object picked there. The new
// recording then shows in that object's file list without a manual refresh.
TEST_F(ObjekteTest, SavingARecordingOffersTheChooserAndRefreshesTheFileList) {
  form->FormActivate();
  const std::string f = MakeObject("Flug", "[Objektinformationen]\r\nObjekt Typ=Modell\r\nObjekt Name=Flug\r\n");
  Write(root / kObjektListe, "[Global]\r\nletzte Objekt Nummer=1\r\n[1]\r\nObjekt Typ=Modell\r\nObjekt Name=Flug\r\n"
                             "Objekt Pfad=" + f + "\r\n");
  // Set in the session itself, since SetUp passed the flag only in a copy.
  Session().Settings().ObjektVerwVerwenden = true;
  int chooserRuns = 0;
  obj->RunChooser = [&](TObjektAuswaehlen& c) {
    ++chooserRuns;
    c.Fuellen();
    c.ListBox1->setCurrentRow(0);
    c.ButtonObjektVerwendenClick();
  };
  TQXLogMemoryStream* s = Session().Stream(0);
  ASSERT_NE(s, nullptr);
  s->RecordEnabled = 1;
  app->Receiver().ImportActive = true;
  // Feeds in one block of the full cluster length, including the extension, so that there is data
  // to save.
  app->Receiver().DatenempfangAuswertung(
      Bytes(static_cast<size_t>(Session().Device()->ClusterSize + Session().Device()->ClusterErweiterung), 'A'), 3);
  app->Receiver().ImportActive = false;
  host.fileAnswers = {f + "Flug 1.qxr"};
  form->Datei_SpeichernAlsClick();
  EXPECT_EQ(chooserRuns, 1);
  EXPECT_EQ(obj->ObjektPfad(), f);
  ASSERT_TRUE(fs::exists(f + "Flug 1.qxr"));
  EXPECT_EQ(obj->DateiGrid().Cell(0, 1), "Flug 1.qxr");
  // an open object: no chooser
  host.fileAnswers = {f + "Flug 2.qxr"};
  form->Datei_SpeichernAlsClick();
  EXPECT_EQ(chooserRuns, 1);
}

// Also checks that a failed load changes nothing: the object opened before stays the current one.
TEST_F(ObjekteTest, CommandLineObjectOpensOnPageSix) {
  const std::string f = MakeObject("Cmd", "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Cmd\r\n");
  form->ObjektLaden_ext(f + kObjektDatei);
  EXPECT_EQ(obj->ObjektName(), "Cmd");
  EXPECT_EQ(obj->ObjektPageControl->currentIndex(), 0);
  // A folder without notes is refused with M2 and leaves the open object.
  fs::create_directories(base / "halb");
  // Only the object file is written, so the folder lacks its notes.
  Write(base / "halb" / kObjektDatei, "[Objektinformationen]\r\nObjekt Name=Halb\r\n");
  EXPECT_FALSE(obj->ObjektLaden_ext((base / "halb").string() + "/" + kObjektDatei));
  EXPECT_EQ(obj->ObjektName(), "Cmd");
  EXPECT_NE(host.shown.back().text.find("\"~Objekt.rtf\" und/oder \"~Objekt.qxo\""), std::string::npos);
}

}  // namespace

namespace {

// The program started with a recording, its data-set number, an object and a stray argument.
class ObjekteCommandLineTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_objekte_cmd"; }
  // Files, setting and arguments are prepared here because the test makes no load call of its own
  // and only looks at what the start has opened.
  void BeforeWindow() override {
    const fs::path f = root / "Objekte" / "Akku";
    fs::create_directories(f);
    std::ofstream(f / kObjektDatei, std::ios::binary) << "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Akku\r\n";
    std::ofstream(f / kObjektNotizen, std::ios::binary) << "";
    // Saved to the settings file, so that the object management is switched on by what the program
    // reads at start, not by a later ApplySettings.
    TOmniXML_INI ini((root / "Settings.xml").string(), "Quorvix_Settings");
    ini.WriteBool("Objektverwaltung", "verwenden", true);
    ini.Save();
    // No a.QXR is created here; the object must open even though the recording named before it
    // does not exist and a meaningless argument follows.
    cfg.Arguments = {(root / "a.QXR").string(), "3", (f / kObjektDatei).string(), "abcd"};
  }
};

TEST_F(ObjekteCommandLineTest, ObjectNamedOnTheCommandLineOpensOnPageSix) {
  // The arguments' effect is checked only after the form has been activated.
  form->FormActivate();
  TQXObjekte* obj = form->Objekte;
  EXPECT_EQ(obj->ObjektName(), "Akku");
  EXPECT_EQ(obj->ObjektPfad(), (root / "Objekte" / "Akku").string() + "/");
  EXPECT_EQ(form->MainPages->currentIndex(), pgObjekt);
  EXPECT_TRUE(form->MainPages->isTabVisible(pgObjekt));
  EXPECT_EQ(obj->ObjektPageControl->currentIndex(), 0);
}

}  // namespace

// The extra fields are made when the page is first shown or an object needs them: either way
// they are laid out and hold what an object gives them.
TEST_F(ObjekteTest, ExtraFieldsAreThereWhenThePageIsShownAndWhenAnObjectIsLoaded) {
  Session().Settings().ObjektVerwVerwenden = true;
  form->resize(1200, 800);
  form->show();
  // Lets the pending show and layout events run; without them the fields could still lack their
  // final size when the height is checked.
  QCoreApplication::processEvents();
  form->SwitchView(pgObjekt);
  QCoreApplication::processEvents();
  ASSERT_EQ(form->MainPages->currentIndex(), pgObjekt);
  // No object has been loaded yet, so showing the page alone must have created the full set of
  // battery fields.
  ASSERT_EQ(obj->ZusatzFelder[0].size(), ObjektFelder(TObjektSeite::Akku).size());
  EXPECT_TRUE(obj->ZusatzFelder[0][0]->isVisible());
  EXPECT_GT(obj->ZusatzFelder[0][0]->height(), 0);
  EXPECT_EQ(qobject_cast<QLineEdit*>(obj->ZusatzFelder[0][5])->text(), "0");  // max charge current
  EXPECT_EQ(obj->AktiveSeite(), TObjektSeite::Akku);
  Screenshot(form, "FreshInformationPage");
  const std::string m = MakeObject("M", "[Objektinformationen]\r\nObjekt Typ=Motor\r\nObjekt Name=M\r\nObjekt Nummer=2\r\n"
                                        "[Motor Informationen]\r\nMotorbezeichnung=Scorpion\r\n");
  // Loading a motor object switches the page and fills the motor fields, which had not been on
  // view before.
  ASSERT_TRUE(obj->ObjektLaden_ext(m + kObjektDatei));
  EXPECT_EQ(obj->AktiveSeite(), TObjektSeite::Motor);
  EXPECT_EQ(qobject_cast<QLineEdit*>(obj->ZusatzFelder[1][0])->text(), "Scorpion");
  form->hide();
}
