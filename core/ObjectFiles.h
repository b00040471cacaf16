#pragma once
// The file manager of an object: which files of the object folder are listed, and adding,
// removing and opening them. Names handed in are single names inside the object folder; a name
// with a folder part, "." or ".." is refused, so nothing outside the folder is touched.
#include "StringGrid.h"
#include "Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TObjektDateiInfo {
  std::string Name;
  uint64_t Size = 0;
  bool TimeKnown = false;
  TDateTime Time = 0;  // local modification time
};

// First the files ending in ".qxr" or ".bak", then (unless nurQuorvix) those ending in one of the
// document extensions, except "~Objekt.rtf"; each group in the folder's order. Case ignored.
std::vector<TObjektDateiInfo> ObjektDateien(const std::string& folder, bool nurQuorvix);
// The grid: header "Dateiname", "Größe", "Datum", "Uhrzeit" (the texts given), one row per file
// (size as KiB rounded up and "kB "), at least one empty row.
void ObjektDateiGrid(TStringGrid& grid, const std::vector<TObjektDateiInfo>& files,
                     const std::vector<std::string>& header);
bool ObjektDateiInfoLesen(const std::string& path, TObjektDateiInfo& info);

// The last three characters in lower case.
std::string ObjektDateiEndung(const std::string& name);
// Recordings ("qxr", "bak") open in the program.
bool ObjektDateiIstAufzeichnung(const std::string& name);
// Programs and scripts ("exe", "bat") are listed but never opened.
bool ObjektDateiIstProgramm(const std::string& name);
// The name with its last three characters replaced by "old".
std::string ObjektDateiAltName(const std::string& name);

enum class TDateiOp { Ok, Vorhanden, UngueltigerName, Fehler };
struct TDateiErgebnis {
  TDateiOp Op = TDateiOp::Fehler;
  std::string Ziel;  // the target path
  bool Ok() const { return Op == TDateiOp::Ok; }
};
// Moves or copies a file into the folder under its own name; never replaces an existing file.
TDateiErgebnis DateiInOrdner(const std::string& source, const std::string& folder, bool verschieben);
// Deletes the named file of the folder (a link is removed, never followed).
TDateiErgebnis ObjektDateiLoeschen(const std::string& folder, const std::string& name);
// Renames it within the folder to ObjektDateiAltName; never replaces.
TDateiErgebnis ObjektDateiAltUmbenennen(const std::string& folder, const std::string& name);
// Moves it into another folder under its own name; never replaces.
TDateiErgebnis ObjektDateiVerschieben(const std::string& folder, const std::string& name, const std::string& target);

// Copies a picture into the folder (never replacing) and returns the folder's copy; the
// existing file when one of that name is there already.
TDateiErgebnis ObjektBildKopieren(const std::string& source, const std::string& folder);
// Deletes the picture "Objekt Bild" names when it names a file directly in the object folder
// (never the object files, never through a link); true when a file went.
bool ObjektBildLoeschen(const std::string& folder, const std::string& stored);
