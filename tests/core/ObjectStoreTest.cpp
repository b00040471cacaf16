/*
 * Exercises the object store against real files: the numbered object list, object folders and
 * their two files, picture and file operations inside a folder, and the file list grid. The
 * fixture gives every test its own temporary directory, and MakeObject fills it with object
 * folders. Tests put raw bytes on disk or call the store, then compare results, status codes and
 * the files themselves. The refusal tests also look at the disk afterwards, since a correct status
 * alone would not show that a file survived.
 */
#include "text/Codec.h"
#include "IniFile.h"
#include "ObjectFiles.h"
#include "ObjectStore.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct ObjectStoreTest : ::testing::Test {
  fs::path dir;
  std::string root;
  void SetUp() override {
    // Static because gtest builds a new fixture object for each test. Process id plus counter, as
    // in qx_obj_4711_3, keeps tests and parallel runs apart.
    static int n = 0;
    dir = fs::temp_directory_path() / ("qx_obj_" + std::to_string(::getpid()) + "_" + std::to_string(++n));
    // Process ids come round again, so a directory left by an earlier run could carry the same
    // name; its files would falsify the counts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    root = dir.string();
  }
  void TearDown() override {
    // The error_code overload reports instead of throwing, so leftovers that can't be deleted
    // don't fail a test that has passed.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Creates missing parent folders and replaces existing content. Binary mode keeps \r\n and
  // Windows-1252 bytes exactly as given. The stream is a temporary and closes at the end of its
  // statement, so the next call already sees the whole file.
  static void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The result of ReadFileBytes is not looked at; a failed read shows up through the comparison
  // the caller makes.
  static std::string Read(const fs::path& p) {
    std::string s;
    ReadFileBytes(p.string(), s);
    return s;
  }
  // An object folder with both object files.
  std::string MakeObject(const std::string& name, const std::string& qxo = "") {
    // A slash in the name makes nested folders, because Write creates all parents.
    const fs::path f = dir / "Objekte" / name;
    // An empty qxo stands for the default header, so a test that needs a truly empty object file
    // has to overwrite it afterwards with Write.
    Write(f / kObjektDatei, qxo.empty() ? "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=" + name + "\r\n" : qxo);
    Write(f / kObjektNotizen, "{\\rtf1 }");
    // The trailing slash matters: tests append file names directly, as in f + "bild.jpg", and
    // compare paths as text.
    return f.string() + "/";
  }
};

TEST_F(ObjectStoreTest, NumbersAreHandedOutOnceAndNeverReused) {
  // The stored counter and the sections disagree on purpose: the counter says 4 while only section
  // 2 exists. The next number comes from the counter, so it is 5 and not 3.
  Write(dir / kObjektListe, "[Global]\r\nletzte Objekt Nummer=4\r\n[2]\r\nObjekt Typ=Akku\r\nObjekt Name=Alt\r\nObjekt Pfad=/x/Alt/\r\n");
  TObjektListe list(root);
  EXPECT_EQ(list.Hinzufuegen("Motor", "Brushless 3", "/o/Brushless 3/"), 5);
  // A separate reader on the file shows that Hinzufuegen has already written to disk.
  TMemIniFile ini((dir / kObjektListe).string());
  EXPECT_EQ(ini.ReadInteger("Global", "letzte Objekt Nummer", 0), 5);
  EXPECT_EQ(ini.ReadString("5", "Objekt Name", ""), "Brushless 3");
  EXPECT_EQ(ini.ReadString("5", "Objekt Pfad", ""), "/o/Brushless 3/");
  // Finden compares the whole path text; the same folder without its trailing slash counts as
  // unknown and gives 0.
  EXPECT_EQ(list.Finden("/o/Brushless 3/"), 5);
  EXPECT_EQ(list.Finden("/o/brushless 3/"), 0);  // letter case matters
  EXPECT_EQ(list.Finden("/o/Brushless 3"), 0);

  // Removing an entry leaves the counter at 5, which is why the next object gets 6 and an old
  // number can't point to a new object.
  ASSERT_TRUE(list.Entfernen(5));
  EXPECT_EQ(list.LetzteNummer(), 5);
  EXPECT_EQ(list.Finden("/o/Brushless 3/"), 0);
  EXPECT_EQ(list.Hinzufuegen("Akku", "Lipo", "/o/Lipo/"), 6);
  EXPECT_EQ(list.Eintraege().size(), 2u);  // 2 and 6; 5 stays a gap
}

