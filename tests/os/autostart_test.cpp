/*
 * Checks the two ways the program gets started by the system: a desktop autostart entry and a
 * systemd service unit. Each test calls the os classes and then compares the raw text of the file
 * they wrote, or writes a unit by hand and asks what it means. The start flag lives in the unit
 * itself as an Environment assignment, so installing, setting and reading it all work on the same
 * file. The fixture's environment points both folders at places that belong to the test.
 */
#include "os/autostart.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::ReadFileText;
using qlm_test::WriteFileText;

// Members are initialised in the order they are declared, so env_ has to stay first: both paths
// are computed from it.
class AutostartTest : public ::testing::Test {
 protected:
  qlm_test::TestEnvironment env_;
  fs::path entry_ = env_.autostartDir() / "norvo.desktop";
  fs::path unit_ = env_.serviceDir() / "norvo-service.service";
};

TEST_F(AutostartTest, EntryIsAValidDesktopFileAndCanBeRemoved) {
  os::AutostartEntry entry;
  EXPECT_EQ(entry.Path(), entry_.string());
  EXPECT_FALSE(entry.IsSet());
  ASSERT_TRUE(entry.Set("/usr/bin/qlm-host").ok());
  EXPECT_TRUE(entry.IsSet());
  EXPECT_EQ(ReadFileText(entry_),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Norvo\n"
            "Exec=/usr/bin/qlm-host\n"
            "X-GNOME-Autostart-enabled=true\n");

  ASSERT_TRUE(entry.Remove().ok());
  EXPECT_FALSE(entry.IsSet());
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_TRUE(entry.Remove().ok()) << "removing what is gone is done";
}

TEST_F(AutostartTest, EntryCreatesAMissingAutostartFolder) {
  // With the folder gone, Set can succeed only by creating it again.
  fs::remove_all(env_.autostartDir());
  ASSERT_TRUE(os::AutostartEntry().Set("/usr/bin/qlm-host").ok());
  EXPECT_TRUE(fs::exists(entry_));
}

TEST_F(AutostartTest, ExecIsQuotedAsDesktopEntriesRequire) {
  struct Case {
    const char* executable;
    const char* exec;
  };
  // Two layers of escaping meet here. Quoting for Exec turns a quote mark into backslash and
  // quote, then the rule for string values doubles that backslash, so the file holds two
  // backslashes before the quote. A single backslash becomes two and then four. A percent sign is
  // doubled without needing quotes, and an apostrophe needs quotes but no backslash.
  const Case cases[] = {
      {"/opt/norvo/bin/qlm-host", "/opt/norvo/bin/qlm-host"},
      {"/opt/my apps/qlm-host", "\"/opt/my apps/qlm-host\""},
      {"/opt/100%/qlm-host", "/opt/100%%/qlm-host"},
      {"/opt/a\"b/qlm-host", "\"/opt/a\\\\\"b/qlm-host\""},
      {"/opt/$HOME/qlm-host", "\"/opt/\\\\$HOME/qlm-host\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/it's", "\"/opt/it's\""},
  };
  os::AutostartEntry entry;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    ASSERT_TRUE(entry.Set(c.executable).ok());
    // The search includes the line ends on both sides, so extra text before or after the expected
    // value fails.
    EXPECT_NE(ReadFileText(entry_).find(std::string("\nExec=") + c.exec + "\n"), std::string::npos)
        << ReadFileText(entry_);
  }
}

TEST_F(AutostartTest, PathsThatWouldAddLinesAreRefused) {
  // Both files are read line by line. With the second path, Hidden=true would become a setting of
  // its own, so both writers must refuse before they create anything.
  for (const char* executable : {"", "/usr/bin/x\nHidden=true", "/usr/bin/x\r", "/a\tb"}) {
    SCOPED_TRACE(executable);
    EXPECT_EQ(os::AutostartEntry().Set(executable).code(), common::StatusCode::kInvalidArgument);
    EXPECT_EQ(os::SystemService().Install(executable).code(), common::StatusCode::kInvalidArgument);
  }
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_FALSE(fs::exists(unit_));
}

