// The device and port dialog over a temporary device folder, this machine's serial ports, a
// pseudo-terminal configured by name and a fake HID back end.
#include "GeraetPort_Form.h"

#include "text/Codec.h"
#include "DeviceIniLoader.h"
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "platform/HidPort.h"
#include "HostServices.h"
#include "IniFile.h"
#include "Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <pty.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stands in for every owner of the device change's steps.
struct StepHost : IDeviceWindowSteps,
                  IDeviceMenuStates,
                  IDeviceToolboxSteps,
                  IDeviceChannelFiles,
                  IDeviceChartSteps,
                  IDevicePortSteps {
  // One entry per recorded step, in call order, with the argument in the text where it matters,
  // such as "Save 12". Tests compare the whole list, its first four entries, or look for one entry
  // with Has().
  std::vector<std::string> calls;
  // Set by a test to make OfferChannel() answer Kept, which stands for a user who cancels the save
  // question.
  bool refuseSave = false;
  void GeraeteToolboxClose(int t) override { calls.push_back("ToolboxClose " + std::to_string(t)); }
  // Records the device type but not the channel. Dropped lets a device change go on, Kept has to
  // stop it before anything of the old device is given up.
  TChannelAnswer OfferChannel(uint8_t t, uint8_t c) override {
    calls.push_back("Save " + std::to_string(t));
    return refuseSave ? TChannelAnswer::Kept : TChannelAnswer::Dropped;
  }
  bool SaveChannelAgain(int) override { return true; }
  bool ClearDataStream_Kanal(int c) override {
    calls.push_back("Clear");
    return true;
  }
  // Records the step and then really loads the file, so tests can check settings such as
  // TimeStep_ms on the session's device. The leading :: is needed: without it the member would
  // call itself without end.
  void LoadGeraeteIni(TQXDevice& d, const std::string& path) override {
    calls.push_back("LoadIni");
    ::LoadGeraeteIni(d, path);
  }
  void CreateDeviceToolbox() override { calls.push_back("ToolboxCreate"); }
  void Geraet_GeraeteToolboxClick() override { calls.push_back("ToolboxShow"); }
  void FillKanalCombo(int n) override { calls.push_back("Kanaele " + std::to_string(n)); }
  void SetSerialPortName(const std::string& n) override { calls.push_back("SerialPort " + n); }
  void SetHidDevice(const std::string& id) override { calls.push_back("HidDevice " + id); }
  void PortOffenMitAufzeichnungClick() override { calls.push_back("OpenWithRecording"); }
  // Steps the old stand-in left at their defaults.
  void ResetLiveDisplays() override {}
  // The steps from here on leave no entry in calls, so a test that compares the complete list
  // isn't disturbed by them.
  void SwitchSettingsToKanal(int) override {}
  void SetStatusPanel(int, const std::string&) override {}
  void DeviceChanged(const std::string&) override {}
  void SetDeviceMenuStates(bool, bool, bool) override {}
  void ResetChannel(int) override {}
  void CreateNewChartSeries(int) override {}
  void DeactivatePorts() override {}
  void EnablePortButtons() override {}
  void AbortReadOut() override {}
  int PortStatus() const override { return 0; }
  void ClosePort() override {}
  void DeviceOnOpenPort() override {}
  // Hands out this one object for every role, so steps of different owners land in one list and
  // their order can be checked. The host is a fixture member and so outlives the forms, which are
  // locals of the test bodies.
  TDevicePortRoles Roles() { return {this, this, this, this, this, {this}}; }
  // Matches a whole entry, argument included, and says nothing about order or number. An entry
  // from an earlier step also counts, so clear calls first when a repeated step has to be proved.
  bool Has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

// HID back end whose device list is set by the fixture. Opening fails for every id with the error
// "fake", so the tests cover listing and choosing but no HID traffic.
class FakeHid : public IHidBackend {
 public:
  std::vector<THidDeviceInfo> devices;
  std::vector<THidDeviceInfo> Enumerate() override { return devices; }
  std::unique_ptr<IHidDevice> Open(const std::string&, std::string& error) override {
    error = "fake";
    return nullptr;
  }
};

// Writes a device file as Windows-1252, so the ä of "[Gerät]" becomes a single byte. Binary mode
// keeps the \r\n as given, missing folders are created and an existing file is replaced. The
// temporary stream closes at the end of the statement, so the file is complete on return.
void WriteIni(const fs::path& path, const std::string& utf8) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << Utf8ToWin1252(utf8);
}

