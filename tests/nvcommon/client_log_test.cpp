/*
 * Checks the client log from both ends: lines written through QLMFunction are read back from the
 * log file, and the formatters behind a line are called directly. The file tests share a fixture
 * whose TestEnvironment names the log, and they look at line shape, escaping, permissions,
 * rotation, threads and batches. Where the number of file operations matters, a CountingLogFiles
 * object must exist before the first write; it counts the operations and moves the clock, so no
 * test has to sleep. The format tests need no file and compare texts with tables of expected
 * results.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/client_log.h"
#include "nvcommon/log_file.h"
#include "nvcommon/log_format.h"
#include "nvcommon/nv_func_debug_log.h"
#include "nvcommon/qlm_function.h"
#include "support/counting_log_files.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using qlm_test::TestEnvironment;

// getline drops the line break and yields no extra item after a final one, so "a\nb\n" gives two
// lines and the size is the number of lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text after "<time> <level> ".
std::string TextOf(const std::string& line) {
  // Skips two spaces, so "T 1 a b" gives "a b" and later spaces stay in the text. With fewer than
  // two spaces the search ends in npos, npos + 1 wraps to 0, and the whole line comes back.
  const std::size_t first = line.find(' ');
  return line.substr(line.find(' ', first + 1) + 1);
}

// Permission bits without the file type. A failed stat gives -1, which no real mode equals, so a
// missing file fails the comparison. stat follows links, so a link would report its target's mode.
int ModeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

// GoogleTest builds a new fixture for each test, so every test gets an environment of its own.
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
  // Lines() cannot tell whether the last line was ended, so the final line break is checked on the
  // raw text.
  EXPECT_EQ(log.back(), '\n');
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 2u);
  // Group 1 is the level and group 2 the text. The UTC offset must carry a colon, and regex_match
  // has to cover the whole line, so stray characters at either end fail.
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
  // Each break becomes two visible characters, a backslash and a letter: the six characters
  // written here come back as nine.
  QLMFunction::WriteLog(1, L"a\nb\r\nc");
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(TextOf(lines[0]), "a\\nb\\r\\nc");
}

TEST_F(ClientLogTest, PlainTextIsNeverFormatted) {
  // The overload without arguments must copy percent signs through; read as a format, this text
  // would ask for values nobody passed.
  QLMFunction::WriteLog(L"100% done %s %d %n");
  EXPECT_EQ(TextOf(LogLines().at(0)), "100% done %s %d %n");
}

TEST_F(ClientLogTest, FileAndFoldersAreCreatedPrivate) {
  // Two folder levels are missing here, so the mode of each created level is checked, not just
  // that of the innermost.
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
  // The Nul value passes its length, since the constructor would otherwise stop at the zero. The
  // C1 literal is split because a following b would be read as one more hex digit of \x85.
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
    // Emptying the file between cases keeps the count of one line per value meaningful.
    qlm_test::WriteFileText(env.logFile(), "");
    QLMFunction::WriteLogFormat(1, L"nick %s", c.value);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // Compares only a prefix: 5 is the length of "nick ", and the ForgedLine case lists just the
    // start of its escaped value.
    EXPECT_EQ(TextOf(lines[0]).substr(0, 5 + c.logged.size()), "nick " + c.logged);
  }
}

TEST_F(ClientLogTest, APlantedLinkOrSpecialFileIsNeverWrittenThrough) {
  const fs::path target = env.root() / "victim";
  qlm_test::WriteFileText(target, "untouched");
  fs::create_symlink(target, env.logFile());
  QLMFunction::WriteLog(1, L"through the link");
  EXPECT_EQ(qlm_test::ReadFileText(target), "untouched");
  // The link has to survive as well: replacing it with a regular file would also count as a
  // failure.
  EXPECT_TRUE(fs::is_symlink(env.logFile()));

  // A FIFO with nobody reading it must not block the caller.
  fs::remove(env.logFile());
  ASSERT_EQ(::mkfifo(env.logFile().c_str(), 0600), 0);
  ::alarm(20);
  // Opening a FIFO for writing normally waits for a reader. If the call hangs, the alarm's signal
  // ends the test process after 20 seconds instead of stalling the run.
  QLMFunction::WriteLog(1, L"into the fifo");
  ::alarm(0);
  EXPECT_TRUE(fs::is_fifo(env.logFile()));
}

TEST_F(ClientLogTest, ANewLogIsPrivateAndReadableWhateverTheUmask) {
  // This umask also takes the owner's read bit: 0600 & ~0477 is 0200. Asking for 0600 at creation
  // is therefore not enough; the mode must be set afterwards. The mask belongs to the whole
  // process, so it is restored before anything is checked.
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
  // Mixes narrow text, taken as UTF-8, with an unsigned and a long value; %d has to follow the
  // argument's own type.
  QLMFunction::WriteLogFormat(1, L"%s %s %d %d", "utf8 ü", std::string("str"), 7u, -9L);
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(TextOf(lines[0]), "Load user setting error -11");
  EXPECT_EQ(TextOf(lines[1]), "Load user setting from file KSAutoReply : 1");
  EXPECT_EQ(TextOf(lines[2]), "utf8 ü str 7 -9");
}

TEST_F(ClientLogTest, ScopeGuardLogsEntryAndExitAtItsLevel) {
  {
    // The inner block ends the guard's life, and its destructor writes the "leave" line before the
    // log is read.
    CNVFuncDebugLog guard(L"handler", 1);
    QLMFunction::WriteLog(1, L"inside");
  }
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  // Cuts off only the time, so the level the guard was given is compared too.
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), "1 handler enter");
  EXPECT_EQ(TextOf(lines[1]), "inside");
  EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), "1 handler leave");
}

using Counts = qlm_test::CountingLogFiles::Counts;

// The log stays open: a line costs its one write, and the path is looked at
// again only once the recheck interval has passed.
TEST_F(ClientLogTest, TheLogStaysOpenAndALineCostsOneWrite) {
  qlm_test::CountingLogFiles files;
  for (int i = 0; i < 5; ++i) QLMFunction::WriteLog(1, L"line " + std::to_wstring(i));
  EXPECT_EQ(files.counts, (Counts{.opens = 1, .appends = 5}));
  EXPECT_EQ(LogLines().size(), 5u);
  EXPECT_EQ(TextOf(LogLines().back()), "line 4");

  // Advancing by exactly the interval must already be enough to trigger the check. The path still
  // names the same file, so the check leads to no second open.
  files.Advance(nvcommon::LogFile::kRecheckInterval);
  QLMFunction::WriteLog(1, L"checked");
  EXPECT_EQ(files.counts, (Counts{.opens = 1, .identityChecks = 1, .appends = 6}));
}

// After a rotation the path names another file (or none, or a link): at the
// next check the log opens the path again, with the same rules as ever.
TEST_F(ClientLogTest, ARotatedMovedOrReplacedLogIsFollowed) {
  const fs::path rotated = env.root() / "client.log.1";
  const fs::path victim = env.root() / "victim";
  struct Case {
    const char* name;
    void (*change)(const fs::path& log, const fs::path& rotated, const fs::path& victim);
    std::vector<std::string> logAfter;  // the texts at the path afterwards
  };
  // An empty logAfter means the log must not have written anything at the path, as when a link now
  // stands there.
  const Case cases[] = {
      {"Renamed", [](auto& log, auto& rotated, auto&) { fs::rename(log, rotated); }, {"after"}},
      {"Removed", [](auto& log, auto&, auto&) { fs::remove(log); }, {"after"}},
      {"ReplacedByALink",
       [](auto& log, auto& rotated, auto& victim) {
         fs::rename(log, rotated);
         fs::create_symlink(victim, log);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qlm_test::WriteFileText(victim, "untouched");
    // A new counter for each case, so the expected two opens cover this case alone.
    qlm_test::CountingLogFiles files;
    QLMFunction::WriteLog(1, L"before");
    c.change(env.logFile(), rotated, victim);
    files.Advance(nvcommon::LogFile::kRecheckInterval);
    QLMFunction::WriteLog(1, L"after");
    std::vector<std::string> texts;
    // Reading through the link would return the victim's text and mistake it for a log line.
    if (!fs::is_symlink(env.logFile())) {
      for (const std::string& line : LogLines()) texts.push_back(TextOf(line));
    }
    EXPECT_EQ(texts, c.logAfter);
    EXPECT_EQ(qlm_test::ReadFileText(victim), "untouched");
    // The Removed case leaves no rotated file. In the others it must hold "before" alone, as
    // "after" belongs to the new file.
    if (fs::exists(rotated)) {
      EXPECT_EQ(Lines(qlm_test::ReadFileText(rotated)).size(), 1u);
    }
    // One open for "before" and one after the change; the refused attempt on the link counts as
    // well.
    EXPECT_EQ(files.counts.opens, 2);
    // Clears the path for the next case. remove deletes a link itself, not its target, and accepts
    // a missing file.
    fs::remove(env.logFile());
    fs::remove(rotated);
  }
}

// Threads share the one open log: every line arrives whole.
TEST_F(ClientLogTest, LinesOfSeveralThreadsArriveWhole) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) QLMFunction::WriteLogFormat(1, L"thread %d line %d", t, i);
    });
  }
  // All writers must finish before the file is read, or the count of 4 * 50 = 200 lines could fall
  // short.
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 200u);
  const std::regex shape(R"(thread [0-3] line \d+)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(TextOf(line), shape)) << line;
}

// A login's or a save's lines wait in their batch and reach the file in one
// write when the outermost batch closes; lines of another thread do not wait.
TEST_F(ClientLogTest, ABatchWritesItsLinesInOneWriteWhenItCloses) {
  qlm_test::CountingLogFiles files;
  {
    nvcommon::LogBatch batch;
    QLMFunction::WriteLog(1, L"first");
    {
      nvcommon::LogBatch inner;
      QLMFunction::WriteLogFormat(1, L"second %d", 2);
    }
    // Closing the inner batch must not write; its line moves on to the outer one.
    EXPECT_EQ(env.Log(), "");
    std::thread([] { QLMFunction::WriteLog(1, L"other thread"); }).join();
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(TextOf(LogLines()[0]), "other thread");
    QLMFunction::WriteLog(1, L"third");
  }
  // The file's order is that of the writes, not of the calls: the other thread's line comes first
  // although "first" was logged before it.
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(TextOf(lines[1]), "first");
  EXPECT_EQ(TextOf(lines[2]), "second 2");
  EXPECT_EQ(TextOf(lines[3]), "third");
  // One write for the other thread's line and one for the three batched lines together.
  EXPECT_EQ(files.counts.appends, 2);
}

// FormatLogLine takes a braced list whose length is fixed in the source, so the switch maps a
// run-time count to one. The last branch reads exactly three arguments: a case with more would
// lose the rest.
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
  // Missing arguments give empty text and surplus ones are dropped. Inserted values are not
  // scanned again. Unknown directives stay as written and use up no argument, so in "%x %5d %s"
  // the one value goes to %s.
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

// A long value (a block list of thousands of ids) is cut, its length noted.
TEST(LogFormatTest, LongValuesAreCutWithTheirLength) {
  // 256 characters is the longest value kept whole; the limit applies to each value, not to the
  // line.
  const std::wstring exact(256, L'1');
  EXPECT_EQ(nvcommon::FormatLogLine(L"v %s.", {exact}), L"v " + exact + L".");
  // 4 + 69996 = 70000 characters, the full length that the note after the cut must state.
  const std::wstring ids = L"1002" + std::wstring(69996, L',');
  EXPECT_EQ(nvcommon::FormatLogLine(L"SetUserConfig %s : %s", {L"KSBlockUserList", ids}),
            L"SetUserConfig KSBlockUserList : " + ids.substr(0, 256) + L"... (70000 characters)");
}

TEST(LogFormatTest, NumbersAreWrittenAsToWstringWritesThem) {
  // INT_MIN and LLONG_MIN have no positive counterpart in their own type, so code that negates
  // first would overflow on them.
  EXPECT_EQ(nvcommon::FormatLogLine(L"%d %d %d %d", {0, -1, INT_MIN, INT_MAX}),
            L"0 -1 " + std::to_wstring(INT_MIN) + L" " + std::to_wstring(INT_MAX));
  EXPECT_EQ(nvcommon::FormatLogLine(L"%d %d", {LLONG_MIN, LLONG_MAX}),
            std::to_wstring(LLONG_MIN) + L" " + std::to_wstring(LLONG_MAX));
  // The largest unsigned values would turn into -1 if they passed through a signed type of the
  // same width.
  EXPECT_EQ(nvcommon::FormatLogLine(L"%d %d %d", {UINT_MAX, ULONG_MAX, 10ul}),
            std::to_wstring(UINT_MAX) + L" " + std::to_wstring(ULONG_MAX) + L" 10");
}

// What strftime and snprintf wrote for a line's time.
std::string TimeAsPrintfWritesIt(const std::tm& local, long milliseconds) {
  char seconds[32] = {};
  std::strftime(seconds, sizeof seconds, "%Y-%m-%dT%H:%M:%S", &local);
  const long offsetMinutes = local.tm_gmtoff / 60;
  // The sign is printed separately, so the division must work on the magnitude: -34200 seconds are
  // -570 minutes, and 570 gives 9 and 30, printed as -09:30.
  const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[96] = {};
  std::snprintf(text, sizeof text, "%s.%03ld%c%02ld:%02ld", seconds, milliseconds,
                offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
  return text;
}

TEST(LogFormatTest, TimeOfALine) {
  struct Case {
    int year, month, day, hour, minute, second;
    long milliseconds, offsetSeconds;
    const char* expected;
  };
  // Covers a leap second, offsets that are not whole hours, and years of three and five digits,
  // which are neither padded nor cut.
  const Case cases[] = {
      {2026, 12, 22, 16, 36, 46, 123, 3600, "2026-12-22T16:36:46.123+01:00"},
      {2026, 1, 2, 3, 4, 5, 7, 0, "2026-01-02T03:04:05.007+00:00"},
      {1999, 12, 31, 23, 59, 60, 999, -(9 * 3600 + 30 * 60), "1999-12-31T23:59:60.999-09:30"},
      {2024, 6, 1, 0, 0, 0, 0, 5 * 3600 + 45 * 60, "2024-06-01T00:00:00.000+05:45"},
      {999, 1, 1, 0, 0, 0, 50, 14 * 3600, "999-01-01T00:00:00.050+14:00"},
      {12345, 1, 1, 0, 0, 0, 1, -12 * 3600, "12345-01-01T00:00:00.001-12:00"},
  };
  for (const Case& c : cases) {
    std::tm local{};
    // tm counts years from 1900 and months from 0.
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    local.tm_gmtoff = c.offsetSeconds;
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(nvcommon::FormatLogTime(local, c.milliseconds), c.expected);
    // The second comparison ties the formatter to the C library's output, the first to a text
    // readable in the table.
    EXPECT_EQ(nvcommon::FormatLogTime(local, c.milliseconds),
              TimeAsPrintfWritesIt(local, c.milliseconds));
  }
}

}  // namespace
