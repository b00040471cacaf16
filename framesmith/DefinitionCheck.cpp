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

std::string Filled(std::string text, std::initializer_list<std::pair<const char*, std::string>> marks) {
  for (const auto& [mark, by] : marks) text = Replaced(std::move(text), mark, by);
  return text;
}

// The characters of `text` that Windows-1252 has no byte for, each once.
std::string Unencodable(const std::string& text) {
  std::string out;
  std::vector<uint32_t> seen;
  for (const uint32_t cp : CodePoints(text)) {
    std::string one;
    AppendUtf8(one, cp);
    if (Utf8ToWin1252(one) != "?" || cp == '?') continue;
    if (std::find(seen.begin(), seen.end(), cp) != seen.end()) continue;
    seen.push_back(cp);
    out += one;
  }
  return out;
}

}  // namespace

std::vector<TUnencodableField> UnencodableFields(const TTelemaskDefinition& d) {
  std::vector<TUnencodableField> found;
  auto look = [&found](TUnencodableField f, const std::string& text) {
    f.Characters = Unencodable(text);
    if (f.Characters.empty()) return;
    f.Text = text;
    found.push_back(std::move(f));
  };
  auto device = [&](const char* caption, const std::string& text) { look({.Field = caption}, text); };
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Name"), d.GeraetName);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Vendor"), d.GeraetHersteller);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Vendor Link 1"), d.GeraetLink1);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Vendor Link 2"), d.GeraetLink2);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Quorvix Link"), d.GeraetQXLink);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Value format"), d.GeraetWerteformat);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Checksum"), d.GeraetPruefsumme);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Checksum format"), d.GeraetPruefsummeFormat);
  for (int s = 0; s < d.ShownStati && s < kMaxStati; ++s) look({.State = s + 1}, d.Stati[s]);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Baudrate"), d.COMBaudrate);
  device(FS_TRANSLATE_NOOP("DefinitionCheck", "Databits"), d.COMDatenbits);
  const char* const captions[6] = {
      FS_TRANSLATE_NOOP("DefinitionCheck", "Name / Messgröße"), FS_TRANSLATE_NOOP("DefinitionCheck", "Einheit"),
      FS_TRANSLATE_NOOP("DefinitionCheck", "Symbol"),           FS_TRANSLATE_NOOP("DefinitionCheck", "Faktor"),
      FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetWert"),       FS_TRANSLATE_NOOP("DefinitionCheck", "OffsetSumme")};
  for (int n = 0; n < kChannels; ++n)
    for (int i = 0; i < d.KanalCount[n] && i < kMaxValues; ++i) {
      const TValueRecord& v = d.Kanal[n][i];
      const std::string* texts[6] = {&v.Name, &v.Einheit, &v.Symbol, &v.Faktor, &v.OffsetWert, &v.OffsetSumme};
      for (int p = 0; p < 6; ++p) look({.Channel = n + 1, .Value = i + 1, .Field = captions[p]}, *texts[p]);
    }
  return found;
}

std::string DescribeUnencodable(const TUnencodableField& f,
                                const std::function<std::string(const char* text)>& translate) {
  auto shown = [&translate](const char* text) { return translate ? translate(text) : std::string(text); };
  std::string where;
  if (f.Channel > 0)
    where = Filled(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Kanal %1, Wert %2, %3")),
                   {{"%1", IntToStr(f.Channel)}, {"%2", IntToStr(f.Value)}, {"%3", shown(f.Field)}});
  else if (f.State > 0)
    where = Filled(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "Status %1")), {{"%1", ZeroPad(f.State, 3)}});
  else
    where = shown(f.Field);
  return Filled(shown(FS_TRANSLATE_NOOP("DefinitionCheck", "%1: \"%2\" in \"%3\"")),
                {{"%1", where}, {"%2", f.Characters}, {"%3", f.Text}});
}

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
    if (const auto unencodable = UnencodableFields(d); !unencodable.empty()) {
      lines.emplace_back();
      lines.push_back(shown(FS_TRANSLATE_NOOP(
          "DefinitionCheck", "Zeichen, die die Datei (Windows-1252) nicht aufnehmen kann, werden als \"?\" gespeichert:")));
      for (const TUnencodableField& f : unencodable) lines.push_back("      -> " + DescribeUnencodable(f, shown));
    }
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
