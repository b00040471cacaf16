// Definitions written by the editor load in the program's Telemask device, and the editor's
// simulator feeds the program's receive path through a pseudo-terminal.
#ifdef QX_WITH_FRAMESMITH
#include "DefinitionCheck.h"
#include "DefinitionFile.h"
#include "DeviceIniLoader.h"
#include "DeviceUtils.h"
#include "FramesmithWindowInput.h"
#include "FsText.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "PtyPair.h"
#include "PtyDevice.h"
#include "QXApp.h"
#include "platform/QtHost.h"
#include "Session.h"
#include "SimTelegram.h"
#include "TM_EditSimForm.h"
#include "Telemask.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace stdfs = std::filesystem;

fs::TTelemaskDefinition MakeDefinition() {
  fs::TTelemaskDefinition d;
  d.GeraetName = "Simulierter Lader";
  d.GeraetHersteller = "Werkstatt";
  d.GeraetTimeStep = 500;
  d.GeraetInklZeit = true;
  d.GeraetPruefsumme = "XOR";
  d.GeraetPruefsummeFormat = "HEX";
  d.COMBaudrate = "115200";
  d.StatiCount = 2;
  d.Stati[0] = "Laden";
  d.Stati[1] = "Entladen";
  d.KanalCount = {3, 2, 0, 0, 0, 0, 0, 0};
  d.Kanal[0][0] = {"Spannung", "V", "U", "1.0", "0.0", "0.0"};
  d.Kanal[0][1] = {"Strom", "A", "I", "1.0", "0.0", "0.0"};
  d.Kanal[0][2] = {"Ladung", "mAh", "C", "1.0", "0.0", "0.0"};
  d.Kanal[1][0] = {"Temperatur", "°C", "T", "1.0", "0.0", "0.0"};
  d.Kanal[1][1] = {"Drehzahl", "U/min", "n", "1.0", "0.0", "0.0"};
  return d;
}

uint32_t LE32(const Bytes& b, size_t pos) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[pos + i])) << (8 * i);
  return v;
}

std::vector<Bytes> Records(const Bytes& d) {
  std::vector<Bytes> out;
  size_t pos = 0;
  while (pos + 4 <= d.size()) {
    const uint32_t n = LE32(d, pos);
    out.push_back(d.substr(pos + 4, n - 8));
    pos += 4 + n;
  }
  return out;
}

// The Qt host with its message boxes answered and kept instead of shown.
struct TMessageKeepingHost : TQtHost {
  struct Shown {
    TMsgKind kind;
    std::string text;
  };
  std::vector<Shown> shown;
  int MessageBox(TMsgKind kind, const std::string& text, const std::string&, int) override {
    shown.push_back({kind, text});
    return mrOk;
  }
};

struct FramesmithE2E : ::testing::Test {
  stdfs::path root = stdfs::temp_directory_path() / ("qx_fs_e2e_" + std::to_string(::getpid()));
  std::string iniPath;
  fs::TTelemaskDefinition def = MakeDefinition();
  TMessageKeepingHost host;

  void SetUp() override {
    SetHost(&host);
    ActiveSession().State() = TQXState();
    stdfs::create_directories(root / "Geraete" / "Telemask");
    iniPath = (root / "Geraete" / "Telemask" / "Simulierter Lader.ini").string();
    std::string error;
    ASSERT_TRUE(fs::WriteDefinitionIni(iniPath, def, error)) << error;
    RegisterCoreDevices();
    ActiveSession().CreateDevice(kTypeTelemask, "Telemask\\Simulierter Lader");
  }
  void TearDown() override {
    ActiveSession().FreeStreams();
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    stdfs::remove_all(root);
  }
};

}  // namespace

