// The user's settings across logins, with a real enciphered file and a real
// registry hive in temporary folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/common_func.h"
#include "common/markup.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_file_cipher.h"
#include "os/registry.h"
#include "settings/settings_document.h"
#include "settings/user_registry_copy.h"
#include "settings/user_settings_file.h"
#include "settings/user_settings_key.h"
#include "store_fixture.h"
#include "support/fault_file_system.h"
#include "support/test_environment.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// The last part is the user id up to its "@", and the parts before it follow from the edition in
// the product configuration.
const std::string kDefaultKeyPath = "Software\\Norvo\\Enterprise\\usr\\501";

// The helpers open the user's file and the registry copy on their own, without asking the store,
// so a test can compare what is in memory with what was really saved. Several of them are bound to
// user 501.
class UserPersistenceTest : public StoreTest {
 protected:
  UserPersistenceTest() { MakeStore(); }

  // Logs in with a store made afresh, as after a restart of the client.
  void RestartAndLogin() {
    // A new store remembers nothing, so any value seen after the login comes from a saved copy, a
    // default or an override.
    MakeStore();
    Login();
  }
  // Searches everything logged since the last ClearLog. Clear the log before a restart if an
  // earlier login may have written the same line.
  bool Logged(const std::string& line) const { return env.Log().find(line) != std::string::npos; }
  // Forgets the log so far.
  void ClearLog() { qlm_test::WriteFileText(env.logFile(), ""); }
  // A failed ASSERT leaves only this helper; the test that called it goes on and is marked as
  // failed.
  void WriteRegistryValue(const std::string& keyPath, const std::string& value) {
    std::optional<os::RegistryKey> key = os::RegistryHive().CreateKey(keyPath);
    ASSERT_TRUE(key.has_value());
    ASSERT_TRUE(key->SetString("Setting", value).ok());
  }
  // A missing value and an empty one both give an empty text here.
  std::string RegistryValue() const { return DefaultRegistryValue().value_or(""); }
  // The entry `key` of section "User" in the enciphered file.
  std::wstring FileEntry(const std::wstring& key) {
    std::optional<UserSettingsKey> userKey = DeriveUserSettingsKey();
    CMarkup doc;
    // Stays as it is when the file cannot be opened as well as when it lacks the entry, so
    // "<absent>" alone does not tell the two apart.
    std::wstring value = L"<absent>";
    if (userKey &&
        QLMFunction::LoadEncryptXML(doc, UserFile().wstring(), userKey->bytes.data(),
                                    userKey->length, {nvcommon::kUserSettingsFileRole, "501"})) {
      CommonFunc::FindEntry(doc, L"User", key, value);
    }
    return value;
  }
  bool RegistryIsEmpty() const { return fs::is_empty(env.registryDir()); }
  // The deciphered text of the user's file.
  std::string FileText() {
    common::SecretBytes plain;
    // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. The role and
    // the user id must be those the file was sealed with, or it does not open.
    EXPECT_TRUE(nvcommon::OpenSettingsDocument(qlm_test::ReadFileText(UserFile()), FileKey(),
                                               {nvcommon::kUserSettingsFileRole, "501"}, plain));
    return std::string(plain.begin(), plain.end());
  }
  // Seals `text` as the user's file anew, as another process's save would.
  void SealFileText(const std::string& text) {
    std::optional<std::string> sealed =
        nvcommon::SealSettingsDocument(text, FileKey(), {nvcommon::kUserSettingsFileRole, "501"});
    ASSERT_TRUE(sealed.has_value());
    qlm_test::WriteFileText(UserFile(), *sealed);
  }
  static nvcommon::AesKey FileKey() {
    std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
    nvcommon::AesKey fileKey{};
    // The file key is the leading part of the derived key, as many bytes as an AesKey holds.
    if (key) std::copy_n(key->bytes.begin(), fileKey.size(), fileKey.begin());
    return fileKey;
  }
  // The contents of every "Setting.ncfg.corrupt-*" beside the user's file.
  std::vector<std::string> AsideFiles() const {
    // A directory is listed in no fixed order, so compare the result with a list only where at
    // most one file is expected.
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(UserFile().parent_path())) {
      if (entry.path().filename().string().rfind("Setting.ncfg.corrupt-", 0) == 0)
        contents.push_back(qlm_test::ReadFileText(entry.path()));
    }
    return contents;
  }
};

