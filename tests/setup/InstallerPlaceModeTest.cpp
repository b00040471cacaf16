// The placing step of a system-wide install through the Installer's headless mode, with a
// stand-in for pkexec that runs the command as the same user.

#include "InstallerFixture.h"

#include "InstallRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace installer;

// Serves a one-file release from a local server, installs it with elevation forced, then
// uninstalls it from the manifest that the install left behind.
TEST(InstallerPlaceMode, SystemWideInstallAndUninstallThroughTheHeadlessMode) {
  qxtest::TEnvFolders env;
  qxtest::TUpdateServer srv;
  const std::string base = "//Update/Quorvix V2/";
  const std::string prog = "main program";
  // The size and MD5 must match the bytes in the archive: "main program" is 12 characters long,
  // hence FileSize 12.
  srv.Put(base + "Install.xml", "<Install_Data><F><Filename>bin\\quorvix</Filename><MD5>" + BytesMD5Hex(prog) +
                                    "</MD5><FileSize>12</FileSize><StartMenuName>Quorvix V2</StartMenuName>"
                                    "<Properties StartMenuLink=\"1\"/></F></Install_Data>");
  srv.Put(base + "bin\\quorvix.qxzip", BuildZip({{"bin/quorvix", prog}}));
  srv.Put("/", "ok");
  srv.Put("/version.txt", "1");
  const std::string fakeBin = env.Root + "fakebin/";
  CreateFolderPath(fakeBin);
  // The exec hands the process over to the command, so its output and exit code reach the caller
  // unchanged. Mode 0755 lets the script be found and started through PATH, where its folder comes
  // first.
  WriteFileAtomic(fakeBin + "pkexec", "#!/bin/sh\nexec \"$@\"\n", 0755);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (fakeBin + ":" + savedPath).c_str(), 1);

  TAppInfo info{"Quorvix V2", "Quorvix V2", "Quorvix Team", "2", srv.Host(), "/Update"};
  std::string prefix = "program";
  const std::string installer = env.Root + "home/Installer";
  // A text stub with the description appended is enough here: the record starts at offset 7, the
  // length of "program". It cannot be run, so PlaceProgram below names the built Installer.
  WriteFileAtomic(installer, prefix + BareEndRecord(prefix.size(), AppInfoXml(info)), 0755);
  TRunSetup s;
  s.Info = info;
  s.InstallerFile = installer;
  s.PlaceProgram = QX_INSTALLER_BIN;
  s.InstallFolder = env.Root + "opt/Quorvix V2/";
  s.ProgramFolder = DefaultProgramFolder(info);
  s.ForceElevated = true;
  std::atomic<bool> cancel{false};
  TInstallRun run(s, {}, &cancel);
  TRunResult r = run.Run();
  EXPECT_EQ(r, TRunResult::Done) << testing::PrintToString(run.LogLines());
  std::string got;
  ReadFileBytes(s.InstallFolder + "bin/quorvix", got);
  EXPECT_EQ(got, prog);
  EXPECT_TRUE(FileExists(s.InstallFolder + "Installer.log"));
  TManifest m;
  std::string path;
  // An assertion, because the uninstall below works from m and path.
  ASSERT_TRUE(FindManifest(info, m, path));
  EXPECT_EQ(path, env.Root + "system/Quorvix V2.ini");
  EXPECT_TRUE(m.SystemWide);
  EXPECT_TRUE(FileExists(DefaultProgramFolder(info) + "Quorvix V2.desktop"));

  TInstallRun un(s, {}, &cancel);
  EXPECT_EQ(un.Uninstall(m, path), TRunResult::Done) << testing::PrintToString(un.LogLines());
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(un.UninstallFolderRemoved()) << testing::PrintToString(un.LogLines());
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(DefaultProgramFolder(info) + "Quorvix V2.desktop"));
}