TEST_F(ObjectStoreTest, HostileListNumbersNeitherHangNorOverflow) {
  // The counter stands at the largest 32-bit int, so adding one would overflow. Sections [-3] and
  // [x] are not positive numbers and don't count as entries, which leaves only 7.
  Write(dir / kObjektListe, "[Global]\r\nletzte Objekt Nummer=2147483647\r\n[7]\r\nObjekt Name=A\r\nObjekt Pfad=" +
                                (dir / "weg").string() + "/\r\n[-3]\r\nObjekt Name=B\r\n[x]\r\nObjekt Name=C\r\n");
  TObjektListe list(root);
  EXPECT_EQ(list.Eintraege().size(), 1u);
  EXPECT_EQ(list.Bereinigen(), 1);  // the folder of 7 holds no object: erased
  EXPECT_EQ(list.Hinzufuegen("Akku", "Neu", "/n/"), 0);  // no number left: refused, nothing written
  EXPECT_EQ(list.LetzteNummer(), 2147483647);

  // The file is replaced beneath a living list object, so Hinzufuegen must work from the current
  // file. A negative counter is treated like 0: the first number is 1, not -8.
  Write(dir / kObjektListe, "[Global]\r\nletzte Objekt Nummer=-9\r\n");
  EXPECT_EQ(list.Hinzufuegen("Akku", "Neu", "/n/"), 1);
}

TEST_F(ObjectStoreTest, CleaningKeepsOneBackupAndDropsOnlyVanishedObjects) {
  const std::string a = MakeObject("A");
  const std::string b = MakeObject("B");
  TObjektListe list(root);
  list.Hinzufuegen("Akku", "A", a);
  list.Hinzufuegen("Akku", "B", b);
  // An entry with an empty path is not taken for a vanished object: the clean-ups below return 0
  // and then 1, and that one is B.
  list.Hinzufuegen("Akku", "leer", "");
  // Snapshot with all three entries, taken before the first clean-up; the backup has to match it
  // byte for byte.
  const std::string before = Read(dir / kObjektListe);
  fs::remove(fs::path(b) / kObjektDatei);  // one object file left: kept
  EXPECT_EQ(list.Bereinigen(), 0);
  fs::remove_all(b);
  EXPECT_EQ(list.Bereinigen(), 1);
  EXPECT_EQ(Read(dir / kObjektListeBak), before);
  EXPECT_EQ(list.Finden(b), 0);
  EXPECT_EQ(list.Finden(a), 1);
  // By now B is gone from the list, so a backup written again here would differ from the snapshot.
  list.Bereinigen();
  EXPECT_EQ(Read(dir / kObjektListeBak), before);  // made only once
}

