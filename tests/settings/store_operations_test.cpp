// Reads and writes of the store by key: defaults, buffers, events, saves,
// temporary and pending values, and the failure of a save.
#include <gtest/gtest.h>

#include <cerrno>
#include <cwchar>
#include <filesystem>
#include <string>

#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "qlm/qlm.h"
#include "store_fixture.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The constructor builds the store before each test body runs, with no user logged in, so a test
// that needs user values calls Login() itself. Tests that must prepare the surroundings first
// derive from StoreTest instead.
class StoreOperationsTest : public StoreTest {
 protected:
  StoreOperationsTest() { MakeStore(); }
};

TEST_F(StoreOperationsTest, CreationEntersOnlyNonEmptyApplicationDefaults) {
  EXPECT_EQ(App(L"KSAutoStart"), L"0");
  EXPECT_EQ(App(L"KSAppStartUpMode"), L"00");
  EXPECT_EQ(App(L"KSAppLogLevel"), L"0");
  // These keys start without an entry in the map, so the caller's own default comes back, which
  // App shows as "<default>".
  for (const wchar_t* key : {L"KSProxyHost", L"KSProxyUsername", L"KSProxyPasswd", L"KSProxyIEUser",
                             L"KSProxyIEPasswd", L"KSAppLanguage"}) {
    EXPECT_EQ(App(key), L"<default>") << key;
  }
  EXPECT_EQ(App(L"KSMainWndRC"), L"<default>") << "user keys are not in the application map";
}

// An entry that holds an empty text differs from a missing entry: only a missing one lets the
// caller's default through. KSProxyHost has no entry at creation, so it is the write alone that
// changes the answer.
TEST_F(StoreOperationsTest, StoredValueWinsOverCallerDefaultEvenWhenEmpty) {
  store().SetAppConfig(L"KSProxyHost", L"", 0);
  EXPECT_EQ(App(L"KSProxyHost"), L"");
}

// One read of a stored value into a buffer of a given size.
struct BufferCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const wchar_t* stored;
  // The size told to the store, in wchar_t and with the terminator counted. It may be smaller than
  // the real buffer but never above its 16.
  int size;
  // Compared only as zero or not zero, so the 1 in the table stands for any failure code.
  int result;
  const wchar_t* answer;
};

class BufferTest : public StoreOperationsTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(BufferTest, AnswerFitsOrLeavesAnEmptyBuffer) {
  const BufferCase& c = GetParam();
  store().SetAppConfig(L"KSAppLanguage", c.stored, 0);
  wchar_t buffer[16];
  // Filled with a visible character, so an empty answer can only come from the store writing a
  // terminator.
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  const int result = store().GetAppConfig(L"KSAppLanguage", buffer, c.size, L"d");
  EXPECT_EQ(result != 0, c.result != 0);
  EXPECT_STREQ(buffer, c.answer);
}

