// Object files and the object list: any bytes are read with defaults, never steer a path out of
// the object folder, and the object's writes keep what they do not touch.
#include "FuzzSupport.h"
#include "ObjectFiles.h"
#include "ObjectStore.h"

#include <filesystem>
#include <string>

// Writes the same input as object file, as notes and as object list into a new folder tree and
// reads all three. The old tree is deleted first, so nothing from an earlier input can decide a
// result. Only an object that reads Ok is saved, read again and stripped of its picture; the notes
// and the list are read for any input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  fuzz::Host();
  const fs::path root = fuzz::ScratchDir() / "root";
  const fs::path folder = root / "Objekt";
  fs::remove_all(root);
  fs::create_directories(folder);
  fuzz::WriteFile(folder / kObjektDatei, data, size);
  fuzz::WriteFile(folder / kObjektNotizen, data, size);
  fuzz::WriteFile(root / kObjektListe, data, size);
  // The trailing slash matters, as Pfad is compared with exactly this text.
  const std::string dir = folder.string() + "/";

  TObjekt o;
  if (ObjektLesen(dir, o) == TObjektLesen::Ok) {
    fuzz::Check(o.Pfad == dir, "the object folder is the folder opened");
    fuzz::Check(o.Bild.empty() || fs::path(o.Bild).parent_path() == folder, "the picture lies in the object folder");
    fuzz::Check(ObjektSpeichern(o), "an object read can be saved");
    TObjekt back;
    fuzz::Check(ObjektLesen(dir, back) == TObjektLesen::Ok, "a saved object reads back");
    fuzz::Check(back.Seite == o.Seite || o.Seite == TObjektSeite::Keine, "the active page survives a save");
    ObjektBildLoeschen(dir, o.BildAusDatei);
    fuzz::Check(fs::exists(folder / kObjektDatei), "removing the picture keeps the object file");
  }
  ObjektNotizenLesen(dir);

  TObjektListe list(root.string());
  for (const TObjektEintrag& e : list.Eintraege()) ObjektAuswahlNummer(ObjektAuswahlText(e));
  list.Finden(dir);
  list.Bereinigen();
  const int last = list.LetzteNummer();
  const int n = list.Hinzufuegen("Akku", "Neu", dir);
  // A result of 0 is accepted; otherwise a last number of 7 has to give 8.
  fuzz::Check(n == 0 || n == last + 1, "a new entry takes the next number");
  ObjektDateien(dir, false);
  return 0;
}