TEST_F(AutostartTest, ServiceUnitIsWrittenFlaggedAndRemoved) {
  os::SystemService service;
  EXPECT_EQ(service.Path(), unit_.string());
  EXPECT_FALSE(service.IsRegistered());
  EXPECT_FALSE(service.StartsApplication());
  ASSERT_TRUE(service.Install("/usr/bin/qlm-host").ok());
  EXPECT_TRUE(service.IsRegistered());
  EXPECT_EQ(ReadFileText(unit_),
            "[Unit]\n"
            "Description=Norvo service\n"
            "\n"
            "[Service]\n"
            "ExecStart=/usr/bin/qlm-host --service\n"
            "Environment=NORVO_START_APP=0\n"
            "Restart=on-failure\n"
            "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
  // A first install writes the flag as 0, so registering the service does not by itself make it
  // start the application.
  EXPECT_FALSE(service.StartsApplication());

  ASSERT_TRUE(service.SetStartsApplication(true).ok());
  EXPECT_TRUE(service.StartsApplication());
  const std::string flagged = ReadFileText(unit_);
  // The old assignment has to be replaced, not joined by a second one, and the line must stay
  // above [Install] to remain in the service section.
  EXPECT_NE(flagged.find("\nEnvironment=NORVO_START_APP=1\n"), std::string::npos);
  EXPECT_EQ(flagged.find("NORVO_START_APP=0"), std::string::npos);
  EXPECT_LT(flagged.find("NORVO_START_APP"), flagged.find("[Install]"));

  // Installing again (a new program path) keeps the flag.
  ASSERT_TRUE(service.Install("/opt/new place/qlm-host").ok());
  EXPECT_TRUE(service.StartsApplication());
  // Only the path is quoted. Were --service inside the quotes, systemd would take it as part of
  // the program's name.
  EXPECT_NE(ReadFileText(unit_).find("ExecStart=\"/opt/new place/qlm-host\" --service\n"),
            std::string::npos);

  ASSERT_TRUE(service.SetStartsApplication(false).ok());
  EXPECT_FALSE(service.StartsApplication());

  ASSERT_TRUE(service.Uninstall().ok());
  EXPECT_FALSE(service.IsRegistered());
  EXPECT_FALSE(service.StartsApplication());
  EXPECT_TRUE(service.Uninstall().ok());
  // Without a unit there is nowhere to keep the flag. The call reports that and must not create a
  // file, which the next check confirms.
  EXPECT_EQ(service.SetStartsApplication(true).code(), common::StatusCode::kNotFound);
  EXPECT_FALSE(fs::exists(unit_));
}

TEST_F(AutostartTest, ExecStartEscapesSpecifiersAndVariables) {
  // In a unit, a percent sign starts a specifier and a dollar sign a variable, so each is doubled:
  // 50%/$x becomes 50%%/$$x.
  ASSERT_TRUE(os::SystemService().Install("/opt/50%/$x/qlm-host").ok());
  EXPECT_NE(ReadFileText(unit_).find("ExecStart=/opt/50%%/$$x/qlm-host --service\n"),
            std::string::npos);
}

TEST_F(AutostartTest, StartFlagIsReadFromTheServiceSectionOnly) {
  struct Case {
    const char* name;
    const char* unit;
    bool starts;
  };
  // The assignment must match as a whole: NORVO_START_APPX is another name, 10 is not 1, and in
  // "X=NORVO_START_APP=1" the variable is X. When the flag is set twice, the later line decides.
  const Case cases[] = {
      {"flag on", "[Service]\nEnvironment=NORVO_START_APP=1\n", true},
      {"flag off", "[Service]\nEnvironment=NORVO_START_APP=0\n", false},
      {"no flag", "[Service]\nExecStart=/x\n", false},
      {"among others", "[Service]\nEnvironment=A=1 NORVO_START_APP=1 B=2\n", true},
      {"quoted", "[Service]\nEnvironment=\"NORVO_START_APP=1\" \"C=a b\"\n", true},
      {"blanks around equals", "[Service]\nEnvironment = NORVO_START_APP=1\n", true},
      {"last wins", "[Service]\nEnvironment=NORVO_START_APP=1\nEnvironment=NORVO_START_APP=0\n",
       false},
      {"other section", "[Unit]\nEnvironment=NORVO_START_APP=1\n[Service]\nExecStart=/x\n", false},
      {"commented", "[Service]\n#Environment=NORVO_START_APP=1\n", false},
      {"longer name", "[Service]\nEnvironment=NORVO_START_APPX=1\n", false},
      {"value is not one", "[Service]\nEnvironment=NORVO_START_APP=10\n", false},
      {"inside another value", "[Service]\nEnvironment=\"X=NORVO_START_APP=1\"\n", false},
      {"CR LF lines", "[Service]\r\nEnvironment=NORVO_START_APP=1\r\n", true},
  };
  // One object serves all cases while the file changes beneath it, so the flag has to be read from
  // disk at each call.
  os::SystemService service;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileText(unit_, c.unit);
    EXPECT_EQ(service.StartsApplication(), c.starts);
  }
}