// "abcd" needs 4 characters and a terminator: size 5 holds it and size 4 does not. An empty text
// still needs room for 1. In the last case the default "d" would fit into 3, but a stored value
// that is too long is not exchanged for the default; the read fails and the buffer is emptied.
INSTANTIATE_TEST_SUITE_P(Sizes, BufferTest,
                         ::testing::Values(BufferCase{"ExactFit", L"abcd", 5, 0, L"abcd"},
                                           BufferCase{"OneShort", L"abcd", 4, 1, L""},
                                           BufferCase{"EmptyInOne", L"", 1, 0, L""},
                                           BufferCase{"ValueTooLongDefaultFits", L"abcdefgh", 3, 1,
                                                      L""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreOperationsTest, DefaultThatDoesNotFitIsReplacedByAFittingValue) {
  store().SetAppConfig(L"KSAppLanguage", L"en", 0);
  wchar_t buffer[3];
  // The default needs 15 wchar_t and the buffer holds 3, while the stored "en" needs just 3. The
  // length of the default must not make the read fail when a value exists and fits.
  EXPECT_EQ(store().GetAppConfig(L"KSAppLanguage", buffer, 3, L"a-long-default"), 0);
  EXPECT_STREQ(buffer, L"en");
}

TEST_F(StoreOperationsTest, UnchangedApplicationWriteSendsNothingAndSavesNothing) {
  // "0" is the default entered at creation, so this write changes nothing. It still reports
  // success with 0.
  EXPECT_EQ(store().SetAppConfig(L"KSAutoStart", L"0", 0), 0);
  EXPECT_TRUE(core.events.empty());
  EXPECT_FALSE(fs::exists(AppFile()));
}

// KSAppLanguage has no entry yet, so even an empty value is a change. A comparison by text alone
// would take missing and empty for equal and skip the event and the save.
TEST_F(StoreOperationsTest, NewKeyWithEmptyValueIsStoredAnnouncedAndSaved) {
  EXPECT_EQ(store().SetAppConfig(L"KSAppLanguage", L"", 0), 0);
  // An ASSERT, because the lines below read events[0], which does not exist if nothing was sent.
  ASSERT_EQ(core.Codes(), std::vector<int>{701});
  EXPECT_EQ(core.events[0].firstText, L"KSAppLanguage");
  EXPECT_EQ(core.events[0].secondText, L"");
  EXPECT_EQ(core.events[0].flag, 1);
  EXPECT_NE(qlm_test::ReadFileText(AppFile()).find("KSAppLanguage"), std::string::npos);
}

TEST_F(StoreOperationsTest, StartUpModeChangeSends701Then710WithKeyAndValue) {
  // "00" is already the value from creation, so neither event may follow.
  store().SetAppConfig(L"KSAppStartUpMode", L"00", 0);
  EXPECT_TRUE(core.events.empty());
  store().SetAppConfig(L"KSAppStartUpMode", L"10", 0);
  // The vectors are compared in order, so 710 arriving before 701 fails as well.
  ASSERT_EQ(core.Codes(), (std::vector<int>{701, 710}));
  for (const auto& event : core.events) {
    EXPECT_EQ(event.firstText, L"KSAppStartUpMode");
    EXPECT_EQ(event.secondText, L"10");
  }
}

// Setting.xml stays a document every XML reader accepts: what XML 1.0
// cannot hold is refused whole, by key, before anything is taken.
TEST_F(StoreOperationsTest, ValuesXmlCannotHoldAreRefusedWithNothingTaken) {
  struct Case {
    const char* name;
    std::wstring value;  // wchar_t is UTF-32: a lone surrogate is one wchar_t
    const char* code;
  };
  // The hexadecimal escapes end at the first character that is not a hexadecimal digit: in
  // "a\x01z" the z is a character of its own.
  const Case cases[] = {
      {"control character", L"a\x01z", "U+0001"},
      {"escape", L"\x1b[0m", "U+001B"},
      {"U+FFFE", L"x\xFFFE", "U+FFFE"},
      {"U+FFFF", L"\xFFFF", "U+FFFF"},
      {"high surrogate", std::wstring(1, static_cast<wchar_t>(0xD800)), "U+D800"},
      {"low surrogate", L"a" + std::wstring(1, static_cast<wchar_t>(0xDFFF)), "U+DFFF"},
      {"beyond Unicode", std::wstring(1, static_cast<wchar_t>(0x110000)), "U+110000"},
  };
  // Without a logged-in user SetUserConfig answers -1, which would hide the code this test
  // expects.
  Login();
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"before", 0), 0);
  ASSERT_EQ(store().SetUserConfig(L"KSNickBuffer", L"before", 0), 0);
  // Both marks must be taken after the two good writes and before the first refused one. The
  // application file is compared by its text, the user's file by its time of writing.
  const std::string appFile = qlm_test::ReadFileText(AppFile());
  const auto userFileTime = fs::last_write_time(UserFile());
  core.events.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so a line logged for an earlier value cannot satisfy this one.
    qlm_test::WriteFileText(env.logFile(), "");
    EXPECT_EQ(store().SetAppConfig(L"KSProxyHost", c.value.c_str(), 0), qlm::kSettingNotStorable);
    EXPECT_EQ(store().SetUserConfig(L"KSNickBuffer", c.value.c_str(), 0), qlm::kSettingNotStorable);
    EXPECT_EQ(App(L"KSProxyHost"), L"before");
    EXPECT_EQ(User(L"KSNickBuffer"), L"before");
    const std::string log = env.Log();
    EXPECT_NE(log.find("SetAppConfig KSProxyHost refused"), std::string::npos) << log;
    EXPECT_NE(log.find("SetUserConfig KSNickBuffer refused"), std::string::npos) << log;
    EXPECT_NE(log.find(c.code), std::string::npos) << log;
  }
  // The key is checked as well as the value: "1" can be stored, and only the control character in
  // the key causes the refusal.
  EXPECT_EQ(store().SetAppConfig(L"KS\x02Key", L"1", 0), qlm::kSettingNotStorable);
  // One check after the loop covers all 15 refused writes: seven values written twice each, and
  // the bad key.
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(qlm_test::ReadFileText(AppFile()), appFile);
  EXPECT_EQ(fs::last_write_time(UserFile()), userFileTime);

  // Every character XML 1.0 holds is still taken, at the edges too.
  const std::wstring edges = std::wstring(L"\t\n\r \xD7FF\xE000\xFFFD") +
                             static_cast<wchar_t>(0x10000) + static_cast<wchar_t>(0x10FFFF);
  // The edges are the three control characters XML 1.0 allows, the neighbours of the surrogate
  // range (U+D7FF and U+E000), U+FFFD just below the refused U+FFFE, and the first and last code
  // points above U+FFFF.
  EXPECT_EQ(store().SetAppConfig(L"KSProxyHost", edges.c_str(), 0), 0);
  EXPECT_EQ(App(L"KSProxyHost"), edges);
}

