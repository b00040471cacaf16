/*
 * Pins what a plain TQXDevice answers when no driver overrides it, and the state it holds after
 * construction and after InitValues. Each test builds its own device, so they share only the
 * global FormatSettings, which one test changes and puts back. NoPort fills the port argument that
 * FrameChunk demands.
 */
#include "DeviceRoot.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

namespace {

// A port that is never open.
struct NoPort : IQXDevicePort {
  bool Active() const override { return false; }
  void ClearRxQueue() override {}
  void SendString(const Bytes&) override {}
};

}  // namespace

TEST(DeviceRoot, BaseDeviceGivesEveryBaseAnswer) {
  TQXDevice d;
  const Bytes t = "abc\r\n";
  EXPECT_TRUE(d.DatenGueltig(t));
  EXPECT_EQ(d.GetDatenKanal(t), 0);
  EXPECT_TRUE(d.IsLogData(t));
  EXPECT_TRUE(d.IsGraphicData(t));
  EXPECT_FALSE(d.DatensatzAenderung(t, true));
  EXPECT_FALSE(d.DatensatzAenderung(t, false));
  // Starts as "x" so that the "." checked below can only come from DatensatzName.
  std::string name = "x";
  d.DatensatzName(t, name);
  EXPECT_EQ(name, ".");
  NoPort port;
  Bytes chunk = "chunk", rest;
  std::vector<Bytes> tel;
  d.FrameChunk(chunk, rest, port, tel);
  EXPECT_EQ(tel, std::vector<Bytes>{"chunk"});
  EXPECT_EQ(rest, "");
  // What waited goes in front of the next chunk.
  chunk = "XY";
  rest = "AB";
  tel.clear();
  d.FrameChunk(chunk, rest, port, tel);
  EXPECT_EQ(tel, std::vector<Bytes>{"ABXY"});
  EXPECT_EQ(rest, "");
  EXPECT_EQ(d.GetMaxKanal(), 0);
  EXPECT_EQ(d.DatenelementeAnzahl(0), 0);
  EXPECT_FALSE(d.Constants.HasToolbox);
  EXPECT_TRUE(d.Constants.ToolboxEnabled);
  EXPECT_FALSE(d.Constants.CanImportGeraetedaten);
  EXPECT_FALSE(d.Constants.HasGPSData);
  for (uint8_t k = 0; k < 4; ++k) EXPECT_EQ(d.Constants.GPSSeriesIndex[k], -1);
}

TEST(DeviceRoot, DefaultsAfterConstruction) {
  TQXDevice d;
  EXPECT_EQ(d.DateTimeFormat, "R_%hh\"h\" %nn\"m\" %ss\"s\"");
  EXPECT_EQ(d.RxDoubleBufferTime, 100);
  EXPECT_EQ(d.PortKind, pkSerial);
  EXPECT_EQ(d.ClusterSize, 0);
  EXPECT_TRUE(d.DataInfo[10].WertVorgaben.empty());
  EXPECT_TRUE(d.DeviceIni.ReadSections().empty());
  EXPECT_GT(d.CreatedAt, 0);
}

TEST(DeviceRoot, EmptyBufferFramesNothing) {
  TQXDevice d;
  NoPort port;
  // With nothing waiting and nothing new, the list must stay empty rather than gain one empty
  // telegram.
  Bytes chunk, rest;
  std::vector<Bytes> tel;
  d.FrameChunk(chunk, rest, port, tel);
  EXPECT_TRUE(tel.empty());
  EXPECT_EQ(rest, "");
}

TEST(DeviceRoot, VersionTextsUseAPointWhateverTheLocale) {
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = ',';
  TQXDevice d;
  EXPECT_EQ(d.GetSWVersionStr(), "V0.00");
  // Versions are held in hundredths: 150 is shown as V1.50, with a point although the separator is
  // a comma here.
  d.SWVersion = 150;
  d.HWVersion = 123;
  d.SerialNo = 4711;
  EXPECT_EQ(d.GetSWVersionStr(), "V1.50");
  EXPECT_EQ(d.GetHWVersionStr(), "V1.23");
  EXPECT_EQ(d.GetSerialNoStr(), "4711");
  // EXPECT_EQ carries on after a failure, so this line is still reached and later tests see the
  // old separator.
  FormatSettings() = saved;
}

TEST(DeviceRoot, InitValuesDropsHalfTelegramAndVersions) {
  TQXDevice d;
  // These fields get values other than their reset values first; otherwise the checks would pass
  // even if InitValues did nothing.
  d.RestBuffer = "$1;half";
  d.SWVersion = 5;
  d.SWVersionValid = true;
  d.ReloadIniPending = true;
  d.InitValues(3);
  EXPECT_TRUE(d.RestBuffer.empty());
  EXPECT_EQ(d.SWVersion, 0);
  EXPECT_FALSE(d.SWVersionValid);
  EXPECT_FALSE(d.ReloadIniPending);
}
