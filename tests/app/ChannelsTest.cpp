// Channel and data-set choice of the main window with a three-channel device and a recording of
// three data sets: lists, arrows, caption, displays, rename, delete and clear.
#include "ChannelLogic.h"
#include "DatasetDisplay.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "platform/LiveWidgets.h"
#include "LogStream.h"
#include "OmniXML_INI.h"
#include "ProgramSettings.h"
#include "ProgramState.h"
#include "QXMain.h"
#include "Session.h"
#include "controllers/QXChannelBarController.h"
#include "QxrFile.h"
#include "RtfCodec.h"
#include "platform/ValueTable.h"
#include "Session.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both numbers are registered for the same fake class. The settings file names the first, so the
// window starts with it; the second stands for another device in the device change test.
constexpr uint8_t kChannelsFakeType = 170;
constexpr uint8_t kOtherFakeType = 169;

// Telegram: channel, data-set start flag, two value bytes.
Bytes Telegram(int ch, bool start, int v1 = 1, int v2 = 2) {
  // The layout is shared with the fake device: GetDatenKanal reads byte 0 and DatensatzAenderung
  // reads byte 1. Telegram(1, true) gives the bytes 1, 1, 1, 2. The length of four has to match
  // the ClusterSize set in the device and in Record.
  return Bytes{static_cast<char>(ch), static_cast<char>(start ? 1 : 0), static_cast<char>(v1), static_cast<char>(v2)};
}

// Holds the channel passed to the latest InitValues call, not a number of calls; -1 means no call
// since SetUp reset it.
int g_initValuesCalls = -1;

// Three channels; channel c has the values "Spannung K<c>" [V] and "Zellen" (no unit).
class TFakeThreeChannelDevice : public TQXDevice {
 public:
  TFakeThreeChannelDevice() {
    ClusterSize = 4;
    for (int c = 0; c < 3; ++c) {
      TQXDataInfo& info = DataInfo[static_cast<size_t>(c)];
      info.WertVorgaben.resize(3);
      info.WertVorgaben[0].Name = "Zeit";
      info.WertVorgaben[0].Einheit = "s";
      info.WertVorgaben[1].Name = "Spannung K" + std::to_string(c + 1);
      info.WertVorgaben[1].Einheit = "V";
      // The maximum differs per channel (10, 20, 30) so that a gauge scale tells which channel it
      // was taken from: the tests expect ScaleMax 10 on channel index 0 and 20 on index 1.
      info.WertVorgaben[1].MaxWert = 10 * (c + 1);
      info.WertVorgaben[2].Name = "Zellen";
      info.WertVorgaben[2].MinWert = 1;
      info.WertVorgaben[2].MaxWert = 14;
      // The entries are indexes into WertVorgaben. With 1, 2, 0 the first gauge shows the voltage,
      // the second the cells and the third the time, which is the order the start test expects.
      info.GaugeWertNr = {1, 2, 0, 1};
      info.BigLetterWertNr = {1, 2, 0};
    }
  }
  // The base class does its own work first; the override only notes the channel, so a test can see
  // for which one the values were initialised last.
  void InitValues(uint8_t channel) override {
    TQXDevice::InitValues(channel);
    g_initValuesCalls = channel;
  }
  // This is the highest channel index, not the count, so 2 stands for three channels. Callers that
  // need the count add 1, as the device change test does for FillKanalCombo.
  uint8_t GetMaxKanal() override { return 2; }
  int32_t DatenelementeAnzahl(int32_t) override { return 3; }
  // The first telegram opens a data set whatever its flag says, later ones only with byte 1 set to
  // 1. The size test comes before the access, so a telegram of one byte or none is never read past
  // its end.
  bool DatensatzAenderung(const Bytes& t, bool first) override { return first || (t.size() > 1 && t[1] == 1); }
  // The same name for each set, so the entries in the list differ only by the number in front, as
  // in "1) Ladung" and "2) Ladung".
  void DatensatzName(const Bytes&, std::string& name) override { name = "Ladung"; }
  uint8_t GetDatenKanal(const Bytes& t) override { return t.empty() ? 0 : static_cast<uint8_t>(t[0]); }
};

