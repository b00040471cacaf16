// Every number text the program writes and reads back itself, under the decimal sign of the locale
// the test runs in (the program's start sets it): options in data sets, the settings and device
// files, the recording file's data-set parameters, value and time texts of the table, the axis and
// the exports. Each reader takes the value whole, whichever sign the text was written with, so a
// file written before or by a program under another locale keeps its fractions.
#include "DeviceRoot.h"
#include "GlobalUtils.h"
#include "IniFile.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "QxrFile.h"
#include "ShownNumbers.h"
#include "SysUtils.h"
#include "TableExport.h"
#include "ToolboxOptions.h"
#include "platform/QXChartTickers.h"
#include "platform/TimeAxisTicker.h"
#include "platform/ValueTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const double kValues[] = {1.01, -12.34, 2.5, 74.9, 75.1, 3725.5, 0.125, 1234567.5};

fs::path NumberTextsFolder() {
  const fs::path p = fs::temp_directory_path() / ("qx_numbertexts_" + std::to_string(::getpid()));
  fs::create_directories(p);
  return p;
}

// A text the program wrote with "." in place of its sign, and the same with ",": both as a file
// of another locale (or an earlier version) holds it.
std::string OtherSign(std::string t) {
  const char dec = FormatSettings().DecimalSeparator;
  for (char& c : t)
    if (c == dec) c = dec == ',' ? '.' : ',';
  return t;
}

// A data set's parameter written and read through its stream.
std::optional<double> ThroughDataSet(const std::string& text) {
  TQXLogMemoryStream s;
  s.DataSet.push_back(std::make_unique<TQXDataSet>());
  StringListSetValue(s.DataSet[0]->Parameters, "Faktor", text);
  TQXDatensatzParam p(&s);
  const double v = p.ReadFloat(0, "Faktor", -999);
  if (!p.AllFound) return std::nullopt;
  return v;
}

// The same parameter stored in a recording file and opened again.
std::optional<double> ThroughRecordingFile(const std::string& text) {
  TQXDevice dev;  // the plain device: the file's parameters need no decoder
  dev.ClusterSize = 20;
  TQXLogMemoryStream s;
  auto ds = std::make_unique<TQXDataSet>();
  ds->Parameters = {"Faktor=" + text};
  ds->ClusterSize = 20;
  s.DataSet.push_back(std::move(ds));
  LogStream_WriteHeader(s, &dev, "V1", TQXPortSettings{"/dev/ttyS0", 9600, 8, 0, 0});
  const std::string path = (NumberTextsFolder() / "faktor.qxr").string();
  std::string err;
  if (!LogStream_SaveToFile(s, path, &err)) return std::nullopt;
  TQXLogStreamSlot slot;
  if (!LogStream_LoadFromFile(slot, path, true, &dev, &err)) return std::nullopt;
  std::string kept;
  if (slot->DataSet.size() != 1 || !StringListValue(slot->DataSet[0]->Parameters, "Faktor", kept)) return std::nullopt;
  return ThroughDataSet(kept);
}

struct TWriterReader {
  const char* name;
  std::function<std::string(double)> write;
  std::function<std::optional<double>(const std::string&)> read;
  double precision;  // what the text keeps of the value
};

std::vector<TWriterReader> Pairs() {
  const auto tolerant = [](const std::string& t) -> std::optional<double> { return StrToFloatTolerant(t); };
  return {
      {"FloatToStr, read tolerant", [](double v) { return FloatToStr(v); }, tolerant, 1e-9},
      {"Format %.3f (cells, pass-through, exports), read tolerant", [](double v) { return Format("%.3f", {v}); },
       tolerant, 5e-4},
      {"option of a data set", [](double v) { return FormatOptionValue(TQXOptionValue{v}); }, ThroughDataSet, 1e-9},
      {"option in a recording file", [](double v) { return FormatOptionValue(TQXOptionValue{v}); },
       ThroughRecordingFile, 1e-9},
      {"Settings.xml",
       [](double v) {
         const std::string path = (NumberTextsFolder() / "Settings.xml").string();
         fs::remove(path);
         TOmniXML_INI ini(path, "Quorvix_Settings");
         ini.WriteFloat("Zahlen", "Wert", v);
         ini.Save();
         std::string text;
         ReadFileBytes(path, text);
         return text;
       },
       [](const std::string&) -> std::optional<double> {
         TOmniXML_INI ini((NumberTextsFolder() / "Settings.xml").string(), "Quorvix_Settings");
         return ini.ReadFloat("Zahlen", "Wert", -999);
       },
       1e-9},
      {"device file",
       [](double v) {
         TMemIniFile ini;
         ini.WriteFloat("Gerät", "Wert", v);
         return ini.GetText();
       },
       [](const std::string& text) -> std::optional<double> {
         TMemIniFile ini;
         ini.SetText(text);
         return ini.ReadFloat("Gerät", "Wert", -999);
       },
       1e-9},
      {"value table cell and its CSV export",
       [](double v) {
         TQXValueTableModel m;
         m.SetColCount(2);
         m.BeginUpdate();
         m.AppendRow(0.0, std::vector<double>{v}, std::vector<bool>{true});
         m.EndUpdate();
         TTableTexts t;
         t.Rows = {{"Zeit", "U"}, {m.CellText(0, 1), m.CellText(1, 1)}};
         const Bytes csv = TableToCsv(t);
         const size_t row = csv.find("\r\n") + 2;
         const size_t cell = csv.find(';', row) + 1;
         return csv.substr(cell, csv.find("\r\n", cell) - cell);
       },
       tolerant, 5e-4},
      {"value axis label",
       [](double v) { return FormatAxisValue("0.000", v).toStdString(); }, tolerant, 5e-4},
      {"time as seconds sum (Z_%ssum)",
       [](double v) { return FormatTableTime("Z_%ssum", std::fabs(v), 0); },
       [](const std::string& t) -> std::optional<double> { return StrToFloatTolerant(Trim(t)); }, 5e-4},
  };
}

}  // namespace