TEST_F(FramesmithE2E, WrittenDefinitionLoadsInTheTelemaskDevice) {
  const std::string path = GeraeteIniPath((root / "Geraete").string(), "Telemask\\Simulierter Lader");
  ASSERT_FALSE(path.empty());
  TDevicePortSettings port;
  ASSERT_TRUE(LoadGeraeteIni(*ActiveSession().Device(), path, &port));
  TQXDevice& d = *ActiveSession().Device();
  EXPECT_TRUE(d.IsTelemask);
  EXPECT_EQ(d.GetMaxKanal(), 1);
  EXPECT_EQ(d.DatenelementeAnzahl(0), 4);
  EXPECT_EQ(d.DatenelementeAnzahl(1), 3);
  EXPECT_EQ(d.DataInfo[0].WertVorgaben[1].Name, "Spannung");
  EXPECT_EQ(d.DataInfo[1].WertVorgaben[1].Einheit, "°C");
  EXPECT_EQ(d.DataInfo[1].WertVorgaben[2].Name, "Drehzahl");
  EXPECT_EQ(port.BaudRate, 115200);
  // The editor reads back what it wrote.
  fs::TTelemaskDefinition back;
  fs::ReadDefinitionIni(iniPath, back);
  EXPECT_EQ(back.Kanal, def.Kanal);
  EXPECT_EQ(back.KanalCount, def.KanalCount);
}

TEST_F(FramesmithE2E, ChannelsLeftOutBelowTheLastLoadWithTheSameNumbers) {
  // Channel 1 unused, channel 3 in use: the program shows channels 1 to 3 with channel 3's values.
  def.KanalCount = {0, 2, 1, 0, 0, 0, 0, 0};
  def.Kanal[2][0] = {"Höhe", "m", "h", "1.0", "0.0", "0.0"};
  std::string error;
  ASSERT_TRUE(fs::WriteDefinitionIni(iniPath, def, error)) << error;
  const std::string path = GeraeteIniPath((root / "Geraete").string(), "Telemask\\Simulierter Lader");
  TDevicePortSettings port;
  ASSERT_TRUE(LoadGeraeteIni(*ActiveSession().Device(), path, &port));
  TQXDevice& d = *ActiveSession().Device();
  EXPECT_EQ(d.GetMaxKanal(), 2);
  EXPECT_EQ(d.DatenelementeAnzahl(0), 1);  // time only
  EXPECT_EQ(d.DatenelementeAnzahl(1), 3);
  EXPECT_EQ(d.DatenelementeAnzahl(2), 2);
  EXPECT_EQ(d.DataInfo[1].WertVorgaben[1].Name, "Temperatur");
  EXPECT_EQ(d.DataInfo[2].WertVorgaben[1].Name, "Höhe");
  fs::TTelemaskDefinition back;
  fs::ReadDefinitionIni(iniPath, back);
  EXPECT_EQ(back.KanalCount, def.KanalCount);
}

TEST_F(FramesmithE2E, SimulatedTelegramsAreRecordedWithTheirValues) {
  PtyPair pty;
  ASSERT_FALSE(pty.name.empty());
  TDevicePortSettings port;
  ASSERT_TRUE(LoadGeraeteIni(*ActiveSession().Device(), iniPath, &port));
  ActiveSession().CreateStreams();
  for (int c = 0; c < 10; ++c) ActiveSession().Stream(c)->RecordEnabled = 1;
  TQXApp app(ActiveSession(), std::make_shared<NoHidBackend>());
  app.Ports().ApplyDevicePortSettings(port);
  app.Ports().SetSerialPortName(pty.name);
  app.Receiver().PortOffenMitAufzeichnungClick(true);
  ASSERT_EQ(ActiveSession().State().PortStatus, 2);

  fs::TSimTelegramBuilder sim;
  std::vector<Bytes> sent[2];
  const std::array<bool, fs::kChannels> send{true, true, false, false, false, false, false, false};
  for (int tick = 0; tick < 5; ++tick) {
    std::vector<fs::TSimLine> lines;
    const std::string buffer = sim.Tick(def, send, &lines);
    // Each line the simulator sends for a channel (its start line included) is one telegram.
    for (const auto& l : lines) {
      if (l.Channel >= 2) continue;
      size_t pos = 0;
      while (pos < l.Text.size()) {
        const size_t end = l.Text.find('\n', pos);
        const size_t stop = end == std::string::npos ? l.Text.size() : end + 1;
        sent[l.Channel].push_back(l.Text.substr(pos, stop - pos));
        pos = stop;
      }
    }
    ASSERT_TRUE(pty.Send(buffer));
    QTest::qWait(20);
  }
  ASSERT_GE(sent[0].size(), 5u);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Records(ActiveSession().Stream(0)->Daten).size() >= sent[0].size() && Records(ActiveSession().Stream(1)->Daten).size() >= sent[1].size(); },
      5000));
  for (int ch = 0; ch < 2; ++ch) {
    const auto rec = Records(ActiveSession().Stream(ch)->Daten);
    ASSERT_EQ(rec.size(), sent[ch].size());
    for (size_t i = 0; i < rec.size(); ++i) EXPECT_EQ(rec[i], sent[ch][i]) << ch << " " << i;
  }
  // The last decoded record of channel 1 holds the simulated values.
  const TQXValues& v = ActiveSession().Stream(0)->Values;
  EXPECT_TRUE(v[1].Valid);
  EXPECT_NEAR(v[1].Value, fs::SimValue(0, sim.Counter(0), 1), 0.001);
  app.Receiver().PortGeschlossenClick(true);
}