// Writes the window's calls down as text, in the order they arrive, so a test can check the order,
// the arguments and the absence of a call. The session pointer must be set before the chart hooks
// run, because they read the current channel through it.
struct TChannelHooks : TMainWindowHooks {
  const TQXSession* session = nullptr;  // the window's
  std::vector<std::string> calls;
  // The answer SaveChangedStreams gives. False plays a user who cancels the save question, and the
  // clear must then leave the channel as it is.
  bool saveAnswer = true;
  bool webServer = false;
  void Log(const std::string& s) { calls.push_back(s); }
  int Count(const std::string& s) const { return static_cast<int>(std::count(calls.begin(), calls.end(), s)); }
  void MessenAus() override { Log("MessenAus"); }
  void SaveShownChartToDataSet() override {
    // The data set is read at the moment of the call, not passed in. "SaveShownChart 2" therefore
    // proves that the chart was stored while set 2 was still the shown one, before the switch
    // moved on. A missing stream gives -9, which can't be confused with -1, the value for no shown
    // set.
    const TQXLogMemoryStream* s = session->Stream(session->Device()->CurrentChannel);
    Log("SaveShownChart " + std::to_string(s ? s->ShownDataSet : -9));
  }
  void GrafikClear(int ch, bool rebuild) override {
    Log("GrafikClear " + std::to_string(ch) + (rebuild ? " true" : " false"));
  }
  void GrafikNeuanzeige() override {
    const TQXLogMemoryStream* s = session->Stream(session->Device()->CurrentChannel);
    // Logs channel index and data set as they stand during the redraw, so "1/2" means that channel
    // index 1 and set index 2 were both in place before the chart was drawn.
    Log("GrafikNeuanzeige " + std::to_string(session->Device()->CurrentChannel) + "/" +
        std::to_string(s ? s->ShownDataSet : -9));
  }
  void CheckAxisWidth() override { Log("CheckAxisWidth"); }
  void FindAnnotations() override { Log("FindAnnotations"); }
  bool WebServerRunning() override { return webServer; }
  void UpdateWebPage() override { Log("UpdateWebPage"); }
  bool SaveChangedStreams(TQXDevice*, int ch) override {
    Log("SaveChangedStreams " + std::to_string(ch));
    return saveAnswer;
  }
};

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name make the directory unique, so tests running at the same time in
    // several processes don't share files. The removal below clears what an aborted run with the
    // same name may have left.
    root = fs::temp_directory_path() / ("qx_channels_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Geraete");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written and closed before the window is created and reads its settings. The device name in
    // it decides which device the window starts with, as the assertion on DeviceType confirms.
    std::ofstream(root / "Settings.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Quorvix_Settings><Gerät><Name>" << DeviceTypeToName(kChannelsFakeType)
        << ";Testhersteller</Name></Gerät></Quorvix_Settings>\n";
    SetHost(&host);
    RegisterCoreDevices();
    // The fake types have to be registered before the window exists, since the name in the
    // settings file leads to one of them during start.
    RegisterDeviceClass(kChannelsFakeType, [] { return std::make_unique<TFakeThreeChannelDevice>(); });
    RegisterDeviceClass(kOtherFakeType, [] { return std::make_unique<TFakeThreeChannelDevice>(); });
    session.State() = TQXState();
    // This memory is reached through a free function and not through a fixture member, so it
    // outlives a single test. It is reset here and again in TearDown, or a data set remembered by
    // one test could be picked in the next.
    ChannelSwitchMemory() = TChannelSwitchMemory();
    session.Settings() = ProgramSettings();
    g_initValuesCalls = -1;
    cfg.UserRootPath = root.string();
    cfg.ProgramDir = root.string();
    cfg.ScreenSize = QSize(1280, 1024);
    hooks.session = &session;
    // Session, paths and hooks are filled in before this line because the window receives them on
    // construction and may use them at once.
    form = new TForm1(session, cfg, &hooks);
    form->show();
    form->FormActivate();
    // The tests depend on a finished start: before it, a channel change only moves the arrows, as
    // one of the tests below shows. ASSERT ends SetUp here, and the test body is then not run.
    ASSERT_TRUE(session.State().InitialisierungBeendet);
    ASSERT_EQ(session.Device()->DeviceType, kChannelsFakeType);
    // The headers as the device INI loader writes them.
    for (int ch = 0; ch < 3; ++ch)
      LogStream_WriteHeader(*session.Stream(ch), session.Device(), "V2.7.6", TQXPortSettings());
    speichern = form->Datei_Speichern;
    ASSERT_NE(speichern, nullptr);
    // Drops what the window called during start, so counts and front() in a test refer to its own
    // actions only.
    hooks.calls.clear();
  }
  void TearDown() override {
    // The window goes first because it works on the session and holds a pointer to the hooks. The
    // QPointer is null when SetUp ended before creating the window or when the window is already
    // gone, so nothing is deleted twice. Settings file and host are released after it, and the
    // directory last.
    if (form) delete form.data();
    session.FreeDevice();
    SettingsFile.reset();
    session.State() = TQXState();
    ChannelSwitchMemory() = TChannelSwitchMemory();
    session.Settings() = ProgramSettings();
    SetHost(nullptr);
    fs::remove_all(root);
  }

  // Appends stored telegrams to a channel as the receive path does (no split yet).
  void Record(int ch, const std::vector<bool>& starts) {
    // Each record takes 12 bytes: the telegram of four, four zero bytes and the four-byte record
    // number. The offsets and sizes in the delete test are multiples of this 12.
    TQXLogMemoryStream& s = *session.Stream(ch);
    s.Info.ClusterSize = 4;
    for (bool start : starts) {
      s.Daten += Telegram(ch, start);
      s.Daten += Bytes(4, '\0');
      // The number is taken from the stream's own counter, so a second Record call goes on where
      // the first stopped: after the eight records of ThreeSets the next one gets number 8.
      const int32_t n = s.TelegramCounter++;
      // Low byte first: number 258 is stored as 2, 1, 0, 0.
      for (int i = 0; i < 4; ++i) s.Daten += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    // The records are only appended here; the data set list stays as it was until an update splits
    // them. A test that needs the sets has to call the list update, show the newest set, switch to
    // the channel or split the stream itself.
    s.Info.SplitPending = true;
    s.Info.SetDataModified(true);
  }
  // Three data sets of 3, 2 and 3 records.
  void ThreeSets(int ch) { Record(ch, {true, false, false, true, false, true, false, false}); }

  std::vector<std::string> ComboItems(QComboBox* c) const {
    std::vector<std::string> v;
    for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
    return v;
  }
  void ExpectDataSetArrows(bool back, bool forward) const {
    EXPECT_EQ(form->ChannelBar().DataSetBack->isEnabled(), back);
    EXPECT_EQ(form->ChannelBar().DataSetForward->isEnabled(), forward);
  }
  void ExpectChannelArrows(bool back, bool forward) const {
    EXPECT_EQ(form->ChannelBar().ChannelBack->isEnabled(), back);
    EXPECT_EQ(form->ChannelBar().ChannelForward->isEnabled(), forward);
  }
  std::string Header(int col) const {
    const TQXValueTableModel& m = form->DatenTabelle->Model();
    // A missing column gives a readable text instead of an access past the last column, so the
    // expectation fails with a clear message.
    return col < m.ColCount() ? m.Header(col) : std::string("<none>");
  }
  TQXLogMemoryStream& Stream(int ch) { return *session.Stream(ch); }
  // Reads the stored setting and not the copy in session.Settings(). The default is true, so a
  // result of false can only come from a value that was really written.
  bool SettingShowAkt() { return SettingsFile->ReadBool("Programmeinstellungen", "AutoAktDatensatz", true); }

  fs::path root;
  TFakeHost host;
  TChannelHooks hooks;
  TMainWindowConfig cfg;
  TQXSession session;  // what the window shows and drives
  QPointer<TForm1> form;
  QAction* speichern = nullptr;
};

