#include "DefinitionCheck.h"

#include "FsText.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace fs {

const char* const kCheckOK = "OK";
const char* const kCheckFailed = "FAILED";

namespace {

std::string Labelled(const std::string& label, bool ok) {
  return PadRight(label, 40) + " : " + (ok ? kCheckOK : kCheckFailed);
}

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
    for (const auto& [mark, by] : {std::pair<std::string, std::string>{"%1", IntToStr(channel)},
                                   {"%2", IntToStr(value)}, {"%3", field}, {"%4", text}})
      line = Replaced(line, mark, by);
    return line;
  };
  auto check = [&](const std::string& label, const std::string& text) {
    const bool ok = !text.empty();
    valid = valid && ok;
    lines.push_back(Labelled(label, ok));
  };

  if (report) {
    lines.push_back(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Konfig Check ...")) + " (" + report->Date + " - " +
                    report->Time + ")");
    lines.emplace_back();
  }
  check("Projectname", d.GeraetName);
  check("Vendor", d.GeraetHersteller);
  for (int n = 0; n < kChannels; ++n) {
    if (d.KanalCount[n] <= 0) continue;
    lines.emplace_back();
    lines.push_back("Check Channel -" + IntToStr(n + 1) + "- ...");
    for (int j = 0; j < d.KanalCount[n] && j < kMaxValues; ++j) {
      const TValueRecord& v = d.Kanal[n][j];
      check("Value " + IntToStr(j + 1) + " name", v.Name);
      // Quorvix scales the value with these; a text that is no number is refused there too.
      const std::pair<const char*, const std::string*> numbers[] = {
          {FS_TRANSLATE_NOOP("DefinitionCheck", "Faktor"), &v.Faktor},
          {FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetWert"), &v.OffsetWert},
          {FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetSumme"), &v.OffsetSumme}};
      for (const auto& [field, text] : numbers) {
        if (IsDecimalNumber(*text)) continue;
        valid = false;
        lines.push_back(Labelled("Value " + IntToStr(j + 1) + " " + shown(field), false));
        lines.push_back(notANumber(n + 1, j + 1, shown(field), *text));
      }
    }
  }
  if (d.StatiCount > 0) {
    lines.emplace_back();
    lines.push_back("Stati Check ...");
    for (int s = 0; s < d.StatiCount && s < kMaxStati; ++s)
      check("State " + IntToStr(s + 1) + " name", d.Stati[s]);
  }
  if (report) {
    lines.emplace_back();
    lines.push_back("Please doublecheck the following settings to make sure that they are correct:");
    lines.push_back("(Note : This settings will not be checked by this Editor !)");
    lines.push_back("      -> TimeStep / Time given");
    lines.push_back("      -> Checksum");
    lines.push_back("      -> Port Settings");
    lines.emplace_back();
    lines.push_back(Labelled("Overall Check Result", valid));
    report->Lines = std::move(lines);
  }
  return valid;
}

}  // namespace fs
