/*
 * Checks the log that QLMFunction::WriteLog and WriteLogFormat write, and the substitution rules
 * of nvcommon::FormatLogLine by themselves. The fixture tests log through the library, read the
 * text back through TestEnvironment and split it into lines. TextOf then drops the time and the
 * level, so exact text can be compared although the time changes from run to run. LogFormatTest
 * uses neither the fixture nor a file: its table goes straight to the formatter through the Format
 * helper.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/log_format.h"
#include "nvcommon/nv_func_debug_log.h"
#include "nvcommon/qlm_function.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::TestEnvironment;

// std::getline drops the line break and adds no empty item after a final one, so "a\nb\n" gives
// two lines. An empty line in the middle still counts, which lets the size checks notice stray
// breaks.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text after "<time> <level> ".
std::string TextOf(const std::string& line) {
  // The second search starts just past the first space and finds the one after the level, so "T 1
  // a b" gives "a b". With fewer than two spaces find returns npos, npos + 1 wraps to 0, and the
  // whole line comes back.
  const std::size_t first = line.find(' ');
  return line.substr(line.find(' ', first + 1) + 1);
}

int ModeOf(const fs::path& path) {
  struct stat info {};
  // No masked mode can equal -1, so a missing file fails the comparison instead of passing by
  // accident. The mask drops the file type bits but keeps setuid, setgid and sticky, so a stray
  // one of those fails too.
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

class ClientLogTest : public testing::Test {
 protected:
  std::vector<std::string> LogLines() const { return Lines(env.Log()); }
  TestEnvironment env;
};

TEST_F(ClientLogTest, OneLineOfTimeLevelAndTextPerCall) {
  QLMFunction::WriteLog(L"first");
  QLMFunction::WriteLog(1, L"second 用户");
  const std::string log = env.Log();
  ASSERT_FALSE(log.empty());
  // Checked on the raw text because Lines would hide a missing final line break. The assertion
  // before it matters, as back() on an empty string is undefined.
  EXPECT_EQ(log.back(), '\n');
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 2u);
  // regex_match must cover the whole line, so anything before the time fails. Group 1 is the level
  // and group 2 the text; the time needs milliseconds and a UTC offset.
  const std::regex shape(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} (\d+) (.*))");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, shape)) << lines[0];
  EXPECT_EQ(match[1], "0");
  EXPECT_EQ(match[2], "first");
  ASSERT_TRUE(std::regex_match(lines[1], match, shape)) << lines[1];
  EXPECT_EQ(match[1], "1");
  EXPECT_EQ(match[2], "second 用户");
}

TEST_F(ClientLogTest, LineBreaksInsideTheTextStayOnOneLine) {
  QLMFunction::WriteLog(1, L"a\nb\r\nc");
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(TextOf(lines[0]), "a\\nb\\r\\nc");
}

TEST_F(ClientLogTest, PlainTextIsNeverFormatted) {
  QLMFunction::WriteLog(L"100% done %s %d %n");
  EXPECT_EQ(TextOf(LogLines().at(0)), "100% done %s %d %n");
}

TEST_F(ClientLogTest, FileAndFoldersAreCreatedPrivate) {
  // Neither "logs" nor "deeper" is made by the test, so one call has to create both levels, and
  // both modes are checked below.
  const fs::path file = env.root() / "logs" / "deeper" / "client.log";
  env.SetVariable("QLM_LOG_FILE", file.string());
  QLMFunction::WriteLog(L"made");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(ModeOf(file), 0600);
  EXPECT_EQ(ModeOf(file.parent_path()), 0700);
  EXPECT_EQ(ModeOf(file.parent_path().parent_path()), 0700);
}

TEST_F(ClientLogTest, ControlCharactersInAValueCannotForgeOrHideALine) {
  struct Case {
    const char* name;
    std::wstring value;
    std::string logged;
  };
  // The Nul case passes length 3 because a conversion from the bare literal would stop at "a". The
  // DeleteAndC1 literal is split before "b" because b is a hex digit and would otherwise become
  // part of the \x85 escape.
  const Case cases[] = {
      {"ForgedLine", L"Alice\n2026-12-24T10:00:00.000+00:00 1 event 703", "Alice\\n2026-12-24T"},
      {"Escape", L"a\x1b[2Kb", "a\\x1b[2Kb"},
      {"Nul", std::wstring(L"a\0b", 3), "a\\x00b"},
      {"DeleteAndC1",
       L"a\x7f\x85"
       L"b",
       "a\\x7f\\x85b"},
      {"LineSeparators", L"a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"TabAndText", L"a\tb \u00fc", "a\tb \xc3\xbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a log, so exactly one line proves that the value did not break into
    // two.
    fs::remove(env.logFile());
    QLMFunction::WriteLogFormat(1, L"nick %s", c.value);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // 5 is the length of "nick ". Only the start of the text is compared, so ForgedLine can stop
    // its expected text at "2026-12-24T"; the line count above covers the rest.
    EXPECT_EQ(TextOf(lines[0]).substr(0, 5 + c.logged.size()), "nick " + c.logged);
  }
}

TEST_F(ClientLogTest, APlantedLinkOrSpecialFileIsNeverWrittenThrough) {
  const fs::path target = env.root() / "victim";
  qlm_test::WriteFileText(target, "untouched");
  fs::create_symlink(target, env.logFile());
  QLMFunction::WriteLog(1, L"through the link");
  EXPECT_EQ(qlm_test::ReadFileText(target), "untouched");
  EXPECT_TRUE(fs::is_symlink(env.logFile()));

  // A FIFO with nobody reading it must not block the caller.
  fs::remove(env.logFile());
  ASSERT_EQ(::mkfifo(env.logFile().c_str(), 0600), 0);
  ::alarm(20);
  // Opening a FIFO for writing normally waits for a reader. If the call hung, SIGALRM would end
  // the test process after 20 seconds; alarm(0) cancels the timer once the call returns.
  QLMFunction::WriteLog(1, L"into the fifo");
  ::alarm(0);
  EXPECT_TRUE(fs::is_fifo(env.logFile()));
}

TEST_F(ClientLogTest, ANewLogIsPrivateAndReadableWhateverTheUmask) {
  // This mask takes away the owner's read bit: a file created with 0600 alone would end up as 0200
  // and could not be read back. The umask belongs to the whole process, so it is restored before
  // any check can leave the test.
  const mode_t saved = ::umask(0477);
  QLMFunction::WriteLog(L"made");
  ::umask(saved);
  EXPECT_EQ(ModeOf(env.logFile()), 0600);
  EXPECT_EQ(TextOf(LogLines().at(0)), "made");
}

TEST_F(ClientLogTest, FormattedLinesTakeTextAndNumbers) {
  QLMFunction::WriteLogFormat(L"Load user setting error %d", -11);
  QLMFunction::WriteLogFormat(1, L"Load user setting from file %s : %s", L"KSAutoReply",
                              std::wstring(L"1"));
  // Narrow UTF-8 text, std::string, unsigned and long arguments can be mixed under a wide format
  // string.
  QLMFunction::WriteLogFormat(1, L"%s %s %d %d", "utf8 ü", std::string("str"), 7u, -9L);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(TextOf(lines[0]), "Load user setting error -11");
  EXPECT_EQ(TextOf(lines[1]), "Load user setting from file KSAutoReply : 1");
  EXPECT_EQ(TextOf(lines[2]), "utf8 ü str 7 -9");
}

TEST_F(ClientLogTest, ScopeGuardLogsEntryAndExitAtItsLevel) {
  {
    // The inner braces end the guard's life before the log is read; without them the "leave" line
    // would not be there yet.
    CNVFuncDebugLog guard(L"handler", 1);
    QLMFunction::WriteLog(1, L"inside");
  }
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  // Cuts after the first space only, so the level stays in the compared text and is checked too.
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "1 handler enter");
  EXPECT_EQ(TextOf(lines[1]), "inside");
  EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), "1 handler leave");
}

// The formatter is called with a braced list, whose length is fixed when compiling, so each
// argument count needs its own call. The default branch passes exactly three; a case with more
// would lose the rest unnoticed.
std::wstring Format(std::wstring_view format, const std::vector<std::wstring>& args) {
  switch (args.size()) {
    case 0:
      return nvcommon::FormatLogLine(format, {});
    case 1:
      return nvcommon::FormatLogLine(format, {args[0]});
    case 2:
      return nvcommon::FormatLogLine(format, {args[0], args[1]});
    default:
      return nvcommon::FormatLogLine(format, {args[0], args[1], args[2]});
  }
}

TEST(LogFormatTest, Directives) {
  struct Case {
    const wchar_t* format;
    std::vector<std::wstring> args;
    const wchar_t* expected;
  };
  // Unknown directives are copied and use up no argument: in "%x %5d %s" the single "v" goes to
  // %s. A missing argument becomes empty text, a surplus one is dropped, and directives inside an
  // argument are not expanded again.
  const Case cases[] = {
      {L"plain", {}, L"plain"},
      {L"%s=%d", {L"a", L"5"}, L"a=5"},
      {L"100%%", {}, L"100%"},
      {L"%d%%", {L"50"}, L"50%"},
      {L"%ls|%S|%s", {L"a", L"b", L"c"}, L"a|b|c"},
      {L"%s and %s", {L"x"}, L"x and "},
      {L"%d", {}, L""},
      {L"%s", {L"a", L"b"}, L"a"},
      {L"%d", {L"text"}, L"text"},
      {L"%s", {L"%d %s"}, L"%d %s"},
      {L"%x %5d %s", {L"v"}, L"%x %5d v"},
      {L"trailing %", {}, L"trailing %"},
      {L"%", {L"unused"}, L"%"},
      {L"%%s", {L"unused"}, L"%s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.format));
    EXPECT_EQ(Format(c.format, c.args), c.expected);
  }
}

}  // namespace