namespace {

std::string FileText(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return DecodeTolerant(f.readAll().toStdString());
}

// Opens the port with recording, lets the device at the other end send `telegram`, and gives the
// telegrams recorded in channel 1 after `waitMs` (or as soon as one is there).
std::vector<Bytes> RecordOneTelegram(const TDevicePortSettings& port, const Bytes& telegram, int waitMs) {
  PtyPair pty;
  EXPECT_FALSE(pty.name.empty());
  ActiveSession().FreeStreams();
  ActiveSession().CreateStreams();
  for (int c = 0; c < 10; ++c) ActiveSession().Stream(c)->RecordEnabled = 1;
  TQXApp app(ActiveSession(), std::make_shared<NoHidBackend>());
  app.Ports().ApplyDevicePortSettings(port);
  app.Ports().SetSerialPortName(pty.name);
  app.Receiver().PortOffenMitAufzeichnungClick(true);
  EXPECT_EQ(ActiveSession().State().PortStatus, 2);
  EXPECT_TRUE(pty.Send("$1;Start\r\n" + telegram));
  (void)QTest::qWaitFor([] { return Records(ActiveSession().Stream(0)->Daten).size() >= 2; }, waitMs);
  const std::vector<Bytes> got = Records(ActiveSession().Stream(0)->Daten);
  app.Receiver().PortGeschlossenClick(true);
  return got;
}

}  // namespace

