/*
 * Exercises the recording model in memory: the defaults of new objects, the change flags, the
 * place of data sets inside Daten, deletion, comments and parameters. The end of a data set is
 * derived from the start of the next one or from the size of Daten, and the position and deletion
 * tests build on that. The fixture sets a fixed clock and date formats before a test, because new
 * objects stamp themselves with the current time. Afterwards it withdraws the host and the caption
 * handler, which are registered globally.
 */
#include "LogStream.h"

#include "DateTime.h"
#include "HostServices.h"
#include "Log.h"
#include "ProgramState.h"
#include "QxrTestSupport.h"
#include "RtfCodec.h"
#include "Session.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

using namespace qxtest;

namespace {

class RecordingModel : public ::testing::Test {
 protected:
  void SetUp() override {
    host.now = EncodeDateTime(2024, 3, 5, 14, 7, 9);
    SetHost(&host);
    // The slash stands for DateSeparator, so this format yields "05.03.2024" and not slashes.
    FormatSettings().ShortDateFormat = "dd/mm/yyyy";
    FormatSettings().DateSeparator = '.';
    FormatSettings().LongTimeFormat = "hh:nn:ss";
    FormatSettings().TimeSeparator = ':';
  }
  // The host is a member of the fixture, and a caption handler may capture a test's locals by
  // reference. Both registrations have to go before the next test, or they would point at dead
  // objects.
  void TearDown() override {
    SetHost(nullptr);
    SetCaptionUpdateHandler(nullptr);
  }
  TFakeHost host;
};

// A stream whose data sets start at the given offsets, with Daten of the given size.
std::unique_ptr<TQXLogMemoryStream> StreamWithSets(std::vector<int64_t> starts, size_t datenSize) {
  // The offsets are stored unchecked, so that overlapping, negative or too large starts can be set
  // up. The letters in Daten make it visible which bytes a deletion has removed.
  auto s = std::make_unique<TQXLogMemoryStream>();
  for (size_t i = 0; i < starts.size(); ++i) {
    s->DataSet.push_back(std::make_unique<TQXDataSet>());
    s->DataSet.back()->StartOffset = starts[i];
    s->DataSet.back()->Name = "S" + std::to_string(i);
  }
  s->Daten.resize(datenSize);
  for (size_t i = 0; i < datenSize; ++i) s->Daten[i] = static_cast<char>('a' + i % 26);
  return s;
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

}  // namespace

TEST_F(RecordingModel, NewStreamAndInfoDefaults) {
  TQXLogMemoryStream s;
  EXPECT_EQ(s.ShownDataSet, -1);
  EXPECT_EQ(s.SplitPosition, 0);
  EXPECT_EQ(s.NextDataSetNo, 0);
  EXPECT_EQ(s.TelegramCounter, 0);
  EXPECT_EQ(s.RecordEnabled, 0);
  EXPECT_TRUE(s.DataSet.empty());
  EXPECT_EQ(s.Info.Version, 5);
  EXPECT_EQ(s.Info.CreatedText, "05.03.2024, 14:07:09");
  EXPECT_FALSE(s.Info.Modified);
  EXPECT_FALSE(s.Info.CaptionDirty);
  EXPECT_FALSE(s.Values[0].Valid);
}

TEST_F(RecordingModel, NewDataSetDefaults) {
  TQXDataSet d;
  EXPECT_DOUBLE_EQ(d.Created, host.now);
  EXPECT_DOUBLE_EQ(d.TimeBase, host.now);
  EXPECT_EQ(d.DateTimeFormat, "R_%hh\"h\" %nn\"m\" %ss\"s\"");
  // The same four numbers are the defaults of reservedDisplay in SetSpec.
  EXPECT_EQ(d.ReservedDisplay, (std::array<int32_t, 4>{50, 150, 40, 100}));
  EXPECT_TRUE(RtfLooksLikeRtf(d.Comment));
  // The comment is not empty at birth: it is RTF with one line carrying the host's time.
  EXPECT_EQ(RtfRead(d.Comment).Lines(), TStringList{"empfangen: 05.03.2024, 14:07:09"});
  EXPECT_FALSE(d.Chart.HasChart());
}

TEST_F(RecordingModel, ModificationFlagsAndCaption) {
  int captions = 0;
  bool activated = false;  // the window declines until its first activation has finished
  SetCaptionUpdateHandler([&] {
    if (!activated) return false;
    ++captions;
    return true;
  });
  TQXStreamInfo info;
  info.SetViewModified(true);
  EXPECT_TRUE(info.ViewModified);
  EXPECT_TRUE(info.Modified);
  EXPECT_TRUE(info.CaptionDirty);  // before the first activation nothing refreshes
  EXPECT_EQ(captions, 0);

  activated = true;
  // Modified is already true here, yet the new kind of change still asks for a refresh, and the
  // accepted refresh clears the CaptionDirty left over from before.
  info.SetDataModified(true);
  EXPECT_TRUE(info.DataModified);
  EXPECT_EQ(captions, 1);
  EXPECT_FALSE(info.CaptionDirty);
  info.SetDataModified(true);  // unchanged: nothing
  EXPECT_EQ(captions, 1);

  info.SetModified(false);  // clears both change kinds
  EXPECT_FALSE(info.Modified);
  EXPECT_FALSE(info.ViewModified);
  EXPECT_FALSE(info.DataModified);
  EXPECT_EQ(captions, 2);
  // SetModified(false) has already cleared this flag, so the call changes nothing and the count
  // stays at 2.
  info.SetViewModified(false);
  EXPECT_EQ(captions, 2);
}

// The text counts channels from 1, the result from 0: "Kanal=10" gives 9. Values outside 1 to 10,
// text that is no number and a missing line give 0, which is also the answer for channel 1. The
// key ignores case, and the first matching line wins, so 2 before 5 gives 1.
TEST_F(RecordingModel, GetKanal) {
  struct {
    TStringList lines;
    int kanal;
  } cases[] = {{{"Kanal=10"}, 9}, {{"Kanal=1"}, 0}, {{"Kanal=4"}, 3},  {{"Kanal=11"}, 0}, {{"Kanal=0"}, 0},
               {{}, 0},            {{"Kanal="}, 0},  {{"kanal=3"}, 2}, {{"Kanal=x"}, 0},  {{"A=1", "Kanal=2", "Kanal=5"}, 1}};
  for (const auto& c : cases) {
    TQXLogMemoryStream s;
    s.Info.InfoLines = c.lines;
    EXPECT_EQ(s.GetKanal(), c.kanal) << (c.lines.empty() ? "" : c.lines.back());
  }
}

TEST_F(RecordingModel, ChannelStreamsAndClear) {
  TQXSession session;
  EXPECT_EQ(session.Stream(0), nullptr);
  session.CreateStreams();
  for (int i = 0; i < kChannelCount; ++i) EXPECT_NE(session.Stream(i), nullptr);
  EXPECT_EQ(session.Stream(-1), nullptr);
  EXPECT_EQ(session.Stream(10), nullptr);
  session.Stream(3)->Daten = "x";
  session.Stream(3)->ShownDataSet = 2;
  // Clearing takes the slot in the session, not a plain pointer. The checks below fetch the stream
  // again, so they hold even if the object in the slot is replaced.
  LogStream_Clear(session.Streams()[3]);
  EXPECT_TRUE(session.Stream(3)->Daten.empty());
  EXPECT_EQ(session.Stream(3)->ShownDataSet, -1);
}

// Both positions are inclusive. The last one is the next start minus 1, so starts 0 and 30 give 0
// to 29, and the length is last - first + 1.
TEST_F(RecordingModel, Positions) {
  auto none = StreamWithSets({}, 10);
  int64_t first = 0, last = 0;
  EXPECT_FALSE(LogStream_GetPositionen(*none, 0, first, last));

  auto s = StreamWithSets({0, 30, 30, 50}, 80);
  ASSERT_TRUE(LogStream_GetPositionen(*s, 0, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 29);
  // Starts 30 and 30 give 30 to 29, a length of 0. This counts as success, so callers must cope
  // with last being below first.
  ASSERT_TRUE(LogStream_GetPositionen(*s, 1, first, last));  // empty set
  EXPECT_EQ(first, 30);
  EXPECT_EQ(last, 29);
  ASSERT_TRUE(LogStream_GetPositionen(*s, 3, first, last));  // last set ends at the last byte
  EXPECT_EQ(first, 50);
  EXPECT_EQ(last, 79);
  EXPECT_FALSE(LogStream_GetPositionen(*s, -1, first, last));
  EXPECT_FALSE(LogStream_GetPositionen(*s, 4, first, last));

  // Set 0 would end at 89, but the last byte of 80 has index 79.
  auto beyond = StreamWithSets({0, 90}, 80);
  EXPECT_FALSE(LogStream_GetPositionen(*beyond, 0, first, last));  // ends beyond Daten
  EXPECT_FALSE(LogStream_GetPositionen(*beyond, 1, first, last));  // starts beyond Daten
  // Set 0 would run from 40 to 9. Only a last position exactly one below the first means an empty
  // set; this one is refused.
  auto backwards = StreamWithSets({40, 10}, 80);
  EXPECT_FALSE(LogStream_GetPositionen(*backwards, 0, first, last));
  auto negative = StreamWithSets({-5}, 80);
  EXPECT_FALSE(LogStream_GetPositionen(*negative, 0, first, last));
}

TEST_F(RecordingModel, NameList) {
  auto s = StreamWithSets({0, 10}, 20);
  s->Info.ListChanged = true;
  // The old entry has to vanish: the list is replaced, not extended.
  TStringList names = {"alt"};
  LogStream_DatensatzNamenToStringList(*s, &names);
  EXPECT_EQ(names, (TStringList{"S0", "S1"}));
  EXPECT_FALSE(s->Info.ListChanged);
  auto empty = StreamWithSets({}, 0);
  empty->Info.ListChanged = true;
  LogStream_DatensatzNamenToStringList(*empty, &names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(empty->Info.ListChanged);
  // A null list must be tolerated; the call only has to return.
  LogStream_DatensatzNamenToStringList(*s, nullptr);
}

TEST_F(RecordingModel, DeleteDataSets) {
  {  // the only set
    auto s = StreamWithSets({0}, 30);
    s->SplitPosition = 30;
    s->NextDataSetNo = 1;
    LogStream_DatensatzLoeschen(*s, 0);
    EXPECT_TRUE(s->Daten.empty());
    EXPECT_TRUE(s->DataSet.empty());
    EXPECT_EQ(s->SplitPosition, 0);
    EXPECT_EQ(s->NextDataSetNo, 0);
    EXPECT_TRUE(s->Info.ListChanged);
    EXPECT_TRUE(s->Info.DataModified);
    EXPECT_TRUE(s->Info.Modified);
  }
  {  // set 0 of three shifts the others
    // Set 0 holds 10 bytes, so the later starts drop from 10 and 25 to 0 and 15, and SplitPosition
    // from 40 to 30.
    auto s = StreamWithSets({0, 10, 25}, 40);
    const Bytes rest = s->Daten.substr(10);
    s->SplitPosition = 40;
    s->NextDataSetNo = -3;  // right after a load
    LogStream_DatensatzLoeschen(*s, 0);
    EXPECT_EQ(s->Daten, rest);
    ASSERT_EQ(s->DataSet.size(), 2u);
    EXPECT_EQ(s->DataSet[0]->Name, "S1");
    EXPECT_EQ(s->DataSet[0]->StartOffset, 0);
    EXPECT_EQ(s->DataSet[1]->StartOffset, 15);
    EXPECT_EQ(s->SplitPosition, 30);
    // The number moves one step towards zero from either side: -3 becomes -2 here, while 1 became
    // 0 above.
    EXPECT_EQ(s->NextDataSetNo, -2);
  }
  {  // the middle one
    // Bytes 10 to 24 go, 15 in all, so the following set moves from 25 to 10 and the set in front
    // stays put.
    auto s = StreamWithSets({0, 10, 25}, 40);
    const Bytes kept = s->Daten.substr(0, 10) + s->Daten.substr(25);
    LogStream_DatensatzLoeschen(*s, 1);
    EXPECT_EQ(s->Daten, kept);
    EXPECT_EQ(s->DataSet[1]->StartOffset, 10);
  }
  {  // invalid index: only a warning
    // Si() is shared by the whole program, so the switch is restored and the sink removed before
    // the checks. Logging must be on in between, or the warning would not reach the sink.
    auto sink = std::make_shared<TSiMemorySink>();
    Si().AddSink(sink);
    const bool was = Si().Enabled;
    Si().Enabled = true;
    auto s = StreamWithSets({0, 10}, 20);
    LogStream_DatensatzLoeschen(*s, 2);
    LogStream_DatensatzLoeschen(*s, -1);
    Si().Enabled = was;
    Si().RemoveSink(sink);
    EXPECT_EQ(s->DataSet.size(), 2u);
    EXPECT_EQ(s->Daten.size(), 20u);
    EXPECT_FALSE(s->Info.Modified);
    EXPECT_TRUE(sink->Contains("LogStreamUtils - LogStream_DatensatzLoeschen: Error in LogStream_GetPositionen"));
  }
}

TEST_F(RecordingModel, AppendToComment) {
  auto s = StreamWithSets({0}, 10);
  // The text before starts a new line behind the existing one, and the text after leaves an empty
  // line at the end, hence three lines.
  LogStream_RTF_AddText(*s, 0, "SW: V1.23", "\r", "\r");
  EXPECT_EQ(RtfRead(s->DataSet[0]->Comment).Lines(),
            (TStringList{"empfangen: 05.03.2024, 14:07:09", "SW: V1.23", ""}));
  // With no RTF to append to, the text becomes the whole comment, without a blank line in front.
  s->DataSet[0]->Comment.clear();
  LogStream_RTF_AddText(*s, 0, "HW", "", "");
  EXPECT_EQ(RtfRead(s->DataSet[0]->Comment).Lines(), TStringList{"HW"});
  LogStream_RTF_AddText(*s, 5, "x", "", "");  // no such set: nothing
}

TEST_F(RecordingModel, DataSetParameters) {
  TQXSession session;
  session.CreateStreams();
  auto& s = *session.Stream(2);
  s.DataSet.push_back(std::make_unique<TQXDataSet>());
  s.DataSet.push_back(std::make_unique<TQXDataSet>());
  s.DataSet[0]->Parameters = {"Modus=3",  "modus=4",  "Leer=",     "Text=" + Repeat("ä", 300),
                              "An=True",  "Aus=0",    "Zwei=2",    "Kaputt=1x",
                              "Komma=1,5", "Punkt=2.25", "Bool=vielleicht", "FloatX=abc"};
  {
    TQXDatensatzParam p(&s);
    EXPECT_EQ(p.ReadString(0, "MODUS", "d"), "3");  // first line, any case
    EXPECT_EQ(p.ReadInteger(0, "Modus", 0), 3);
    // In UTF-8 this letter takes two bytes, so the limit of 255 characters shows as 510 bytes. A
    // cut by bytes would give 255 and split a letter.
    EXPECT_EQ(p.ReadString(0, "Text", "").size(), 255u * 2);  // 255 characters, none split
    EXPECT_TRUE(p.ReadBool(0, "An", false));
    EXPECT_FALSE(p.ReadBool(0, "Aus", true));
    // A number other than 0 counts as true, not just 1.
    EXPECT_TRUE(p.ReadBool(0, "Zwei", false));
    EXPECT_DOUBLE_EQ(p.ReadFloat(0, "Komma", 0), 1.5);
    EXPECT_DOUBLE_EQ(p.ReadFloat(0, "Punkt", 0), 2.25);
    // Reading a float differs from the other types: text that does not convert gives 0, not the
    // default 7, and AllFound stays true.
    EXPECT_DOUBLE_EQ(p.ReadFloat(0, "FloatX", 7), 0);
    EXPECT_TRUE(p.AllFound);
  }
  struct {
    int set;
    // An empty value counts as missing, just like an absent name, a set without parameters and a
    // set index out of range.
    const char* name;
  } missing[] = {{0, "Leer"}, {0, "Fehlt"}, {1, "Modus"}, {2, "Modus"}, {-1, "Modus"}};
  for (auto m : missing) {
    TQXDatensatzParam p(&s);
    EXPECT_EQ(p.ReadString(m.set, m.name, "def"), "def") << m.set << m.name;
    EXPECT_FALSE(p.AllFound);
    // A separate reader starts with AllFound true again, so the miss recorded by p cannot make
    // this check pass.
    TQXDatensatzParam q(&s);
    EXPECT_EQ(q.ReadInteger(m.set, m.name, 42), 42);
    EXPECT_FALSE(q.AllFound);
  }
  // Values that do not convert give the default instead of raising.
  TQXDatensatzParam p(&s);
  EXPECT_EQ(p.ReadInteger(0, "Kaputt", 9), 9);
  EXPECT_FALSE(p.AllFound);
  // Needs a reader of its own, since AllFound of p is already false.
  TQXDatensatzParam b(&s);
  EXPECT_TRUE(b.ReadBool(0, "Bool", true));
  EXPECT_FALSE(b.AllFound);
  // Another channel's sets are not looked at.
  TQXDatensatzParam other(session.Stream(1));
  EXPECT_EQ(other.ReadString(0, "Modus", "d"), "d");
  // Without a stream every read gives its default.
  TQXDatensatzParam none(nullptr);
  EXPECT_EQ(none.ReadInteger(0, "Modus", 5), 5);
  EXPECT_FALSE(none.AllFound);
}

// Setting finds the key in any case and rewrites the line with the caller's spelling: "b=2"
// becomes "B=3". An unknown key is added at the end, and an empty value keeps its line.
// StringListValue reports such a line as found, whereas ReadString above treats it as missing.
TEST_F(RecordingModel, NameValueListHelpers) {
  TStringList l = {"A=1", "b=2"};
  StringListSetValue(l, "B", "3");
  StringListSetValue(l, "C", "");
  EXPECT_EQ(l, (TStringList{"A=1", "B=3", "C="}));
  std::string v;
  EXPECT_TRUE(StringListValue(l, "c", v));
  EXPECT_EQ(v, "");
  EXPECT_FALSE(StringListValue(l, "D", v));
}
