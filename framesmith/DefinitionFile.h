// Writing and reading Telemask definition files (Windows-1252, CR LF).
#pragma once

#include <string>
#include <vector>

#include "FsIni.h"
#include "TelemaskDefinition.h"

namespace fs {

// The profile image of a definition, keys in the order they are written.
TFsIniImage BuildDefinitionImage(const TTelemaskDefinition& def);

// The reformatting pass: aligned "= " columns, one empty line between
// sections, a block per value. Works on UTF-8 lines.
std::vector<std::string> FormatDefinitionIni(const std::vector<std::string>& lines);

// The file's bytes: formatted lines in Windows-1252 with CR LF.
std::string EncodeDefinitionFile(const TTelemaskDefinition& def);

// Writes the definition to path (replacing any file there). On failure
// returns false with a message; an older file at path is left intact.
bool WriteDefinitionIni(const std::string& path, const TTelemaskDefinition& def, std::string& error);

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
