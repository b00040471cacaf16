#pragma once
// Objects: a folder per battery pack, motor or model holding the object file "~Objekt.qxo", the
// notes "~Objekt.rtf", an optional picture and the files added to it. The object list
// "ObjektListe.ini" in the user root numbers all known objects. No windows here.
//
// Object folders are written with a trailing "/". Whatever a file names, the folder an object was
// opened from is its folder: paths read from files never steer where files are written or deleted.
#include "Types.h"

#include <array>
#include <string>
#include <vector>

inline constexpr const char* kObjektDatei = "~Objekt.qxo";
inline constexpr const char* kObjektNotizen = "~Objekt.rtf";
inline constexpr const char* kObjektListe = "ObjektListe.ini";
inline constexpr const char* kObjektListeBak = "ObjektListe.bak";
inline constexpr const char* kObjektInfoSektion = "Objektinformationen";
inline constexpr const char* kObjektKeineAngaben = "keine Angaben";
inline constexpr const char* kObjektKeineDatei = "keine Datei";
// Object files above this size are refused.
inline constexpr size_t kObjektDateiMaxBytes = 1u << 20;

// The extra-information pages.
enum class TObjektSeite : int { Keine = -1, Akku = 0, Motor = 1, Modell = 2 };
inline constexpr int kObjektSeiten = 3;

struct TObjektFeld {
  const char* Control;  // name of the control on the main window
  const char* Key;      // key in the object file
  char Kind;            // 't' text, 'i' integer, 'd' date
  const char* Missing;  // value when the key is missing
};
const std::vector<TObjektFeld>& ObjektFelder(TObjektSeite seite);
// "Akku Informationen", ...; empty for Keine.
std::string ObjektSektion(TObjektSeite seite);
// "Akku", "Motor", "Modell"; empty for Keine.
std::string ObjektTypText(TObjektSeite seite);
TObjektSeite ObjektSeiteVonTyp(const std::string& typ);
// The missing-key values of a page, in table order.
std::vector<std::string> ObjektFeldDefaults(TObjektSeite seite);

struct TObjekt {
  std::string Typ, Name;
  std::string Pfad;           // the object folder, trailing "/"
  std::string PfadAusDatei;   // "Objekt Pfad" as the file has it (only for the user's information)
  int Nummer = 0;
  std::string Bild;           // the picture inside the object folder; empty: none
  std::string BildAusDatei;   // "Objekt Bild" as the file has it; empty when absent
  TObjektSeite Seite = TObjektSeite::Keine;
  // Values of the three pages in table order (texts; integers and dates as text).
  std::array<std::vector<std::string>, kObjektSeiten> Felder;

  TObjekt();
  bool Offen() const { return !Typ.empty() && !Name.empty() && !Pfad.empty(); }
};

// ---- names and paths

// The nine characters that object names and paths leave out: " * / : < > ? \ |
inline constexpr const char* kObjektVerboteneZeichen = "\"*/:<>?\\|";
bool ObjektNameHatVerboteneZeichen(const std::string& name);
std::string OhneVerboteneZeichen(const std::string& text);
// A name usable as one folder or file name inside a folder: not empty, not "." or "..", no
// forbidden or control character.
bool IstEinfacherName(const std::string& name);
// The folder with one trailing "/" (empty stays empty).
std::string MitSchraegstrich(const std::string& folder);
std::string OhneSchraegstrich(const std::string& folder);
// The object folder of a path: the text before "~Objekt.qxo" when the path names it, else the path
// itself; with trailing "/".
std::string ObjektOrdnerVon(const std::string& path);
// The last folder name of a path ("/a/b/Lipo 3S/" gives "Lipo 3S").
std::string LetzterOrdnername(const std::string& path);
// True when base holds an entry (file, folder or link) of exactly this name.
bool NameExistiertIn(const std::string& base, const std::string& name);
// Both object files exist in the folder.
bool HatObjektDateien(const std::string& folder);
// The chosen folder lies in the default object folder, compared by whole folder names.
bool LiegtImOrdner(const std::string& folder, const std::string& base);

// ---- the object file

enum class TObjektLesen { Ok, FehltDatei, Ungueltig };
// Reads "~Objekt.qxo" of the folder: object information (missing keys read "keine Angaben" and 1)
// and the extra sections in the order Akku, Motor, Modell (a section counts when it has its
// designation key; the last present one is the active page). o.Pfad becomes the folder.
TObjektLesen ObjektLesen(const std::string& folder, TObjekt& o);
// Writes type, name, folder and number, then the section of the active page; sections of other
// pages and the picture key stay. Atomic; false on failure.
bool ObjektSpeichern(const TObjekt& o);
// Only the four keys of the object information (a new object).
bool ObjektKopfSchreiben(const TObjekt& o);
// Sets or removes "Objekt Bild"; false on failure.
bool ObjektBildSchreiben(const std::string& folder, const std::string& bild);
// The picture a stored "Objekt Bild" means: the file of that name in the object folder; empty
// when the value names no usable file name ("keine Datei", empty, the object files).
std::string ObjektBildImOrdner(const std::string& folder, const std::string& stored);

// Notes: bytes of "~Objekt.rtf" (at most kObjektDateiMaxBytes * 16), empty when unreadable.
Bytes ObjektNotizenLesen(const std::string& folder);
bool ObjektNotizenSchreiben(const std::string& folder, const Bytes& rtf);

// ---- the object list

struct TObjektEintrag {
  int Nummer = 0;
  std::string Typ, Name, Pfad;
};

class TObjektListe {
 public:
  explicit TObjektListe(std::string userRoot);
  std::string FileName() const;
  int LetzteNummer() const;
  // New entry with "letzte Objekt Nummer" + 1; 0 when the list cannot be written or is full.
  int Hinzufuegen(const std::string& typ, const std::string& name, const std::string& pfad);
  // Number of the entry whose "Objekt Pfad" equals pfad exactly; 0 when none.
  int Finden(const std::string& pfad) const;
  // The entry with "Objekt Pfad" oldPfad gets the new path and name; false when there is none.
  bool Umbenennen(const std::string& oldPfad, const std::string& newPfad, const std::string& name);
  bool Entfernen(int nummer);
  // Copies the list to "ObjektListe.bak" once, then erases the entries whose folder holds
  // neither object file. Returns the count erased.
  int Bereinigen();
  // Entries with a non-empty name, by number.
  std::vector<TObjektEintrag> Eintraege() const;
  std::string PfadVon(int nummer) const;

 private:
  std::string root_;
};

// Chooser entry: name, five blanks, "(", type, " / ", number, ")".
std::string ObjektAuswahlText(const TObjektEintrag& e);
// The number between the last " / " and the closing ")"; 0 when there is none.
int ObjektAuswahlNummer(const std::string& text);

// ---- history of ten object folders (stored without the trailing "/")

// Puts the folder first; false, and nothing changes, when it is empty or already one of the ten.
bool ObjektHistorieAdd(std::array<std::string, 10>& history, const std::string& folder);

// ---- folder operations

// Creates the object folder with all missing parents.
bool ObjektOrdnerAnlegen(const std::string& folder);
enum class TObjektLoeschen { Ok, KeinObjekt, Geschuetzt, Fehler };
// Deletes the object folder with its content: only a real folder (no link) that holds
// "~Objekt.qxo" and is neither the user root nor one of its parents.
TObjektLoeschen ObjektOrdnerLoeschen(const std::string& folder, const std::string& userRoot);
// Renames the object folder within its real parent; the new folder with "/" or empty on failure
// (also when the target exists).
std::string ObjektOrdnerUmbenennen(const std::string& folder, const std::string& newName);