// Gives each test its own folder with five device files, a pseudo-terminal, a fake HID list and a
// recording host. The session is shared by all tests of the process, so the device is freed both
// before and after each one.
class GeraetPortFormTest : public ::testing::Test {
 protected:
  // DevicePort.ini, the remembered ports, lies in root; the device files lie in geraete below it.
  fs::path root, geraete;
  StepHost host;
  TFakeHost fakeHost;
  std::shared_ptr<FakeHid> hid = std::make_shared<FakeHid>();
  // Both stay -1 if SetUp() stops before openpty(). TearDown() still runs then, and close(-1)
  // merely returns an error.
  int ptyMaster = -1, ptySlave = -1;
  std::string ptyName;

  void SetUp() override {
    RegisterCoreDevices();
    ActiveSession().FreeDevice();
    SetHost(&fakeHost);
    // Process id and test name keep test programs running side by side out of each other's
    // folders; remove_all then clears what a run with the same id may have left.
    root = fs::temp_directory_path() / ("qx_devform_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    geraete = root / "Geraete";
    WriteIni(geraete / "Testformat Lader.ini",
             "[Gerät]\r\nHersteller=Quorvix\r\nName=Testlader\r\nGruppe=9\r\nUsed=1\r\nTimeStep_ms=250\r\n"
             "QuorvixLink=https://example.org/lader\r\nHerstellerLink1=/usr/bin/xterm\r\n");
    // The extension is in capitals on purpose to the checks: the device must still be listed on a
    // file system that tells case apart.
    WriteIni(geraete / "Akkumatik.INI", "[Gerät]\r\nHersteller=Stöckel\r\nUsed=1\r\nTimeStep_ms=500\r\n");
    // Used=0 keeps this device out of the device box until it is ticked on the second page.
    WriteIni(geraete / "Schulze isl8.ini", "[Gerät]\r\nHersteller=Schulze\r\nUsed=0\r\n");
    // HidName is lower case while the fake device is called "GLOG1 USB", so the filter has to
    // ignore case to find it.
    WriteIni(geraete / "ELV GLOG1.ini",
             "[Gerät]\r\nHersteller=ELV\r\nUsed=1\r\nDevice_Typ=USB HID\r\n[USB Schnittstelle]\r\nHidName=glog\r\n");
    // The subfolder becomes part of the device name, giving "Telemask\Waage". There is no Gruppe
    // key here.
    WriteIni(geraete / "Telemask" / "Waage.ini",
             "[Gerät]\r\nHersteller=Eigenbau\r\nUsed=1\r\nKanalAnzahl=2\r\nTimeGiven=0\r\nTimeStep_ms=0\r\n");
    hid->devices = {{0x18EF, 0xE031, "", "GLOG1 USB", "ELV", "/dev/hidraw3", 0},
                    {0x046D, 0xC52B, "", "USB Receiver", "Logitech", "/dev/hidraw0", 0}};
    // The open pair keeps a real terminal path alive for the whole test. The tests treat that path
    // as a port known by name only, apart from those QSerialPortInfo reports.
    ASSERT_EQ(::openpty(&ptyMaster, &ptySlave, nullptr, nullptr, nullptr), 0);
    ptyName = ::ttyname(ptySlave);
  }
  // The device goes first, while the host is still set. The host pointer is then cleared because
  // fakeHost dies with the fixture.
  void TearDown() override {
    ActiveSession().FreeDevice();
    SetHost(nullptr);
    ::close(ptyMaster);
    ::close(ptySlave);
    fs::remove_all(root);
  }
  // The HID back end is replaced before a test sets a device, so the HID list is filled from the
  // fake and not from this machine.
  std::unique_ptr<TGeraetPort_Form> MakeForm() {
    auto f = std::make_unique<TGeraetPort_Form>(ActiveSession(), root.string(), geraete.string(), host.Roles());
    f->SetHidBackend(hid);
    return f;
  }
  static QStringList Items(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
  // Acts as a user's pick: setCurrentIndex() alone doesn't emit activated(), which Qt keeps for
  // user choices, so it is emitted by hand. A missing text fails the test but returns only from
  // this helper.
  static void Choose(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
};

TEST_F(GeraetPortFormTest, ListsUsedDevicesAndThisMachinesPortsWithAConfiguredPty) {
  TMemIniFile ports((root / "DevicePort.ini").string());
  // The section is the vendor and the key the device name. The file must be on disk before
  // SetDevice(), which looks up the remembered port.
  ports.WriteString("Quorvix", "Testformat Lader", ptyName);
  ASSERT_TRUE(ports.UpdateFile());

  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // PNG data under a .jpg name, so the picture only appears if the format is taken from the
  // content. It is the only picture in the folder and thus the one shown for a device without its
  // own.
  ASSERT_TRUE(picture.save(QString::fromStdString((geraete / "~Fragezeichen.jpg").string()), "PNG"));

  auto form = MakeForm();
  form->FillCOMComboBox();
  form->SetDevice("Testformat Lader");
  // The start reads only the device it sets, and a hidden dialog loads no picture; the dialog
  // shown lists every used device and shows the picture.
  EXPECT_EQ(Items(form->DeviceComboBox), (QStringList{"Testformat Lader;Quorvix"}));
  EXPECT_TRUE(form->GeraeteGrafik->pixmap().isNull());
  form->show();
  // "Schulze isl8" is absent because of Used=0, and the Telemask definition comes after the plain
  // devices.
  EXPECT_EQ(Items(form->DeviceComboBox), (QStringList{"Akkumatik;Stöckel", "ELV GLOG1;ELV", "Testformat Lader;Quorvix",
                                                     "Telemask\\Waage;Eigenbau"}));
  EXPECT_EQ(form->DeviceComboBox->currentText(), "Testformat Lader;Quorvix");
  EXPECT_FALSE(form->GeraeteGrafik->pixmap().isNull());

  QStringList expected;
  // Built from the ports really present, so the test holds on a machine with no serial port as
  // well as with several. The configured pseudo-terminal has to follow as the last entry.
  for (const auto& info : QSerialPortInfo::availablePorts())
    expected << info.systemLocation() + "  -  " + info.description() + "  -  " + info.manufacturer();
  expected << QString::fromStdString(ptyName);
  EXPECT_EQ(Items(form->COMComboBox), expected);
  EXPECT_EQ(form->COMComboBox->currentText().toStdString(), ptyName);
  EXPECT_TRUE(host.Has("SerialPort " + ptyName));
  EXPECT_TRUE(form->CheckPortDeviceInComboAgain());
  EXPECT_TRUE(form->COMComboBox->isEnabled());
  EXPECT_FALSE(form->USBHIDComboBox->isEnabled());
  // Comes from Gruppe=9 in the device file.
  EXPECT_EQ(form->DeviceLabel->text(), "Quadcopter");
  EXPECT_EQ(form->NameLabel->text(), "Testlader");
  // A web address becomes a link; a program path stays plain text.
  EXPECT_TRUE(form->ShowQuorvixPage->text().contains("<a href="));
  EXPECT_FALSE(form->ShowVendorPage1->text().contains("<a href="));
}

TEST_F(GeraetPortFormTest, ChoosingADeviceReplacesTheCurrentOneAndRemembersItsPort) {
  auto form = MakeForm();
  form->SetDevice("Akkumatik");
  // 12 is the type code that returns below in "Save 12" and "ToolboxClose 12".
  ASSERT_EQ(ActiveSession().Device()->DeviceType, 12);
  EXPECT_EQ(ActiveSession().Device()->TimeStep_ms, 500);  // the device INI is live

  // A port typed by name, then the next device: the port is stored for the device left.
  form->COMComboBox->setEditText(QString::fromStdString(ptyName));
  // Setting the text from code emits no editingFinished(), and that signal is what passes a typed
  // port on.
  emit form->COMComboBox->lineEdit()->editingFinished();
  EXPECT_TRUE(host.Has("SerialPort " + ptyName));
  host.calls.clear();
  form->nextDevice->click();
  EXPECT_EQ(form->DeviceComboBox->currentText(), "ELV GLOG1;ELV");
  // The order matters: the old device, type 12, is offered for saving and its toolbox closed
  // before its data is cleared, and only then is the new file loaded. Later steps aren't compared.
  EXPECT_EQ((std::vector<std::string>(host.calls.begin(), host.calls.begin() + 4)),
            (std::vector<std::string>{"Save 12", "ToolboxClose 12", "Clear", "LoadIni"}));
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "ELV GLOG1");
  EXPECT_EQ(ActiveSession().Device()->PortKind, pkUsbHid);
  // A fresh TMemIniFile reads from disk, which proves the port was written and not just remembered
  // by the form.
  EXPECT_EQ(TMemIniFile((root / "DevicePort.ini").string()).ReadString("Stöckel", "Akkumatik", ""), ptyName);

  // The Telemask definition through the list: its settings are live.
  Choose(form->DeviceComboBox, "Telemask\\Waage;Eigenbau");
  EXPECT_EQ(ActiveSession().Device()->DeviceType, kTypeTelemask);
  // KanalAnzahl=2 is given back as 1 here, one less than the count, while FillKanalCombo() below
  // receives the count 2.
  EXPECT_EQ(ActiveSession().Device()->GetMaxKanal(), 1);
  EXPECT_EQ(ActiveSession().Device()->TimeMode, 2);
  EXPECT_TRUE(host.Has("Kanaele 2"));
  EXPECT_TRUE(form->DeviceComboBox->isEnabled());

  // Back to the Akkumatik: its port comes back from DevicePort.ini.
  host.calls.clear();
  Choose(form->DeviceComboBox, "Akkumatik;Stöckel");
  EXPECT_EQ(form->COMComboBox->currentText().toStdString(), ptyName);
  // Proves a new call, since the entry of the same text from the start of the test was cleared.
  EXPECT_TRUE(host.Has("SerialPort " + ptyName));
}

TEST_F(GeraetPortFormTest, CancelledSaveQuestionKeepsTheOldDevice) {
  auto form = MakeForm();
  form->SetDevice("Testformat Lader");
  form->show();  // the list the user picks from
  // Kept to compare the object itself: freeing the device and loading it again under the same name
  // would not do.
  TQXDevice* old = ActiveSession().Device();
  host.refuseSave = true;
  Choose(form->DeviceComboBox, "Akkumatik;Stöckel");
  EXPECT_EQ(ActiveSession().Device(), old);
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Testformat Lader");
  // Choose() had already moved the box to the Akkumatik, so the form must have set it back.
  EXPECT_EQ(form->DeviceComboBox->currentText(), "Testformat Lader;Quorvix");
  EXPECT_EQ(form->VendorLabel->text(), "Quorvix");
  // 250 is the value of the old device's file; 500 would mean the Akkumatik's file had been
  // loaded.
  EXPECT_EQ(ActiveSession().Device()->TimeStep_ms, 250);
}

TEST_F(GeraetPortFormTest, UsbHidDeviceListsHidDevicesFilteredOnDropDown) {
  auto form = MakeForm();
  form->SetDevice("ELV GLOG1");
  EXPECT_TRUE(form->USBHIDComboBox->isEnabled());
  EXPECT_FALSE(form->COMComboBox->isEnabled());
  // Setting the device lists both HID devices; the filter only acts on the drop-down.
  ASSERT_EQ(form->USBHIDComboBox->count(), 2);
  EXPECT_EQ(form->USBHIDComboBox->itemText(0), "GLOG1 USB  -  ELV  [ID : 18EF:E031/Name:GLOG1 USB]");
  // True although the box holds two entries: the answer is about a choice made, not about the
  // number of entries. It turns false once one is chosen below.
  EXPECT_TRUE(form->UsbHidComboEmpty());

  // Opening the list fills it again through HidName: "glog" fits "GLOG1 USB" but not "USB
  // Receiver", so two entries become one.
  form->USBHIDComboBox->showPopup();  // drop-down: only devices named like the device's HidName
  form->USBHIDComboBox->hidePopup();
  ASSERT_EQ(form->USBHIDComboBox->count(), 1);
  Choose(form->USBHIDComboBox, "GLOG1 USB  -  ELV  [ID : 18EF:E031/Name:GLOG1 USB]");
  // The host gets just the id inside the brackets, while DevicePort.ini below stores the whole
  // entry text.
  EXPECT_TRUE(host.Has("HidDevice 18EF:E031/Name:GLOG1 USB"));
  EXPECT_FALSE(form->UsbHidComboEmpty());

  form->Button_OKClick();
  EXPECT_EQ(TMemIniFile((root / "DevicePort.ini").string()).ReadString("ELV", "ELV GLOG1", ""),
            "GLOG1 USB  -  ELV  [ID : 18EF:E031/Name:GLOG1 USB]");

  // Port open: no port choice; closed again: the HID list only.
  form->EnableCombos(false);
  EXPECT_FALSE(form->USBHIDComboBox->isEnabled());
  // Enabling respects the port kind of the device, so the COM box stays off for a USB HID device.
  form->EnableCombos(true);
  EXPECT_TRUE(form->USBHIDComboBox->isEnabled());
  EXPECT_FALSE(form->COMComboBox->isEnabled());
}

TEST_F(GeraetPortFormTest, RestrictingTheDeviceChoiceOnTheSecondPage) {
  auto form = MakeForm();
  form->PageControl1->setCurrentIndex(1);
  // The second page shows all five device files, the unused one included.
  ASSERT_EQ(form->ListView1->topLevelItemCount(), 5);
  QTreeWidgetItem* isl8 = form->ListView1->findItems("Schulze isl8", Qt::MatchExactly).value(0);
  ASSERT_NE(isl8, nullptr);
  EXPECT_EQ(isl8->checkState(0), Qt::Unchecked);
  isl8->setCheckState(0, Qt::Checked);
  // The tick reaches the device box on the return to the first page.
  form->PageControl1->setCurrentIndex(0);
  EXPECT_GE(form->DeviceComboBox->findText("Schulze isl8;Schulze"), 0);
  EXPECT_EQ(form->windowTitle(), "Gerätedialog");

  form->PageControl1->setCurrentIndex(1);
  form->ButtonUnselectAll->click();
  form->PageControl1->setCurrentIndex(0);
  EXPECT_EQ(form->DeviceComboBox->count(), 0);
}

TEST_F(GeraetPortFormTest, CloseStoresFlagsAndStartsWhatTheyAsk) {
  auto form = MakeForm();
  form->SetDevice("Akkumatik");
  form->CheckBoxAutoStart->setChecked(true);
  form->CheckBoxOeffneToolbox->setChecked(true);
  // Drops the steps of SetDevice(), so the comparison of the whole list below covers closing
  // alone.
  host.calls.clear();
  form->Button_OKClick();
  const TMemIniFile ini((geraete / "Akkumatik.INI").string());
  EXPECT_TRUE(ini.ReadBool("Gerät", "AutoStart", false));
  EXPECT_TRUE(ini.ReadBool("Gerät", "AutoOpenToolbox", false));
  // Recording is started before the toolbox is shown, and no other recorded step may happen.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"OpenWithRecording", "ToolboxShow"}));
  EXPECT_TRUE(form->AutoStartChecked());
}

TEST_F(GeraetPortFormTest, MissingPortTellsTheUserAndOpensTheDialog) {
  auto form = MakeForm();
  form->SetDevice("Akkumatik");
  bool wasModal = false;
  // Must be queued before CheckPortDeviceInCombo(), which doesn't return while the modal dialog is
  // open. The timer fires inside the dialog's own event loop and rejects it there; if no dialog
  // opens, wasModal stays false.
  QTimer::singleShot(0, [&] {
    if (auto* w = QApplication::activeModalWidget()) {
      wasModal = w == form.get();
      form->reject();
    }
  });
  form->CheckPortDeviceInCombo();
  ASSERT_EQ(fakeHost.shown.size(), 1u);
  EXPECT_EQ(fakeHost.shown[0].caption, "Info: Gerät / Com-Port wählen");
  EXPECT_TRUE(wasModal);
  // Cancelling the dialog chose no port, so the check still fails.
  EXPECT_FALSE(form->CheckPortDeviceInComboAgain());
}

TEST_F(GeraetPortFormTest, EnterInThePortFieldClosesLikeOkAndKeepsTheDevice) {
  auto form = MakeForm();
  form->SetDevice("Testformat Lader");
  form->show();
  QLineEdit* edit = form->COMComboBox->lineEdit();
  edit->setFocus();
  // Selected so that the typed path replaces any text already there instead of being added to it.
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromStdString(ptyName));
  // Return in a QDialog can also press an auto-default button. The checks below make sure it
  // accepts the dialog and doesn't move on to another device.
  QTest::keyClick(edit, Qt::Key_Return);

  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_EQ(ActiveSession().Device()->DeviceName, "Testformat Lader");
  const TMemIniFile ports((root / "DevicePort.ini").string());
  EXPECT_EQ(ports.ReadString("Quorvix", "Testformat Lader", ""), ptyName);
  EXPECT_EQ(ports.ReadString("Stöckel", "Akkumatik", ""), "");  // the device before it is untouched
}

TEST_F(GeraetPortFormTest, ShowsTheIniValuesOrNothingNeverPlaceholders) {
  // Replaces the fixture's file, so it has to come before the form reads it. HerstellerLink2 is
  // left out, which tests a missing key beside the placeholders.
  WriteIni(geraete / "Akkumatik.INI",
           "[Gerät]\r\nHersteller=NO VENDOR\r\nName=NO NAME\r\nUsed=1\r\nQuorvixLink=NO QX Link\r\n"
           "HerstellerLink1=NO VENDOR Link\r\n");
  auto form = MakeForm();
  form->SetDevice("Akkumatik");
  for (QLabel* l : {form->VendorLabel, form->NameLabel, form->ShowQuorvixPage, form->ShowVendorPage1,
                    form->ShowVendorPage2})
    EXPECT_EQ(l->text(), "") << l->text().toStdString();
  form->SetDevice("Testformat Lader");
  EXPECT_EQ(form->VendorLabel->text(), "Quorvix");
  EXPECT_EQ(form->ShowVendorPage2->text(), "");  // key missing

  // The device box shows name and vendor apart, as its list does.
  const struct {
    QString entry, name, vendor;
  } cases[] = {{"Akkumatik;Stöckel", "Akkumatik", "Stöckel"},
               {"Telemask\\Waage;Eigenbau", "Telemask\\Waage", "Eigenbau"},
               {"Akkumatik;NO VENDOR", "Akkumatik", ""},
               {"Akkumatik", "Akkumatik", ""}};
  // The entry is split at the semicolon. "NO VENDOR" and a missing semicolon both give an empty
  // vendor, and the backslash stays part of the name.
  for (const auto& c : cases) {
    const auto [name, vendor] = SplitDeviceEntry(c.entry);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(vendor, c.vendor);
  }
}

// Needs no fixture, as IsWebLink() looks at the text alone. Of these cases only http and https
// pass; paths, other schemes, plain words and an empty text don't.
TEST(GeraetPortLinks, OnlyWebAddressesAreOpened) {
  struct Case {
    const char* text;
    bool web;
  } cases[] = {{"https://example.org/x", true}, {"http://example.org", true}, {"NO QX Link", false},
               {"/usr/bin/xterm", false},       {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsWebLink(c.text), c.web) << c.text;
}

}  // namespace

// The groups and names a new user meets: every shipped device file names a group of the dialog
// (the loggers and the Akkumatik too), a Telemask definition is named as one (its file carries
// the group 9 of the copters), and the list's name column holds the longest names.
TEST_F(GeraetPortFormTest, ShippedDevicesShowTheirGroupAndWholeNames) {
  const fs::path shipped = fs::path(QX_SOURCE_DIR) / "data" / "Geraete";
  // Doesn't descend into subfolders, so only device files directly in the folder are checked.
  for (const auto& e : fs::directory_iterator(shipped)) {
    if (e.path().extension() != ".ini") continue;
    const std::string name = e.path().stem().string();
    // 99 is the default for a missing key, so the next check fails for a file that names no group.
    const int gruppe = TMemIniFile(e.path().string()).ReadInteger("Gerät", "Gruppe", 99);
    EXPECT_NE(gruppe, 99) << name;
    EXPECT_FALSE(TGeraetPort_Form::DeviceGroupText(gruppe, name).isEmpty()) << name;
  }
  // The name decides before the number: group 9 means a copter unless the name starts with the
  // Telemask folder.
  EXPECT_EQ(TGeraetPort_Form::DeviceGroupText(9, "Telemask\\Beispiel Lader"), "Telemask-Definition");
  EXPECT_EQ(TGeraetPort_Form::DeviceGroupText(9, "QC Copter"), "Quadcopter");

  auto form = MakeForm();
  form->SetDevice("Telemask\\Waage");
  EXPECT_EQ(form->DeviceLabel->text(), "Telemask-Definition");

  const QStringList entries{"MegaPower Gemini 2014 DUO2;NO VENDOR", "Robbe PowerPeak B6EQ BID;Robbe", "IMAX B6;NO VENDOR"};
  // Names are measured in bold here, while DeviceVendorColumn() is given the plain font, so it has
  // to allow for the bold width itself. The vendor column must start beyond the longest name.
  QFont bold = form->DeviceComboBox->font();
  bold.setBold(true);
  const int column = DeviceVendorColumn(entries, form->DeviceComboBox->font(), 360);
  for (const QString& e : entries)
    EXPECT_GT(column, QFontMetrics(bold).horizontalAdvance(SplitDeviceEntry(e).first)) << e.toStdString();
}
