// The device INI editor: "Übernehmen" reaches the device's in-memory INI only, never the file.
#include "DeviceRoot.h"
#include "DeviceUtils.h"
#include "HostServices.h"
#include "IniEditor.h"
#include "IniFile.h"
#include "LogStream.h"
#include "ProgramState.h"
#include "QXApp.h"
#include "QXMain.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include "ProgramWindowFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads in binary mode so that CR LF pairs and single bytes of a code page arrive unchanged. A
// file that cannot be opened gives an empty string, not an error, so two unreadable files would
// compare as equal.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class IniEditorTest : public TProgramWindowFixture {
 protected:
  std::string FolderTag() const override { return "qx_inieditor"; }
  // The base SetUp comes first, because form and app are used right after it. A failed ASSERT here
  // ends SetUp and gtest skips the test body, so the tests use the pointers without checking them.
  // The modified flag is cleared last, after the editor has been shown: a flag found set later
  // comes from the test's own steps.
  void SetUp() override {
    TProgramWindowFixture::SetUp();
    form->FormActivate();
    TQXSession& session = app->Session();
    dev = session.Device();
    ASSERT_NE(dev, nullptr);
    stream = session.Stream(session.State().ShownChannel);
    ASSERT_NE(stream, nullptr);
    iniPath = dev->DeviceIni.FileName();
    ASSERT_TRUE(fs::is_regular_file(iniPath)) << iniPath;
    editor = form->IniEditor();
    editor->FormShow();
    stream->Info.SetViewModified(false);
  }
  // Borrowed from the session, like the stream below; the fixture deletes neither.
  TQXDevice* dev = nullptr;
  TQXLogMemoryStream* stream = nullptr;
  std::string iniPath;
  TIniEditorForm* editor = nullptr;
};

TEST_F(IniEditorTest, ApplyingWithoutAnEditChangesNothing) {
  // Held as an object of its own, so it can be compared with what the device holds after the
  // click.
  const TStringList before = dev->DeviceIni.GetStrings();
  editor->Button_UebernehmenClick();
  EXPECT_FALSE(stream->Info.ViewModified);
  EXPECT_EQ(dev->DeviceIni.GetStrings(), before);
}

TEST_F(IniEditorTest, AnAppendedEmptyLineReachesTheDeviceButNotTheFile) {
  const std::string fileBefore = FileBytes(iniPath);
  // Counted before the key press. The Return adds one block, so n shown lines must become n + 1
  // strings in the device, the last one empty.
  const int shownLines = editor->Memo1->document()->blockCount();
  editor->show();
  Screenshot(editor, "opened");
  // The caret has to be at the end: a Return anywhere else would split or push down a line, and
  // the last string would not be the empty one.
  editor->Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(editor->Memo1, Qt::Key_Return);
  editor->Button_UebernehmenClick();
  EXPECT_TRUE(stream->Info.ViewModified);
  EXPECT_EQ(static_cast<int>(dev->DeviceIni.GetStrings().size()), shownLines + 1);
  EXPECT_EQ(dev->DeviceIni.GetStrings().back(), "");
  EXPECT_EQ(FileBytes(iniPath), fileBefore);
}

TEST_F(IniEditorTest, LoadingAForeignFileThenCancellingLeavesTheDeviceAlone) {
  const fs::path foreign = root / "fremd.ini";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the editor reads it.
  std::ofstream(foreign, std::ios::binary) << "[Fremd]\r\nKey=1\r\n";
  const TStringList before = dev->DeviceIni.GetStrings();

  // The warning is declined: nothing is loaded.
  host.answers = {mrCancel};
  // A file is on offer even though the warning is declined. If the editor went on regardless, it
  // would have something to load and the text comparison below would fail.
  host.fileAnswers = {foreign.string()};
  const QString shown = editor->Memo1->toPlainText();
  editor->Laden1Click();
  EXPECT_EQ(editor->Memo1->toPlainText(), shown);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(host.shown.back().text.find("Sie laden eine \"fremde\" INI Datei in den Editor. Wen die INI Datei"),
            std::string::npos);

  host.answers = {mrOk};
  host.fileAnswers = {foreign.string()};
  editor->Laden1Click();
  // The CR LF pairs of the file are plain line feeds in the memo, and the final line break is
  // kept.
  EXPECT_EQ(editor->Memo1->toPlainText(), "[Fremd]\nKey=1\n");
  EXPECT_EQ(editor->windowTitle(), "INI Editor - fremd.ini");
  editor->Button2Click();
  EXPECT_EQ(dev->DeviceIni.GetStrings(), before);
  EXPECT_FALSE(stream->Info.ViewModified);
}

