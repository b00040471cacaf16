// A user who records in German, saves, chooses English and records again: the data sets made in
// English are named in English, the stored German names stay as they are; the names and
// defaults the loggers supply come in the language in which their driver is made.
#include "AkkumatikLines.h"
#include "controllers/QXChannelBarController.h"
#include "Akkumatik.h"
#include "Isl8Lines.h"
#include "LipoWatch.h"
#include "QXTranslator.h"
#include "Session.h"
#include "SMLoggerToolbox.h"
#include "LanguageSessionFixture.h"
#include "UniLog.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SessionEnglishNames : public TLanguageSessionFixture {
 protected:
  std::string FolderTag() const override { return "qx_session_english_names"; }
  std::vector<std::string> DeviceFiles() const override { return {"Akkumatik", "SM UniLog", "SM LipoWatch", "Schulze isl8"}; }
  // One charge on output 1, recorded from opening the port to closing it.
  void RecordCharge(int lines) {
    StartRecording(pty.name);
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(AnswerAkkumatikFirmware(pty));
    const int before = RecordCount(*ActiveSession().Stream(0));
    Bytes text;
    for (int i = 1; i <= lines; ++i) text += AkkumatikLine122('1', i);
    ASSERT_TRUE(pty.Send(text));
    ASSERT_TRUE(WaitRecords(0, before + lines, 100));
    StopRecording();
  }
  PtyPair pty;
};

}  // namespace

TEST_F(SessionEnglishNames, SetsAreNamedInTheLanguageTheyAreMadeInAndStoredNamesStay) {
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  ChooseDevice("Akkumatik");
  RecordCharge(3);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(DataSetNames(), (std::vector<std::string>{"1) Laden,Li37,Normal"}));
  const std::string file = SaveAs("deutsch.qxr");

  Switch(2);
  ASSERT_FALSE(HasFatalFailure());
  Open(file);
  ASSERT_EQ(ActiveSession().Device()->DeviceName, "Akkumatik");
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"1) Laden,Li37,Normal"}));
  // A second charge recorded into the same recording in English: its own set, named in English.
  RecordCharge(4);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"1) Laden,Li37,Normal", "2) Charge,Li37,Normal"}));
  EXPECT_EQ(DataSet(0, 0).Name, "1) Laden,Li37,Normal");
  // A name the user types stays in any language.
  PickDataSet(1);
  form->ChannelBar().DataSetCombo->setEditText("2) Mein Akku");
  form->DatensatzComboKeyUp();
  Switch(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"1) Laden,Li37,Normal", "2) Mein Akku"}));
  Switch(2);
  ASSERT_FALSE(HasFatalFailure());

  // The loggers chosen in English: the input names they supply, and the names of their sets.
  ChooseDevice("SM UniLog");
  auto* unilog = dynamic_cast<TQXUniLog*>(ActiveSession().Device());
  ASSERT_NE(unilog, nullptr);
  EXPECT_EQ(std::vector<std::string>(std::begin(unilog->Calc.Name), std::end(unilog->Calc.Name)),
            (std::vector<std::string>{"Pulses", "Voltage1", "Voltage2", "Voltage3"}));
  ChooseDevice("SM LipoWatch");
  auto* lipowatch = dynamic_cast<TQXLipoWatch*>(ActiveSession().Device());
  ASSERT_NE(lipowatch, nullptr);
  EXPECT_EQ(lipowatch->A1Name, "Voltage1");
  EXPECT_EQ(SMLoggerDataSetName(true, false, 2, "Daten"), "Log data, measurement 2");
  EXPECT_EQ(SMLoggerDataSetName(false, false, 1, "GPS-Daten"), "GPS data, measurement 1");
  EXPECT_EQ(SMLoggerDataSetName(true, true, 1, "Daten").rfind("Live data (", 0), 0u);

  // The same in German.
  Switch(1);
  ASSERT_FALSE(HasFatalFailure());
  ChooseDevice("SM UniLog");
  unilog = dynamic_cast<TQXUniLog*>(ActiveSession().Device());
  ASSERT_NE(unilog, nullptr);
  EXPECT_EQ(unilog->Calc.Name[1], "Spannung1");
  EXPECT_EQ(SMLoggerDataSetName(true, false, 2, "Daten"), "Log-Daten, Messung 2");
}

TEST_F(SessionEnglishNames, SetWithoutGraphicDataIsShownInTheLanguageInUse) {
  ASSERT_FALSE(pty.name.empty()) << "openpty failed";
  Switch(2);
  ASSERT_FALSE(HasFatalFailure());
  ChooseDevice("Schulze isl8");
  StartRecording(pty.name);
  ASSERT_FALSE(HasFatalFailure());
  // Output 3: its result block (a set without graphic data), then a charge.
  ASSERT_TRUE(pty.Send(Isl8ResultBlock()));
  ASSERT_TRUE(WaitRecords(2, 1, 100));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pty.Send(Isl8Line('3', 10 + i, 11500, 800)));
  ASSERT_TRUE(WaitRecords(2, 4, 100));
  StopRecording();
  PickChannel(2);
  form->DatensatzStringListeUpdate();
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"Data set without graphic data", "2) Charge"}));
  // The mark of a set without a name shows in the language in use; a name made stays.
  Switch(1);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(DataSetNames(), (std::vector<std::string>{"Datensatz ohne Grafikdaten", "2) Charge"}));
  EXPECT_EQ(DataSet(2, 0).Name, "Datensatz ohne Grafikdaten");
}