// Objects whose name or folder holds a character Windows-1252 lacks stay in the list: the clean-up
// finds their folders, and a second entry finds the first.
TEST_F(ObjectStoreTest, NamesBeyondTheCodePageSurviveTheCleanUp) {
  std::vector<std::string> folders;
  // UTF-8 bytes of Polish and Greek letters. The last name mixes one the code page lacks with the
  // euro and degree signs, which it has, and its slash puts the object one folder deeper.
  for (const char* name : {"Lipo \xC5\x81o\xC5\x9B", "Modell \xCE\xA9", "pawe\xC5\x82/Akku \xE2\x82\xAC\xC2\xB0"}) {
    folders.push_back(MakeObject(name));
    // A new list object in each pass has to start from the file, so the numbers 1, 2, 3 also show
    // that earlier entries were read back.
    TObjektListe list(root);
    EXPECT_EQ(list.Hinzufuegen("Akku", name, folders.back()), static_cast<int>(folders.size())) << name;
  }
  // As over a new start: the list read from its file.
  TObjektListe again(root);
  // A path damaged in the list file would lead to no folder, and its entry would be dropped; 0
  // means that all three were found.
  EXPECT_EQ(again.Bereinigen(), 0);
  for (size_t i = 0; i < folders.size(); ++i) {
    EXPECT_EQ(again.Finden(folders[i]), static_cast<int>(i + 1)) << folders[i];
    TObjekt o;
    o.Typ = "Akku";
    // For the nested folder this is only the last part, not the "pawe..." folder above it.
    o.Name = LetzterOrdnername(folders[i]);
    o.Pfad = folders[i];
    ASSERT_TRUE(ObjektKopfSchreiben(o));
    TObjekt back;
    ASSERT_EQ(ObjektLesen(folders[i], back), TObjektLesen::Ok);
    EXPECT_EQ(back.Name, o.Name);
    // MitSchraegstrich evens out the trailing slash, so the comparison doesn't depend on the form
    // in which the header stores the path.
    EXPECT_EQ(MitSchraegstrich(back.PfadAusDatei), folders[i]);
  }
  // A question mark is the usual substitute for a character that a code page lacks; none of the
  // names or paths holds one itself.
  EXPECT_EQ(Read(dir / kObjektListe).find('?'), std::string::npos);
}