TEST_F(IniEditorTest, SearchGoesLineByLineFromTheCaretsNeighbour) {
  // Positions count from 0 with one for each line break: "beta x" starts at 6, so its x is at 11;
  // "gamma x" starts at 13, so its x is at 19.
  editor->Memo1->setPlainText("alpha\nbeta x\ngamma x\ndelta");
  // Lines count from 0, and the caret is put at the start of the line. Text in the caret's line
  // thus lies behind the caret, yet the search must not report it.
  auto caretAtLine = [&](int line) {
    QTextCursor c(editor->Memo1->document()->findBlockByNumber(line));
    editor->Memo1->setTextCursor(c);
  };
  struct Case {
    int caretLine;
    QString text;
    bool down, found;
    // Compared only when found is true; the 0 in the other rows has no meaning.
    int selStart;
  };
  const Case cases[] = {
      {0, "x", true, true, 11},    // "beta x": "alpha" and its line break, then 5
      {1, "x", true, true, 19},    // skips its own line, finds "gamma x"
      {1, "beta", true, false, 0}, // only in the caret's own line
      {3, "x", false, true, 19},   // upwards from "delta"
      {0, "X", true, false, 0},    // case counts
  };
  for (const Case& c : cases) {
    // Set anew for each case, since a hit moves the selection and would shift the start of the
    // next search.
    caretAtLine(c.caretLine);
    EXPECT_EQ(editor->FindDialog1Find(c.text, c.down), c.found) << c.caretLine << " " << c.text.toStdString();
    if (c.found) {
      EXPECT_EQ(editor->Memo1->textCursor().selectionStart(), c.selStart);
      EXPECT_EQ(editor->Memo1->textCursor().selectedText(), c.text);
    }
  }
}

// A shipped device file in Windows-1252 is shown with its own characters, taken over into the
// device as the program reads it, and saved again byte for byte; one holding a character the code
// page lacks is saved as UTF-8 and keeps it.
TEST_F(IniEditorTest, DeviceFilesKeepEveryCharacterThroughTheEditor) {
  const std::string shipped = std::string(QX_SOURCE_DIR) + "/data/Geraete/Akkumatik.ini";
  const std::string onDisk = FileBytes(shipped);
  ASSERT_FALSE(onDisk.empty());
  // In Windows-1252 "ä" is the single byte E4; in UTF-8 it would be C3 A4 and this search would
  // fail.
  ASSERT_NE(onDisk.find("[Ger\xE4t]"), std::string::npos) << "the shipped file is no longer Windows-1252";
  host.answers = {mrOk};
  host.fileAnswers = {shipped};
  editor->Laden1Click();
  const QString shown = editor->Memo1->toPlainText();
  EXPECT_FALSE(shown.contains(QChar(0xFFFD))) << "replacement characters shown";
  EXPECT_TRUE(shown.contains(QStringLiteral("[Gerät]")));
  editor->Button_UebernehmenClick();
  const TMemIniFile read(shipped);
  // The two defaults differ on purpose: a key missing on both sides gives "-" and "+" and fails
  // instead of passing as equal. The loop below does the same with "\x01" and "".
  EXPECT_EQ(dev->DeviceIni.ReadString("Gerät", "Hersteller", "-"), read.ReadString("Gerät", "Hersteller", "+"));
  for (const std::string& section : read.ReadSections())
    for (const std::string& key : read.ReadSection(section))
      EXPECT_EQ(dev->DeviceIni.ReadString(section, key, "\x01"), read.ReadString(section, key, "")) << section << " " << key;

  const fs::path copy = root / "akkumatik_kopie.ini";
  host.answers = {mrOk};
  host.fileAnswers = {copy.string()};
  editor->Speichernunter1Click();
  std::string saved = FileBytes(copy.string());
  // Line breaks at the very end are cut from both texts before comparing; all bytes before them,
  // the breaks between lines included, must match.
  std::string want = onDisk;
  while (!want.empty() && (want.back() == '\n' || want.back() == '\r')) want.pop_back();
  while (!saved.empty() && (saved.back() == '\n' || saved.back() == '\r')) saved.pop_back();
  EXPECT_EQ(saved, want);

  // Windows-1252 has "ä" and "°" but no "Ω", so this one character forces the change to UTF-8.
  editor->Memo1->setPlainText(QStringLiteral("[Gerät]\nEinheit6 = mΩ °C"));
  host.answers = {mrOk};
  host.fileAnswers = {copy.string()};
  editor->Speichernunter1Click();
  // CE A9 is "Ω" and C2 B0 is "°" in UTF-8. The literal is split before "C" because C is a hex
  // digit and would otherwise be read as part of the escape.
  EXPECT_EQ(TMemIniFile(copy.string()).ReadString("Gerät", "Einheit6", ""), "m\xCE\xA9 \xC2\xB0" "C");
}

TEST_F(IniEditorTest, SavingWritesTheTextButNotTheDevice) {
  const fs::path out = root / "kopie.ini";
  host.answers = {mrOk};
  host.fileAnswers = {out.string()};
  editor->Memo1->setPlainText("[A]\nB = 1");
  editor->Speichernunter1Click();
  // The memo's line feed is written as CR LF, and no line break is added after the last line.
  EXPECT_EQ(FileBytes(out.string()), "[A]\r\nB = 1");
  EXPECT_EQ(editor->windowTitle(), "INI Editor - kopie.ini");
  EXPECT_FALSE(stream->Info.ViewModified);
}

// "Laden" and "Speichern unter ..." start in the user folder's device files: a name typed alone
// lands there, not in the folder the program was started from.
TEST_F(IniEditorTest, ItsFileChoosersStartInTheDeviceFiles) {
  host.answers = {mrOk, mrOk};
  host.chooserFolders.clear();
  editor->Laden1Click();
  editor->Speichernunter1Click();
  // Must stop the test on a wrong count: with an empty list the loop below would check nothing and
  // pass.
  ASSERT_EQ(host.chooserFolders.size(), 2u);
  for (const std::string& folder : host.chooserFolders) EXPECT_EQ(fs::path(folder), root / "Geraete");
}

}  // namespace
