// The offline setup made by installer_pack from the built Installer and a release folder it
// described, installed and uninstalled in a throwaway home folder.

#include "InstallerFixture.h"

#include "InstallRun.h"
#include "InstallXml.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace installer;

namespace {

std::string Slurp(const std::string& path) {
  std::string s;
  ReadFileBytes(path, s);
  return s;
}

// Returns the exit code, or -1 when the program does not finish within 60 seconds or does not end
// normally, so a crash cannot pass for exit code 0. The output is standard output only and stays
// untouched when the wait fails.
int RunProgram(const QString& program, const QStringList& args, QString* output = nullptr) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  if (output) *output = QString::fromUtf8(p.readAllStandardOutput());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

// Follows one release folder through the whole chain: the packer describes it, packs it behind the
// built Installer, and the resulting setup is installed and uninstalled. Each stage needs the
// files of the one before, so most checks on the way are assertions.
TEST(InstallerSetup, PackedFromTheBuiltInstallerInstallsAndUninstalls) {
  qxtest::TEnvFolders env;
  const std::string built = QX_INSTALLER_BIN;
  const TOwnArchive own = ReadOwnArchive(built);
  ASSERT_TRUE(own.Found);
  // The built Installer already carries an archive record with its description, but no files.
  // ProgramEnd marks where the program's own bytes stop, and the comparison with the packed setup
  // relies on it.
  ASSERT_EQ(own.Entries, 0);
  ASSERT_GT(own.ProgramEnd, 4096u) << "the built Installer ends in its description only";

  // A release folder in the program folder's layout, described by the packer.
  const std::string rel = env.Root + "release/";
  CreateFolderPath(rel + "Geraete/Telemask");
  WriteFileAtomic(rel + "quorvix", "#!/bin/sh\necho quorvix\n", 0755);
  WriteFileAtomic(rel + "Geraete/Telemask/Beispiel Lader.ini", "[Gerät]\r\nName=Beispiel Lader\r\n");
  WriteFileAtomic(rel + "CleanUp.xml", "<CleanUp><Version>1</Version></CleanUp>");
  ASSERT_EQ(RunProgram(QX_INSTALLER_PACK_BIN, {"--describe", QString::fromStdString(rel)}), 0);
  std::vector<TFiles> listed;
  std::string error;
  ASSERT_TRUE(ReadInstallXml(rel + "Install.xml", listed, error)) << error;
  // Three files were written above, so Install.xml does not list itself.
  ASSERT_EQ(listed.size(), 3u);
  const auto main = std::find_if(listed.begin(), listed.end(), [](const TFiles& f) { return f.Filename == "quorvix"; });
  // Must stop the test here, since the iterator is dereferenced next.
  ASSERT_NE(main, listed.end());
  EXPECT_TRUE(main->StartMenuLink && main->DesktopLink);
  // Install.xml spells folders with backslashes, although the file was created with forward
  // slashes.
  EXPECT_NE(std::find_if(listed.begin(), listed.end(),
                         [](const TFiles& f) { return f.Filename == "Geraete\\Telemask\\Beispiel Lader.ini"; }),
            listed.end());

  const std::string setup = env.Root + "home/quorvix-setup";
  ASSERT_EQ(RunProgram(QX_INSTALLER_PACK_BIN, {QString::fromStdString(built), QString::fromStdString(setup),
                                        QX_SOURCE_DIR "/setup/installer/AppInfo.xml", QString::fromStdString(rel)}),
            0);
  // Only the bytes before ProgramEnd are expected to be shared; what follows them differs between
  // the built Installer and the setup.
  const std::string program = Slurp(built).substr(0, own.ProgramEnd);
  const std::string packed = Slurp(setup);
  // Comparing inside the condition keeps a failure from printing two whole binaries. A setup
  // shorter than the program compares unequal too.
  ASSERT_TRUE(packed.compare(0, program.size(), program) == 0) << "the setup does not begin with the whole program";
  ASSERT_TRUE(IsOfflineSetup(setup));
  TAppInfo info;
  ASSERT_TRUE(ParseAppInfo(ReadOwnArchive(setup).Comment, info));

  TRunSetup s;
  s.Info = info;
  s.InstallerFile = setup;
  s.InstallFolder = DefaultInstallFolder(info);
  s.ProgramFolder = DefaultProgramFolder(info);
  s.Settings.CreateDesktopIcon = true;
  // No update server is started in this test, so the files have to come out of the setup itself.
  s.Offline = true;
  std::atomic<bool> cancel{false};
  TInstallRun run(s, {}, &cancel);
  ASSERT_EQ(run.Run(), TRunResult::Done) << testing::PrintToString(run.LogLines());
  const std::string inst = s.InstallFolder;
  EXPECT_EQ(Slurp(inst + "quorvix"), Slurp(rel + "quorvix"));
  // Equal bytes would not show a lost execute permission, so it is checked separately.
  EXPECT_EQ(::access((inst + "quorvix").c_str(), X_OK), 0);
  EXPECT_EQ(Slurp(inst + "Geraete/Telemask/Beispiel Lader.ini"), Slurp(rel + "Geraete/Telemask/Beispiel Lader.ini"));
  // The Installer left for updates and the uninstall is the built program again, and it runs.
  EXPECT_TRUE(Slurp(inst + "Installer") == Slurp(built));
  QString out;
  // The plan file does not exist, so exit code 2 is the expected answer. The "started" line shows
  // that the extracted program really ran and got as far as reporting, which a byte comparison
  // alone cannot prove.
  EXPECT_EQ(RunProgram(QString::fromStdString(inst + "Installer"), {"--place", QString::fromStdString(env.Root + "none/plan")}, &out), 2);
  EXPECT_TRUE(out.startsWith("started\t0")) << out.toStdString();
  TManifest m;
  std::string path;
  ASSERT_TRUE(FindManifest(info, m, path));
  EXPECT_TRUE(FileExists(env.Root + "desktop/Quorvix.desktop"));

  TInstallRun un(s, {}, &cancel);
  ASSERT_EQ(un.Uninstall(m, path), TRunResult::Done) << testing::PrintToString(un.LogLines());
  EXPECT_TRUE(un.UninstallFolderRemoved()) << testing::PrintToString(un.LogLines());
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(env.Root + "desktop/Quorvix.desktop"));
  // The whole program folder has to go, not just the links in it.
  EXPECT_FALSE(FolderExists(s.ProgramFolder));
}
