// qlm-host with a user's contacts and block list: the block list kept on
// disk from one run to the next, the contact list from Contacts.xml, and the
// command-line checks of the new commands and of --state.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_process.h"
#include "nvunit/contacts_file.h"
#include "support/test_environment.h"

namespace host_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each command here is a fresh run of the built host, so whatever a later command shows must have
// come through the data directory that the fixture's environment provides. The tests change the
// block list or write a user's Contacts.xml between runs, then compare output lines, error text
// and exit codes. A command that ran but could not do its work exits with 1, and a command line
// that was refused exits with 2.
class HostContacts : public ::testing::Test {
 protected:
  void WriteContacts(const std::vector<nvunit::Contact>& contacts) {
    qlm_test::WriteFileText(env.dataDir() / "501" / "Contacts.xml",
                            nvunit::FormatContactsXml(contacts));
  }
  qlm_test::TestEnvironment env;
};

TEST_F(HostContacts, ABlockedIdIsListedByTheNextRun) {
  ProcessResult add = RunHost({"--user", "501", "--events", "block", "add", "1002", "007"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  EXPECT_THAT(Lines(add.out), testing::Contains("event 702 KSBlockUserList=1002,007"));

  ProcessResult list = RunHost({"--user", "501", "block", "list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // Ids are text, not numbers: 007 keeps its zeros, and the list prints in the order the ids were
  // added.
  EXPECT_THAT(Lines(list.out), ElementsAre("1002", "007"));

  ASSERT_EQ(RunHost({"--user", "501", "block", "remove", "1002"}).exitCode, 0);
  EXPECT_THAT(Lines(RunHost({"--user", "501", "block", "list"}).out), ElementsAre("007"));
  EXPECT_THAT(Lines(RunHost({"--user", "502", "block", "list"}).out), IsEmpty())
      << "each user has a list of their own";
}

TEST_F(HostContacts, AnIdThatCannotBeStoredFailsTheCommand) {
  // The block list joins its ids with commas, so an id holding one would read back as two. That id
  // is refused, but 1004 after it is still stored although the command exits with 1.
  ProcessResult add = RunHost({"--user", "501", "block", "add", "1002,1003", "1004"});
  EXPECT_EQ(add.exitCode, 1);
  EXPECT_THAT(add.err, HasSubstr("cannot block '1002,1003'"));
  EXPECT_THAT(Lines(RunHost({"--user", "501", "block", "list"}).out), ElementsAre("1004"));
}

TEST_F(HostContacts, TypedIdsAreTakenWithoutTheSpacesAroundThem) {
  ProcessResult add = RunHost({"--user", "501", "block", "add", "  1002  ", "1002", "\t1003"});
  ASSERT_EQ(add.exitCode, 0) << add.err;
  EXPECT_THAT(Lines(RunHost({"--user", "501", "block", "list"}).out), ElementsAre("1002", "1003"));
  ASSERT_EQ(RunHost({"--user", "501", "block", "remove", " 1002 "}).exitCode, 0);
  EXPECT_THAT(Lines(RunHost({"--user", "501", "block", "list"}).out), ElementsAre("1003"));
  EXPECT_EQ(RunHost({"--user", "501", "block", "add", "   "}).exitCode, 1) << "nothing but spaces";
}

TEST_F(HostContacts, ContactsComeFromTheUsersContactFile) {
  EXPECT_THAT(Lines(RunHost({"--user", "501", "contacts"}).out), IsEmpty()) << "no file yet";
  WriteContacts({{L"1002", L"Bob", 1, 1}, {L"1003", L"\u674e\u56db", 1, 0}});
  ASSERT_EQ(RunHost({"--user", "501", "block", "add", "1003"}).exitCode, 0);
  ProcessResult list = RunHost({"--user", "501", "contacts"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // The friend column follows the last number of each contact (1 for Bob, 0 for 1003), while the
  // blocked column comes from the block list and not from Contacts.xml. The name is expected as
  // UTF-8 bytes.
  EXPECT_THAT(Lines(list.out),
              ElementsAre("1002\tBob\tfriend\t-", "1003\t\xe6\x9d\x8e\xe5\x9b\x9b\t-\tblocked"));

  // The root element is never closed, so the file does not parse. That costs only a warning: the
  // command still exits with 0.
  qlm_test::WriteFileText(env.dataDir() / "501" / "Contacts.xml", "<Contacts>");
  ProcessResult broken = RunHost({"--user", "501", "contacts"});
  EXPECT_EQ(broken.exitCode, 0);
  EXPECT_THAT(broken.err, HasSubstr("the contact list is empty"));
}

TEST_F(HostContacts, CommandLineChecks) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"block", "list"},
                                             {"contacts"},
                                             {"--user", "501", "block"},
                                             {"--user", "501", "block", "add"},
                                             {"--user", "501", "block", "clear"},
                                             {"--user", "501", "contacts", "all"},
                                             {"--user", "501", "--state", "busy", "events"}}) {
    std::string line;
    for (const std::string& arg : args) line += arg + " ";
    SCOPED_TRACE(line);
    ProcessResult run = RunHost(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_THAT(run.err, HasSubstr("see qlm-host --help"));
  }
}

}  // namespace
}  // namespace host_test
