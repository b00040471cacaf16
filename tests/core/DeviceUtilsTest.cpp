/*
 * Checks the mapping between device codes and names, the cutting of text at a semicolon, and the
 * factory that gives a TQXSession its device. Drivers are registered by code without naming a
 * session, so a registration serves sessions made later too, and the registering tests use codes
 * of their own. CreateDevice picks the driver for the code and falls back to a plain TQXDevice
 * when there is none or when it throws. The Device_ functions then pass a call on to the device of
 * the session they are given.
 */
#include "DeviceUtils.h"
#include "Session.h"

#include <gtest/gtest.h>

TEST(DeviceNames, EveryCodeHasItsName) {
  EXPECT_EQ(DeviceTypeToName(1), "Spectra II");
  EXPECT_EQ(DeviceTypeToName(31), "Testformat Lader");
  EXPECT_EQ(DeviceTypeToName(54), "Telemask");
  EXPECT_EQ(DeviceTypeToName(111), "IMAX B6 QUATTRO");
  EXPECT_EQ(DeviceTypeToName(119), "Cellpro 10S");
  EXPECT_EQ(DeviceTypeToName(180), "Junsi iCharger 306 DUO");
  // Samples from outside the codes 1 to 180; 0 and 255 are the two ends of uint8_t.
  for (int t : {0, 181, 200, 255}) EXPECT_EQ(DeviceTypeToName(static_cast<uint8_t>(t)), "unbekanntes Gerät !");
  // Names are distinct, and every name except the two pseudo-devices maps back to its code.
  for (int t = 1; t <= 180; ++t) {
    if (t == 54 || t == 145) continue;
    // The way back also proves the names distinct: two codes sharing one name could not both be
    // returned for it.
    EXPECT_EQ(DeviceNameToType(DeviceTypeToName(static_cast<uint8_t>(t))), t) << t;
  }
}

