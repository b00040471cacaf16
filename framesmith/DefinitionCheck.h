// The check of a definition before it is saved: every name that the main
// program shows must be filled in, and the factor and offsets of every shown
// value must be numbers (IsDecimalNumber).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TelemaskDefinition.h"

namespace fs {

// Marks a report text for the translation (context "DefinitionCheck"); the text stays as it is.
#define FS_TRANSLATE_NOOP(context, text) text

struct TCheckReport {
  std::string Date;  // the current date in the user's short date format
  std::string Time;  // the current time in the user's long time format
  std::vector<std::string> Lines;  // filled by CheckDefinition
  // The report's texts in the user's language (by default as they stand).
  std::function<std::string(const char* text)> Translate;
};

// True when the definition is valid. With a report the result page's lines are written into it.
bool CheckDefinition(const TTelemaskDefinition& def, TCheckReport* report = nullptr);

// Texts shown for true and false in the report.
extern const char* const kCheckOK;
extern const char* const kCheckFailed;

}  // namespace fs