TEST_F(ChannelsTest, StartFillsChannelListAndShowsChannelOne) {
  EXPECT_EQ(ComboItems(form->ChannelBar().ChannelCombo), (std::vector<std::string>{"Kanal 1", "Kanal 2", "Kanal 3"}));
  EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 0);
  ExpectChannelArrows(false, true);
  ExpectDataSetArrows(false, false);
  // GrafikKanal counts from 1 while CurrentChannel counts from 0. Channel index 0 therefore goes
  // with 1 here, and after the switch below index 1 goes with 2.
  EXPECT_EQ(session.State().GrafikKanal, 1);
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6");
  // Gauges and big digits of channel 1.
  const LiveDisplays& live = MainLiveDisplays();
  EXPECT_EQ(live.Gauges[0].Caption, "Spannung K1");
  EXPECT_EQ(live.Gauges[0].Unit, "V");
  EXPECT_EQ(live.Gauges[0].ScaleMax, 10);
  EXPECT_EQ(live.Gauges[1].Caption, "Zellen");
  EXPECT_EQ(live.Gauges[1].ScaleMin, 1);
  EXPECT_EQ(live.Gauges[2].Caption, "Zeit");
  EXPECT_EQ(live.LCDTexts[0].Text, "0 V");
  EXPECT_EQ(live.LCDTexts[1].Text, "0");
  EXPECT_EQ(live.LCDTexts[2].Text, "0 s");
  // Value table header: time base first; column 0 gets 35 pixels more than the others.
  ASSERT_EQ(form->DatenTabelle->Model().ColCount(), 3);
  EXPECT_EQ(form->DatenTabelle->Model().DataRowCount(), 0);
  EXPECT_EQ(Header(0), "Zeit [s]");
  EXPECT_EQ(Header(1), "Spannung K1 [V]");
  EXPECT_EQ(Header(2), "Zellen []");
  const QFontMetrics fm(form->DatenTabelle->font());
  // Text width plus 40 is the rule for the other columns; the 35 extra pixels of column 0 make it
  // 75.
  EXPECT_EQ(form->DatenTabelle->columnWidth(0), fm.horizontalAdvance("Zeit [s]") + 75);
  EXPECT_EQ(form->DatenTabelle->columnWidth(1), fm.horizontalAdvance("Spannung K1 [V]") + 40);
}