// A proxy user name or password goes into the lines of a request: no
// control character, whichever caller writes it (the passwords as stored,
// enciphered).
TEST_F(StoreOperationsTest, ProxyCredentialsHoldingControlCharactersAreRefused) {
  // Gives a password in its stored form. The control character is then not visible in the value
  // passed, so the store has to decipher it before it can name the character in the log.
  const auto enciphered = [](const std::wstring& text) {
    std::wstring stored;
    EXPECT_TRUE(QLMFunction::Encrypt(text, nvcommon::ProxyPasswordKey(), stored));
    return stored;
  };
  struct Case {
    const wchar_t* key;
    std::wstring value;
    const char* code;
  };
  // The code is that of the first control character found: the first value holds U+000D and then
  // U+000A, and U+000D is expected. Tab and U+007F are refused here although XML could hold them.
  // The last password is passed in the clear and is refused too.
  const Case cases[] = {
      {L"KSProxyUsername", L"bob\r\nX-Injected: 1", "U+000D"},
      {L"KSProxyIEUser", L"bob\tsmith", "U+0009"},
      {L"KSProxyPasswd", enciphered(L"s3cret\nX-Injected: 1"), "U+000A"},
      {L"KSProxyIEPasswd", enciphered(L"s3cret\x7F"), "U+007F"},
      {L"KSProxyIEPasswd", L"clear\r", "U+000D"},
  };
  for (const Case& c : cases) {
    // Narrows the key one character at a time, which is right only for ASCII keys such as these.
    const std::string key(c.key, c.key + std::wcslen(c.key));
    SCOPED_TRACE(key + " " + c.code);
    qlm_test::WriteFileText(env.logFile(), "");
    core.events.clear();
    EXPECT_EQ(store().SetAppConfig(c.key, c.value.c_str(), 0), qlm::kSettingNotStorable);
    // None of these keys has an entry at creation, so "<default>" proves that nothing was stored.
    // It also keeps the two KSProxyIEPasswd cases independent of each other.
    EXPECT_EQ(App(c.key), L"<default>");
    EXPECT_TRUE(core.events.empty());
    const std::string log = env.Log();
    EXPECT_NE(log.find("SetAppConfig " + key + " refused"), std::string::npos) << log;
    EXPECT_NE(log.find(c.code), std::string::npos) << log;
    // The reason in the log tells this refusal from the one for text that XML cannot hold.
    EXPECT_NE(log.find("proxy user name or password"), std::string::npos) << log;
  }
  // The same texts elsewhere, and credentials without them, are taken.
  EXPECT_EQ(store().SetAppConfig(L"KSProxyHost", L"a\r\nb", 0), 0);
  // A space is not a control character, so it is accepted in a name and in an enciphered password.
  EXPECT_EQ(store().SetAppConfig(L"KSProxyUsername", L"bob smith", 0), 0);
  EXPECT_EQ(store().SetAppConfig(L"KSProxyPasswd", enciphered(L"s3 cret").c_str(), 0), 0);
  EXPECT_EQ(App(L"KSProxyUsername"), L"bob smith");
}

