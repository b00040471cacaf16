// Writing and reading Telemask definition files (Windows-1252, or UTF-8 where a text holds a
// character that code page lacks; CR LF).
#pragma once

#include <string>
#include <vector>

#include "FsIni.h"
#include "TelemaskDefinition.h"

namespace fs {

// The profile image of a definition, keys in the order they are written, written over `kept` (the
// lines of the file it replaces; none for a new file): every section and key without a field
// stays where it stands, the keys written with a fixed value (Gruppe, Device_ID, Used, Abbildung,
// ChangeSettings, Port, a channel's Zeitbasis, Einheit and Symbol) keep the file's value, and
// Framesmith's own entries beyond the counts it
// writes (values above WerteAnzahl, channels above KanalAnzahl, states above StatiAnzahl) go.
TFsIniImage BuildDefinitionImage(const TTelemaskDefinition& def, const TFsIniImage& kept = {});

// The reformatting pass: aligned "= " columns, one empty line between
// sections, a block per value; comment lines and "#" lines unchanged. Works on UTF-8 lines.
std::vector<std::string> FormatDefinitionIni(const std::vector<std::string>& lines);

// The file's bytes: formatted lines with CR LF, in Windows-1252 or, where a text needs it, UTF-8.
std::string EncodeDefinitionFile(const TTelemaskDefinition& def, const TFsIniImage& kept = {});

// Writes the definition alone to path (replacing any file there: the preview). On failure
// returns false with a message; an older file at path is left intact.
bool WriteDefinitionIni(const std::string& path, const TTelemaskDefinition& def, std::string& error);

// The save: writes the definition to path over the lines of the file there, read under the lock of
// Quorvix's device-file writes; with no file there, over those of `keepFrom` (the file opened, for
// "Save As" to a new path; empty: none). False with a message when a file to keep cannot be read
// or the write fails; the file at path is then left as it was.
bool SaveDefinitionFile(const std::string& path, const TTelemaskDefinition& def, const std::string& keepFrom,
                        std::string& error);

struct TReadResult {
  bool Ok = false;            // the file was read into the definition
  bool Missing = false;       // no such file: nothing done
  bool StatiCountBelowOne = false;  // the layout refused a state count of 0
  std::string Error;          // the file exists but cannot be used
};

// Fills def from a parsed image: def must have been reset beforehand
// (ResetValuesAndStati). Counts are set first, the layout runs, then the
// shown fields are read. Returns false when the state count was below 1.
bool ApplyDefinitionImage(const TFsIniImage& ini, TTelemaskDefinition& def);

// Reads the file at path into def. Nothing is changed unless the file could
// be read.
TReadResult ReadDefinitionIni(const std::string& path, TTelemaskDefinition& def);

std::string ChannelSection(int n);  // channel index 0..7

}  // namespace fs