TEST_F(ChannelsTest, ChannelSwitchFollowsEveryDisplay) {
  ThreeSets(1);
  // Splitting the telegrams now, while channel index 0 is still shown, marks the list of channel
  // index 1 as changed. That mark is what makes the later switch go to the newest set.
  LogStream_DatensatzUpdate(ActiveSession(), Stream(1));  // as the receive path does after each telegram
  form->ChannelBar().ChannelCombo->setCurrentIndex(1);  // as the user picks it
  EXPECT_EQ(session.Device()->CurrentChannel, 1);
  EXPECT_EQ(session.State().GrafikKanal, 2);
  EXPECT_EQ(hooks.Count("MessenAus"), 1);
  EXPECT_EQ(hooks.Count("GrafikClear 1 true"), 1);
  ExpectChannelArrows(true, true);
  // The names had changed and "always the newest" is on: the newest set is shown.
  EXPECT_EQ(ComboItems(form->ChannelBar().DataSetCombo), (std::vector<std::string>{"1) Ladung", "2) Ladung", "3) Ladung"}));
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 2);
  EXPECT_EQ(Stream(1).ShownDataSet, 2);
  EXPECT_EQ(hooks.Count("GrafikNeuanzeige 1/2"), 1);
  ExpectDataSetArrows(true, false);
  EXPECT_EQ(Header(1), "Spannung K2 [V]");
  EXPECT_EQ(MainLiveDisplays().Gauges[0].Caption, "Spannung K2");
  EXPECT_EQ(MainLiveDisplays().Gauges[0].ScaleMax, 20);
  EXPECT_TRUE(speichern->isEnabled());  // a recording without a file asks for one
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6 *");

  // The channel already shown: nothing happens, no redraw.
  hooks.calls.clear();
  // Both ways into a switch are tried with the channel that is already current, and neither may
  // reach a single hook.
  form->SwitchSettingsToKanal(1);
  form->KanalComboItemClick();
  EXPECT_TRUE(hooks.calls.empty());

  // Forward to the last channel, then back twice; the arrows follow.
  form->KanalVorClick();
  EXPECT_EQ(session.Device()->CurrentChannel, 2);
  EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 2);
  ExpectChannelArrows(true, false);
  ExpectDataSetArrows(false, false);
  EXPECT_EQ(form->DatensatzGetNamenCount(), 0);
  form->KanalVorClick();  // no next channel
  EXPECT_EQ(session.Device()->CurrentChannel, 2);
  // The first click goes from index 2 to 1 and the second from 1 to 0, where the back arrow must
  // be off again.
  form->KanalZurueckClick();
  form->KanalZurueckClick();
  EXPECT_EQ(session.Device()->CurrentChannel, 0);
  EXPECT_EQ(session.State().GrafikKanal, 1);
  ExpectChannelArrows(false, true);
}

TEST_F(ChannelsTest, ChannelChangeBeforeFirstActivationFinishedOnlySetsArrows) {
  // Puts the window back into the state before its start has finished. The arrows follow the combo
  // index 2, the last entry, while the device stays on channel 0.
  session.State().InitialisierungBeendet = false;
  form->ChannelBar().ChannelCombo->setCurrentIndex(2);
  EXPECT_EQ(session.Device()->CurrentChannel, 0);
  ExpectChannelArrows(true, false);
  session.State().InitialisierungBeendet = true;
}

TEST_F(ChannelsTest, SwitchBackShowsTheRememberedOrTheNewestDataSet) {
  ThreeSets(0);
  // With "always the newest" on, a changed list would lead to the last set. It is switched off so
  // that the remembered index decides.
  session.Settings().CheckBox_ShowAktDataSet = false;
  form->DatensatzStringListeUpdate();
  form->DatensatzNeuAnzeigeIdx(1);
  EXPECT_EQ(Stream(0).ShownDataSet, 1);
  form->SwitchSettingsToKanal(1);
  // The data set left in channel 1 is remembered and wins over the refill's first entry.
  form->SwitchSettingsToKanal(0);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 1);
  EXPECT_EQ(Stream(0).ShownDataSet, 1);

  // Telegrams not split yet count as no change of names: the switch splits them and keeps the
  // remembered set.
  form->SwitchSettingsToKanal(1);
  // One telegram with a start flag adds a fourth set to the three. It is left unsplit, so
  // ListChanged isn't set when the switch happens and index 1 is kept.
  Record(0, {true});
  form->SwitchSettingsToKanal(0);
  EXPECT_EQ(form->DatensatzGetNamenCount(), 4);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 1);

  // New names while away and "always the newest" on: the newest set.
  form->SwitchSettingsToKanal(1);
  Record(0, {true, false});
  // Unlike the step before, the split happens while the other channel is shown, so the switch
  // finds ListChanged set. The two records form one set, the fifth, and the newest index is 4.
  LogStream_DatensatzUpdate(ActiveSession(), Stream(0));
  ASSERT_TRUE(Stream(0).Info.ListChanged);
  session.Settings().CheckBox_ShowAktDataSet = true;
  form->SwitchSettingsToKanal(0);
  EXPECT_EQ(form->DatensatzGetNamenCount(), 5);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 4);
}