TEST_F(StoreOperationsTest, UserOperationsBeforeLoginChangeNothing) {
  // A read refused for want of a user leaves the buffer as it was, unlike a read that fails for
  // size, which empties it.
  wchar_t buffer[8] = L"keep";
  EXPECT_EQ(store().GetUserConfig(L"KSAllowVisit", buffer, 8, L"x"), -1);
  EXPECT_STREQ(buffer, L"keep");
  EXPECT_EQ(store().SetUserConfig(L"KSAllowVisit", L"0", 0), -1);
  EXPECT_EQ(store().SetTempConfig(0, L"t", L"v", 0), -1);
  EXPECT_EQ(store().GetTempConfig(0, L"t", buffer, 8, L"x"), -1);
  EXPECT_STREQ(buffer, L"keep");
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  EXPECT_TRUE(core.events.empty());
  // The default "1" after login shows that the refused write was not queued for later, as
  // PutUserConfig would have done.
  Login();
  EXPECT_EQ(User(L"KSAllowVisit"), L"1") << "the refused write left no trace";
}

TEST_F(StoreOperationsTest, TemporaryValuesAreNeitherAnnouncedNorSavedAndEndAtLogout) {
  Login();
  core.events.clear();
  // For temporary values -1 does not mean refused: a new key gives -1, the same value again gives
  // 0, and a changed value gives -1 although "2" is stored.
  EXPECT_EQ(store().SetTempConfig(0, L"Scratch", L"1", 0), -1);
  EXPECT_EQ(store().SetTempConfig(0, L"Scratch", L"1", 0), 0);
  EXPECT_EQ(store().SetTempConfig(0, L"Scratch", L"2", 0), -1);
  EXPECT_EQ(Temp(L"Scratch"), L"2");
  // Temporary values live apart from the user's settings, so the same key is not found there.
  EXPECT_EQ(User(L"Scratch"), L"<default>");
  EXPECT_TRUE(core.events.empty());
  Logout();
  Login();
  EXPECT_EQ(Temp(L"Scratch"), L"<default>");
}

TEST_F(StoreOperationsTest, UnsupportedOperationsAlwaysRefuse) {
  // Logged in and with a key that exists, so the refusal cannot be put down to a missing user or a
  // missing entry.
  Login();
  wchar_t buffer[8] = L"keep";
  EXPECT_EQ(store().GetUnsupported(0, L"KSAllowVisit", buffer, 8, L"x"), -1);
  EXPECT_STREQ(buffer, L"keep");
  EXPECT_EQ(store().SetUnsupported(0, L"KSAllowVisit", L"0", 0), -1);
  EXPECT_EQ(User(L"KSAllowVisit"), L"1");
}

TEST_F(StoreOperationsTest, PutApplicationValueWaitsForTheNextSave) {
  store().PutAppConfig(L"KSHideTrayIcon", L"1", 0);
  EXPECT_EQ(App(L"KSHideTrayIcon"), L"1");
  EXPECT_TRUE(core.events.empty());
  EXPECT_FALSE(fs::exists(AppFile()));
  // A save writes the whole application map, so a change to another key carries the waiting value
  // into the file.
  store().SetAppConfig(L"KSDefaultLogin", L"1", 0);
  EXPECT_NE(qlm_test::ReadFileText(AppFile()).find("KSHideTrayIcon"), std::string::npos);
}

TEST_F(StoreOperationsTest, UserWriteLogsAndAnnouncesAndUnchangedWriteDoesNot) {
  Login();
  core.events.clear();
  EXPECT_EQ(store().SetUserConfig(L"KSAllowVisit", L"0", 0), 0);
  ASSERT_EQ(core.Codes(), std::vector<int>{702});
  EXPECT_EQ(core.events[0].firstText, L"KSAllowVisit");
  EXPECT_EQ(core.events[0].secondText, L"0");
  EXPECT_NE(env.Log().find("SetUserConfig KSAllowVisit : 0"), std::string::npos);
  core.events.clear();
  // A repeated value is a success without an event, as with application values.
  EXPECT_EQ(store().SetUserConfig(L"KSAllowVisit", L"0", 0), 0);
  EXPECT_TRUE(core.events.empty());
}

TEST_F(StoreOperationsTest, IsUserConfigLoadedFollowsLoginAndLogout) {
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  Login();
  EXPECT_EQ(store().IsUserConfigLoaded(), 1);
  Logout();
  EXPECT_EQ(store().IsUserConfigLoaded(), 0);
  // The map of the user goes with the logout, so the read is refused instead of answering the last
  // value.
  EXPECT_EQ(User(L"KSAllowVisit"), L"<no user>");
}

