/*
 * Reads and writes the INI file that describes an object, the notes beside it, and the numbered
 * list of known objects under the user root. Field tables drive the type-specific part: loading,
 * saving and the defaults walk the same table, and a value is found by its index there. Writing
 * starts from an image of the current file, changes some keys in memory and stores it with
 * UpdateFile, so keys a function does not name are carried over. TObjektListe holds only its root
 * path and loads the list anew in each operation. The name and path helpers in between are shared
 * by the object file, the list and the folder operations at the end.
 */
#include "ObjectStore.h"

#include "text/Codec.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "SysUtils.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Plain decimal digits that fit an int.
bool IsDigitsOnly(const std::string& s) {
  // Ten digits is the length of 2147483647, yet a ten-digit number can still be larger, so callers
  // also check the result of TryStrToInt. Signs and spaces are refused, which TryStrToInt alone
  // need not do.
  return !s.empty() && s.size() <= 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The order matters in these tables: a field's index is its index in TObjekt::Felder, and the key
// of the first field is what ObjektLesen looks for to tell whether a file has this page. Kind 'i'
// is read as an integer; the other kinds are read as plain text. The last entry is the value used
// when the key is missing.
const std::vector<TObjektFeld> kAkku = {
    {"AkkuBezeichnung", "Akkubezeichnung", 't', "keine Angabe"},
    {"AkkuTyp", "Akkutyp", 't', "---"},
    {"AkkuZellenzahl", "Zellenzahl", 'i', "1"},
    {"AkkuNennkapazitaet", "Nennkapazität", 'i', "1"},
    {"AkkuAnzahlLadungen", "Anzahl Ladungen", 'i', "1"},
    {"AkkuMaxLadestrom", "max Ladestrom", 't', "---"},
    {"AkkuMaxEntladestrom", "max Entladestrom", 't', "---"},
    {"AkkuKaufdatum", "Kaufdatum", 'd', "12.12.2000"},
    {"AkkuLetzteLadung", "letzte Ladung", 'd', "12.12.2000"},
};
const std::vector<TObjektFeld> kMotor = {
    {"MotorBezeichnung", "Motorbezeichnung", 't', "keine Angabe"},
    {"MotorTyp", "Motortyp", 't', "---"},
    {"MotorDatenlogger", "Motordatenlogger", 't', "---"},
    {"MotorBetriebsspannung", "Motor Betriebsspannung", 't', "---"},
    {"MotorDrehzahlVolt", "Motor Drehzahl / Volt", 't', "---"},
    {"MotorDauerstrom", "Motor Dauerstrom", 't', "---"},
    {"MotorMaxStrom", "Motor max. Strom", 't', "---"},
    {"MotorWirkungsgrad", "Motor Wirkungsgrad", 't', "---"},
    {"MotorInnenwiderstand", "Motor Innenwiderstand", 't', "---"},
    {"MotorKaufdatum", "Kaufdatum", 'd', "12.12.2000"},
    {"MotorAnzahlFluege", "Motor Anzahl Flüge", 'i', "0"},
};
const std::vector<TObjektFeld> kModell = {
    {"ModellBezeichnung", "Modellbezeichnung", 't', "keine Angabe"},
    {"ModellDatenlogger", "Modelldatenlogger", 't', "---"},
    {"ModellKaufdatum", "Kaufdatum", 'd', "12.12.2000"},
};

// ObjektLesen goes through the pages in this order, and the last one found in the file becomes the
// object's page.
constexpr TObjektSeite kSeiten[] = {TObjektSeite::Akku, TObjektSeite::Motor, TObjektSeite::Modell};

std::string Join(const std::string& folder, const std::string& name) { return MitSchraegstrich(folder) + name; }

// Does not follow links, so a link to a regular file yields false here, unlike the check in
// LoadObjektIni.
bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

// True for any kind of entry, including a folder or a dangling link.
bool EntryExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// The object file as an INI image; false when it is missing, too big or no regular file.
bool LoadObjektIni(const std::string& folder, TMemIniFile& ini) {
  const std::string file = Join(folder, kObjektDatei);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  std::string bytes;
  if (!ReadFileBytes(file, bytes, kObjektDateiMaxBytes)) return false;
  ini.SetText(DecodeTolerant(bytes));
  // UpdateFile takes no path, so the image has to know its file before it is written.
  ini.SetFileName(file);
  return true;
}

// An image to write into: what the file holds now, or an empty one when it cannot be read.
TMemIniFile ObjektIniZumSchreiben(const std::string& folder) {
  TMemIniFile ini;
  // Clearing drops anything a failed load might have left, so the file is then built from nothing.
  if (!LoadObjektIni(folder, ini)) ini.Clear();
  ini.SetFileName(Join(folder, kObjektDatei));
  return ini;
}

void WriteKopf(TMemIniFile& ini, const TObjekt& o) {
  ini.WriteString(kObjektInfoSektion, "Objekt Typ", o.Typ);
  ini.WriteString(kObjektInfoSektion, "Objekt Name", o.Name);
  ini.WriteString(kObjektInfoSektion, "Objekt Pfad", o.Pfad);
  ini.WriteInteger(kObjektInfoSektion, "Objekt Nummer", o.Nummer);
}

// Numbers of the list's sections 1 .. "letzte Objekt Nummer" that exist (never a loop over a
// number that a file claims).
std::vector<int> Nummern(const TMemIniFile& ini, int last) {
  std::vector<int> out;
  for (const std::string& s : ini.ReadSections()) {
    int32_t n = 0;
    // Sections such as "Global" drop out at the digit test, and so do numbers above the list's
    // counter.
    if (!IsDigitsOnly(s) || !TryStrToInt(s, n) || n < 1 || n > last) continue;
    out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  // "7" and "07" are different section names but the same number; after sorting, the duplicate is
  // dropped so that no entry is visited twice.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

// Returns references to lists that live as long as the program. A page without fields gets an
// empty list, so front() may be called only for the pages in kSeiten.
const std::vector<TObjektFeld>& ObjektFelder(TObjektSeite seite) {
  static const std::vector<TObjektFeld> none;
  switch (seite) {
    case TObjektSeite::Akku: return kAkku;
    case TObjektSeite::Motor: return kMotor;
    case TObjektSeite::Modell: return kModell;
    default: return none;
  }
}

// Akku gives "Akku Informationen"; a page without a type text gives an empty name instead of a
// bare suffix.
std::string ObjektSektion(TObjektSeite seite) {
  const std::string t = ObjektTypText(seite);
  return t.empty() ? std::string() : t + " Informationen";
}

std::string ObjektTypText(TObjektSeite seite) {
  switch (seite) {
    case TObjektSeite::Akku: return "Akku";
    case TObjektSeite::Motor: return "Motor";
    case TObjektSeite::Modell: return "Modell";
    default: return {};
  }
}

// The inverse of ObjektTypText. The comparison is exact, so "akku" gives Keine.
TObjektSeite ObjektSeiteVonTyp(const std::string& typ) {
  for (TObjektSeite s : kSeiten)
    if (typ == ObjektTypText(s)) return s;
  return TObjektSeite::Keine;
}

std::vector<std::string> ObjektFeldDefaults(TObjektSeite seite) {
  std::vector<std::string> out;
  for (const TObjektFeld& f : ObjektFelder(seite)) out.emplace_back(f.Missing);
  return out;
}

TObjekt::TObjekt() {
  // Each page starts with its defaults, so the value lists have the length of their field tables
  // even before a file is read.
  for (TObjektSeite s : kSeiten) Felder[static_cast<size_t>(s)] = ObjektFeldDefaults(s);
}

// ---- names and paths

bool ObjektNameHatVerboteneZeichen(const std::string& name) {
  return name.find_first_of(kObjektVerboteneZeichen) != std::string::npos;
}

// The result can be empty when every character was forbidden, so it still has to pass
// IstEinfacherName before it is used as a name.
std::string OhneVerboteneZeichen(const std::string& text) {
  std::string out;
  for (char c : text)
    if (std::string_view(kObjektVerboteneZeichen).find(c) == std::string_view::npos) out += c;
  return out;
}

bool IstEinfacherName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || ObjektNameHatVerboteneZeichen(name)) return false;
  // The cast matters where char is signed: the bytes of a UTF-8 letter such as "ö" would be
  // negative there and count as control characters.
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// An empty folder stays empty; adding a slash would turn it into the root directory.
std::string MitSchraegstrich(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + '/';
}

std::string OhneSchraegstrich(const std::string& folder) {
  // The root "/" keeps its slash, and only one trailing slash is removed.
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

// Accepts either the folder or the path of the object file in it: everything from the object
// file's name on is cut off, and a path without that name is taken as the folder itself.
std::string ObjektOrdnerVon(const std::string& path) {
  const size_t p = path.find(kObjektDatei);
  return MitSchraegstrich(p == std::string::npos ? path : path.substr(0, p));
}

std::string LetzterOrdnername(const std::string& path) {
  // Without this step "/a/b/" would give an empty name instead of "b".
  const std::string p = OhneSchraegstrich(path);
  const size_t s = p.rfind('/');
  return s == std::string::npos ? p : p.substr(s + 1);
}

bool NameExistiertIn(const std::string& base, const std::string& name) {
  // Joined with an empty name, the path would be the base folder itself, which usually exists.
  if (name.empty()) return false;
  return EntryExists(Join(base, name));
}

bool HatObjektDateien(const std::string& folder) {
  return IsRegularFile(Join(folder, kObjektDatei)) && IsRegularFile(Join(folder, kObjektNotizen));
}

// Compares path components instead of characters, so "/a/bc" does not lie in "/a/b". A folder lies
// in itself. Only the text of the paths is used, so callers who care about links must resolve them
// first.
bool LiegtImOrdner(const std::string& folder, const std::string& base) {
  if (base.empty()) return false;
  const fs::path f = fs::path(OhneSchraegstrich(folder)).lexically_normal();
  const fs::path b = fs::path(OhneSchraegstrich(base)).lexically_normal();
  auto fi = f.begin();
  for (auto bi = b.begin(); bi != b.end(); ++bi, ++fi) {
    if (bi->empty()) continue;  // a trailing separator of the normal form
    if (fi == f.end() || *fi != *bi) return false;
  }
  return true;
}

// ---- the object file

TObjektLesen ObjektLesen(const std::string& folder, TObjekt& o) {
  // Resets the object first, so nothing of a previously loaded one survives, even when reading
  // fails.
  o = TObjekt();
  const std::string file = Join(folder, kObjektDatei);
  // A link whose target is gone still counts as an entry here and is reported as Ungueltig below,
  // not as a missing file.
  if (!EntryExists(file)) return TObjektLesen::FehltDatei;
  TMemIniFile ini;
  if (!LoadObjektIni(folder, ini)) return TObjektLesen::Ungueltig;
  o.Typ = ini.ReadString(kObjektInfoSektion, "Objekt Typ", kObjektKeineAngaben);
  o.Name = ini.ReadString(kObjektInfoSektion, "Objekt Name", kObjektKeineAngaben);
  o.PfadAusDatei = ini.ReadString(kObjektInfoSektion, "Objekt Pfad", kObjektKeineAngaben);
  // The path comes from where the file was found, not from what it says, so a moved or copied
  // folder still works; the stored text stays available in PfadAusDatei.
  o.Pfad = MitSchraegstrich(folder);
  o.Nummer = ini.ReadInteger(kObjektInfoSektion, "Objekt Nummer", 1);
  const std::string bild = ini.ReadString(kObjektInfoSektion, "Objekt Bild", kObjektKeineDatei);
  if (bild != kObjektKeineDatei) {
    o.BildAusDatei = bild;
    // Bild points into this folder whatever folder the stored value names, and is empty when that
    // value holds no usable name.
    o.Bild = ObjektBildImOrdner(folder, bild);
  }
  for (TObjektSeite s : kSeiten) {
    const std::string sek = ObjektSektion(s);
    const auto& felder = ObjektFelder(s);
    // The first field's key marks the page as present. Pages without it keep the defaults from the
    // constructor.
    if (!ini.ValueExists(sek, felder.front().Key)) continue;
    o.Seite = s;
    auto& werte = o.Felder[static_cast<size_t>(s)];
    for (size_t i = 0; i < felder.size(); ++i) {
      const TObjektFeld& f = felder[i];
      if (f.Kind == 'i') {
        int32_t def = 0;
        TryStrToInt(f.Missing, def);
        // Passing through an integer normalizes the text; the table's Missing text, turned into a
        // number, is the fallback.
        werte[i] = IntToStr(ini.ReadInteger(sek, f.Key, def));
      } else {
        werte[i] = ini.ReadString(sek, f.Key, f.Missing);
      }
    }
  }
  return TObjektLesen::Ok;
}

bool ObjektSpeichern(const TObjekt& o) {
  if (o.Pfad.empty()) return false;
  TMemIniFile ini = ObjektIniZumSchreiben(o.Pfad);
  WriteKopf(ini, o);
  if (o.Seite != TObjektSeite::Keine) {
    const std::string sek = ObjektSektion(o.Seite);
    const auto& felder = ObjektFelder(o.Seite);
    const auto& werte = o.Felder[static_cast<size_t>(o.Seite)];
    // A value list shorter than the table is filled up with the Missing texts, so a saved page
    // always has all its keys, including the first one that ObjektLesen looks for.
    for (size_t i = 0; i < felder.size(); ++i)
      ini.WriteString(sek, felder[i].Key, i < werte.size() ? werte[i] : std::string(felder[i].Missing));
  }
  return ini.UpdateFile();
}

// Writes only type, name, path and number, and leaves the page's fields in the file as they are,
// unlike ObjektSpeichern.
bool ObjektKopfSchreiben(const TObjekt& o) {
  if (o.Pfad.empty()) return false;
  TMemIniFile ini = ObjektIniZumSchreiben(o.Pfad);
  WriteKopf(ini, o);
  return ini.UpdateFile();
}

bool ObjektBildSchreiben(const std::string& folder, const std::string& bild) {
  TMemIniFile ini = ObjektIniZumSchreiben(folder);
  // The key is deleted instead of written empty, so that ObjektLesen falls back to
  // kObjektKeineDatei and reports no picture.
  if (bild.empty()) ini.DeleteKey(kObjektInfoSektion, "Objekt Bild");
  else ini.WriteString(kObjektInfoSektion, "Objekt Bild", bild);
  return ini.UpdateFile();
}

std::string ObjektBildImOrdner(const std::string& folder, const std::string& stored) {
  if (stored.empty() || stored == kObjektKeineDatei) return {};
  // Both kinds of slash count as separators, so a path stored on Windows is cut to its file name
  // too: "C:\Bilder\x.jpg" becomes "x.jpg" in this folder. Whether that file exists is not
  // checked.
  const size_t s = stored.find_last_of("/\\");
  const std::string name = s == std::string::npos ? stored : stored.substr(s + 1);
  // The object file and the notes can never pass as a picture, which also keeps ObjektBildLoeschen
  // away from them.
  if (!IstEinfacherName(name) || name == kObjektDatei || name == kObjektNotizen) return {};
  return Join(folder, name);
}

// Returns the raw bytes without decoding. Missing notes, a link and a file over the size limit all
// give an empty result, just like an empty file.
Bytes ObjektNotizenLesen(const std::string& folder) {
  const std::string file = Join(folder, kObjektNotizen);
  if (!IsRegularFile(file)) return {};
  std::string bytes;
  if (!ReadFileBytes(file, bytes, kObjektDateiMaxBytes * 16)) return {};
  return Bytes(bytes.begin(), bytes.end());
}

bool ObjektNotizenSchreiben(const std::string& folder, const Bytes& rtf) {
  return WriteFileAtomic(Join(folder, kObjektNotizen), std::string(rtf.begin(), rtf.end()));
}

// ---- the object list

TObjektListe::TObjektListe(std::string userRoot) : root_(std::move(userRoot)) {}

std::string TObjektListe::FileName() const { return Join(root_, kObjektListe); }

namespace {

TMemIniFile LoadListe(const std::string& file) {
  TMemIniFile ini;
  std::string bytes;
  if (ReadFileBytes(file, bytes, kObjektDateiMaxBytes * 16)) ini.SetText(DecodeTolerant(bytes));
  ini.SetFileName(file);
  return ini;
}

// A missing counter counts as 0 and a negative one is raised to 0, so new numbers start at 1.
int Letzte(const TMemIniFile& ini) { return std::max(0, ini.ReadInteger("Global", "letzte Objekt Nummer", 0)); }

int AddEntry(TMemIniFile& ini, const std::string& typ, const std::string& name, const std::string& pfad) {
  const int last = Letzte(ini);
  // One more would overflow, so the list counts as full; 0 is free as the failure value because
  // entries start at 1.
  if (last == INT_MAX) return 0;
  const int n = last + 1;
  const std::string sek = IntToStr(n);
  ini.WriteInteger("Global", "letzte Objekt Nummer", n);
  // A section of this number may be left over above the counter; its old keys must not mix with
  // the new entry. With a counter of 7, the new entry is 8 and any old section "8" goes first.
  ini.EraseSection(sek);
  ini.WriteString(sek, "Objekt Typ", typ);
  ini.WriteString(sek, "Objekt Name", name);
  ini.WriteString(sek, "Objekt Pfad", pfad);
  return n;
}

}  // namespace

int TObjektListe::LetzteNummer() const { return Letzte(LoadListe(FileName())); }

int TObjektListe::Hinzufuegen(const std::string& typ, const std::string& name, const std::string& pfad) {
  TMemIniFile ini = LoadListe(FileName());
  const int n = AddEntry(ini, typ, name, pfad);
  // The number is handed out only once the list is on disk.
  if (n == 0 || !ini.UpdateFile()) return 0;
  return n;
}

// Compares the stored text exactly, so a path with and one without a trailing slash are different.
// With several matches the lowest number wins, and 0 means not found.
int TObjektListe::Finden(const std::string& pfad) const {
  const TMemIniFile ini = LoadListe(FileName());
  for (int n : Nummern(ini, Letzte(ini)))
    if (ini.ReadString(IntToStr(n), "Objekt Pfad", "") == pfad) return n;
  return 0;
}

bool TObjektListe::Umbenennen(const std::string& oldPfad, const std::string& newPfad, const std::string& name) {
  TMemIniFile ini = LoadListe(FileName());
  for (int n : Nummern(ini, Letzte(ini))) {
    const std::string sek = IntToStr(n);
    if (ini.ReadString(sek, "Objekt Pfad", "") != oldPfad) continue;
    ini.WriteString(sek, "Objekt Pfad", newPfad);
    ini.WriteString(sek, "Objekt Name", name);
    // Stops after the first match; further entries with the same path keep their old values.
    return ini.UpdateFile();
  }
  return false;
}

bool TObjektListe::Entfernen(int nummer) {
  TMemIniFile ini = LoadListe(FileName());
  const std::string sek = IntToStr(nummer);
  // An entry that is already gone counts as success and the file is not rewritten. The counter
  // stays as it is on removal, so a number is not handed out again.
  if (!ini.SectionExists(sek)) return true;
  ini.EraseSection(sek);
  return ini.UpdateFile();
}

int TObjektListe::Bereinigen() {
  const std::string file = FileName();
  const std::string bak = Join(root_, kObjektListeBak);
  std::error_code ec;
  // The backup is made before the first change and only while none exists, so later runs do not
  // overwrite the earliest state.
  if (IsRegularFile(file) && !EntryExists(bak)) fs::copy_file(file, bak, fs::copy_options::none, ec);
  TMemIniFile ini = LoadListe(file);
  int erased = 0;
  for (int n : Nummern(ini, Letzte(ini))) {
    const std::string sek = IntToStr(n);
    const std::string pfad = ini.ReadString(sek, "Objekt Pfad", "");
    if (pfad.empty()) continue;
    // One of the two files is enough to keep an entry; it is erased only when both are absent.
    // Entries without a path are kept, since there is nothing to check.
    if (EntryExists(Join(pfad, kObjektDatei)) || EntryExists(Join(pfad, kObjektNotizen))) continue;
    ini.EraseSection(sek);
    ++erased;
  }
  if (erased) ini.UpdateFile();
  return erased;
}

std::vector<TObjektEintrag> TObjektListe::Eintraege() const {
  const TMemIniFile ini = LoadListe(FileName());
  std::vector<TObjektEintrag> out;
  for (int n : Nummern(ini, Letzte(ini))) {
    const std::string sek = IntToStr(n);
    TObjektEintrag e{n, ini.ReadString(sek, "Objekt Typ", ""), ini.ReadString(sek, "Objekt Name", ""),
                     ini.ReadString(sek, "Objekt Pfad", "")};
    // An entry without a name is left out of the result but stays in the file.
    if (!e.Name.empty()) out.push_back(std::move(e));
  }
  return out;
}

std::string TObjektListe::PfadVon(int nummer) const {
  // Reads the section directly without comparing the number with the counter; an unknown number
  // gives an empty path.
  return LoadListe(FileName()).ReadString(IntToStr(nummer), "Objekt Pfad", "");
}

std::string ObjektAuswahlText(const TObjektEintrag& e) {
  return e.Name + "     (" + e.Typ + " / " + IntToStr(e.Nummer) + ")";
}

// Gets the number back out of a text built by ObjektAuswahlText, or 0 when there is none. The
// search for " / " runs from the end, so a slash in the name does no harm: "A / B     (Akku / 12)"
// gives 12.
int ObjektAuswahlNummer(const std::string& text) {
  const size_t a = text.rfind(" / ");
  if (a == std::string::npos) return 0;
  const size_t b = text.find(')', a);
  if (b == std::string::npos) return 0;
  int32_t n = 0;
  const std::string digits = text.substr(a + 3, b - a - 3);
  if (!IsDigitsOnly(digits) || !TryStrToInt(digits, n) || n < 1) return 0;
  return n;
}

bool ObjektHistorieAdd(std::array<std::string, 10>& history, const std::string& folder) {
  const std::string p = OhneSchraegstrich(folder);
  // A folder already in the history keeps its place and is not moved to the front.
  if (p.empty() || std::find(history.begin(), history.end(), p) != history.end()) return false;
  // Shifts the entries back by one, from the end so that none is overwritten before it is moved;
  // the oldest drops out and index 0 becomes free.
  std::move_backward(history.begin(), history.end() - 1, history.end());
  history[0] = p;
  return true;
}

// ---- folder operations

bool ObjektOrdnerAnlegen(const std::string& folder) {
  std::error_code ec;
  fs::create_directories(OhneSchraegstrich(folder), ec);
  // The folder's presence decides, not the result of the creation, so a folder that already
  // existed counts as success.
  return fs::is_directory(OhneSchraegstrich(folder), ec);
}

TObjektLoeschen ObjektOrdnerLoeschen(const std::string& folder, const std::string& userRoot) {
  // The trailing slash has to go, because with it the system would resolve a link and the link
  // test below would see the target folder.
  const std::string dir = OhneSchraegstrich(folder);
  std::error_code ec;
  const auto st = fs::symlink_status(dir, ec);
  // Only a real folder that holds an object file may be purged; this keeps a mistyped path from
  // being emptied.
  if (ec || fs::is_symlink(st) || !fs::is_directory(st) || !IsRegularFile(Join(dir, kObjektDatei)))
    return TObjektLoeschen::KeinObjekt;
  // Links in the parent folders are resolved, so that the comparison with the user root is between
  // real places.
  const fs::path real = fs::canonical(dir, ec);
  if (ec) return TObjektLoeschen::Fehler;
  if (!userRoot.empty()) {
    const fs::path root = fs::weakly_canonical(OhneSchraegstrich(userRoot), ec);
    // The question is whether the user root lies in the folder to delete, not the reverse. With
    // the root "/u/data", deleting "/u" or "/u/data" is refused, while "/u/data/Modell1" may go.
    if (!ec && LiegtImOrdner(root.string(), real.string())) return TObjektLoeschen::Geschuetzt;
  }
  if (real == real.root_path()) return TObjektLoeschen::Geschuetzt;
  DirPurge(real.string());
  // Success is judged by whether the folder is gone, so a purge that stops halfway reports Fehler.
  return EntryExists(real.string()) ? TObjektLoeschen::Fehler : TObjektLoeschen::Ok;
}

std::string ObjektOrdnerUmbenennen(const std::string& folder, const std::string& newName) {
  if (!IstEinfacherName(newName)) return {};
  // Without a trailing slash the parent path is the folder above; with one, parent_path would
  // return the folder itself and the target would end up inside it.
  const fs::path dir = fs::path(OhneSchraegstrich(folder)).lexically_normal();
  const fs::path target = dir.parent_path() / newName;
  // A rename on POSIX systems may replace an empty folder, so an occupied name is refused first.
  // Renaming to the present name fails here as well.
  if (EntryExists(target.string())) return {};
  std::error_code ec;
  fs::rename(dir, target, ec);
  if (ec) return {};
  return MitSchraegstrich(target.string());
}
