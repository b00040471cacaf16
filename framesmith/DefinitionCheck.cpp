/*
 * Walks a definition from the names through each channel with values to the states and collects
 * report lines on the way, while one flag gathers the verdict. The lambdas in CheckDefinition
 * share that flag and the line list, so a failed field both turns the result false and leaves its
 * line. The lines are built even without a report and then dropped, so such a caller gets the
 * return value alone.
 */
#include "DefinitionCheck.h"

#include "FsText.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace fs {

const char* const kCheckOK = FS_TRANSLATE_NOOP("DefinitionCheck", "OK");
const char* const kCheckFailed = FS_TRANSLATE_NOOP("DefinitionCheck", "FAILED");

namespace {

// Replaces the first occurrence only; a text without the mark comes back unchanged, so a
// translation lacking a placeholder just shows no value there.
std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), by);
  return text;
}

}  // namespace

bool CheckDefinition(const TTelemaskDefinition& d, TCheckReport* report) {
  std::vector<std::string> lines;
  bool valid = true;
  auto shown = [report](const char* text) {
    return report && report->Translate ? report->Translate(text) : std::string(text);
  };
  // The line below a number field that failed: which field of which channel and value holds what.
  auto notANumber = [&](int channel, int value, const std::string& field, const std::string& text) {
    std::string line = shown(FS_TRANSLATE_NOOP(
        "DefinitionCheck", "      -> Kanal %1, Wert %2: %3 \"%4\" ist keine Zahl (Beispiele: 0.001 oder 0,001)"));
    // The user's text goes in last: a "%2" typed into the field is then shown as typed and not
    // taken for a placeholder.
    for (const auto& [mark, by] : {std::pair<std::string, std::string>{"%1", IntToStr(channel)},
                                   {"%2", IntToStr(value)}, {"%3", field}, {"%4", text}})
      line = Replaced(line, mark, by);
    return line;
  };
  const std::string okText = shown(kCheckOK), failedText = shown(kCheckFailed);
  auto labelled = [&](const std::string& label, bool ok) {
    return PadRight(label, 40) + " : " + (ok ? okText : failedText);
  };
  // A report text with its number put in for %1.
  auto numbered = [&](const char* text, int n) { return Replaced(shown(text), "%1", IntToStr(n)); };
  // Only an empty text fails. The flag is and-ed, so a later good name cannot undo an earlier
  // failure.
  auto check = [&](const std::string& label, const std::string& text) {
    const bool ok = !text.empty();
    valid = valid && ok;
    lines.push_back(labelled(label, ok));
  };

  if (report) {
    lines.push_back(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Konfig Check ...")) + " (" + report->Date + " - " +
                    report->Time + ")");
    lines.emplace_back();
  }
  check(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Projectname")), d.GeraetName);
  check(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Vendor")), d.GeraetHersteller);
  for (int n = 0; n < kChannels; ++n) {
    if (d.KanalCount[n] <= 0) continue;
    lines.emplace_back();
    lines.push_back(numbered(FS_TRANSLATE_NOOP("DefinitionCheck", "Check Channel -%1- ..."), n + 1));
    // The count may exceed the array, so the loop also stops at kMaxValues.
    for (int j = 0; j < d.KanalCount[n] && j < kMaxValues; ++j) {
      const TValueRecord& v = d.Kanal[n][j];
      check(numbered(FS_TRANSLATE_NOOP("DefinitionCheck", "Value %1 name"), j + 1), v.Name);
      // Quorvix scales the value with these; a text that is no number is refused there too.
      const std::pair<const char*, const std::string*> numbers[] = {
          {FS_TRANSLATE_NOOP("DefinitionCheck", "Faktor"), &v.Faktor},
          {FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetWert"), &v.OffsetWert},
          {FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetSumme"), &v.OffsetSumme}};
      // Unlike the names, a good number adds no line; a bad one adds two, the FAILED line and the
      // explanation below it.
      for (const auto& [field, text] : numbers) {
        if (IsDecimalNumber(*text)) continue;
        valid = false;
        lines.push_back(labelled(
            Replaced(numbered(FS_TRANSLATE_NOOP("DefinitionCheck", "Value %1 %2"), j + 1), "%2", shown(field)), false));
        lines.push_back(notANumber(n + 1, j + 1, shown(field), *text));
      }
    }
  }
  // No states at all is not a failure here; the block is simply left out.
  if (d.StatiCount > 0) {
    lines.emplace_back();
    lines.push_back(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Stati Check ...")));
    for (int s = 0; s < d.StatiCount && s < kMaxStati; ++s)
      check(numbered(FS_TRANSLATE_NOOP("DefinitionCheck", "State %1 name"), s + 1), d.Stati[s]);
  }
  if (report) {
    lines.emplace_back();
    for (const char* text :
         {FS_TRANSLATE_NOOP("DefinitionCheck",
                            "Please doublecheck the following settings to make sure that they are correct:"),
          FS_TRANSLATE_NOOP("DefinitionCheck", "(Note : This settings will not be checked by this Editor !)"),
          FS_TRANSLATE_NOOP("DefinitionCheck", "      -> TimeStep / Time given"),
          FS_TRANSLATE_NOOP("DefinitionCheck", "      -> Checksum"),
          FS_TRANSLATE_NOOP("DefinitionCheck", "      -> Port Settings")})
      lines.push_back(shown(text));
    lines.emplace_back();
    // Must come after every check, since it prints the flag's final state.
    lines.push_back(labelled(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Overall Check Result")), valid));
    // Replaces whatever lines the report held before, so a report can be used again.
    report->Lines = std::move(lines);
  }
  return valid;
}

}  // namespace fs