TEST_F(ChannelsTest, DataSetArrowsAndShowNewestWhileRecording) {
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  ASSERT_EQ(form->Get_DataSetIndex_Selected(), 2);
  ExpectDataSetArrows(true, false);
  // A port status of 2 counts as recording. Only then does moving through the sets change the
  // "always the newest" setting; with 0 at the end of the test it stays as it is.
  session.State().PortStatus = 2;
  hooks.calls.clear();

  // Back to an older set: "always the newest" goes off and is saved at once.
  form->DatensatzZurueckClick();
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 1);
  ExpectDataSetArrows(true, true);
  EXPECT_FALSE(session.Settings().CheckBox_ShowAktDataSet);
  EXPECT_FALSE(SettingShowAkt());
  // The chart of the set left behind is stored first (same channel as the last change).
  EXPECT_EQ(hooks.calls.front(), "MessenAus");
  // The number 2 is the set being left, read during the call. If the index moved before the chart
  // was stored, this entry would read 1, and the chart would go to the wrong set.
  EXPECT_EQ(hooks.calls.at(1), "SaveShownChart 2");
  EXPECT_EQ(hooks.Count("GrafikNeuanzeige 0/1"), 1);
  form->DatensatzZurueckClick();
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 0);
  ExpectDataSetArrows(false, true);
  form->DatensatzZurueckClick();  // nothing before the first
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 0);

  // Forward to the newest again: back on, saved.
  form->DatensatzVorClick();
  // The step from index 0 to 1 isn't the newest of three sets yet, so the setting stays off. Only
  // the next step to index 2 turns it on.
  EXPECT_FALSE(session.Settings().CheckBox_ShowAktDataSet);
  form->DatensatzVorClick();
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 2);
  EXPECT_TRUE(session.Settings().CheckBox_ShowAktDataSet);
  // False was stored by the step back, so true here shows a second write and not merely the
  // default.
  EXPECT_TRUE(SettingShowAkt());
  ExpectDataSetArrows(true, false);

  // Not recording: stepping back leaves the setting alone.
  session.State().PortStatus = 0;
  form->DatensatzZurueckClick();
  EXPECT_TRUE(session.Settings().CheckBox_ShowAktDataSet);
}

TEST_F(ChannelsTest, UserPickRedrawsAndRefreshesTheWebPage) {
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  hooks.webServer = true;
  hooks.calls.clear();
  form->ChannelBar().DataSetCombo->setCurrentIndex(0);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
  // sends it itself. The exact list after it also shows that the chart is stored and redrawn once,
  // not once per signal.
  emit form->ChannelBar().DataSetCombo->activated(0);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"MessenAus", "SaveShownChart 2", "GrafikNeuanzeige 0/0",
                                                   "CheckAxisWidth", "UpdateWebPage"}));
}

TEST_F(ChannelsTest, NoDataSetDoesNothingButTurnsShowNewestOn) {
  session.Settings().CheckBox_ShowAktDataSet = false;
  form->DatensatzNeuAnzeige();
  EXPECT_TRUE(session.Settings().CheckBox_ShowAktDataSet);
  EXPECT_TRUE(SettingShowAkt());
  EXPECT_EQ(hooks.Count("GrafikNeuanzeige 0/-1"), 0);
  // An empty combo text counts as no data set as well.
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  session.Settings().CheckBox_ShowAktDataSet = false;
  hooks.calls.clear();
  // Three sets exist and index 2 is shown, but the text alone is emptied. The window must then act
  // as if nothing were selected: no redraw, only the setting turned on.
  form->ChannelBar().DataSetCombo->setEditText("");
  form->DatensatzNeuAnzeige();
  EXPECT_TRUE(session.Settings().CheckBox_ShowAktDataSet);
  EXPECT_EQ(hooks.Count("GrafikNeuanzeige 0/2"), 0);
}

TEST_F(ChannelsTest, NewestDataSetAfterNewDataSwitchesToTheChart) {
  form->SwitchView(pgTabelle);
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  EXPECT_EQ(form->DatensatzGetNamenCount(), 3);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 2);
  EXPECT_EQ(form->MainPages->currentIndex(), pgGrafik);
  // Without "show the chart after new data" the page stays.
  session.Settings().CheckBox_AutoGrafik = false;
  form->SwitchView(pgTabelle);
  // Adds a fourth set, so the selection must still move to index 3 although the page doesn't
  // change.
  Record(0, {true});
  form->DatensatzLetztenNeuAnzeigen();
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 3);
  EXPECT_EQ(form->MainPages->currentIndex(), pgTabelle);
}

TEST_F(ChannelsTest, ListUpdateSplitsPendingTelegramsAndKeepsTheSelection) {
  ThreeSets(0);
  form->DatensatzStringListeUpdate();
  EXPECT_FALSE(Stream(0).Info.SplitPending);
  EXPECT_FALSE(Stream(0).Info.ListChanged);
  EXPECT_EQ(form->DatensatzGetNamenCount(), 3);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 0);  // nothing was selected before
  form->DatensatzSetIdx(1);
  // The first record has no start flag and joins the third set; the second opens a new one. Three
  // sets become four, and the selection at index 1 must survive the refilled list.
  Record(0, {false, true});
  form->DatensatzStringListeUpdate();
  EXPECT_EQ(form->DatensatzGetNamenCount(), 4);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 1);
  EXPECT_EQ(Stream(0).ShownDataSet, 1);
}

