// M-Link fields, the unit table taken from "$MLINK," lines alone, and the sensor values with
// their has-value flags.
#include "MLinkUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(MLinkUnits, FieldsSplitAtBlanks) {
  struct Case {
    std::string field;
    int address;
    std::string value, unit;
  } cases[] = {{"03: 12.50 km/h*5A", 3, "12.50", "km/h"}, {"05: -.- V", 5, "-.-", "V"},
               {"15: 1 %", 15, "1", "%"},                 {"16: 1 %", -1, "1", "%"},
               {"x: 1 V", -1, "1", "V"},                 {"7", -1, "", ""},
               {"", -1, "", ""}};
  for (const Case& c : cases) {
    const TQXMLinkField f = MLinkField(c.field);
    EXPECT_EQ(f.Address, c.address) << c.field;
    EXPECT_EQ(f.Value, c.value) << c.field;
    EXPECT_EQ(f.Unit, c.unit) << c.field;
  }
}

TEST(MLinkUnits, UnitsOnlyFromMLinkLines) {
  TQXMLinkUnits u;
  // Another sentence's fields in the same chunk never set a unit.
  EXPECT_FALSE(u.TakeLine("$GPRMC,1: 2 m,3: 4 s*00\r\n"));
  EXPECT_EQ(u.SeriesName(1), "N/A");
  EXPECT_TRUE(u.TakeLine("$MLINK,05: -.- V,12: -,- %,99: 1 A,x: 2 B*3F\r\n"));
  EXPECT_EQ(u.SeriesName(5), "5 MLink [V]");
  EXPECT_EQ(u.Unit(12), "%");
  EXPECT_EQ(u.Unit(99), "");
  u.TakeLine("$MLINK,05: 1.0 mV*00\r\n");
  EXPECT_EQ(u.Unit(5), "mV");
  EXPECT_EQ(u.Unit(12), "%");  // the table keeps what a later line does not name
  u.Clear();
  EXPECT_EQ(u.SeriesName(12), "N/A");
}

TEST(MLinkUnits, ValuesWithHasValueFlags) {
  TQXValues v{};
  for (auto& e : v) {
    e.Valid = true;
    e.Value = 9;
  }
  EXPECT_FALSE(MLinkValues("$UL2,05: 1 V\r\n", v, 25));
  EXPECT_TRUE(v[30].Valid);
  EXPECT_TRUE(MLinkValues("$MLINK,05: -.- V,06: 3.5 A,07: abc C,15: 12*4A\r\n", v, 25));
  EXPECT_FALSE(v[30].Valid);
  EXPECT_TRUE(v[31].Valid);
  EXPECT_DOUBLE_EQ(v[31].Value, 3.5);
  EXPECT_FALSE(v[32].Valid);
  EXPECT_FALSE(v[25].Valid);  // no field for address 0
  EXPECT_DOUBLE_EQ(v[40].Value, 12);
  EXPECT_TRUE(v[24].Valid);   // outside the sensors: untouched
  EXPECT_TRUE(v[41].Valid);
  EXPECT_FALSE(MLinkValues("$MLINK,01: 1 V", v, kValueElementCount - 3));
}

}  // namespace