TEST_F(StoreOperationsTest, ProxyQueryAnswersTheStoredProxy) {
  store().SetAppConfig(L"KSProxyUseProxy", L"1", 0);
  store().SetAppConfig(L"KSProxyType", L"2", 0);
  store().SetAppConfig(L"KSProxyHost", L"proxy.example", 0);
  // Odd starting values show which outputs the call writes: port must turn from -7 to 0 although
  // no port was set.
  int type = -7, port = -7, needAuth = -7;
  char host[256] = "untouched";
  // Success is 1 here, not 0 as in the reads and writes by key. The last two outputs are not
  // wanted and are passed as null.
  EXPECT_EQ(
      store().GetProxyInfo("https://example.org", &type, host, &port, &needAuth, nullptr, nullptr),
      1);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(needAuth, 0);
  EXPECT_STREQ(host, "proxy.example");
}

TEST_F(StoreTest, WithoutAnApplicationDataFolderValuesStayInMemory) {
  // A data folder below a plain file cannot be made, even by root.
  qlm_test::WriteFileText(env.root() / "not-a-folder", "x");
  // Must be set before MakeStore, which is why this test uses StoreTest and not the fixture that
  // builds its store at once.
  env.SetVariable("QLM_DATA_DIR", (env.root() / "not-a-folder" / "data").string() + "/");
  MakeStore();
  EXPECT_TRUE(store().appFilePath().empty());
  EXPECT_EQ(store().SetAppConfig(L"KSHideTrayIcon", L"1", 0), 0);
  EXPECT_EQ(App(L"KSHideTrayIcon"), L"1");
  EXPECT_EQ(core.Codes(), std::vector<int>{701});
  EXPECT_FALSE(fs::exists(fs::current_path() / "Setting.xml")) << "never the working folder";
}

class FailingSaveTest : public StoreTest {
 protected:
  // Members are initialised before the constructor body runs, so files is ready when the store
  // receives it, although it is declared below.
  FailingSaveTest() { MakeStore(files); }
  qlm_test::FaultFileSystem files;
};

TEST_F(FailingSaveTest, FailedSaveKeepsValueAndNextWriteSavesBoth) {
  // The rename puts the new file in place, so failing it stops the save at its last step, with no
  // Setting.xml yet.
  files.Fail(qlm_test::FsOp::kRename, EIO);
  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  EXPECT_EQ(App(L"KSHideTrayIcon"), L"1");
  EXPECT_EQ(core.Codes(), std::vector<int>{701}) << "the failure is not the caller's business";
  EXPECT_FALSE(fs::exists(AppFile()));
  EXPECT_NE(env.Log().find("Save application setting error"), std::string::npos);

  files.Heal();
  // A different key, because writing the first one again would be an unchanged write and save
  // nothing. This save writes the whole map, including the value that failed to reach the file.
  store().SetAppConfig(L"KSDefaultLogin", L"1", 0);
  const std::string text = qlm_test::ReadFileText(AppFile());
  EXPECT_NE(text.find("KSHideTrayIcon"), std::string::npos);
  EXPECT_NE(text.find("KSDefaultLogin"), std::string::npos);
}

TEST_F(FailingSaveTest, FailedSaveLeavesThePreviousFileIntact) {
  // This save has to succeed first, so that there is a previous file to keep.
  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  const std::string before = qlm_test::ReadFileText(AppFile());
  files.Fail(qlm_test::FsOp::kRename, EIO);
  store().SetAppConfig(L"KSHideTrayIcon", L"0", 0);
  EXPECT_EQ(qlm_test::ReadFileText(AppFile()), before);
}

TEST_F(FailingSaveTest, UnchangedWriteTouchesNoFile) {
  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  // Counted after the first write, which does save; only a difference from here on would betray a
  // second save.
  const int creates = files.Calls(qlm_test::FsOp::kCreate);
  const int renames = files.Calls(qlm_test::FsOp::kRename);
  store().SetAppConfig(L"KSHideTrayIcon", L"1", 0);
  EXPECT_EQ(files.Calls(qlm_test::FsOp::kCreate), creates);
  EXPECT_EQ(files.Calls(qlm_test::FsOp::kRename), renames);
}

}  // namespace
}  // namespace settings_test
