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

// A field whose text holds characters the definition file's code page (Windows-1252) cannot hold:
// the file gets "?" in their place.
struct TUnencodableField {
  int Channel = 0;          // 1..8 for a value's field, else 0
  int Value = 0;            // 1..40 within the channel
  int State = 0;            // 1..40 for a state's name, else 0
  const char* Field = "";   // the field's caption (context "DefinitionCheck" for its translation)
  std::string Text;         // the field's text
  std::string Characters;   // the characters the file cannot hold, each once, in their order
};

// The written fields (device and port texts, the shown states, the shown values of the channels
// in use) with such characters, in the file's order.
std::vector<TUnencodableField> UnencodableFields(const TTelemaskDefinition& def);

// "Kanal 1, Wert 2, Einheit: "Ω" in "mΩ"", its texts through `translate` (none: as they stand).
std::string DescribeUnencodable(const TUnencodableField& field,
                                const std::function<std::string(const char* text)>& translate = {});

// True when the definition is valid. With a report the result page's lines
// are written into it, among them the fields with characters the file cannot hold (which do not
// make the definition invalid: the save commands ask about them).
bool CheckDefinition(const TTelemaskDefinition& def, TCheckReport* report = nullptr);

// Texts shown for true and false in the report.
extern const char* const kCheckOK;
extern const char* const kCheckFailed;

}  // namespace fs