TEST_F(AutostartTest, SettingTheFlagKeepsAnAdministratorsEdits) {
  WriteFileText(unit_,
                "# local changes\n"
                "[Unit]\n"
                "Description=Edited\n"
                "\n"
                "[Service]\n"
                "ExecStart=/usr/bin/qlm-host --service\n"
                "Environment=LANG=C NORVO_START_APP=1 \"PATHS=/a b\"\n"
                "Nice=5\n"
                "\n"
                "[Install]\n"
                "WantedBy=multi-user.target\n");
  os::SystemService service;
  ASSERT_TRUE(service.SetStartsApplication(false).ok());
  // Just the flag's own assignment leaves the shared Environment line; LANG and the quoted PATHS
  // stay as written. The new line goes to the end of the service section, ahead of the blank line
  // before [Install].
  EXPECT_EQ(ReadFileText(unit_),
            "# local changes\n"
            "[Unit]\n"
            "Description=Edited\n"
            "\n"
            "[Service]\n"
            "ExecStart=/usr/bin/qlm-host --service\n"
            "Environment=LANG=C \"PATHS=/a b\"\n"
            "Nice=5\n"
            "Environment=NORVO_START_APP=0\n"
            "\n"
            "[Install]\n"
            "WantedBy=multi-user.target\n");
  EXPECT_FALSE(service.StartsApplication());

  // The flag counts only inside [Service], so for the next read to find it the section has to be
  // added.
  WriteFileText(unit_, "[Unit]\nDescription=No service section\n");
  ASSERT_TRUE(service.SetStartsApplication(true).ok());
  EXPECT_TRUE(service.StartsApplication());
}

TEST_F(AutostartTest, FailedWritesLeaveTheOldFiles) {
  ASSERT_TRUE(os::SystemService().Install("/usr/bin/qlm-host").ok());
  const std::string before = ReadFileText(unit_);
  qlm_test::FaultFileSystem faulty;
  // A failed sync must count as a failed write even though the data was already handed over. The
  // fault stays in force for all three writes below.
  faulty.Fail(qlm_test::FsOp::kSync, EIO);
  os::SystemService service(faulty);
  EXPECT_FALSE(service.SetStartsApplication(true).ok());
  EXPECT_FALSE(service.Install("/other").ok());
  EXPECT_EQ(ReadFileText(unit_), before);
  EXPECT_FALSE(os::AutostartEntry(faulty).Set("/usr/bin/qlm-host").ok());
  EXPECT_FALSE(fs::exists(entry_));
}

// The expected name is that of the test binary. Renaming it also affects the command line test in
// environment_test.cpp, which looks for the same text.
TEST(CurrentExecutableTest, IsThisTestProgram) {
  std::string path = os::CurrentExecutable();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_EQ(fs::path(path).filename(), "os_tests");
}

}  // namespace