// The user's road: the factor "1.0" of channel 1's first value, typed over in the editor. "0.001"
// replaces it and is recorded as such; "1.0.001" fails the editor's check, and when it reaches a
// definition file anyway (the save question writes without the check) the program refuses the
// definition with a message naming section, key and value, and records nothing with it, instead
// of reading the factor as 10001 and recording 1230.123 V.
TEST_F(FramesmithE2E, FactorTypedInTheEditorIsRecordedOrRefusedButNeverGuessed) {
  fstest::TFakeDialogs dialogs;
  fsui::TFramesmithOptions o;
  o.SettingsPath = QString::fromStdString((root / "Framesmith.ini").string());
  o.ProgramDir = QString::fromStdString(root.string());
  o.Dialogs = &dialogs;
  o.EnumerateSystemPorts = false;
  fsui::TTM_EditSimForm form(o);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.activateWindow();

  fsui::TPropertyGrid* dev = form.DeviceInspector();
  fsui::TPropertyGrid* k1 = form.KanalInspector(0);
  using Form = fsui::TTM_EditSimForm;
  dev->EditValue("GeraetName", "Simulierter Lader");
  dev->EditValue("GeraetHersteller", "Werkstatt");
  const char* names[3] = {"Spannung", "Strom", "Ladung"};
  for (int i = 0; i < 3; ++i) k1->EditValue(Form::ValueItemName(i, 0), names[i]);
  k1->EditValue(Form::ValueItemName(0, 1), "V");
  dev->EditValue(Form::StateItemName(0), "Laden");

  // 1. "0.001" typed over "1.0": the check passes, the file carries it, the program records with it.
  form.PageControl()->setCurrentIndex(1);
  const QString faktor = Form::ValueItemName(0, 3);
  ASSERT_EQ(k1->Value(faktor).toStdString(), "1.0");
  fstest::DoubleClickCell(k1, faktor);
  fstest::Type("0.001");
  fstest::PressReturn();
  ASSERT_EQ(k1->Value(faktor).toStdString(), "0.001");
  form.ToolsCheckClick();
  const QString overallOk = QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : OK";
  EXPECT_TRUE(form.PreviewMemo()->toPlainText().split('\n').contains(overallOk))
      << form.PreviewMemo()->toPlainText().toStdString();
  dialogs.saveNames.push_back(QString::fromStdString(iniPath));
  form.FileSaveAsClick();
  ASSERT_EQ(form.CurrentFileName().toStdString(), iniPath);
  EXPECT_NE(FileText(iniPath).find("0.001"), std::string::npos);

  TDevicePortSettings port;
  ASSERT_TRUE(LoadGeraeteIni(*ActiveSession().Device(), iniPath, &port));
  EXPECT_TRUE(host.shown.empty());
  auto* telemask = dynamic_cast<TQXTelemask*>(ActiveSession().Device());
  ASSERT_NE(telemask, nullptr);
  EXPECT_DOUBLE_EQ(telemask->Faktor[1][1], 0.001);
  const Bytes telegram = "$1;1;0;123.456;2;3;0\r\n";
  const std::vector<Bytes> recorded = RecordOneTelegram(port, telegram, 5000);
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[1], telegram);
  const TQXValues& v = ActiveSession().Stream(0)->Values;
  EXPECT_TRUE(v[1].Valid);
  EXPECT_NEAR(v[1].Value, 0.123456, 1e-9);

  // 2. "1.0.001": the check names the field, the save command refuses it.
  form.PageControl()->setCurrentIndex(1);  // the check showed its result page
  fstest::DoubleClickCell(k1, faktor);
  fstest::Type("1.0.001");
  fstest::PressReturn();
  ASSERT_EQ(k1->Value(faktor).toStdString(), "1.0.001");
  ASSERT_EQ(form.Definition().Kanal[0][0].Faktor, "1.0.001");
  form.ToolsCheckClick();
  const QStringList report = form.PreviewMemo()->toPlainText().split('\n');
  EXPECT_TRUE(report.contains(QString::fromStdString(fs::PadRight("Value 1 Faktor", 40)) + " : FAILED"));
  EXPECT_TRUE(report.contains(
      QString::fromUtf8("      -> Kanal 1, Wert 1: Faktor \"1.0.001\" ist keine Zahl (Beispiele: 0.001 oder 0,001)")));
  EXPECT_TRUE(report.contains(QString::fromStdString(fs::PadRight("Overall Check Result", 40)) + " : FAILED"));
  dialogs.messages.clear();
  form.FileSaveClick();
  EXPECT_EQ(dialogs.messages, QStringList{"The configuration is not valid!\nPlease run CHECK to see what´s wrong."});
  EXPECT_EQ(FileText(iniPath).find("1.0.001"), std::string::npos);

  // The save question of "New" answered Yes writes it all the same.
  dialogs.answers.push_back(fsui::TFsDialogs::Yes);
  form.FileNewClick();
  EXPECT_NE(FileText(iniPath).find("1.0.001"), std::string::npos);

  // 3. The program refuses that file, names the field, and records nothing.
  ActiveSession().CreateDevice(kTypeTelemask, "Telemask\\Simulierter Lader");
  TDevicePortSettings refusedPort;
  EXPECT_FALSE(LoadGeraeteIni(*ActiveSession().Device(), iniPath, &refusedPort));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].kind, TMsgKind::Error);
  EXPECT_EQ(host.shown[0].text,
            "Telemask-Definition abgelehnt! Der Wert von Faktor1 im Abschnitt [Anzeige Einstellungen Kanal 01] "
            "ist keine Zahl: \"1.0.001\"\n\r" + iniPath);
  telemask = dynamic_cast<TQXTelemask*>(ActiveSession().Device());
  ASSERT_NE(telemask, nullptr);
  EXPECT_TRUE(telemask->DefinitionRefused);
  EXPECT_NE(telemask->Faktor[1][1], 10001.0);
  EXPECT_TRUE(RecordOneTelegram(port, telegram, 1000).empty());
}
#endif
