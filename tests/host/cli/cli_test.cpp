/*
 * Checks how the host's command line becomes a ParseResult, without starting the module or a
 * process. Two tables drive parameterized tests: rows that must parse are compared field by field
 * with the options expected, and rows that must fail are checked for a one-line error that
 * mentions the problem. Plain tests cover what the tables do not compare, such as option values,
 * help and version, and the two meanings of --user in export and reset. The tests share no state,
 * since each parses its own argument list, so their order does not matter.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cctype>

namespace host {
namespace {

// "3_set_app_KSAutoHideRun": readable names for the table rows.
std::string RowName(std::size_t index, const std::vector<std::string>& args) {
  // The row index comes first because gtest refuses duplicate test names, and two rows can look
  // alike once their punctuation is replaced.
  std::string name = std::to_string(index);
  for (const auto& arg : args) {
    name += '_';
    // gtest accepts only letters, digits and underscores in a parameter name, so "--user=501"
    // turns into "__user_501". The cast matters because isalnum is undefined for a negative char,
    // which a byte above 0x7F can be.
    for (char ch : arg) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  }
  return name;
}

// An argument list and the options it must produce. A get row names its key in `key` and leaves
// `assignments` empty; a set row does the reverse, even for a single pair.
struct ValidCase {
  std::vector<std::string> args;
  Command command;
  Family family;
  std::string key;
  std::vector<Assignment> assignments;
};

// Empty on purpose: the suite needs a name of its own, by which gtest joins the TEST_P body with
// the rows instantiated below.
class ValidCommandLine : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidCommandLine, FillsTheCommand) {
  const ValidCase& c = GetParam();
  ParseResult result = ParseCommandLine(c.args);
  // Stops here on a parse error, so that the log shows the parser's message rather than a run of
  // mismatched fields.
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.options.command, c.command);
  EXPECT_EQ(result.options.family, c.family);
  EXPECT_EQ(result.options.key, c.key);
  // Compares vectors, so the order of the pairs counts as well as their content.
  EXPECT_EQ(result.options.assignments, c.assignments);
}

// Each row stands for one rule of the grammar. An empty argument still counts as a VALUE, so `set
// app KSProxyHost ""` is complete. --user is taken before or after the command, and as "--user
// 501" or "--user=501". The events row names no family and expects kApplication, which is
// therefore what the options hold when none is given.
INSTANTIATE_TEST_SUITE_P(
    Commands, ValidCommandLine,
    ::testing::Values(ValidCase{{"get", "app", "KSAutoHideRun"},
                                Command::kGet,
                                Family::kApplication,
                                "KSAutoHideRun",
                                {}},
                      ValidCase{{"set", "app", "KSAutoHideRun", "1"},
                                Command::kSet,
                                Family::kApplication,
                                "",
                                {{"KSAutoHideRun", "1"}}},
                      ValidCase{{"set", "app", "KSProxyHost", ""},
                                Command::kSet,
                                Family::kApplication,
                                "",
                                {{"KSProxyHost", ""}}},
                      // Several pairs, kept in the order given.
                      ValidCase{{"set", "app", "KSAutoStart", "1", "KSAppStartUpMode", "10"},
                                Command::kSet,
                                Family::kApplication,
                                "",
                                {{"KSAutoStart", "1"}, {"KSAppStartUpMode", "10"}}},
                      ValidCase{{"list", "app"}, Command::kList, Family::kApplication, "", {}},
                      ValidCase{{"--user", "501", "get", "user", "KSNickBuffer"},
                                Command::kGet,
                                Family::kUser,
                                "KSNickBuffer",
                                {}},
                      ValidCase{{"set", "user", "KSNickBuffer", "Alice", "--user=501"},
                                Command::kSet,
                                Family::kUser,
                                "",
                                {{"KSNickBuffer", "Alice"}}},
                      ValidCase{
                          {"--user", "501", "list", "user"}, Command::kList, Family::kUser, "", {}},
                      ValidCase{{"events"}, Command::kEvents, Family::kApplication, "", {}},
                      // After "--" a value may look like an option.
                      ValidCase{{"set", "app", "KSProxyHost", "--", "--odd"},
                                Command::kSet,
                                Family::kApplication,
                                "",
                                {{"KSProxyHost", "--odd"}}},
                      // A single dash is not an option.
                      ValidCase{{"set", "app", "KSProxyPort", "-1"},
                                Command::kSet,
                                Family::kApplication,
                                "",
                                {{"KSProxyPort", "-1"}}}),
    [](const auto& info) { return RowName(info.index, info.param.args); });

// The argument after an option that needs a value is taken as it stands, even when it starts with
// a dash: "-appStartup|0|abc" must land in `launch` and not be refused as an unknown option.
TEST(CommandLine, TakesOptionValuesVerbatim) {
  ParseResult result =
      ParseCommandLine({"--events", "--verbose", "--launch", "-appStartup|0|abc", "--module",
                        "/x/libqlmsetting.so", "--user", "501", "--nick", "Bob", "events"});
  ASSERT_TRUE(result.ok()) << result.error;
  const HostOptions& o = result.options;
  EXPECT_TRUE(o.events);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(o.launch, "-appStartup|0|abc");
  EXPECT_EQ(o.modulePath, "/x/libqlmsetting.so");
  EXPECT_EQ(o.user, "501");
  EXPECT_EQ(o.nick, "Bob");
}

// The UID of show-user is a word of the command and goes to `uid`; the --user option fills `user`
// instead.
TEST(CommandLine, ShowUserTakesTheUid) {
  ParseResult result = ParseCommandLine({"show-user", "501"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.options.command, Command::kShowUser);
  EXPECT_EQ(result.options.uid, "501");
}

// An empty command is otherwise an error ("no command"), so these flags have to be recognized
// without one.
TEST(CommandLine, HelpAndVersionNeedNoCommand) {
  for (const char* word : {"--help", "-h"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(ParseCommandLine({word}).options.help);
  }
  EXPECT_TRUE(ParseCommandLine({"--version"}).options.version);
}

// --user names the user, except after export or reset with no UID after
// it (at the end, or before another option), where it chooses the family.
TEST(CommandLine, TransferCommandsTakeAFileAndTheirFamily) {
  // Both meanings of --user in one line: the first is followed by 501 and sets `user`; the second
  // stands after export and before another option, so it takes no value and sets `userFamily`.
  ParseResult result =
      ParseCommandLine({"--user", "501", "export", "a.json", "--user", "--with-secrets"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.options.command, Command::kExport);
  EXPECT_EQ(result.options.transferFile, "a.json");
  EXPECT_EQ(result.options.user, "501");
  EXPECT_TRUE(result.options.userFamily);
  EXPECT_TRUE(result.options.withSecrets);

  // Here a UID follows, so even after export the option names the user and leaves the family
  // unchosen.
  result = ParseCommandLine({"export", "a.json", "--user", "501"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.options.user, "501");
  EXPECT_FALSE(result.options.userFamily);

  // The words after reset are all keys, not KEY VALUE pairs: two words give two entries in
  // `resetKeys`, in the order typed.
  result = ParseCommandLine({"--user", "501", "reset", "KSAutoReply", "KSAutoStart"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.options.command, Command::kReset);
  EXPECT_EQ(result.options.resetKeys, (std::vector<std::string>{"KSAutoReply", "KSAutoStart"}));

  // --app has no UID to take, so it can only choose the family. No keys are needed beside it.
  result = ParseCommandLine({"reset", "--app"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(result.options.appFamily);
  EXPECT_EQ(ParseCommandLine({"import", "a.json"}).options.command, Command::kImport);
}

// Arguments that must be refused, and a piece of text the error has to contain. Only a piece is
// compared, so the rest of the message can be reworded without touching the table.
struct BadCase {
  std::vector<std::string> args;
  std::string mentions;
};

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

// Beyond the row's own text, two rules hold for every error: it has no line break, since the host
// prints it as a single line, and it points the reader to --help.
TEST_P(BadCommandLine, GivesOneLineNamingTheProblem) {
  const BadCase& c = GetParam();
  ParseResult result = ParseCommandLine(c.args);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error.find(c.mentions), std::string::npos) << result.error;
  EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("--help"), std::string::npos) << result.error;
}

// Some rows depend on what follows an option. In `--user 501 reset --user KSAutoReply` the second
// --user is followed by a word that is no option, so it takes KSAutoReply as a UID and counts as
// given twice. In `export a.json --user` it stands last and chooses the user family, but no UID
// says which user. `reset --app KSAutoStart` asks for a whole family and a single key at once.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadCommandLine,
    ::testing::Values(
        BadCase{{}, "no command"}, BadCase{{"frobnicate"}, "unknown command"},
        BadCase{{"get"}, "'app' or 'user'"}, BadCase{{"get", "both", "KSAutoStart"}, "'both'"},
        BadCase{{"get", "app"}, "missing KEY"}, BadCase{{"set", "app"}, "missing KEY and VALUE"},
        BadCase{{"set", "app", "KSAutoHideRun"}, "missing VALUE"},
        BadCase{{"set", "app", "KSAutoStart", "1", "KSAppStartUpMode"},
                "missing VALUE for 'KSAppStartUpMode'"},
        BadCase{{"get", "app", "KSAutoStart", "extra"}, "'extra'"},
        BadCase{{"list", "app", "extra"}, "'extra'"}, BadCase{{"events", "extra"}, "'extra'"},
        BadCase{{"show-user"}, "UID"}, BadCase{{"get", "user", "KSNickBuffer"}, "--user"},
        BadCase{{"set", "user", "KSNickBuffer", "x"}, "--user"},
        BadCase{{"list", "user"}, "--user"}, BadCase{{"--bogus", "events"}, "'--bogus'"},
        BadCase{{"-v"}, "unknown option '-v'"},
        BadCase{{"events", "--user"}, "--user needs a value"},
        BadCase{{"--events=1", "events"}, "takes no value"}, BadCase{{"export"}, "needs a FILE"},
        BadCase{{"import", "a.json", "b.json"}, "'b.json'"},
        BadCase{{"--user", "501", "reset", "--user", "KSAutoReply"}, "--user given twice"},
        BadCase{{"reset", "--app", "KSAutoStart"}, "not both"},
        BadCase{{"reset", "KSNoSuchKey"}, "unknown key 'KSNoSuchKey'"},
        BadCase{{"set", "app", "KSAutoStart", "1", "--with-secrets"}, "belongs to export"},
        BadCase{{"export", "a.json", "--user"}, "needs --user UID too"}),
    [](const auto& info) { return RowName(info.index, info.param.args); });

}  // namespace
}  // namespace host