TEST_F(ChannelsTest, TypingRenamesTheDataSetAndMarksTheData) {
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  // Record marked the data as changed. Taking the mark away gives a caption without the star, so
  // the star after typing can only come from the rename.
  Stream(0).Info.SetModified(false);
  ASSERT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6");
  ASSERT_EQ(form->StatusPanelDataModified->text().toStdString(), "");
  QLineEdit* edit = form->ChannelBar().DataSetCombo->lineEdit();
  edit->setFocus();
  // The whole entry is selected so that the first key replaces "3) Ladung" instead of adding to
  // it.
  edit->selectAll();
  QTest::keyClicks(edit, "Akku");
  EXPECT_EQ(Stream(0).DataSet[2]->Name, "Akku");
  EXPECT_EQ(form->ChannelBar().DataSetCombo->itemText(2).toStdString(), "Akku");
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 2);
  // The renaming must leave the cursor behind the last letter typed; if it jumped, the following
  // keys would land in the wrong place and the name wouldn't read "Akku".
  EXPECT_EQ(edit->cursorPosition(), 4);
  EXPECT_TRUE(Stream(0).Info.DataModified);
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6 *");
  EXPECT_EQ(form->StatusPanelDataModified->text().toStdString(), "D");
  EXPECT_EQ(form->StatusPanelViewModified->text().toStdString(), "");
  // The new name is saved with the recording.
  auto slot = std::make_unique<TQXLogMemoryStream>();
  ASSERT_TRUE(LogStream_LoadFromBytes(slot, LogStream_SaveToBytes(Stream(0)), true, session.Device()));
  EXPECT_EQ(slot->DataSet[2]->Name, "Akku");
}

TEST_F(ChannelsTest, DeleteKeepsTheRecordingConsistentAndSaveable) {
  ThreeSets(0);
  form->DatensatzLetztenNeuAnzeigen();
  form->DatensatzNeuAnzeigeIdx(0);
  const size_t before = Stream(0).Daten.size();

  // No: nothing changes.
  host.answers = {mrNo};
  form->DatensatzLoeschenClick();
  EXPECT_EQ(Stream(0).DataSetCount(), 3);
  ASSERT_EQ(host.shown.back().text, "Datensatz löschen ?");

  host.answers = {mrYes};
  hooks.calls.clear();
  form->DatensatzLoeschenClick();
  EXPECT_EQ(hooks.calls.front(), "GrafikClear 0 false");
  ASSERT_EQ(Stream(0).DataSetCount(), 2);
  // The first set has three records of 12 bytes, so 96 bytes shrink to 60.
  EXPECT_EQ(Stream(0).Daten.size(), before - 3 * 12);
  EXPECT_EQ(Stream(0).DataSet[0]->StartOffset, 0);
  // The offsets of the remaining sets move down by the 36 bytes removed: the second set goes from
  // 36 to 0 and the third from 60 to 24, which is 2 * 12. Without the shift they would point into
  // the wrong records.
  EXPECT_EQ(Stream(0).DataSet[1]->StartOffset, 2 * 12);
  // The names keep the numbers they were given, so the list starts with "2)". Index 0 now stands
  // for the former second set.
  EXPECT_EQ(ComboItems(form->ChannelBar().DataSetCombo), (std::vector<std::string>{"2) Ladung", "3) Ladung"}));
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 0);
  EXPECT_EQ(hooks.Count("GrafikNeuanzeige 0/0"), 1);
  EXPECT_TRUE(Stream(0).Info.DataModified);
  EXPECT_EQ(form->StatusPanelDataModified->text().toStdString(), "D");

  // Saved and loaded again, the recording holds the two remaining sets with their records.
  auto copy = std::make_unique<TQXLogMemoryStream>();
  std::string error;
  ASSERT_TRUE(LogStream_LoadFromBytes(copy, LogStream_SaveToBytes(Stream(0)), true, session.Device(), &error)) << error;
  ASSERT_EQ(copy->DataSetCount(), 2);
  EXPECT_EQ(copy->Daten, Stream(0).Daten);
  EXPECT_EQ(copy->DataSet[0]->RecordCount, 2);
  EXPECT_EQ(copy->DataSet[1]->RecordCount, 3);
  // New telegrams continue the recording after the delete.
  Record(0, {false});
  form->DatensatzStringListeUpdate();
  EXPECT_EQ(Stream(0).DataSet[1]->RecordCount, 4);
  EXPECT_EQ(Stream(0).DataSetCount(), 2);

  // Deleting the last set selected moves the selection to the new last one; deleting all
  // leaves an empty list with both arrows off.
  host.answers = {mrYes, mrYes};
  form->DatensatzNeuAnzeigeIdx(1);
  form->DatensatzLoeschenClick();
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), 0);
  form->DatensatzLoeschenClick();
  EXPECT_EQ(Stream(0).DataSetCount(), 0);
  EXPECT_TRUE(Stream(0).Daten.empty());
  EXPECT_EQ(form->DatensatzGetNamenCount(), 0);
  EXPECT_EQ(form->Get_DataSetIndex_Selected(), -1);
  EXPECT_EQ(Stream(0).ShownDataSet, -1);
  ExpectDataSetArrows(false, false);
  EXPECT_TRUE(form->RTFEdit_DatasetComment->toPlainText().isEmpty());
  ASSERT_TRUE(LogStream_LoadFromBytes(copy, LogStream_SaveToBytes(Stream(0)), true, session.Device(), &error)) << error;
  EXPECT_EQ(copy->DataSetCount(), 0);
  // Nothing selected: a further delete changes nothing.
  host.answers = {mrYes};
  form->DatensatzLoeschenClick();
  EXPECT_EQ(Stream(0).DataSetCount(), 0);
}