TEST_F(UserPersistenceTest, FirstLoginWithNeitherCopyStartsFromDefaultsAndCreatesBoth) {
  // Put before any login: the value waits in the store and is applied when a user logs in.
  store().PutUserConfig(L"KSAllowVisit", L"0", 0);
  Login();
  // One line for each copy that is not there: -11 for the file and -24 for the registry.
  EXPECT_TRUE(Logged("Load user setting error -11"));
  EXPECT_TRUE(Logged("Load user setting error -24"));
  EXPECT_TRUE(Logged("Load user setting FAILED"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "pending value over the default";
  EXPECT_EQ(User(L"KSContactVisible"), L"1");
  EXPECT_EQ(User(L"KSVisitPassword"), L"") << "empty defaults are entered too";
  EXPECT_EQ(User(L"KSExtQHRule"), L"<default>") << "extended keys are not defaulted";
  EXPECT_EQ(User(L"KSKeyEnd"), L"<default>");
  // Nobody has changed a setting yet; the save that follows the load has created both copies.
  EXPECT_TRUE(fs::exists(UserFile()));
  EXPECT_FALSE(RegistryValue().empty());
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"0");
  EXPECT_TRUE(Logged("Save user setting to file succeed"));
  EXPECT_TRUE(Logged("Save user setting to reg succeed"));
}

TEST_F(UserPersistenceTest, SettingsComeBackFromTheFileAfterARestart) {
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  // Holds a character outside the basic plane, a carriage return with a line feed, and markup
  // characters, each of which is lost or altered if the XML is not escaped and encoded with care.
  store().SetUserConfig(L"KSAutoReplyContent", L"back at 5 \U0001F600\r\n<b>&", 0);
  store().SetUserConfig(L"KSFileSavePath", L"", 0);
  Logout();
  ClearLog();
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting from file succeed"));
  EXPECT_TRUE(Logged("Load user setting succeed 1"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(User(L"KSAutoReplyContent"), L"back at 5 \U0001F600\r\n<b>&");
  EXPECT_EQ(User(L"KSFileSavePath"), L"");
}

TEST_F(UserPersistenceTest, MissingFileIsRecoveredFromTheRegistryCopy) {
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  Logout();
  // Removed after the logout, so that the old session cannot be the one that writes it again.
  fs::remove(UserFile());
  // The first login also found no file and logged -11, so the old lines have to go before the
  // check.
  ClearLog();
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting error -11"));
  EXPECT_TRUE(Logged("Load user setting from reg succeed"));
  EXPECT_TRUE(Logged("Load user setting from reg KSAllowVisit : 0"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"0") << "the save after the load recreated the file";
}

// The parameter names the kind of damage done to the file between two logins.
class DamagedFileTest : public UserPersistenceTest,
                        public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedFileTest, DamagedFileIsRecoveredFromTheRegistryCopy) {
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  Logout();
  // Taken after the logout, when the file holds the "0" that the registry copy must bring back.
  std::string bytes = qlm_test::ReadFileText(UserFile());
  const std::string damage = GetParam();
  if (damage == "truncated") bytes.resize(bytes.size() / 2);
  // A single changed bit in the middle is enough to make the whole file unreadable.
  if (damage == "flipped") bytes[bytes.size() / 2] ^= 0x01;
  if (damage == "empty") bytes.clear();
  // A well-formed settings document, but not enciphered: it must not be accepted as it stands.
  if (damage == "plain text") bytes = "<Settings><User></User></Settings>";
  qlm_test::WriteFileText(UserFile(), bytes);
  ClearLog();
  RestartAndLogin();
  // A file that is there but does not open gives -12, unlike the -11 for a missing one.
  EXPECT_TRUE(Logged("Load user setting error -12"));
  EXPECT_TRUE(Logged("Load user setting from reg succeed"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"0") << "rewritten whole";
  // The list must hold exactly one text, equal to the damaged bytes. An empty file is kept as
  // well, so the list then holds one empty text.
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{bytes}) << "what it held is kept";
}

// The user file is sealed for its owner: one copied from another user's
// folder does not open, is kept aside as an unreadable file is, and does not
// hand the victim the other user's unlock password.
TEST_F(UserPersistenceTest, FileCopiedFromAnotherUsersFolderIsRefused) {
  // The part before the "@" chooses the folder, so this login works in 502. The id has to be set
  // before the login and set back to 501 before the helpers for the user's file are used.
  data.uid = L"502@norvo.example/desktop";
  Login();
  store().SetUserConfig(L"KSUnlockPassword", L"chosen by 502", 0);
  Logout();
  const fs::path theirs = env.dataDir() / "502" / "Setting.ncfg";
  data.uid = L"501@norvo.example/desktop";
  RestartAndLogin();
  // Gives 501 a password of its own in the registry copy, so the value at the end shows which
  // source was used.
  store().SetUserConfig(L"KSUnlockPassword", L"chosen by 501", 0);
  Logout();

  // Done while nobody is logged in, so the next login is the first to meet the foreign file.
  fs::copy_file(theirs, UserFile(), fs::copy_options::overwrite_existing);
  const std::string copied = qlm_test::ReadFileText(UserFile());
  ClearLog();
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting error -12"));
  EXPECT_TRUE(Logged("Setting.ncfg cannot be read; moved aside to "));
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{copied});
  EXPECT_EQ(User(L"KSUnlockPassword"), L"chosen by 501") << "from the user's own registry copy";
  EXPECT_EQ(FileEntry(L"KSUnlockPassword"), L"chosen by 501");
}

// A file of the first version names no owner. It is read once, for the
// migration, and rewritten sealed for its owner; from then on one put in
// its place is refused like a copied file.
TEST_F(UserPersistenceTest, FirstVersionFileIsTakenOnlyForTheMigration) {
  const fs::path sample =
      fs::path(QLM_TEST_SOURCE_DIR) / "tests/data/stored-v1/data/501/Setting.ncfg";
  // No login has taken place yet, so the user's folder has to be made by hand.
  fs::create_directories(UserDir());
  fs::copy_file(sample, UserFile());
  const std::string firstVersion = qlm_test::ReadFileText(UserFile());
  // The file starts with four letters and a version byte: 1 for the old form and 2 for the one
  // sealed for its owner.
  ASSERT_EQ(firstVersion.substr(0, 5), std::string("NVCF\x01"));
  Login();
  EXPECT_TRUE(Logged("Load user setting from file succeed"));
  EXPECT_EQ(User(L"KSLastSendFile"), L"/home/alice/Two Words & more.txt");
  EXPECT_EQ(qlm_test::ReadFileText(UserFile()).substr(0, 5), std::string("NVCF\x02"));
  EXPECT_EQ(FileEntry(L"KSLastSendFile"), L"/home/alice/Two Words & more.txt");
  // Makes the registry copy newer than the first-version file. If the old file were accepted
  // again, the old path would come back instead of this one.
  store().SetUserConfig(L"KSLastSendFile", L"/home/alice/later.txt", 0);
  Logout();

  // The same bytes that were read at the first login are refused now, because the user's file has
  // been rewritten in the second form since.
  qlm_test::WriteFileText(UserFile(), firstVersion);
  ClearLog();
  RestartAndLogin();
  EXPECT_TRUE(Logged("Setting.ncfg cannot be read; moved aside to "));
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{firstVersion});
  EXPECT_EQ(User(L"KSLastSendFile"), L"/home/alice/later.txt");
}

// Without a registry copy the save after login starts from the defaults; the
// unreadable file (say, under a changed key) is kept rather than overwritten.
TEST_F(UserPersistenceTest, UnreadableFileWithoutRegistryCopyIsKeptAside) {
  // Has to be set before the login, so that no registry copy is ever written and the file is the
  // only source.
  env.SetVariable("QLM_ADMIN", "0");
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  Logout();
  std::string bytes = qlm_test::ReadFileText(UserFile());
  bytes[bytes.size() / 2] ^= 0x01;
  qlm_test::WriteFileText(UserFile(), bytes);
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting FAILED"));
  EXPECT_TRUE(Logged("Setting.ncfg cannot be read; moved aside to "));
  EXPECT_EQ(AsideFiles(), std::vector<std::string>{bytes});
  // The "0" the user chose survives only in the file moved aside; the new file starts from the
  // default "1".
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"1") << "a fresh file from the defaults";
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values("truncated", "flipped", "empty", "plain text"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // A test name may not hold a space, so "plain text" becomes
                           // "plain_text".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// One text put in the registry before the first login, with the log line it must cause.
struct RegistryValueCase {
  const char* name;
  std::string value;
  const char* logged;
  bool keptAside;  // refused as malformed: the save after login must not destroy it
};

class RegistryValueTest : public UserPersistenceTest,
                          public ::testing::WithParamInterface<RegistryValueCase> {};

TEST_P(RegistryValueTest, MalformedRegistryCopyIsRefused) {
  // There is no user file yet, so the registry value is the only copy the login can try.
  WriteRegistryValue(kDefaultKeyPath, GetParam().value);
  Login();
  EXPECT_TRUE(Logged(GetParam().logged));
  EXPECT_TRUE(Logged("Load user setting FAILED"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"1");
  std::optional<os::RegistryKey> key = os::RegistryHive().OpenKey(kDefaultKeyPath);
  ASSERT_TRUE(key.has_value());
  std::vector<std::string> aside;
  // A refused value is kept as a file in the folder that stands for its registry key.
  for (const auto& entry : fs::directory_iterator(key->folder())) {
    if (entry.path().filename().string().starts_with("Setting.value.corrupt-"))
      aside.push_back(qlm_test::ReadFileText(entry.path()));
  }
  if (GetParam().keptAside) {
    EXPECT_EQ(aside, std::vector<std::string>{GetParam().value});
  } else {
    // The value refused for its length is not kept; only those refused for their content are.
    EXPECT_TRUE(aside.empty());
  }
  EXPECT_FALSE(RegistryValue().empty()) << "the save after login wrote a new copy";
}

// Two digits make a byte and eight bytes a block. Ten digits are 5 bytes, no whole block; sixteen
// z have the right length but are no digits. Of seventeen digits the last is dropped, and the one
// block left does not decipher to a document, hence -27 and not -26. 65,536 digits are 32,768
// bytes, refused for length with -25.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryValueTest,
    ::testing::Values(RegistryValueCase{"Empty", "", "Load user setting error -26", true},
                      RegistryValueCase{"FiveBytes", "0123456789", "Load user setting error -26",
                                        true},
                      RegistryValueCase{"NotHexadecimal", std::string(16, 'z'),
                                        "Load user setting error -26", true},
                      RegistryValueCase{"SeventeenDigitsReadAsOneBlock", "0123456789abcdef0",
                                        "Load user setting error -27", true},
                      RegistryValueCase{"TooLong", std::string(65536, '0'),
                                        "Load user setting error -25", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserPersistenceTest, OddFinalDigitOfTheRegistryCopyIsIgnored) {
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  Logout();
  // One digit more makes the count odd. It is half a byte, so it is dropped and the blocks before
  // it decipher as before.
  WriteRegistryValue(kDefaultKeyPath, RegistryValue() + "f");
  // With the file gone, the altered registry copy has to supply the value.
  fs::remove(UserFile());
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting from reg succeed"));
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
}

TEST_F(UserPersistenceTest, DocumentOfExactly32768BytesIsWrittenButNotReadBack) {
  Login();
  // Grow one value until the padded document is exactly 32,768 bytes.
  std::wstring filler(25000, L'a');
  store().SetUserConfig(L"KSRemoteConnectHistory", filler.c_str(), 0);
  // Two digits stand for one byte, so half the length is the size of the padded document.
  const long long padded = static_cast<long long>(RegistryValue().size() / 2);
  // Each "a" adds one byte, and the gap is a whole number of 8-byte blocks, so the padding stays
  // the same. With a padded size of 26,000, say, the filler would grow by 6,768 to 31,768
  // characters.
  filler.resize(static_cast<std::size_t>(25000 + (32768 - padded)), L'a');
  ClearLog();
  store().SetUserConfig(L"KSRemoteConnectHistory", filler.c_str(), 0);
  // 32,768 bytes at two digits each.
  EXPECT_EQ(RegistryValue().size(), 65536u);
  EXPECT_TRUE(Logged("Save user setting error -7"));
  EXPECT_TRUE(Logged("Save user setting to reg succeed")) << "the check only logs";
  Logout();
  // The file was saved too and would answer first, hiding that the registry copy is refused.
  fs::remove(UserFile());
  ClearLog();
  RestartAndLogin();
  EXPECT_TRUE(Logged("Load user setting error -25"));
  // Neither copy could be used, so the value is the empty default again.
  EXPECT_EQ(User(L"KSRemoteConnectHistory"), L"");
}

TEST_F(UserPersistenceTest, WithoutAdministratorRightsOnlyTheFilePersists) {
  // Set before the login, because the load and the save that follows it both need the right and
  // both log -28 without it.
  env.SetVariable("QLM_ADMIN", "0");
  Login();
  EXPECT_TRUE(Logged("Load user setting error -28"));
  EXPECT_TRUE(Logged("Save user setting error -28"));
  EXPECT_TRUE(RegistryIsEmpty());
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  EXPECT_TRUE(RegistryIsEmpty());
  Logout();
  RestartAndLogin();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
}

TEST_F(UserPersistenceTest, ExtendedKeysAreSavedButNotReadBack) {
  Login();
  store().SetUserConfig(L"KSExtQHRule", L"1", 0);
  // A key the client does not know is treated like an extended one: saved with the rest, but not
  // taken up at the next load.
  store().SetUserConfig(L"KSFromANewerClient", L"x", 0);
  EXPECT_EQ(FileEntry(L"KSExtQHRule"), L"1");
  EXPECT_EQ(FileEntry(L"KSFromANewerClient"), L"x");
  Logout();
  RestartAndLogin();
  EXPECT_EQ(User(L"KSExtQHRule"), L"<default>");
  EXPECT_EQ(User(L"KSFromANewerClient"), L"<default>");
  // The load leaves these keys out of the map, and the save that follows writes only what is in
  // it.
  EXPECT_EQ(FileEntry(L"KSExtQHRule"), L"<absent>") << "gone after the save at login";
}

// Pending values go over the defaults and over the user's stored copy.
TEST_F(UserPersistenceTest, UserOverridesReachTheFileWithTheNextSave) {
  Login();
  // Makes sure the stored copy really differs from the override that comes next.
  ASSERT_EQ(FileEntry(L"KSAllowVisit"), L"1");
  // Takes effect with the new store made by the restart.
  env.WriteDataFile("ExtendCfg.ini", "[UsrSetting]\nKSAllowVisit=0\n");
  RestartAndLogin();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  store().SetUserConfig(L"KSLastSendFile", L"/tmp/a", 0);
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"0");

  // With the override gone, the "0" can only come from the saved copy, where the earlier save
  // replaced the user's "1".
  env.WriteDataFile("ExtendCfg.ini", "");
  RestartAndLogin();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "the user's old value does not come back";
}

// The save right after the load is merged over what the load read, under
// the same lock: a login reads the user file once, and writes it only when
// its text changes.
TEST_F(UserPersistenceTest, LoginReadsTheUserFileOnceAndWritesItOnlyForAChange) {
  Login();
  store().SetUserConfig(L"KSLastSendFile", L"/tmp/a", 0);
  Logout();
  // No failure is asked of it here; it only counts the operations of the store.
  qlm_test::FaultFileSystem files;
  MakeStore(files);
  Login();
  EXPECT_EQ(files.Calls(qlm_test::FsOp::kRead), 1);
  EXPECT_EQ(User(L"KSLastSendFile"), L"/tmp/a");
  // The helper opens the file without going through files, so this check adds nothing to the
  // counts.
  EXPECT_EQ(FileEntry(L"KSLastSendFile"), L"/tmp/a");
  // Its save would write the very text the file holds: the file stays as
  // it is, after a restart (the file parsed) and without one (the entries
  // kept); one change writes it.
  EXPECT_EQ(files.RenamesOnto("Setting.ncfg"), 0) << "after a restart";
  Logout();
  Login();
  // The count runs on from the moment files was made, so 0 covers both logins and the 1 below is
  // the first write of all.
  EXPECT_EQ(files.RenamesOnto("Setting.ncfg"), 0) << "logged in again";
  store().SetUserConfig(L"KSLastSendFile", L"/tmp/b", 0);
  EXPECT_EQ(files.RenamesOnto("Setting.ncfg"), 1);
  EXPECT_EQ(FileEntry(L"KSLastSendFile"), L"/tmp/b");
}

// Saves that take the file's entries from what they wrote last write the
// same bytes as saves that parse the file each time: run once as it is,
// and once with the file sealed anew after every save (its bytes then
// differ from the written ones, so each save parses it), the steps leave
// the same texts behind.
TEST_F(UserPersistenceTest, SavesOverTheirOwnTextWriteWhatParsingTheFileGives) {
  // One write of a user value, with an optional change by another process just before it.
  struct Step {
    const wchar_t* key;
    std::wstring value;
    // A key this process leaves alone, which another process sets before the step.
    const char* otherEntry;
  };
  // The values are those where escaping and parsing could disagree: blanks only, the three kinds
  // of line end, markup with "]]>", characters beyond ASCII, a text of 20,000 characters, and an
  // empty one right after it.
  const std::vector<Step> steps = {
      {L"KSAutoReplyContent", L"   ", nullptr},
      {L"KSLastSendFile", L"\t", nullptr},
      {L"KSAutoReplyContent", L"one\r\ntwo\rthree\n", "KSAllowVisit"},
      {L"KSLastSendFile", L"a&b <c> \"d\" 'e' ]]>", nullptr},
      {L"KSAutoReplyContent", L"\u00dcnal \u7231 \U0001F600", nullptr},
      {L"KSLastSendFile", std::wstring(20000, L'7'), nullptr},
      {L"KSLastSendFile", L"", nullptr},
  };
  // Plays all the steps in one login and returns the file's text after each. With sealAnew the
  // file gets new bytes for the same text after every save.
  auto run = [&](bool sealAnew) {
    std::vector<std::string> texts;
    Login();
    for (const Step& step : steps) {
      if (step.otherEntry != nullptr) {
        std::string text = FileText();
        // Relies on each entry standing on a line of its own: the text from the start of the entry
        // to the line end is replaced whole.
        const std::size_t entry = text.find("<Entry name=\"" + std::string(step.otherEntry) + "\"");
        EXPECT_NE(entry, std::string::npos);
        const std::size_t end = text.find('\n', entry);
        text.replace(entry, end - entry,
                     "<Entry name=\"" + std::string(step.otherEntry) + "\">other</Entry>");
        SealFileText(text);
      }
      EXPECT_EQ(store().SetUserConfig(step.key, step.value.c_str(), 0), 0);
      texts.push_back(FileText());
      // The registry copy must hold the same text as the file after each step, enciphered with the
      // same derived key.
      EXPECT_EQ(RegistryValue(), EncipherToHex(texts.back(), *DeriveUserSettingsKey()));
      if (sealAnew) SealFileText(texts.back());
    }
    Logout();
    return texts;
  };
  const std::vector<std::string> kept = run(false);
  // Both runs have to start from nothing. The store goes first, because it keeps settings and
  // pieces of its last save in memory; then both saved copies are removed.
  DropStore();
  fs::remove(UserFile());
  fs::remove_all(env.registryDir());
  MakeStore();
  const std::vector<std::string> parsed = run(true);
  // The loop below reads both lists by the same index, so unequal lengths must stop the test.
  ASSERT_EQ(kept.size(), parsed.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], parsed[i]) << "step " << i;
  // The foreign change is made before step 2, whose save has to parse the file. Looking at step 3
  // shows that the change also passed into the entries kept for the saves after it.
  EXPECT_NE(kept[3].find("other"), std::string::npos) << "the other process's change is kept";
}

// What the file object keeps of its last save serves only while the file
// holds the bytes it wrote: another writer's text, of the same length or
// not, is read.
TEST_F(UserPersistenceTest, KeptEntriesServeOnlyTheBytesWritten) {
  const std::wstring path = (env.dataDir() / "kept.ncfg").wstring();
  const std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  ASSERT_TRUE(key.has_value());
  // Makes the text of a document with a single entry, the same way for writing and for comparing.
  auto document = [](const std::wstring& value) {
    SettingMap settings;
    settings.emplace(L"KSLastSendFile", value);
    common::SecretBytes text;
    EXPECT_TRUE(ComposeMergedDocument(L"User", settings, {}, {}, text).ok());
    return text;
  };
  // Two objects on one path play two processes: neither learns of the other's save except through
  // the bytes in the file.
  UserSettingsFile mine(common::RealFileSystem());
  UserSettingsFile other(common::RealFileSystem());
  // KeepEntries comes after Save, since the entries must belong to the text just written. The map
  // is handed over and not used afterwards.
  auto save = [&](UserSettingsFile& file, const std::wstring& value) {
    ASSERT_TRUE(file.Save(path, *key, "501", common::View(document(value))).ok());
    SettingMap entries;
    entries.emplace(L"KSLastSendFile", value);
    file.KeepEntries(path, std::move(entries));
  };
  // Reads the value and then checks that HoldsText agrees with it and denies a different document.
  auto read = [&](UserSettingsFile& file) {
    StoredEntries stored;
    EXPECT_TRUE(file.Read(path, *key, "501", stored).ok());
    EXPECT_TRUE(stored.textKept);
    EXPECT_TRUE(file.HoldsText(path, common::View(document(stored.values[L"KSLastSendFile"]))));
    EXPECT_FALSE(file.HoldsText(path, common::View(document(L"another value"))));
    return stored.values[L"KSLastSendFile"];
  };
  save(mine, L"proxy-a");
  EXPECT_EQ(read(mine), L"proxy-a");
  // Both values have seven characters, so comparing the size of the file would not reveal the
  // other writer.
  save(other, L"proxy-b");
  EXPECT_EQ(read(mine), L"proxy-b") << "same length, another writer";
  // Makes mine keep entries of its own again, so that the longer text from other has something
  // outdated to replace.
  save(mine, L"proxy-a");
  save(other, L"a longer value");
  EXPECT_EQ(read(mine), L"a longer value");
  save(mine, L"kept");
  // Forget drops only what is in memory. The file stays, so the next read has to parse it and
  // finds the same value.
  mine.Forget();
  EXPECT_EQ(read(mine), L"kept") << "parsed again after the kept entries were wiped";
}

TEST_F(UserPersistenceTest, PendingValuesWaitForTheNextLogin) {
  Login();
  store().PutUserConfig(L"KSExtSyncSettings", L"1", 0);
  store().PutUserConfig(L"KSAllowVisit", L"0", 0);
  // A value put during a session does not touch that session, not even for a key without an entry.
  EXPECT_EQ(User(L"KSExtSyncSettings"), L"<default>");
  Logout();
  // The same store logs in again: the waiting values live in its memory and not in a file.
  Login();
  EXPECT_EQ(User(L"KSExtSyncSettings"), L"1");
  EXPECT_EQ(FileEntry(L"KSExtSyncSettings"), L"1") << "saved with the others";
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "over the file, which holds KSAllowVisit";
  EXPECT_EQ(FileEntry(L"KSAllowVisit"), L"0");
  Logout();
  Login();
  // The waiting value has been used up, and an extended key is not read back from the file, so
  // nothing supplies it any more. KSAllowVisit is read back, which is why it lasts.
  EXPECT_EQ(User(L"KSExtSyncSettings"), L"<default>") << "applied once";
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "kept by the save at the previous login";
}

TEST_F(UserPersistenceTest, PasswordValuesNeverReachTheLog) {
  Login();
  store().SetUserConfig(L"KSVisitPassword", L"S3cretVisit", 0);
  store().SetUserConfig(L"KSUnlockPassword", L"S3cretUnlock", 0);
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  Logout();
  // The first restart loads from the file and the second, with the file removed, from the
  // registry, so the log covers the write and both ways of loading.
  RestartAndLogin();
  fs::remove(UserFile());
  RestartAndLogin();
  const std::string log = env.Log();
  // Both passwords begin with the same text, so one search finds either of them, whole or cut
  // short.
  EXPECT_EQ(log.find("S3cret"), std::string::npos);
  // The line break directly after the colon shows that the key is logged and its value left out.
  EXPECT_TRUE(Logged("SetUserConfig KSVisitPassword : \n"));
  EXPECT_TRUE(Logged("Load user setting from file KSVisitPassword : \n"));
  EXPECT_TRUE(Logged("Load user setting from reg KSUnlockPassword : \n"));
  EXPECT_TRUE(Logged("Load user setting from file KSAllowVisit : 0"));
  // Only the log leaves the password out; the setting itself is loaded in full.
  EXPECT_EQ(User(L"KSVisitPassword"), L"S3cretVisit");
}

// The product configuration is read at each save: an installation that
// changes its edition under a running client gets the new key at once.
TEST_F(UserPersistenceTest, EditedProductConfigurationTakesEffectAtTheNextSave) {
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  EXPECT_TRUE(DefaultRegistryValue().has_value());
  // Written while the store is running and the user logged in; neither a restart nor a login
  // follows.
  WriteProductConfig("QLMMode=21\nStandalone=1\nCorpId=C01\n");
  store().SetUserConfig(L"KSAllowVisit", L"1", 0);
  // The class name is needed because the helper without parameters in UserPersistenceTest hides
  // the one in StoreTest that takes a path.
  EXPECT_TRUE(StoreTest::RegistryValue("Software\\RY\\Mini_C01\\usr\\501").has_value());
}

// A product configuration and the registry key it must lead to.
struct PathCase {
  const char* name;
  const char* config;
  const char* keyPath;  // nullptr: no registry copy
};

class RegistryPathTest : public UserPersistenceTest,
                         public ::testing::WithParamInterface<PathCase> {};

TEST_P(RegistryPathTest, EditionAndCorporateIdChooseTheKey) {
  // Written before the login, so the first load already looks under the chosen key.
  WriteProductConfig(GetParam().config);
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  if (GetParam().keyPath == nullptr) {
    EXPECT_TRUE(RegistryIsEmpty());
    // Without a key the load and the save each log an error of their own, and the settings stay
    // out of the registry.
    EXPECT_TRUE(Logged("Load user setting error -23"));
    EXPECT_TRUE(Logged("Save user setting error -4"));
    return;
  }
  EXPECT_TRUE(StoreTest::RegistryValue(GetParam().keyPath).has_value()) << GetParam().keyPath;
  Logout();
  // Leaves the registry as the only source, so the load must form the same path as the save did.
  fs::remove(UserFile());
  RestartAndLogin();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "read back from the same key";
}

// The corporate id is added to the edition's name only if Standalone=1 is set too; either of them
// alone changes nothing. Mode 21 has a root of its own. Modes 3 and 7 have no key at all.
INSTANTIATE_TEST_SUITE_P(
    Modes, RegistryPathTest,
    ::testing::Values(PathCase{"Enterprise", "QLMMode=0\n",
                               "Software\\Norvo\\Enterprise\\usr\\501"},
                      PathCase{"Personal", "QLMMode=1\n", "Software\\Norvo\\Personal\\usr\\501"},
                      PathCase{"Mini", "QLMMode=2\n", "Software\\Norvo\\Mini\\usr\\501"},
                      PathCase{"OtherMini", "QLMMode=21\n", "Software\\RY\\Mini\\usr\\501"},
                      PathCase{"OtherMiniCorporate", "QLMMode=21\nStandalone=1\nCorpId=C01\n",
                               "Software\\RY\\Mini_C01\\usr\\501"},
                      PathCase{"EnterpriseCorporate", "QLMMode=0\nStandalone=1\nCorpId=C01\n",
                               "Software\\Norvo\\Enterprise_C01\\usr\\501"},
                      PathCase{"CorporateIdWithoutStandalone", "QLMMode=0\nCorpId=C01\n",
                               "Software\\Norvo\\Enterprise\\usr\\501"},
                      PathCase{"StandaloneWithoutCorporateId", "QLMMode=2\nStandalone=1\n",
                               "Software\\Norvo\\Mini\\usr\\501"},
                      PathCase{"EditionThree", "QLMMode=3\n", nullptr},
                      PathCase{"UnknownEdition", "QLMMode=7\n", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserPersistenceTest, HostileUserIdGetsNoRegistryCopy) {
  // The part before the "@" holds separators and "..", which as a path would climb out of the usr
  // key.
  data.uid = L"a\\..\\..\\..\\escaped@norvo.example/desktop";
  Login();
  store().SetUserConfig(L"KSAllowVisit", L"0", 0);
  // The same two errors as for an edition without a key: in both cases no path can be formed.
  EXPECT_TRUE(Logged("Load user setting error -23"));
  EXPECT_TRUE(Logged("Save user setting error -4"));
  EXPECT_TRUE(RegistryIsEmpty());
  EXPECT_FALSE(fs::exists(env.root() / "escaped"));
}

// The three parts of a key path and the result; nullopt means that no path may be formed.
struct FormatCase {
  int mode;
  const char* suffix;
  const char* uid;
  std::optional<std::string> path;
};

TEST(UserRegistryPathTest, FormatsOnlyTheUsersOwnKey) {
  // The suffix is added straight to the edition, so 21 with "_C01" ends in Mini_C01. A dot within
  // an id is accepted, as in "jo.smith", but not an id that is only "." or "..". An empty id and
  // either kind of slash, in the id or in the suffix, are refused.
  const FormatCase cases[] = {
      {0, "", "501", "Software\\Norvo\\Enterprise\\usr\\501"},
      {21, "_C01", "501", "Software\\RY\\Mini_C01\\usr\\501"},
      {1, "_C01", "jo.smith", "Software\\Norvo\\Personal_C01\\usr\\jo.smith"},
      {3, "", "501", std::nullopt},
      {-1, "", "501", std::nullopt},
      {0, "", "", std::nullopt},
      {0, "", ".", std::nullopt},
      {0, "", "..", std::nullopt},
      {0, "", "a\\..\\b", std::nullopt},
      {0, "", "a/b", std::nullopt},
      {0, "_C\\..", "501", std::nullopt},
      {0, "_C/..", "501", std::nullopt},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " [" + c.suffix + "] [" + c.uid + "]");
    EXPECT_EQ(FormatUserRegistryPath(c.mode, c.suffix, c.uid), c.path);
  }
  // The length is given because the id holds a null character, where a plain text would end after
  // the "5". The literal is split in two so that the "1" is not read as part of the octal escape.
  EXPECT_EQ(FormatUserRegistryPath(0, "",
                                   std::string_view("5\0"
                                                    "1",
                                                    3)),
            std::nullopt);
}

TEST(UserRegistryCipherTest, RoundTripsEveryLengthInWholeBlocks) {
  std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  ASSERT_TRUE(key.has_value());
  for (std::size_t length = 1; length <= 33; ++length) {
    SCOPED_TRACE(length);
    // Begins with "<", as a settings document does.
    const std::string plain = std::string(length, 'x').replace(0, 1, "<");
    const std::string hex = EncipherToHex(plain, *key);
    // The length is rounded up to 8-byte blocks of 16 digits each: 8 bytes give 16 digits and 9
    // give 32.
    EXPECT_EQ(hex.size(), (length + 7) / 8 * 16) << "no extra block for a whole one";
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
    std::optional<common::SecretBytes> deciphered = DecipherFromHex(hex, *key);
    ASSERT_TRUE(deciphered.has_value());
    // The padding has to be gone again: 9 bytes are enciphered as 16 and must come back as 9.
    EXPECT_EQ(common::View(*deciphered), plain);
  }
}

// Each edit is encoded from the one before it, only its changed blocks
// enciphered anew; the text must be the whole enciphering's.
TEST(UserRegistryCipherTest, KeptTextEncodesAsAWholeEnciphering) {
  std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  ASSERT_TRUE(key.has_value());
  const std::string base = "<Settings><User><Entry name=\"KSNick\">Alice</Entry></User></Settings>";
  std::string last_block_changed = base;
  last_block_changed.back() = '!';
  // The base has 68 bytes, so its ninth block is only half full. Replacing bytes 31 and 32 touches
  // the last byte of the fourth block and the first of the fifth. One byte more stays within the
  // ninth block, 17 bytes need three blocks, and 64 fill eight without padding.
  const struct {
    const char* name;
    std::string plain;
  } edits[] = {
      {"first", base},
      {"same text", base},
      {"first block changed", "X" + base.substr(1)},
      {"last block changed", last_block_changed},
      {"same length, middle changed", std::string(base).replace(40, 5, "Bobby")},
      {"changed across the end of four blocks", std::string(base).replace(31, 2, "##")},
      {"grown by a byte", base + "x"},
      {"grown by blocks", base + std::string(100, 'y')},
      {"shrunk within the last block", base.substr(0, base.size() - 1)},
      {"shrunk by blocks", base.substr(0, 17)},
      {"empty", ""},
      {"after empty", base},
      {"whole blocks", std::string(64, 'z')},
  };
  // One encoder serves the whole list, so the order of the edits matters: each is compared with
  // the text left by the one before it.
  UserRegistryEncoder encoder;
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.name);
    EXPECT_EQ(encoder.Encode(edit.plain, *key), EncipherToHex(edit.plain, *key));
  }
  UserSettingsKey other = *key;
  // A change in one byte of the key makes every block kept from earlier useless, so none of them
  // may be used again.
  other.bytes[0] ^= 0xFF;
  EXPECT_EQ(encoder.Encode(base, other), EncipherToHex(base, other)) << "another key";
  // After this the encoder has nothing to compare with and must encipher the text from its start.
  encoder.Forget();
  EXPECT_EQ(encoder.Encode(base, *key), EncipherToHex(base, *key)) << "after forgetting";
}

TEST(UserRegistryCipherTest, OtherKeyDoesNotGiveThePlainTextBack) {
  std::optional<UserSettingsKey> key = DeriveUserSettingsKey();
  ASSERT_TRUE(key.has_value());
  UserSettingsKey other = *key;
  other.bytes[0] ^= 0xFF;
  const std::string plain = "<Settings><User/></Settings>";
  std::optional<common::SecretBytes> deciphered =
      DecipherFromHex(EncipherToHex(plain, *key), other);
  // With the wrong key the result may be refused or be some other text. Both are accepted, as long
  // as the plain text does not come back.
  EXPECT_TRUE(!deciphered || common::View(*deciphered) != plain);
}

}  // namespace
}  // namespace settings_test