// Written under the program's sign, read back whole; the same text with the other sign (a file of
// another locale, an earlier version) reads back the same.
TEST(NumberTexts, EveryWriterIsReadBackWholeInEitherSign) {
  for (const TWriterReader& p : Pairs()) {
    for (double v : kValues) {
      const double want = std::string(p.name).find("seconds") != std::string::npos ? std::fabs(v) : v;
      const std::string text = p.write(v);
      SCOPED_TRACE(std::string(p.name) + ": " + text);
      const std::optional<double> back = p.read(text);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(*back, want, p.precision + std::fabs(want) * 1e-12);
      // Settings.xml is read from the file just written; its "." is its own form.
      if (std::string(p.name) == "Settings.xml") continue;
      const std::optional<double> other = p.read(OtherSign(text));
      ASSERT_TRUE(other.has_value()) << OtherSign(text);
      EXPECT_NEAR(*other, want, p.precision + std::fabs(want) * 1e-12) << OtherSign(text);
    }
  }
}

// The files whose form is fixed keep "." under every locale; the texts the program shows take the
// locale's sign, and so do both its FloatToStr and its Format.
TEST(NumberTexts, FixedFormsKeepThePointShownTextsTheLocalesSign) {
  const char dec = FormatSettings().DecimalSeparator;
  TMemIniFile ini;
  ini.WriteFloat("Gerät", "Wert", 2.5);
  EXPECT_EQ(ini.ReadString("Gerät", "Wert", ""), "2.5");
  const std::string xml = (NumberTextsFolder() / "Fixed.xml").string();
  fs::remove(xml);
  {
    TOmniXML_INI s(xml, "Quorvix_Settings");
    s.WriteFloat("Zahlen", "Wert", 2.5);
    s.Save();
  }
  std::string text;
  ASSERT_TRUE(ReadFileBytes(xml, text));
  EXPECT_NE(text.find(">2.5<"), std::string::npos) << text;
  EXPECT_EQ(FloatToStr(2.5), std::string("2") + dec + "5");
  EXPECT_EQ(Format("%.2f", {2.5}), std::string("2") + dec + "50");
  EXPECT_EQ(FormatFloat("0.0", 2.5), std::string("2") + dec + "5");
  EXPECT_EQ(FloatToStr(1e-7), std::string("1") + "E-7");
  EXPECT_EQ(FloatToStr(1.5e20), std::string("1") + dec + "5E20");
}

// The times of a fast logger in the table's and the axis's reduced form: one text per time, each
// the record's time, never stepping back (74.9 s read as 749 s under German was the fault).
TEST(NumberTexts, TimesOfTenthsAreShownAsTheirSeconds) {
  const std::string hms = "R_%hh\"h\" %nn\"m\" %ss\"s\"";
  struct Case {
    double t;
    const char* want;
  } cases[] = {{74.8, " 1m 14s "}, {74.9, " 1m 14s "}, {75.0, " 1m 15s "},     {75.1, " 1m 15s "},
               {0.1, " 0 "},        {1.1, " 1s "},       {76.8, " 1m 16s "},     {3725.5, " 1h 02m 05s "}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTableTime(hms, c.t, 0), c.want) << c.t;
    EXPECT_EQ(TQXTimeAxisTicker::LabelFor(hms, c.t, 0), c.want) << c.t;
  }
  EXPECT_EQ(FormatTableTime("R_%ssum", 12.5, 0), qxtest::Shown(" 12.500 "));
  EXPECT_EQ(FormatTableTime("Z_%hh%:%nn%:%ss,%zzz", 74.9, 0),
            std::string(" 00") + FormatSettings().TimeSeparator + "01" + FormatSettings().TimeSeparator + "14,900 ");
}