TEST_F(ChannelsTest, ClearChannelEmptiesOnlyThatChannel) {
  ThreeSets(0);
  // Channel index 1 is filled but not split, so its set count is 0 while its bytes are there. The
  // bytes, not the count, show below that the clear left it alone.
  ThreeSets(1);
  form->DatensatzLetztenNeuAnzeigen();
  Stream(0).Info.FileName = "/tmp/Akku.qxr";
  Stream(0).Info.Comment = RtfFromLines({"Dateikommentar"});
  form->ShowFileComment(Stream(0).Info.Comment);
  MainLiveDisplays().LiveDatenGrid.Resize(2, 5);
  MainLiveDisplays().LiveDatenGrid.SetCell(1, 1, "12.5");
  MainLiveDisplays().LipoZellanzeige.Values = {3.9, 4.0};

  // Cancelled save question: nothing changes.
  hooks.saveAnswer = false;
  form->ClearDataStream_Kanal(0);
  EXPECT_EQ(Stream(0).DataSetCount(), 3);
  EXPECT_EQ(form->DatensatzGetNamenCount(), 3);

  hooks.saveAnswer = true;
  hooks.calls.clear();
  // A value that the eight records can't produce, so the 0 expected later must come from the clear
  // itself.
  Stream(0).TelegramCounter = 99;
  form->ClearDataStream_Kanal(0);
  // The order matters: the save question comes before anything is emptied, because a refusal must
  // still find the data. The annotations are searched after the chart is cleared.
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"SaveChangedStreams 0", "GrafikClear 0 true", "FindAnnotations"}));
  TQXLogMemoryStream& s = Stream(0);
  EXPECT_EQ(s.TelegramCounter, 0);
  EXPECT_EQ(s.DataSetCount(), 0);
  EXPECT_TRUE(s.Daten.empty());
  EXPECT_TRUE(s.Info.FileName.empty());
  EXPECT_FALSE(s.Info.Modified);
  EXPECT_EQ(s.RecordEnabled, 1);
  // The header must be there again right after the clear, since the emptied channel is saved and
  // loaded below.
  EXPECT_FALSE(s.Header.empty());
  EXPECT_EQ(s.Info.DeviceType, kChannelsFakeType);
  EXPECT_EQ(Stream(1).DataSetCount(), 0);  // channel 2 still holds its telegrams, not yet split
  EXPECT_FALSE(Stream(1).Daten.empty());
  EXPECT_EQ(form->DatensatzGetNamenCount(), 0);
  ExpectDataSetArrows(false, false);
  EXPECT_TRUE(speichern->isEnabled());
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6");
  EXPECT_TRUE(form->RTFEdit_FileComment->toPlainText().isEmpty());
  EXPECT_EQ(form->DatenTabelle->Model().DataRowCount(), 0);
  const LiveDisplays& live = MainLiveDisplays();
  EXPECT_EQ(live.LCDTexts[0].Text, "0.000");
  EXPECT_EQ(live.LCDTexts[1].Text, "0.000");
  EXPECT_EQ(live.LCDTexts[2].Text, "0");
  EXPECT_EQ(live.LiveDatenGrid.RowCount(), 2);
  EXPECT_EQ(live.LiveDatenGrid.Cell(1, 1), "");
  EXPECT_TRUE(live.LipoZellanzeige.Values.empty());
  EXPECT_EQ(g_initValuesCalls, 0);

  // The emptied channel saves and loads, and records again.
  auto copy = std::make_unique<TQXLogMemoryStream>();
  std::string error;
  ASSERT_TRUE(LogStream_LoadFromBytes(copy, LogStream_SaveToBytes(s), true, session.Device(), &error)) << error;
  EXPECT_EQ(copy->DataSetCount(), 0);
  Record(0, {true, false});
  form->DatensatzLetztenNeuAnzeigen();
  EXPECT_EQ(form->DatensatzGetNamenCount(), 1);
}