TEST(DeviceNames, AliasesAndPseudoDevices) {
  struct Case { const char* name; int code; };
  // A code can be reached by more than its full name: "Robbe PowerPeak I" gives 2, whose own name
  // ends in "(USB)". Case does not matter for "csv import", text after a backslash is ignored for
  // the pseudo-devices, and unknown or empty text gives 0.
  const Case cases[] = {
      {"ISL6 (330d)", 14},     {"Schulze 330d", 13},   {"unilog", 43},          {"UNITEST 2", 11},
      {"Robbe PowerPeak I", 2}, {"PowerPeak II", 4},   {"PowerPeak III", 5},    {"PowerPeak IV", 106},
      {"PowerPeak Twin 1000W", 172}, {"UniTest 1", 10}, {"LipoWatch", 98},      {"InfoSwitch", 55},
      {"iCharger 106B+", 89},  {"iCharger 1010B+", 90}, {"iCharger 208B", 99},  {"iCharger 206B", 115},
      {"IMAX B6 QUATTRO", 111}, {"Telemask\\Mein Lader", 54}, {"csv import", 145}, {"CSV Import\\x", 145},
      {"Telemask", 54},        {"no such device", 0},  {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceNameToType(c.name), c.code) << c.name;
}

TEST(DeviceNames, TextBeforeSemicolon) {
  EXPECT_EQ(TextBeforeSemicolon("SM UniLog;SM-Modellbau"), "SM UniLog");
  EXPECT_EQ(TextBeforeSemicolon("a;b;c"), "a");
  // Without a semicolon the result is empty, not the whole text.
  EXPECT_EQ(TextBeforeSemicolon("no semicolon"), "");
}

namespace {
int gAlive = 0;
int gDestroyedBeforeCreate = 0;
// Counts living instances. The constructor raises gDestroyedBeforeCreate when it finds none alive,
// so for a replacement the counter rises only if the old object was destroyed first.
struct Counted : TQXDevice {
  Counted() {
    if (gAlive == 0) ++gDestroyedBeforeCreate;
    ++gAlive;
  }
  ~Counted() override { --gAlive; }
};
}  // namespace

TEST(DeviceFactory, ReplacesTheDeviceOneAtATime) {
  TQXSession session;
  RegisterDeviceClass(2, [] { return std::make_unique<Counted>(); });
  RegisterDeviceClass(3, [] { return std::make_unique<Counted>(); });
  // A device still held has to go before the counters are zeroed, because its destructor running
  // later would make gAlive negative.
  session.FreeDevice();
  gAlive = 0;
  gDestroyedBeforeCreate = 0;
  session.CreateDevice(2, "ignored");
  EXPECT_EQ(gAlive, 1);
  EXPECT_EQ(session.Device()->DeviceName, "Robbe PowerPeak I (USB)");
  session.CreateDevice(3, "x");
  EXPECT_EQ(gAlive, 1);
  // Both constructions found gAlive at 0: the first had no predecessor, the second came after the
  // first object was freed. Building the new device before freeing the old one would leave 1 here.
  EXPECT_EQ(gDestroyedBeforeCreate, 2);  // the old one was gone before the new one was made
  EXPECT_EQ(session.Device()->DeviceType, 3);
  // Code 0 has no driver, so a base device replaces the Counted one. The device's name comes from
  // the code, and "Dummy" is not used.
  session.CreateDevice(0, "Dummy");
  EXPECT_EQ(gAlive, 0);
  EXPECT_EQ(session.Device()->DeviceName, "unbekanntes Gerät !");
  session.FreeDevice();
  EXPECT_EQ(session.Device(), nullptr);
}

TEST(DeviceFactory, UnregisteredCodesGiveTheBaseDevice) {
  TQXSession session;
  session.CreateDevice(111, "anything");
  ASSERT_NE(session.Device(), nullptr);
  EXPECT_EQ(std::string(session.Device()->ClassName()), "TQXDevice");
  EXPECT_EQ(session.Device()->DeviceName, "IMAX B6 QUATTRO");
  session.CreateDevice(43, "unilog");
  EXPECT_EQ(session.Device()->DeviceName, "SM UniLog");
  session.FreeDevice();
}

TEST(DeviceFactory, ThrowingDriverLeavesABaseDevice) {
  TQXSession session;
  // The return type has to be written out: a lambda that only throws would deduce void, which does
  // not convert to a unique_ptr.
  RegisterDeviceClass(4, []() -> std::unique_ptr<TQXDevice> { throw std::runtime_error("boom"); });
  session.CreateDevice(4, "");
  ASSERT_NE(session.Device(), nullptr);
  // The base device that steps in still carries the requested code, not 0.
  EXPECT_EQ(session.Device()->DeviceType, 4);
  session.FreeDevice();
}

TEST(DeviceFactory, ForwardersWithoutDriverGiveBaseAnswers) {
  TQXSession session;
  session.CreateDevice(0, "Dummy");
  EXPECT_TRUE(Device_DatenGueltig(session, "x", 3));
  EXPECT_EQ(Device_GetDatenKanal(session, "x"), 0);
  std::string name;
  Device_DatensatzName(session, "x", name);
  EXPECT_EQ(name, ".");
}

// A driver that names its channel by the first byte and checks the import mode.
struct ChannelByFirstByte : TQXDevice, IModeValidatingDevice {
  // '7' minus '0' gives channel 7; an empty telegram gives 0 before t[0] is touched.
  uint8_t GetDatenKanal(const Bytes& t) override { return t.empty() ? 0 : static_cast<uint8_t>(t[0] - '0'); }
  // Accepting mode 3 alone makes the mode passed to Device_DatenGueltig visible in the answer.
  bool DatenGueltigMode(const Bytes&, int mode) override { return mode == 3; }
  int32_t GetClusterSize() override { return 42; }
};

TEST(DeviceFactory, ForwardersActOnTheSessionTheyAreGiven) {
  RegisterDeviceClass(178, [] { return std::make_unique<ChannelByFirstByte>(); });
  TQXSession outer;
  outer.CreateDevice(178, "");
  TQXSession inner;  // the newest session, still without a device
  // outer answers through its driver: channel 7, cluster size 42, valid in mode 3 but not in mode
  // 0. inner gets the base answers: 0, 0 and valid in both modes.
  struct {
    TQXSession* session;
    uint8_t channel;
    int32_t cluster;
    bool imported, live;
  } cases[] = {{&outer, 7, 42, true, false}, {&inner, 0, 0, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Device_GetDatenKanal(*c.session, "7"), c.channel);
    EXPECT_EQ(Device_GetClusterSize(*c.session), c.cluster);
    EXPECT_EQ(Device_DatenGueltig(*c.session, "7", 3), c.imported);
    EXPECT_EQ(Device_DatenGueltig(*c.session, "7", 0), c.live);
  }
  // The session without a device got a plain one that reaches that session, not the other.
  ASSERT_NE(inner.Device(), nullptr);
  EXPECT_EQ(&inner.Device()->Context(), &inner);
  EXPECT_NE(dynamic_cast<ChannelByFirstByte*>(outer.Device()), nullptr);
}

TEST(DeviceFactory, DescriptorGivesClassNameAndServesAllItsCodes) {
  TQXSession session;
  struct Driver : TQXDevice {};
  TQXDriverDescriptor d;
  d.Codes = {166, 168};
  d.ClassName = "TQXFamilie";
  d.Create = [] { return std::make_unique<Driver>(); };
  d.Constants.CanImportGeraetedaten = true;
  RegisterDriver(d);
  for (uint8_t code : {166, 168}) {
    // ASSERT ends the test here on null, since the next line dereferences the descriptor.
    ASSERT_NE(DriverDescriptor(code), nullptr);
    EXPECT_TRUE(DriverDescriptor(code)->Constants.CanImportGeraetedaten);
    EXPECT_EQ(DeviceClassNameOf(code), "TQXFamilie");
    session.CreateDevice(code, "");
    ASSERT_NE(dynamic_cast<Driver*>(session.Device()), nullptr);
    EXPECT_STREQ(session.Device()->ClassName(), "TQXFamilie");
    EXPECT_EQ(session.Device()->DeviceName, DeviceTypeToName(code));
  }
  // A code without a driver: its name and the base device.
  EXPECT_EQ(DriverDescriptor(167), nullptr);
  EXPECT_EQ(DeviceClassNameOf(167), "TQXDevice");
  session.CreateDevice(167, "x");
  EXPECT_EQ(dynamic_cast<Driver*>(session.Device()), nullptr);
  EXPECT_STREQ(session.Device()->ClassName(), "TQXDevice");
  EXPECT_EQ(session.Device()->DeviceName, "Hyperion EOS 0720I SUPER DUO3");
  // A descriptor without a factory registers nothing.
  TQXDriverDescriptor empty;
  // Create stays unset, so code 167 must remain without a driver although the descriptor lists it.
  empty.Codes = {167};
  RegisterDriver(empty);
  EXPECT_EQ(DriverDescriptor(167), nullptr);
  session.FreeDevice();
}
