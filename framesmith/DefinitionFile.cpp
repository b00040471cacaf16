#include "DefinitionFile.h"

#include "FsText.h"

namespace fs {

namespace {

const char* const kGeraet = "Gerät";
const char* const kStati = "Stati";
const char* const kSeriell = "serielle Schnittstelle";
const char* const kTimeOuts = "Schnittstelle TimeOuts";

// Values are single lines in the file.
std::string OneLine(const std::string& v) {
  std::string out = v;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

// A factor or offset: an empty or blank text stands for the default, as the program reads it.
std::string ReadNumberText(const TFsIniImage& ini, const std::string& sec, const std::string& key,
                           const std::string& def) {
  std::string text = ini.ReadString(sec, key, def);
  return IsBlankText(text) ? def : text;
}

int IndexOrDefault(int v, std::size_t size) {
  return v >= 0 && static_cast<std::size_t>(v) < size ? v : 0;
}

}  // namespace

std::string ChannelSection(int n) { return "Anzeige Einstellungen Kanal " + ZeroPad(n + 1, 2); }

TFsIniImage BuildDefinitionImage(const TTelemaskDefinition& d) {
  TFsIniImage ini;
  auto ws = [&](const char* sec, const std::string& key, const std::string& v) {
    ini.WriteString(sec, key, OneLine(v));
  };
  ws(kGeraet, "Name", d.GeraetName);
  ws(kGeraet, "Hersteller", d.GeraetHersteller);
  ws(kGeraet, "Gruppe", "09");
  ws(kGeraet, "Device_ID", "ID_TELEMASK");
  ini.WriteInteger(kGeraet, "Used", 1);
  ws(kGeraet, "Abbildung", "Telemask.jpg");
  ini.WriteInteger(kGeraet, "ChangeSettings", 1);
  ws(kGeraet, "HerstellerLink1", d.GeraetLink1);
  ws(kGeraet, "HerstellerLink2", d.GeraetLink2);
  ws(kGeraet, "QuorvixLink", d.GeraetQXLink);
  ini.WriteInteger(kGeraet, "TimeStep_ms", d.GeraetTimeStep);
  ini.WriteBool(kGeraet, "TimeGiven", d.GeraetInklZeit);
  // Quorvix reads the channels 1 to KanalAnzahl: a channel left out below the highest in use is
  // written empty (time only).
  const int channels = d.HighestChannelInUse();
  ini.WriteInteger(kGeraet, "KanalAnzahl", channels);
  ws(kGeraet, "WerteFormat", d.GeraetWerteformat);
  ws(kGeraet, "Prüfsummenberechnung", d.GeraetPruefsumme);
  ws(kGeraet, "PrüfsummenFormat", d.GeraetPruefsummeFormat);

  ini.WriteInteger(kStati, "StatiAnzahl", d.StatiCount);
  for (int s = 0; s < d.ShownStati && s < kMaxStati; ++s) ws(kStati, ZeroPad(s + 1, 3), d.Stati[s]);

  ws(kSeriell, "Port", "COM1");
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
    ini.WriteString(sec, "Zeitbasis", "Zeit");
    ini.WriteString(sec, "Einheit", "s");
    ini.WriteString(sec, "Symbol", "t");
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

std::vector<std::string> FormatDefinitionIni(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool firstSection = true;
  for (std::size_t idx = 0; idx < lines.size(); ++idx) {
    const std::string& line = lines[idx];
    if (!line.empty() && line[0] == '[') {
      if (!firstSection) out.emplace_back();
      firstSection = false;
      out.push_back(line);
    } else if (!line.empty() && line[0] == '#') {
      out.push_back(line);
    } else if (auto eq = line.find('='); eq != std::string::npos) {
      std::string key = Trim(line.substr(0, eq));
      std::string value = Trim(line.substr(eq + 1));
      out.push_back(PadRight(key, 32) + "= " + value);
      const std::string head = line.substr(0, 11);
      if (head == "OffsetSumme" || (head == "WerteAnzahl" && idx > 30)) out.emplace_back();
    }
  }
  return out;
}

std::string EncodeDefinitionFile(const TTelemaskDefinition& def) {
  std::string text;
  for (const std::string& line : FormatDefinitionIni(BuildDefinitionImage(def).RawLines())) {
    text += line;
    text += "\r\n";
  }
  return Utf8ToWin1252(text);
}

bool WriteDefinitionIni(const std::string& path, const TTelemaskDefinition& def, std::string& error) {
  return WriteFileAtomic(path, EncodeDefinitionFile(def), error);
}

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
    if (!d.ChannelInUse(n)) continue;
    const std::string sec = ChannelSection(n);
    for (int i = 0; i < d.KanalCount[n]; ++i) {
      const std::string num = IntToStr(i + 1);
      TValueRecord& v = d.Kanal[n][i];
      v.Name = ini.ReadString(sec, "Messgröße" + num, "");
      v.Einheit = ini.ReadString(sec, "Einheit" + num, "");
      v.Symbol = ini.ReadString(sec, "Symbol" + num, "");
      v.Faktor = ReadNumberText(ini, sec, "Faktor" + num, "1.0");
      v.OffsetWert = ReadNumberText(ini, sec, "OffsetWert" + num, "0.0");
      v.OffsetSumme = ReadNumberText(ini, sec, "OffsetSumme" + num, "0.0");
    }
  }
  return statiOk;
}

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