TEST_F(ChannelsTest, FileCommentFollowsTheChannel) {
  Stream(1).Info.Comment = RtfFromLines({"Kanal zwei"});
  form->RTFEdit_FileComment->setPlainText("eigener Text");
  // Marks the text as edited by the user. The switch stores the comment of the channel being left
  // only for an edited text, which is why the unedited one further down must keep its bytes.
  form->RTFEdit_FileComment->document()->setModified(true);
  form->SwitchSettingsToKanal(1);
  EXPECT_EQ(form->RTFEdit_FileComment->toPlainText().toStdString(), "Kanal zwei");
  EXPECT_EQ(RtfRead(Stream(0).Info.Comment).PlainText(), "eigener Text");
  // Unchanged text keeps the stored bytes as they were.
  const Bytes stored = Stream(1).Info.Comment;
  form->SwitchSettingsToKanal(0);
  EXPECT_EQ(Stream(1).Info.Comment, stored);
  EXPECT_EQ(form->RTFEdit_FileComment->toPlainText().toStdString(), "eigener Text");
}

TEST_F(ChannelsTest, DeviceChangeRebuildsChartAndTableAfterAHigherChannel) {
  form->SwitchSettingsToKanal(2);
  ASSERT_EQ(session.State().GrafikKanal, 3);
  for (uint8_t type : {kOtherFakeType, kOtherFakeType}) {  // another device, then the same again
    // As the device dialog does it: new device, channel 0, channel list, switch.
    ActiveSession().CreateDevice(type, DeviceTypeToName(type));
    // The new device gets a different name before the switch, so "Strom [V]" in the table and the
    // gauge proves that both were built from this device and not kept from the old one.
    session.Device()->DataInfo[0].WertVorgaben[1].Name = "Strom";
    // The device already stands on channel 0 when the switch to 0 is asked for, while GrafikKanal
    // still holds 3 from the old device. The switch must rebuild the displays here, although the
    // same request with nothing changed does nothing.
    session.Device()->CurrentChannel = 0;
    form->FillKanalCombo(session.Device()->GetMaxKanal() + 1);
    form->SwitchSettingsToKanal(0);
    EXPECT_EQ(session.State().GrafikKanal, 1);
    EXPECT_EQ(hooks.Count("GrafikClear 0 true"), 1);
    EXPECT_EQ(Header(1), "Strom [V]");
    EXPECT_EQ(MainLiveDisplays().Gauges[0].Caption, "Strom");
    EXPECT_EQ(form->ChannelBar().ChannelCombo->currentIndex(), 0);
    ExpectChannelArrows(false, true);
    // Goes back to the higher channel so that the second pass, with the same device type, starts
    // under the same conditions. Clearing the calls lets the count of 1 hold for each pass.
    form->SwitchSettingsToKanal(2);
    hooks.calls.clear();
  }
}

TEST_F(ChannelsTest, CaptionOfAModifiedFileWithAllChangesIgnored) {
  // The path has a directory and a blank in the name; the caption must show the file name alone.
  Stream(0).Info.FileName = (root / "Logs" / "Lipo 3S.qxr").string();
  Stream(0).Info.SetViewModified(true);  // refreshes the caption through the recording model
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6 - Lipo 3S.qxr *");
  EXPECT_EQ(form->StatusPanelViewModified->text().toStdString(), "G");
  EXPECT_EQ(form->StatusPanelDataModified->text().toStdString(), "");
  SettingsFile->WriteBool("Ignore_Changes", "All", true);
  form->Caption_Update();
  EXPECT_EQ(form->windowTitle().toStdString(), "Quorvix - V2.7.6 - Lipo 3S.qxr * (mode: ignore all changes)");
  // Saving stays usable on either channel, with a file or without.
  form->SwitchSettingsToKanal(1);
  EXPECT_TRUE(speichern->isEnabled());
  form->SwitchSettingsToKanal(0);
  EXPECT_TRUE(speichern->isEnabled());
}

TEST_F(ChannelsTest, LivePagesAreLaidOutForTheirSize) {
  form->resize(1000, 800);
  form->SwitchView(pgAnalog);
  // Lets the pending resize and layout events run, so the pages have their final size before it is
  // read.
  QCoreApplication::processEvents();
  QWidget* analog = form->MainPages->widget(pgAnalog);
  // The expected places are worked out from the page's real size and not from the 1000 x 800 of
  // the window, because the page is smaller by whatever surrounds it.
  const auto g = GaugeLayout(analog->width(), analog->height());
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(form->Live().Gauges[i]->geometry(), QRect(g[i].Left, g[i].Top, g[i].Width, g[i].Height)) << i;
  QWidget* big = form->MainPages->widget(pgBigLetter);
  const auto b = BigLetterLayout(big->width(), big->height());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(form->Live().Digits[i]->geometry(), QRect(b[i].Left, b[i].Top, b[i].Width, b[i].Height)) << i;
}

}  // namespace
