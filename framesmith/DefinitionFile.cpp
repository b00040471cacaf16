/*
 * Turns a definition into the lines of an ini file and back. Saving starts from an image of the
 * existing file, drops entries beyond the counts, overwrites the known keys, then formats and
 * encodes the lines, so keys it does not know survive. Loading decodes and parses the bytes, sets
 * the counts, runs the layout and then reads the fields, with a default for each missing key. Both
 * directions spell out the same section and key names, so a key renamed in one must be renamed in
 * the other.
 */
#include "DefinitionFile.h"

#include <algorithm>
#include <string_view>

#include "FsText.h"
#include "text/FileLock.h"
#include "text/IniLines.h"

namespace fs {

namespace {

const char* const kGeraet = "Gerät";
const char* const kStati = "Stati";
const char* const kSeriell = "serielle Schnittstelle";
const char* const kTimeOuts = "Schnittstelle TimeOuts";

// Values are single lines in the file.
std::string OneLine(const std::string& v) {
  // A line break inside a value would put its rest on a new line, to be read as another key,
  // section or comment. Each CR or LF becomes one space, so a CR LF pair gives two.
  std::string out = v;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// A factor or offset: an empty or blank text stands for the default, as the program reads it.
std::string ReadNumberText(const TFsIniImage& ini, const std::string& sec, const std::string& key,
                           const std::string& def) {
  // The default given to ReadString covers a missing key; the test below covers a key that is
  // there with nothing useful after it.
  std::string text = ini.ReadString(sec, key, def);
  return IsBlankText(text) ? def : text;
}

// Keeps an index from the file inside its choice list: with 3 choices 0 to 2 pass, while -1 and 3
// both give 0. The sign is tested first because a negative number cast to size_t turns into a huge
// one.
int IndexOrDefault(int v, std::size_t size) {
  return v >= 0 && static_cast<std::size_t>(v) < size ? v : 0;
}

// The number after `prefix` in a key such as "Messgröße12" or "007" (decimal, no leading zero
// unless the key is the number alone); 0 when the key is no such key.
int NumberAfter(const std::string& key, const std::string& prefix) {
  // A key equal to the prefix has no number and gives 0, so the channel's own "Einheit" is not
  // mistaken for a value's "Einheit1".
  if (key.size() <= prefix.size() || !SameIniName(std::string_view(key).substr(0, prefix.size()), prefix)) return 0;
  const std::string digits = key.substr(prefix.size());
  // At most three digits and nothing else, so std::stoi below can neither throw nor overflow.
  if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  // "Faktor07" gives 0 and counts as a foreign key, because value keys are written without leading
  // zeros. State keys come with an empty prefix, so "007" gives 7.
  if (!prefix.empty() && digits[0] == '0') return 0;
  return std::stoi(digits);
}

// The number of a value key Framesmith writes ("Messgröße1" ... "OffsetSumme40"), 0 for another key.
int ValueKeyNumber(const std::string& key) {
  // 0 means no match and moves on to the next prefix, which works because value keys are numbered
  // from 1.
  for (const char* prefix : {"Messgröße", "Einheit", "Symbol", "Faktor", "OffsetWert", "OffsetSumme"})
    if (const int i = NumberAfter(key, prefix)) return i;
  return 0;
}

// Channel sections as Quorvix names them ("... Kanal 01" to "... Kanal 10"): the index, or -1.
int ChannelOfSection(const std::string& section) {
  for (int n = 0; n < 10; ++n)
    if (SameIniName(section, ChannelSection(n))) return n;
  return -1;
}

// Framesmith's own entries beyond the counts it writes: value keys above a channel's count, the
// channel keys of a channel above KanalAnzahl, states above those shown.
bool BeyondTheCounts(const TTelemaskDefinition& d, const std::string& section, const std::string& key) {
  if (SameIniName(section, kStati)) {
    // State keys are written with three digits, so only keys of that length are considered: "004"
    // gives 4, while "4" and "StatiAnzahl" give 0 and stay.
    const int s = key.size() == 3 ? NumberAfter(key, "") : 0;
    // The same limits as in the loop that writes the states: with 3 shown, "003" stays and "004"
    // goes.
    return s > std::min(d.ShownStati, kMaxStati);
  }
  const int n = ChannelOfSection(section);
  if (n < 0) return false;
  const int value = ValueKeyNumber(key);
  // The whole channel is out of use, so its numbered keys and the four keys written per channel
  // go. Any other key in the section stays, and with it the section.
  if (n >= d.HighestChannelInUse()) {
    if (value > 0) return true;
    for (const char* own : {"Zeitbasis", "Einheit", "Symbol", "WerteAnzahl"})
      if (SameIniName(key, own)) return true;
    return false;
  }
  // With 5 values "Faktor5" stays and "Faktor6" goes. A key that is no value key has the number 0
  // and stays.
  return value > d.KanalCount[n];
}

}  // namespace

std::string ChannelSection(int n) { return "Anzeige Einstellungen Kanal " + ZeroPad(n + 1, 2); }

TFsIniImage BuildDefinitionImage(const TTelemaskDefinition& d, const TFsIniImage& kept) {
  TFsIniImage ini = kept;
  // Without this step, values of a longer earlier definition would remain in the file behind the
  // new, smaller counts.
  ini.RemoveKeys([&d](const std::string& sec, const std::string& key) { return BeyondTheCounts(d, sec, key); });
  auto ws = [&](const char* sec, const std::string& key, const std::string& v) {
    ini.WriteString(sec, key, OneLine(v));
  };
  // Keys without a field: the file's value, else the fixed one.
  auto fixed = [&](const std::string& sec, const std::string& key, const std::string& v) {
    // Only the key's presence counts: one that stands in the file with an empty value keeps it.
    if (!ini.ValueExists(sec, key)) ini.WriteString(sec, key, v);
  };
  ws(kGeraet, "Name", d.GeraetName);
  ws(kGeraet, "Hersteller", d.GeraetHersteller);
  fixed(kGeraet, "Gruppe", "09");
  fixed(kGeraet, "Device_ID", "ID_TELEMASK");
  fixed(kGeraet, "Used", "1");
  fixed(kGeraet, "Abbildung", "Telemask.jpg");
  fixed(kGeraet, "ChangeSettings", "1");
  ws(kGeraet, "HerstellerLink1", d.GeraetLink1);
  ws(kGeraet, "HerstellerLink2", d.GeraetLink2);
  ws(kGeraet, "QuorvixLink", d.GeraetQXLink);
  ini.WriteInteger(kGeraet, "TimeStep_ms", d.GeraetTimeStep);
  ini.WriteBool(kGeraet, "TimeGiven", d.GeraetInklZeit);
  // Quorvix reads the channels 1 to KanalAnzahl: a channel left out below the highest in use is
  // written empty (time only).
  const int channels = d.HighestChannelInUse();
  // With channels 1 and 3 in use this is 3, and channel 2 still gets its section in the loop
  // below.
  ini.WriteInteger(kGeraet, "KanalAnzahl", channels);
  ws(kGeraet, "WerteFormat", d.GeraetWerteformat);
  ws(kGeraet, "Prüfsummenberechnung", d.GeraetPruefsumme);
  ws(kGeraet, "PrüfsummenFormat", d.GeraetPruefsummeFormat);

  ini.WriteInteger(kStati, "StatiAnzahl", d.StatiCount);
  for (int s = 0; s < d.ShownStati && s < kMaxStati; ++s) ws(kStati, ZeroPad(s + 1, 3), d.Stati[s]);

  fixed(kSeriell, "Port", "COM1");
  ws(kSeriell, "Baudrate", d.COMBaudrate);
  ws(kSeriell, "Datenbits", d.COMDatenbits);
  ini.WriteInteger(kSeriell, "Stopbits", d.COMStopbits);
  ini.WriteInteger(kSeriell, "Parität", d.COMParitaet);
  ini.WriteInteger(kSeriell, "Flusskontrolle", d.COMFlusskontrolle);
  ws(kSeriell, "ClusterSize", "-10");
  ini.WriteBool(kSeriell, "SetDTR", d.COMDtr);
  ini.WriteBool(kSeriell, "SetRTS", d.COMRts);
  ini.WriteInteger(kSeriell, "ClusterSize", d.COMClusterSize);

  ini.WriteInteger(kTimeOuts, "RTOCharDelayTime", d.COMRTOCharDelayTime);
  ini.WriteInteger(kTimeOuts, "RTOExtraDelayTime", d.COMRTOExtraDelayTime);
  ini.WriteInteger(kTimeOuts, "WTOCharDelayTime", d.COMWTOCharDelayTime);
  ini.WriteInteger(kTimeOuts, "WTOExtraDelayTime", d.COMWTOExtraDelayTime);

  for (int n = 0; n < channels; ++n) {
    const std::string sec = ChannelSection(n);
    fixed(sec, "Zeitbasis", "Zeit");
    fixed(sec, "Einheit", "s");
    fixed(sec, "Symbol", "t");
    // Time counts as one value: 5 values are written as 6, and a channel without values as 1.
    // ApplyDefinitionImage takes the one off again, so the two must change together.
    ini.WriteInteger(sec, "WerteAnzahl", d.KanalCount[n] + 1);
    for (int i = 0; i < d.KanalCount[n] && i < kMaxValues; ++i) {
      const TValueRecord& v = d.Kanal[n][i];
      const std::string num = IntToStr(i + 1);
      ini.WriteString(sec, "Messgröße" + num, OneLine(v.Name));
      ini.WriteString(sec, "Einheit" + num, OneLine(v.Einheit));
      ini.WriteString(sec, "Symbol" + num, OneLine(v.Symbol));
      ini.WriteString(sec, "Faktor" + num, OneLine(v.Faktor));
      ini.WriteString(sec, "OffsetWert" + num, OneLine(v.OffsetWert));
      ini.WriteString(sec, "OffsetSumme" + num, OneLine(v.OffsetSumme));
    }
  }
  return ini;
}

// Empty input lines match none of the branches and are dropped; the spacing of the result comes
// from this pass alone.
std::vector<std::string> FormatDefinitionIni(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool firstSection = true;
  bool spaced = false;  // the empty line before the next section is out (above its comments)
  for (std::size_t idx = 0; idx < lines.size(); ++idx) {
    const std::string& line = lines[idx];
    const TIniLine read = ReadIniLine(line);
    if (read.Kind == TIniLine::Section) {
      if (!firstSection && !spaced) out.emplace_back();
      firstSection = false;
      spaced = false;
      out.push_back(line);
    } else if (read.Kind == TIniLine::Key && Trim(line)[0] != '#' && !firstSection) {
      // Splits at the first "=", so a value may itself hold further ones.
      std::string key = Trim(line.substr(0, line.find('=')));
      std::string value = Trim(line.substr(line.find('=') + 1));
      out.push_back(PadRight(key, 32) + "= " + value);
      // Eleven characters is the length of both names compared below, so the number in
      // "OffsetSumme12" does not matter. OffsetSumme is the last key written for a value and
      // therefore closes its block; WerteAnzahl gets its empty line only past input index 30.
      const std::string head = line.substr(0, 11);
      if (head == "OffsetSumme" || (head == "WerteAnzahl" && idx > 30)) out.emplace_back();
    } else if (!Trim(line).empty()) {
      // A comment (and any line before the first section) stays as it is; comments above a section
      // header follow the empty line before it.
      std::size_t next = idx + 1;
      while (next < lines.size() && ReadIniLine(lines[next]).Kind == TIniLine::Other) ++next;
      // The look-ahead skips the remaining comment and empty lines. If a section header follows,
      // the empty line goes above the first of these comments, and the flag stops the header from
      // adding a second one.
      if (!firstSection && !spaced && next < lines.size() && ReadIniLine(lines[next]).Kind == TIniLine::Section) {
        out.emplace_back();
        spaced = true;
      }
      out.push_back(line);
    }
  }
  return out;
}

// The last line gets its CR LF too. Encoding runs once over the joined text, because one character
// can decide the encoding of the whole file.
std::string EncodeDefinitionFile(const TTelemaskDefinition& def, const TFsIniImage& kept) {
  std::string text;
  for (const std::string& line : FormatDefinitionIni(BuildDefinitionImage(def, kept).RawLines())) {
    text += line;
    text += "\r\n";
  }
  return EncodeFileText(text);
}

bool WriteDefinitionIni(const std::string& path, const TTelemaskDefinition& def, std::string& error) {
  return WriteFileAtomic(path, EncodeDefinitionFile(def), error);
}

bool SaveDefinitionFile(const std::string& path, const TTelemaskDefinition& def, const std::string& keepFrom,
                        std::string& error) {
  // Quorvix reads, changes and writes its device files under this lock: its keys written meanwhile
  // are read here, and none of its writes falls between the read and the write.
  TFileUpdateLock lock(path);
  // The condition is the whole "or" expression. With no file at path and no keepFrom the source is
  // path itself, the test below fails, and the save starts from an empty image.
  const std::string& source = FileExists(path) || keepFrom.empty() ? path : keepFrom;
  TFsIniImage kept;
  if (FileExists(source)) {
    std::string bytes;
    if (!ReadFileBytes(source, bytes, error)) return false;  // its lines would be lost
    kept.Parse(DecodeTolerant(bytes));
  }
  return WriteFileAtomic(path, EncodeDefinitionFile(def, kept), error);
}

// The counts must all be set before MakeChannelLayout runs. A missing WerteAnzahl reads as 1 and
// so gives no values; 6 gives 5. A refused state count does not stop the reading: the result is
// kept and returned only after all other fields are filled.
bool ApplyDefinitionImage(const TFsIniImage& ini, TTelemaskDefinition& d) {
  for (int n = 0; n < kChannels; ++n)
    d.KanalCount[n] = ClampCount(ini.ReadInteger(ChannelSection(n), "WerteAnzahl", 1) - 1);
  d.StatiCount = ClampCount(ini.ReadInteger(kStati, "StatiAnzahl", 1));
  const bool statiOk = MakeChannelLayout(d);

  d.GeraetName = ini.ReadString(kGeraet, "Name", "");
  d.GeraetHersteller = ini.ReadString(kGeraet, "Hersteller", "");
  d.GeraetLink1 = ini.ReadString(kGeraet, "HerstellerLink1", "");
  d.GeraetLink2 = ini.ReadString(kGeraet, "HerstellerLink2", "");
  d.GeraetQXLink = ini.ReadString(kGeraet, "QuorvixLink", "");
  d.GeraetTimeStep = ini.ReadInteger(kGeraet, "TimeStep_ms", 1000);
  d.GeraetInklZeit = ini.ReadBool(kGeraet, "TimeGiven", true);
  d.GeraetWerteformat = ini.ReadString(kGeraet, "WerteFormat", "ASCII");
  d.GeraetPruefsumme = ini.ReadString(kGeraet, "Prüfsummenberechnung", "keine");
  d.GeraetPruefsummeFormat = ini.ReadString(kGeraet, "PrüfsummenFormat", "ASCII");

  for (int s = 0; s < d.ShownStati && s < kMaxStati; ++s)
    d.Stati[s] = ini.ReadString(kStati, ZeroPad(s + 1, 3), "NO STATE");

  d.COMBaudrate = ini.ReadString(kSeriell, "Baudrate", "9600");
  d.COMDatenbits = ini.ReadString(kSeriell, "Datenbits", "8");
  // The file holds positions in the choice lists, so reordering a list changes what existing files
  // mean.
  d.COMStopbits = IndexOrDefault(ini.ReadInteger(kSeriell, "Stopbits", 0), StopbitsChoices().size());
  d.COMParitaet = IndexOrDefault(ini.ReadInteger(kSeriell, "Parität", 0), ParitaetChoices().size());
  d.COMFlusskontrolle =
      IndexOrDefault(ini.ReadInteger(kSeriell, "Flusskontrolle", 0), FlusskontrolleChoices().size());
  d.COMClusterSize = ini.ReadInteger(kSeriell, "ClusterSize", -10);
  d.COMDtr = ini.ReadBool(kSeriell, "SetDTR", true);
  d.COMRts = ini.ReadBool(kSeriell, "SetRTS", true);

  d.COMRTOCharDelayTime = ini.ReadInteger(kTimeOuts, "RTOCharDelayTime", 290);
  d.COMRTOExtraDelayTime = ini.ReadInteger(kTimeOuts, "RTOExtraDelayTime", 100);
  d.COMWTOCharDelayTime = ini.ReadInteger(kTimeOuts, "WTOCharDelayTime", 290);
  d.COMWTOExtraDelayTime = ini.ReadInteger(kTimeOuts, "WTOExtraDelayTime", 100);

  for (int n = 0; n < kChannels; ++n) {
    // A channel not in use is skipped and keeps what the caller's reset left there.
    if (!d.ChannelInUse(n)) continue;
    const std::string sec = ChannelSection(n);
    for (int i = 0; i < d.KanalCount[n]; ++i) {
      const std::string num = IntToStr(i + 1);
      TValueRecord& v = d.Kanal[n][i];
      v.Name = ini.ReadString(sec, "Messgröße" + num, "");
      v.Einheit = ini.ReadString(sec, "Einheit" + num, "");
      v.Symbol = ini.ReadString(sec, "Symbol" + num, "");
      // Only a blank text is replaced. Something like "abc" is loaded as it stands, and
      // CheckDefinition reports it later.
      v.Faktor = ReadNumberText(ini, sec, "Faktor" + num, "1.0");
      v.OffsetWert = ReadNumberText(ini, sec, "OffsetWert" + num, "0.0");
      v.OffsetSumme = ReadNumberText(ini, sec, "OffsetSumme" + num, "0.0");
    }
  }
  return statiOk;
}

// The definition is reset only after the last step that can fail, so a missing or unreadable file
// leaves it untouched. Missing and Error tell these two cases apart, both with Ok false. A state
// count below 1 still ends with Ok true and is reported in its own flag.
TReadResult ReadDefinitionIni(const std::string& path, TTelemaskDefinition& def) {
  TReadResult r;
  if (!FileExists(path)) {
    r.Missing = true;
    return r;
  }
  std::string bytes;
  if (!ReadFileBytes(path, bytes, r.Error)) return r;
  TFsIniImage ini;
  ini.Parse(DecodeTolerant(bytes));
  ResetValuesAndStati(def);
  r.StatiCountBelowOne = !ApplyDefinitionImage(ini, def);
  r.Ok = true;
  return r;
}

}  // namespace fs
