// qlm-host export, import and reset as a user runs them: a user's settings
// and lists carried to a fresh folder and back out the same, a bad file
// refused by name, and the command line's exit statuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host_process.h"
#include "opened_document.h"
#include "support/test_environment.h"
#include "transfer/transfer_document.h"

namespace transfer {
namespace {

using host_test::Lines;
using host_test::ProcessResult;
using host_test::RunHost;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

TransferDocument Opened(const std::filesystem::path& file, const std::wstring& passphrase) {
  return OpenedDocument(qlm_test::ReadFileText(file), passphrase);
}

// Runs the host and expects exit status 0. A failure ends this helper, not the test that called
// it, so the test's later checks still run.
void RunOk(const std::vector<std::string>& args, const std::string& input = {}) {
  ProcessResult result = RunHost(args, input);
  ASSERT_EQ(result.exitCode, 0) << result.err;
}

TEST(TransferHost, ASettingsFileCarriesAUsersSettingsAndListsToAFreshFolder) {
  // Both exported files lie in this environment's root, which outlives the fresh one below, so
  // they can still be compared at the end.
  qlm_test::TestEnvironment first;
  const std::filesystem::path a = first.root() / "a.json";
  const std::filesystem::path b = first.root() / "b.json";
  // The "-" in place of a value makes the host read it from its input, which keeps the password
  // off the command line.
  RunOk({"--user", "501", "set", "user", "KSUnlockPassword", "-", "KSAutoReply", "1",
         "KSSpecifyUserList", "1001,1002"},
        "Secret1\n");
  RunOk({"--user", "501", "block", "add", "1003"});
  RunOk({"set", "app", "KSProxyHost", "proxy.example"});
  RunOk({"--user", "501", "export", a.string(), "--with-secrets"}, "pass phrase\n");
  {
    // While this environment lives, the host processes work in its empty folders, as on another
    // machine. The events below therefore show values that the import has brought in.
    qlm_test::TestEnvironment fresh;
    ProcessResult imported =
        RunHost({"--user", "501", "--events", "import", a.string()}, "pass phrase\n");
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_THAT(Lines(imported.out), Contains("event 702 KSBlockUserList=1003"));
    EXPECT_THAT(Lines(imported.out), Contains("event 701 KSProxyHost=proxy.example"));
    RunOk({"--user", "501", "export", b.string(), "--with-secrets"}, "pass phrase\n");
    // The unlock password came along.
    ProcessResult unlock = RunHost({"--user", "501", "unlock", "-"}, "Secret1\n");
    EXPECT_EQ(unlock.exitCode, 0) << unlock.err;
  }
  EXPECT_NE(qlm_test::ReadFileText(a), qlm_test::ReadFileText(b)) << "fresh salt and nonces";
  EXPECT_EQ(Opened(a, L"pass phrase"), Opened(b, L"pass phrase"));
}

TEST(TransferHost, AFileWithOneBadValueChangesNothingAndNamesTheKey) {
  qlm_test::TestEnvironment env;
  const std::filesystem::path file = env.root() / "a.json";
  RunOk({"--user", "501", "set", "user", "KSAutoReply", "1"});
  RunOk({"--user", "501", "export", file.string()});
  std::string text = qlm_test::ReadFileText(file);
  // The lengths are those of the texts sought: "KSAllowVisit": "1" has 19 characters and
  // "KSAutoReply": "1" has 18. They must be counted again if a key is swapped.
  text.replace(text.find(R"("KSAllowVisit": "1")"), 19, R"("KSAllowVisit": "often")");
  // A valid change beside the bad one: the file now says 0 while the store holds 1, so a partly
  // applied import would show in the events and in the final get.
  text.replace(text.find(R"("KSAutoReply": "1")"), 18, R"("KSAutoReply": "0")");
  qlm_test::WriteFileText(file, text);
  const std::string before = qlm_test::ReadFileText(env.dataDir() / "Setting.xml");

  ProcessResult refused = RunHost({"--user", "501", "--events", "import", file.string()});
  EXPECT_EQ(refused.exitCode, 1);
  // The whole error output is compared, so the one bad value must give one line and nothing else.
  EXPECT_EQ(refused.err,
            "qlm-host: user.settings.KSAllowVisit: not a whole number, such as 3128 or -1\n");
  EXPECT_THAT(refused.out, Not(HasSubstr("KSAutoReply")));
  EXPECT_EQ(qlm_test::ReadFileText(env.dataDir() / "Setting.xml"), before);
  // Asked of a new process, so the answer comes from what is stored.
  ProcessResult get = RunHost({"--user", "501", "get", "user", "KSAutoReply"});
  EXPECT_EQ(get.out, "1\n");
}

TEST(TransferHost, ResetAndTheExitStatuses) {
  qlm_test::TestEnvironment env;
  const std::string file = (env.root() / "a.json").string();
  RunOk({"--user", "501", "set", "user", "KSAutoReply", "1", "KSFileSavePath", "/srv/in"});
  ProcessResult reset = RunHost({"--user", "501", "--events", "reset", "KSAutoReply"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  EXPECT_THAT(Lines(reset.out), Contains("event 702 KSAutoReply=0"));
  // The option means two things by its place: before the command it takes the user's number, after
  // it it chooses the user family. No key is named here, so the whole family is reset.
  RunOk({"--user", "501", "reset", "--user"});
  EXPECT_EQ(RunHost({"--user", "501", "get", "user", "KSFileSavePath"}).out, "\n");

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
  };
  // Status 2 stands for a command line that cannot be carried out as given, which includes an
  // unknown key or no passphrase on the input. Status 1 is for a well-formed command that fails,
  // such as importing a missing file.
  for (const Case& c : {
           Case{{"reset", "KSNoSuchKey"}, 2, "unknown key 'KSNoSuchKey'"},
           Case{{"reset", "KSAutoReply"}, 2, "needs --user UID"},
           Case{{"export", file, "--user"}, 2, "needs --user UID too"},
           Case{{"--user", "501", "export", file, "--app", "--user"}, 2, "not both"},
           Case{{"get", "app", "KSAutoStart", "--with-secrets"}, 2, "belongs to export"},
           Case{{"export", file, "--with-secrets"}, 2, "no passphrase"},
           Case{{"import", (env.root() / "missing.json").string()}, 1, "cannot read"},
       }) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ProcessResult result = RunHost(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_THAT(result.err, HasSubstr(c.said));
  }
  // A user is named, yet the family option limits the file to the application settings.
  RunOk({"--user", "501", "export", file, "--app"});
  EXPECT_THAT(qlm_test::ReadFileText(file), Not(HasSubstr("\"user\"")));
}

}  // namespace
}  // namespace transfer