TEST_F(ObjectStoreTest, ChooserEntryTextAndItsNumber) {
  EXPECT_EQ(ObjektAuswahlText({5, "Akku", "Lipo 3S", "/o/"}), "Lipo 3S     (Akku / 5)");
  // The number must stand between the last slash and a closing bracket: "a / b     (Motor / 12)"
  // gives 12 although the name has a slash too. No digits, a missing bracket, a negative number or
  // one too large for an int give 0, which is no object number.
  const std::pair<const char*, int> cases[] = {
      {"Lipo 3S     (Akku / 5)", 5}, {"a / b     (Motor / 12)", 12}, {"x     (Akku / )", 0},
      {"x     (Akku / 5", 0},        {"kein Eintrag", 0},            {"x     (Akku / 99999999999)", 0},
      {"x     (Akku / -2)", 0},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(ObjektAuswahlNummer(text), n) << text;
}

TEST_F(ObjectStoreTest, HistoryKeepsOrderOfKnownFoldersAndDropsTheOldest) {
  std::array<std::string, 10> h;
  // Paths go in with a trailing slash and are kept without it. Each new one is put in front, so
  // after ten calls "/o/10" is first and "/o/1" last.
  for (int i = 1; i <= 10; ++i) EXPECT_TRUE(ObjektHistorieAdd(h, "/o/" + std::to_string(i) + "/"));
  EXPECT_EQ(h[0], "/o/10");
  EXPECT_EQ(h[9], "/o/1");
  const auto before = h;
  // A known folder returns false and is not moved to the front. Both spellings, with and without
  // the slash, count as the same folder.
  EXPECT_FALSE(ObjektHistorieAdd(h, "/o/5/"));
  EXPECT_FALSE(ObjektHistorieAdd(h, "/o/5"));
  EXPECT_EQ(h, before);
  // All ten slots are full, so the eleventh folder pushes out "/o/1" and the last slot then holds
  // "/o/2".
  EXPECT_TRUE(ObjektHistorieAdd(h, "/o/11/"));
  EXPECT_EQ(h[0], "/o/11");
  EXPECT_EQ(h[9], "/o/2");
  EXPECT_FALSE(ObjektHistorieAdd(h, ""));
}

TEST_F(ObjectStoreTest, ObjectFileWithTwoSectionsOpensOnTheLastAndReadsDefaults) {
  // Windows-1252 on disk: "Nennkapazität", "Motor Anzahl Flüge".
  const std::string qxo = Utf8ToWin1252(
      "[Objektinformationen]\r\nObjekt Typ=Akku\r\nObjekt Name=Pack\r\nObjekt Pfad=/ganz/woanders/\r\n"
      "Objekt Nummer=7\r\n[Akku Informationen]\r\nAkkubezeichnung=Lipo\r\nNennkapazität=2200\r\nZellenzahl=abc\r\n"
      "[Motor Informationen]\r\nMotorbezeichnung=Scorpion\r\nMotor Drehzahl / Volt=1100\r\nMotor Anzahl Flüge=42\r\n");
  const std::string f = MakeObject("Pack", qxo);
  TObjekt o;
  ASSERT_EQ(ObjektLesen(f, o), TObjektLesen::Ok);
  EXPECT_EQ(o.Typ, "Akku");
  EXPECT_EQ(o.Nummer, 7);
  EXPECT_EQ(o.Pfad, f);  // the folder opened, not the file's
  EXPECT_EQ(o.PfadAusDatei, "/ganz/woanders/");
  // The file has an Akku and a Motor section, and the type says Akku; the section that comes last
  // decides the page.
  EXPECT_EQ(o.Seite, TObjektSeite::Motor);
  // Felder is indexed by page, here 0 for Akku, 1 for Motor and 2 for Modell, then by the position
  // of the field. Positions are part of what the test fixes: moving a field breaks these checks.
  const auto& akku = o.Felder[0];
  EXPECT_EQ(akku[0], "Lipo");
  EXPECT_EQ(akku[2], "1");  // not a number: the default
  EXPECT_EQ(akku[3], "2200");
  // The file has no key for this field, so the default shows, as does "---" in the Motor fields.
  EXPECT_EQ(akku[7], "12.12.2000");
  const auto& motor = o.Felder[1];
  EXPECT_EQ(motor[0], "Scorpion");
  EXPECT_EQ(motor[1], "---");
  EXPECT_EQ(motor[4], "1100");
  EXPECT_EQ(motor[10], "42");
  EXPECT_EQ(o.Felder[2], ObjektFeldDefaults(TObjektSeite::Modell));

  TObjekt leer;
  // An empty object file is still valid: ObjektLesen returns Ok and fills in defaults, with number
  // 1 and no page. A fresh TObjekt is used so that values read before can't be mistaken for them.
  Write(fs::path(f) / kObjektDatei, "");
  ASSERT_EQ(ObjektLesen(f, leer), TObjektLesen::Ok);
  EXPECT_EQ(leer.Typ, "keine Angaben");
  EXPECT_EQ(leer.Nummer, 1);
  EXPECT_EQ(leer.Seite, TObjektSeite::Keine);
}

TEST_F(ObjectStoreTest, SaveWritesTheActivePageAndKeepsTheOthers) {
  // The file starts with another page and a picture path that the saved object below doesn't know
  // about; both must outlive the save.
  const std::string f = MakeObject("M", "[Akku Informationen]\r\nAkkubezeichnung=alt\r\n[Objektinformationen]\r\nObjekt Bild=" +
                                            (dir / "Objekte" / "M" / "bild.jpg").string() + "\r\n");
  TObjekt o;
  o.Typ = "Motor";
  o.Name = "M";
  o.Pfad = f;
  o.Nummer = 3;
  // Seite selects which page is written. The Akku fields of this object were never filled, so
  // writing them as well would overwrite "alt".
  o.Seite = TObjektSeite::Motor;
  o.Felder[1][9] = "01.02.2024";
  o.Felder[1][10] = "12";
  ASSERT_TRUE(ObjektSpeichern(o));
  const std::string bytes = Read(fs::path(f) / kObjektDatei);
  // The searched bytes hold the umlaut as one byte; a file saved as UTF-8 would use two and not
  // match.
  EXPECT_NE(bytes.find(Utf8ToWin1252("Motor Anzahl Flüge=12")), std::string::npos);  // Windows-1252
  TObjekt back;
  ASSERT_EQ(ObjektLesen(f, back), TObjektLesen::Ok);
  EXPECT_EQ(back.Seite, TObjektSeite::Motor);
  EXPECT_EQ(back.Felder[0][0], "alt");
  EXPECT_EQ(back.Felder[1][9], "01.02.2024");
  EXPECT_EQ(back.Bild, f + "bild.jpg");
  EXPECT_EQ(back.Nummer, 3);
  // An empty name clears the picture entry. Reading again shows that the flight count written
  // before is still there.
  ASSERT_TRUE(ObjektBildSchreiben(f, ""));
  ASSERT_EQ(ObjektLesen(f, back), TObjektLesen::Ok);
  EXPECT_EQ(back.Bild, "");
  EXPECT_EQ(back.Felder[1][10], "12");
}

TEST_F(ObjectStoreTest, BadObjectFilesAreRefusedWithoutHarm) {
  const std::string f = MakeObject("X");
  TObjekt o;
  EXPECT_EQ(ObjektLesen((dir / "nichts").string(), o), TObjektLesen::FehltDatei);
  // One byte above the limit. Size is the reason for the refusal, since the senseless bytes
  // further down are accepted.
  Write(fs::path(f) / kObjektDatei, std::string(kObjektDateiMaxBytes + 1, '['));
  EXPECT_EQ(ObjektLesen(f, o), TObjektLesen::Ungueltig);
  fs::remove(fs::path(f) / kObjektDatei);
  // A folder in place of the object file exists but can't be read as one, so the answer is
  // Ungueltig and not FehltDatei.
  fs::create_directory(fs::path(f) / kObjektDatei);
  EXPECT_EQ(ObjektLesen(f, o), TObjektLesen::Ungueltig);
  fs::remove(fs::path(f) / kObjektDatei);
  std::string garbage;
  // 37 is odd, so the low byte runs through all 256 values in every 256 steps, zero bytes and line
  // breaks included. The sequence is fixed, so a failure can be repeated.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 37) & 0xFF);
  Write(fs::path(f) / kObjektDatei, garbage);
  EXPECT_EQ(ObjektLesen(f, o), TObjektLesen::Ok);
  EXPECT_EQ(o.Pfad, f);
}

TEST_F(ObjectStoreTest, PathsFromFilesNeverReachOutsideTheObjectFolder) {
  const fs::path outside = dir / "draussen";
  Write(outside / "opfer.jpg", "x");
  Write(outside / kObjektDatei, "[Objektinformationen]\r\n");
  // Both stored paths lead to a folder outside that really exists and holds a file of that name,
  // so following either of them would succeed and be noticed.
  const std::string f = MakeObject("O", "[Objektinformationen]\r\nObjekt Pfad=" + outside.string() +
                                            "/\r\nObjekt Bild=" + (outside / "opfer.jpg").string() + "\r\n");
  TObjekt o;
  ASSERT_EQ(ObjektLesen(f, o), TObjektLesen::Ok);
  EXPECT_EQ(o.Pfad, f);
  // Only the last part of the stored path is used and joined to the opened folder; BildAusDatei
  // keeps the text as stored.
  EXPECT_EQ(o.Bild, f + "opfer.jpg");  // looked for in the object folder only
  EXPECT_FALSE(ObjektBildLoeschen(f, o.BildAusDatei));
  EXPECT_TRUE(fs::exists(outside / "opfer.jpg"));
  // Relative climbs, bare directory names and the object file's own name are all refused as
  // pictures to delete.
  for (const char* stored : {"../draussen/opfer.jpg", "/", "..", "~Objekt.qxo"}) {
    EXPECT_FALSE(ObjektBildLoeschen(f, stored)) << stored;
  }
  EXPECT_TRUE(fs::exists(fs::path(f) / kObjektDatei));
  Write(fs::path(f) / "bild.jpg", "b");
  // The counterpart: a full path that does lie in the object folder is deleted.
  EXPECT_TRUE(ObjektBildLoeschen(f, f + "bild.jpg"));
  EXPECT_FALSE(fs::exists(fs::path(f) / "bild.jpg"));

  // These two calls take a plain file name. Anything with a slash, ".." or nothing at all is
  // reported as an invalid name rather than as a failed operation.
  for (const char* name : {"../draussen/opfer.jpg", "..", "", "a/b"}) {
    EXPECT_EQ(ObjektDateiLoeschen(f, name).Op, TDateiOp::UngueltigerName) << name;
    EXPECT_EQ(ObjektDateiAltUmbenennen(f, name).Op, TDateiOp::UngueltigerName) << name;
  }
  EXPECT_TRUE(fs::exists(outside / "opfer.jpg"));
}

TEST_F(ObjectStoreTest, DeletingTakesOnlyARealObjectFolder) {
  const std::string f = MakeObject("Weg");
  Write(dir / "Objekte" / "Weg" / "sub" / "a.qxr", "r");
  // the user root itself, its parents, a link to an object and a folder without an object file
  Write(dir / kObjektDatei, "");
  // The root now holds an object file and would pass for an object, so only the comparison with
  // the protected folder stops the deletion.
  EXPECT_EQ(ObjektOrdnerLoeschen(root + "/", root), TObjektLoeschen::Geschuetzt);
  // "Objekte/../" is the parent of the protected folder. The path has to be resolved before
  // comparing, because as text it looks like something beneath it.
  EXPECT_EQ(ObjektOrdnerLoeschen(dir.string() + "/Objekte/../", (dir / "Objekte").string()), TObjektLoeschen::Geschuetzt);
  // The path ends in a slash, so parent_path only strips that slash; the link points to the object
  // folder itself.
  fs::create_directory_symlink(fs::path(f).parent_path(), dir / "link");
  // The protected path here is unrelated, so the refusal comes from the link, even though its
  // target is a proper object.
  EXPECT_EQ(ObjektOrdnerLoeschen((dir / "link").string(), root + "/other"), TObjektLoeschen::KeinObjekt);
  Write(dir / "leer" / "a.txt", "");
  EXPECT_EQ(ObjektOrdnerLoeschen((dir / "leer").string(), "/nirgends"), TObjektLoeschen::KeinObjekt);
  EXPECT_TRUE(fs::exists(fs::path(f) / kObjektDatei));

  // The folder goes with everything in it, including the "sub" folder, while the object file in
  // the root stays.
  EXPECT_EQ(ObjektOrdnerLoeschen(f, root), TObjektLoeschen::Ok);
  EXPECT_FALSE(fs::exists(dir / "Objekte" / "Weg"));
  EXPECT_TRUE(fs::exists(dir / kObjektDatei));
}

TEST_F(ObjectStoreTest, RenamingStaysInTheRealParent) {
  const std::string f = MakeObject("Alt");
  MakeObject("Belegt");
  // An empty result means refused: the name is taken, leads out of the parent folder, or holds a
  // forbidden character.
  EXPECT_EQ(ObjektOrdnerUmbenennen(f, "Belegt"), "");
  EXPECT_EQ(ObjektOrdnerUmbenennen(f, "../Ausbruch"), "");
  EXPECT_EQ(ObjektOrdnerUmbenennen(f, "a:b"), "");
  EXPECT_TRUE(fs::exists(fs::path(f) / kObjektDatei));
  const std::string neu = ObjektOrdnerUmbenennen(f, "Neu");
  // The new path comes back with its trailing slash, ready to be used like the old one.
  EXPECT_EQ(neu, (dir / "Objekte" / "Neu").string() + "/");
  EXPECT_TRUE(fs::exists(fs::path(neu) / kObjektDatei));
}

TEST_F(ObjectStoreTest, NamesAndFolders) {
  // Nine characters are dropped without a substitute; the blank stays.
  EXPECT_EQ(OhneVerboteneZeichen("a\"b*c/d:e<f>g?h\\i|j k"), "abcdefghij k");
  EXPECT_TRUE(IstEinfacherName("Lipo 3S ä"));
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a|b", "a\nb"}) EXPECT_FALSE(IstEinfacherName(bad)) << bad;
  // A file path loses its file name and a folder path gains the slash, so both forms give the same
  // folder.
  EXPECT_EQ(ObjektOrdnerVon("/o/Lipo/~Objekt.qxo"), "/o/Lipo/");
  EXPECT_EQ(ObjektOrdnerVon("/o/Lipo"), "/o/Lipo/");
  EXPECT_EQ(LetzterOrdnername("/o/Lipo 3S/"), "Lipo 3S");
  struct {
    const char* folder;
    const char* base;
    bool in;
  } cases[] = {
      {"/home/u/Objekte/Lipo/", "/home/u/Objekte/", true}, {"/home/u/Objekte/Lipo", "/home/u/Objekte", true},
      {"/home/u/Objekte2/Lipo/", "/home/u/Objekte/", false}, {"/home/u/Obj/", "/home/u/Objekte/", false},
      {"/x/Objekte/Lipo/", "/home/u/Objekte/", false},      {"/home/u/Objekte/", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LiegtImOrdner(c.folder, c.base), c.in) << c.folder << " in " << c.base;
  MakeObject("Lipo");
  EXPECT_TRUE(NameExistiertIn((dir / "Objekte").string(), "Lipo"));
  EXPECT_FALSE(NameExistiertIn((dir / "Objekte").string(), "lipo"));
}

// ---- file manager

TEST_F(ObjectStoreTest, FileListShowsRecordingsFirstAndDocumentsOnlyWithTheFilterUp) {
  const std::string f = MakeObject("Liste");
  // One byte more than 1024, to show that sizes are rounded up: the grid has to say 2kB. The file
  // of exactly 10 * 1024 bytes must stay at 10kB.
  Write(fs::path(f) / "a.qxr", std::string(1025, 'x'));
  Write(fs::path(f) / "b.BAK", "");
  Write(fs::path(f) / "c.pdf", std::string(10 * 1024, 'x'));
  Write(fs::path(f) / "Report.PDF", "");
  Write(fs::path(f) / "d.zip", "");
  // A folder is not listed, even with the ending of a recording.
  fs::create_directory(fs::path(f) / "ordner.qxr");
  // Sorts by byte value, capitals first, so the checks don't depend on the order within a group.
  auto names = [](const std::vector<TObjektDateiInfo>& v) {
    std::vector<std::string> n;
    for (const auto& i : v) n.push_back(i.Name);
    std::sort(n.begin(), n.end());
    return n;
  };
  const auto only = ObjektDateien(f, true);
  EXPECT_EQ(names(only), (std::vector<std::string>{"a.qxr", "b.BAK"}));
  const auto all = ObjektDateien(f, false);
  ASSERT_EQ(all.size(), 4u);
  // The first two places must be the two recordings, in either order; the documents follow.
  EXPECT_TRUE(ObjektDateiIstAufzeichnung(all[0].Name) && ObjektDateiIstAufzeichnung(all[1].Name));
  EXPECT_EQ(names(all), (std::vector<std::string>{"Report.PDF", "a.qxr", "b.BAK", "c.pdf"}));

  TStringGrid grid;
  ObjektDateiGrid(grid, all, {"Dateiname", "Größe", "Datum", "Uhrzeit"});
  // Four files and the heading row.
  EXPECT_EQ(grid.RowCount(), 5);
  for (int r = 1; r < 5; ++r) {
    if (grid.Cell(0, r) == "a.qxr") {
      EXPECT_EQ(grid.Cell(1, r), "2kB ");
    }
    if (grid.Cell(0, r) == "c.pdf") {
      EXPECT_EQ(grid.Cell(1, r), "10kB ");
    }
    EXPECT_FALSE(grid.Cell(2, r).empty());
  }
  // Without files one blank row remains below the headings, so the count is 2 and not 1. The old
  // rows have to be cleared, as the same grid is used again.
  ObjektDateiGrid(grid, ObjektDateien(MakeObject("Leer"), false), {"Dateiname", "Größe", "Datum", "Uhrzeit"});
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "Dateiname");
  EXPECT_EQ(grid.Cell(0, 1), "");
}

TEST_F(ObjectStoreTest, AddingNeverReplacesAndRemovingRenamesToOld) {
  const std::string f = MakeObject("Dateien");
  Write(fs::path(f) / "log.qxr", "alt");
  Write(dir / "quelle" / "log.qxr", "neu");
  Write(dir / "quelle" / "notes.jpeg", "n");
  // The last argument chooses between copying (false) and moving (true). In both cases an existing
  // target is left alone, and a refused move also leaves the source in place.
  const auto kopie = DateiInOrdner((dir / "quelle" / "log.qxr").string(), f, false);
  EXPECT_EQ(kopie.Op, TDateiOp::Vorhanden);
  EXPECT_EQ(kopie.Ziel, f + "log.qxr");
  EXPECT_EQ(Read(fs::path(f) / "log.qxr"), "alt");
  EXPECT_EQ(DateiInOrdner((dir / "quelle" / "log.qxr").string(), f, true).Op, TDateiOp::Vorhanden);
  EXPECT_TRUE(fs::exists(dir / "quelle" / "log.qxr"));

  ASSERT_TRUE(DateiInOrdner((dir / "quelle" / "notes.jpeg").string(), f, true).Ok());
  EXPECT_FALSE(fs::exists(dir / "quelle" / "notes.jpeg"));
  const auto alt = ObjektDateiAltUmbenennen(f, "notes.jpeg");
  ASSERT_TRUE(alt.Ok());
  // The last three characters are replaced, not the whole extension: "notes.jpeg" becomes
  // "notes.jold". A name shorter than three characters, such as "ab", becomes just "old".
  EXPECT_EQ(alt.Ziel, f + "notes.jold");
  EXPECT_TRUE(fs::exists(fs::path(f) / "notes.jold"));
  // Takes the name that "log.qxr" would get, so the rename has to be refused.
  Write(fs::path(f) / "log.old", "");
  EXPECT_EQ(ObjektDateiAltUmbenennen(f, "log.qxr").Op, TDateiOp::Vorhanden);
  EXPECT_EQ(ObjektDateiAltName("ab"), "old");

  fs::create_directories(dir / "ziel");
  ASSERT_TRUE(ObjektDateiVerschieben(f, "log.qxr", (dir / "ziel").string()).Ok());
  EXPECT_EQ(Read(dir / "ziel" / "log.qxr"), "alt");
  ASSERT_TRUE(ObjektDateiLoeschen(f, "notes.jold").Ok());
  // The second deletion finds no file and reports Fehler; the object file is refused by its name
  // instead.
  EXPECT_EQ(ObjektDateiLoeschen(f, "notes.jold").Op, TDateiOp::Fehler);
  EXPECT_EQ(ObjektDateiLoeschen(f, kObjektDatei).Op, TDateiOp::UngueltigerName);
}

TEST_F(ObjectStoreTest, FileKinds) {
  // Columns are name, recording, program. Endings count in any letter case; a document is neither,
  // and a name without an ending is neither too.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"Flight.QXR", true, false}, {"a.bak", true, false}, {"Report.PDF", false, false},
      {"setup.EXE", false, true},  {"x.bat", false, true}, {"qx", false, false},
  };
  for (const auto& [name, rec, prog] : cases) {
    EXPECT_EQ(ObjektDateiIstAufzeichnung(name), rec) << name;
    EXPECT_EQ(ObjektDateiIstProgramm(name), prog) << name;
  }
}

}  // namespace
