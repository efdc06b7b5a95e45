// The transfer service over a store in temporary folders: a round trip of
// every key, the secrets under their passphrase, refusals and failed saves
// that change nothing, and resets with the events of any change.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/proxy_credentials.h"
#include "nvcommon/setting_catalogue.h"
#include "opened_document.h"
#include "qlm/events.h"
#include "qlm/setting_transfer.h"
#include "store_fixture.h"
#include "support/fault_file_system.h"
#include "transfer/setting_transfer.h"

namespace transfer {
namespace {

using nvcommon::SettingFamily;
using nvcommon::SettingKind;
using qlm_test::FsOp;
using qlm_test::ReadFileText;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const wchar_t* kPassphrase = L"correct horse 7";

// A valid value of `key` unlike its default.
std::wstring ChangedValue(const nvcommon::SettingKey& key) {
  // These keys are answered by name before the switch on the kind. KSAppStartUpMode takes two
  // digits, each 0 or 1, so the 7 that integer keys get would be refused on import.
  const std::wstring name = key.name;
  if (name == L"KSAutoStart") return L"1";
  if (name == L"KSServiceRun") return L"0";
  if (name == L"KSAppStartUpMode") return L"10";
  switch (key.kind) {
    case SettingKind::kInteger:
      return L"7";
    case SettingKind::kRectangle:
      // Four whole numbers, the first below zero, so the round trip also covers the sign.
      return L"-1,2,30,40";
    case SettingKind::kList:
      return L"1001,1002@norvo.example";
    case SettingKind::kPassword:
      // The key's name makes each secret distinct, so two swapped secrets would show. The words
      // "secret of" are what the round-trip test searches for in the exported text, so both places
      // must change together.
      return L"secret of " + name + L" ü";
    default:
      // A proxy user name holds no line break.
      if (nvcommon::IsProxyCredentialKey(name)) return L"text of " + name + L" 现在";
      // The Chinese characters and the line break make the round trip cover UTF-8 and JSON
      // escaping, not just plain ASCII.
      return L"text of " + name + L" 现在\nsecond line";
  }
}

// Ties the store of the base fixture, a file system that can be told to fail and the transfer
// service together. Exports are written to the root folder of the environment, while the store
// keeps its own files in the data and registry folders.
class SettingTransferTest : public settings_test::StoreTest {
 protected:
  SettingTransferTest() { Start(); }

  // Builds the store, loads its application settings, logs a user in and then creates the service
  // over that store, so MakeStore has to come first. Events raised by the start itself are cleared
  // at the end, and a test sees just those of its own steps.
  void Start() {
    MakeStore(fs);
    store().LoadAppSettings();
    Login();
    service = std::make_unique<CQLMSettingTransfer>(store(), fs);
    core.events.clear();
  }
  // As on another machine: every file the store wrote is gone.
  void StartAfresh() {
    // The service was built over the store, so it is released before the store is dropped.
    service.reset();
    DropStore();
    // Just the contents of the store's two folders are deleted. Exports such as a.json lie
    // directly in the root folder and stay, ready to be imported after the restart.
    for (const auto& folder : {env.dataDir(), env.registryDir()}) {
      for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    }
    Start();
  }
  std::wstring Path(const std::string& name) const {
    return CStrConv::utf8_2_unicode((env.root() / name).string());
  }
  std::string Text(const std::string& name) const { return ReadFileText(env.root() / name); }
  std::string Report() {
    // Asks twice: a call with no buffer returns the size needed, and the second call fills the
    // buffer and returns 0. Reading through c_str() below ends the text at its terminator, so no
    // trailing null gets into the comparisons.
    std::wstring buffer(static_cast<std::size_t>(service->GetTransferReport(nullptr, 0)), L'\0');
    EXPECT_EQ(service->GetTransferReport(buffer.data(), static_cast<int>(buffer.size())), 0);
    return CStrConv::unicode_2_utf8(buffer.c_str());
  }
  // With families left at 0 an export covers both families, or the application settings alone when
  // nobody is logged in. A null passphrase leaves the secrets out of the file.
  int Export(const std::string& name, const wchar_t* passphrase = nullptr, int families = 0) {
    return service->ExportSettings(Path(name).c_str(), families, passphrase);
  }
  int Import(const std::string& name, const wchar_t* passphrase = nullptr) {
    return service->ImportSettings(Path(name).c_str(), passphrase);
  }
  TransferDocument Opened(const std::string& name, const wchar_t* passphrase) const {
    return OpenedDocument(Text(name), passphrase);
  }
  // Both stored files, byte for byte.
  std::pair<std::string, std::string> StoredFiles() const {
    return {ReadFileText(AppFile()), ReadFileText(UserFile())};
  }
  // Every key of both families (but the login's random visit password)
  // and a key outside the catalogue in each, changed from its default.
  void ChangeEverything() {
    // A failed ASSERT in a helper returns from the helper alone. The calling test is marked as
    // failed but goes on, so later failures may merely follow from the key named here.
    for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys())
      ASSERT_EQ(store().SetAppConfig(key.name, ChangedValue(key).c_str(), 0), 0) << key.name;
    for (const nvcommon::SettingKey& key : nvcommon::UserSettingKeys()) {
      // A marker such as KSKeyEnd is not a setting, and the random visit password is made afresh
      // at each login, so neither could come back from a file.
      if (key.kind == SettingKind::kMarker || key.id == UserKey::KSVisitRandomPassword) continue;
      ASSERT_EQ(store().SetUserConfig(key.name, ChangedValue(key).c_str(), 0), 0) << key.name;
    }
    ASSERT_EQ(store().SetAppConfig(L"KSVendorTuning", L"app outsider", 0), 0);
    ASSERT_EQ(store().SetUserConfig(L"KSVendorUser", L"user outsider", 0), 0);
  }

  // Declared before the service that works through it, and therefore destroyed after it.
  qlm_test::FaultFileSystem fs;
  std::unique_ptr<CQLMSettingTransfer> service;
};

// Exports the same settings twice, sealed and without secrets, wipes the store's folders, imports
// the sealed file and exports both forms again. The second pair is then held against the first.
TEST_F(SettingTransferTest, EveryKeyOfBothFamiliesAndBothListsComesBackInAFreshFolder) {
  ChangeEverything();
  ASSERT_EQ(Export("a.json", kPassphrase), qlm::kTransferOk) << Report();
  ASSERT_EQ(Export("a-plain.json"), qlm::kTransferOk) << Report();
  // Taken before the restart, as the reference for the later export.
  const TransferDocument exported = Opened("a.json", kPassphrase);
  // 22 application keys; user keys 1 to 83 but the random visit password,
  // and the 8 extended keys, which stand in the store once written.
  EXPECT_EQ(exported.application.settings.size() + exported.application.secrets.size(), 22u);
  // Of the 83 user keys one is left out, which gives 82, and the 8 extended keys make 90. A key
  // added to the catalogue changes these sums.
  EXPECT_EQ(exported.user.settings.size() + exported.user.secrets.size(), 82u + 8u);
  EXPECT_EQ(exported.user.outsideCatalogue,
            (std::vector<Entry>{{L"KSVendorUser", L"user outsider"}}));
  EXPECT_THAT(Text("a-plain.json"),
              AllOf(HasSubstr(R"("KSSpecifyUserList": "1001,1002@norvo.example")"),
                    HasSubstr(R"("KSBlockUserList": "1001,1002@norvo.example")"),
                    Not(HasSubstr("KSUnlockPassword")), Not(HasSubstr("secret of"))));
  EXPECT_THAT(Text("a.json"), Not(HasSubstr("secret of"))) << "secrets only enciphered";

  StartAfresh();
  // Shows that the restart really lost the list. Without this check, an import that did nothing
  // could still pass.
  ASSERT_NE(User(L"KSBlockUserList"), L"1001,1002@norvo.example");
  ASSERT_EQ(Import("a.json", kPassphrase), qlm::kTransferOk) << Report();
  ASSERT_EQ(Export("b.json", kPassphrase), qlm::kTransferOk) << Report();
  ASSERT_EQ(Export("b-plain.json"), qlm::kTransferOk) << Report();
  // A file without secrets holds nothing random, so the two can be compared byte for byte.
  EXPECT_EQ(Text("b-plain.json"), Text("a-plain.json"));
  // Each export seals with a fresh salt and nonces: the opened files agree.
  EXPECT_NE(Text("b.json"), Text("a.json"));
  EXPECT_EQ(Opened("b.json", kPassphrase), exported);

  // And the values hold in the next process too.
  StartAfresh();
  ASSERT_EQ(Import("a-plain.json"), qlm::kTransferOk) << Report();
  // A new store is built over the files the import has just written, without clearing the folders,
  // so the values checked below were read back from disk. The service is not rebuilt, and nothing
  // below goes through it.
  MakeStore(fs);
  store().LoadAppSettings();
  Login();
  EXPECT_EQ(User(L"KSSpecifyUserList"), L"1001,1002@norvo.example");
  EXPECT_EQ(App(L"KSProxyHost"), L"text of KSProxyHost 现在\nsecond line");
}

// The stored password is changed after the export, so the file and the store disagree. A refused
// import must leave Changed1 in place, and the accepted one must bring Secret1 back.
TEST_F(SettingTransferTest, SecretsComeInOnlyWithTheirPassphraseAndARefusalChangesNoByte) {
  ASSERT_EQ(store().SetUserConfig(L"KSUnlockPassword", L"Secret1", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSProxyPasswd", L"proxy secret", 0), 0);
  ASSERT_EQ(Export("secrets.json", kPassphrase, qlm::kTransferUser), qlm::kTransferOk);
  ASSERT_EQ(store().SetUserConfig(L"KSUnlockPassword", L"Changed1", 0), 0);
  // The calls above send events of their own; they are dropped so that the later check for no
  // events speaks of the refusals alone.
  core.events.clear();
  const auto before = StoredFiles();

  EXPECT_EQ(Import("secrets.json", L"wrong passphrase"), qlm::kTransferRefused);
  EXPECT_THAT(Report(), HasSubstr("user.secrets.KSUnlockPassword: does not open with this "
                                  "passphrase"));
  // A missing passphrase has its own result, distinct from a wrong one, so a caller can tell when
  // to ask for it.
  EXPECT_EQ(Import("secrets.json"), qlm::kTransferNeedsPassphrase);
  EXPECT_THAT(Report(), HasSubstr("user.secrets.KSUnlockPassword: a secret, and no passphrase"));
  EXPECT_EQ(StoredFiles(), before);
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(User(L"KSUnlockPassword"), L"Changed1");

  EXPECT_EQ(Import("secrets.json", kPassphrase), qlm::kTransferOk) << Report();
  EXPECT_EQ(User(L"KSUnlockPassword"), L"Secret1");
  EXPECT_EQ(App(L"KSProxyPasswd"), L"proxy secret") << "a user export holds no application key";
  // The file carries the whole user family, yet one event is sent: KSUnlockPassword is the one
  // value that differs from the store.
  EXPECT_EQ(core.EventsWithCode(qlm::kEventUserSettingChanged).size(), 1u);
  // Empty is not the same as null: null exports without secrets, while an empty text is refused.
  EXPECT_EQ(Export("empty.json", L""), qlm::kTransferRefused) << "an empty passphrase";
}

// The good file holds KSAutoReply 1 and exported.example, the store afterwards 0 and
// current.example. An import that applied the valid entries before meeting the bad one would
// therefore be seen.
TEST_F(SettingTransferTest, AFileWithOneBadValueChangesNothingAndNamesTheKey) {
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"1", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"exported.example", 0), 0);
  ASSERT_EQ(Export("good.json"), qlm::kTransferOk);
  const std::string good = Text("good.json");
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"0", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"current.example", 0), 0);
  core.events.clear();
  const auto before = StoredFiles();

  // One text to find in the good file, what replaces it, and the part of the report that must name
  // the trouble.
  struct Edit {
    const char* from;
    const char* to;
    const char* named;
  };
  for (const Edit& edit :
       {Edit{R"("KSAllowVisit": "1")", R"("KSAllowVisit": "yes")", "user.settings.KSAllowVisit"},
        Edit{R"("KSAllowVisit": "1")", R"("KSAllowVisitNow": "1")", "KSAllowVisitNow"},
        Edit{R"("formatVersion": 1)", R"("formatVersion": 7)", "version 7 is not known"},
        Edit{R"("KSMainWndRC": "0,0,0,0")", R"("KSMainWndRC": "0,0")", "KSMainWndRC"}}) {
    SCOPED_TRACE(edit.to);
    std::string bad = good;
    // The searched texts rely on default values, such as 1 for KSAllowVisit. If a default changes,
    // the test stops here instead of calling replace with a position that does not exist.
    ASSERT_NE(bad.find(edit.from), std::string::npos);
    bad.replace(bad.find(edit.from), std::string_view(edit.from).size(), edit.to);
    qlm_test::WriteFileText(env.root() / "bad.json", bad);
    EXPECT_EQ(Import("bad.json"), qlm::kTransferRefused);
    EXPECT_THAT(Report(), HasSubstr(edit.named));
    EXPECT_EQ(StoredFiles(), before);
    EXPECT_TRUE(core.events.empty());
    EXPECT_EQ(User(L"KSAutoReply"), L"0");
    EXPECT_EQ(App(L"KSProxyHost"), L"current.example");
  }
  // A file that cannot be read counts as failed, whereas one that was read and found wrong counts
  // as refused.
  EXPECT_EQ(Import("missing.json"), qlm::kTransferFailed);
  EXPECT_THAT(Report(), HasSubstr("cannot read"));
}

TEST_F(SettingTransferTest, AnImportWhoseSaveFailsChangesNoFileNoValueAndSendsNoEvent) {
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"1", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"exported.example", 0), 0);
  ASSERT_EQ(Export("a.json"), qlm::kTransferOk);
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"0", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSProxyHost", L"current.example", 0), 0);
  // The user file fails after the application file was saved (which must
  // go back), or the application file fails first.
  for (const char* failing : {"Setting.ncfg", "Setting.xml"}) {
    SCOPED_TRACE(failing);
    // Each round starts from the same state, because the failed import of the round before had to
    // leave files and values as they were.
    core.events.clear();
    const auto before = StoredFiles();
    fs.Fail(FsOp::kWrite, ENOSPC, failing);
    EXPECT_EQ(Import("a.json"), qlm::kTransferFailed);
    // Healed inside the loop, so the next round meets just its own fault and the import after the
    // loop can save.
    fs.Heal();
    EXPECT_THAT(Report(), HasSubstr("could not be saved"));
    EXPECT_EQ(StoredFiles(), before);
    EXPECT_TRUE(core.events.empty());
    EXPECT_EQ(User(L"KSAutoReply"), L"0");
    EXPECT_EQ(App(L"KSProxyHost"), L"current.example");
  }
  EXPECT_EQ(Import("a.json"), qlm::kTransferOk) << "nothing of the failures stays behind";
  EXPECT_EQ(App(L"KSProxyHost"), L"exported.example");
}

// Four of the five keys are moved off their defaults first. KSAllowVisit is left at its default to
// show that a key can be reset without counting as a change.
TEST_F(SettingTransferTest, AResetSendsTheEventsOfEachChangeAfterOneSaveOfEachFile) {
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"1", 0), 0);
  ASSERT_EQ(store().SetUserConfig(L"KSBlockUserList", L"1002", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSAutoStart", L"1", 0), 0);
  ASSERT_EQ(store().SetAppConfig(L"KSAppStartUpMode", L"10", 0), 0);
  core.events.clear();
  // Each completed save renames a file onto its target, so the renames count the saves. The setup
  // above has saved too, hence the difference and not the total is checked.
  const int appSaves = fs.RenamesOnto("Setting.xml");
  const int userSaves = fs.RenamesOnto("Setting.ncfg");

  // The blank after the first comma is on purpose: spaces around a key in the list are accepted.
  ASSERT_EQ(service->ResetSettings(L"KSAutoReply, KSBlockUserList,KSAutoStart,KSAppStartUpMode,"
                                   L"KSAllowVisit",
                                   0),
            qlm::kTransferOk)
      << Report();
  EXPECT_EQ(fs.RenamesOnto("Setting.xml"), appSaves + 1);
  EXPECT_EQ(fs.RenamesOnto("Setting.ncfg"), userSaves + 1);
  std::vector<std::string> events;
  for (const auto& event : core.events)
    events.push_back(std::to_string(event.code) + " " + CStrConv::unicode_2_utf8(event.firstText));
  // Four changes give five events: 702 for a user key, 701 for an application key, and
  // KSAppStartUpMode sends a 710 after its 701. KSAllowVisit did not change and sends none.
  EXPECT_EQ(events,
            (std::vector<std::string>{"702 KSAutoReply", "702 KSBlockUserList", "701 KSAutoStart",
                                      "701 KSAppStartUpMode", "710 KSAppStartUpMode"}));
  EXPECT_EQ(User(L"KSBlockUserList"), L"");
  EXPECT_EQ(App(L"KSAppStartUpMode"), L"00");
  EXPECT_THAT(Report(), HasSubstr("reset 5 settings, 4 of them changed"));

  // One unknown key refuses the whole list, including the valid key beside it.
  EXPECT_EQ(service->ResetSettings(L"KSNoSuchKey,KSAutoReply", 0), qlm::kTransferRefused);
  EXPECT_THAT(Report(), HasSubstr("KSNoSuchKey: not a key of the catalogue"));
}

TEST_F(SettingTransferTest, InstallationOverridesAndManagedSettingsKeepTheirValues) {
  // Written before the login that follows, which is when the user's settings take up the
  // installation's value. KSAllowVisit, 1 by default, then reads 0.
  env.WriteDataFile("ExtendCfg.ini",
                    "[UsrSetting]\nKSAllowVisit=0\n[AppSetting]\nKSAutoHideRun=1\n");
  Login();
  ASSERT_EQ(User(L"KSAllowVisit"), L"0");
  // Both keys are set to 1 for the export and reset to 0 after it. An import that ignored the
  // installation or the central management would bring the 1 back.
  ASSERT_EQ(store().SetUserConfig(L"KSAllowVisit", L"1", 0), 0);
  ASSERT_EQ(store().SetUserConfig(L"KSAutoReply", L"1", 0), 0);
  ASSERT_EQ(Export("a.json"), qlm::kTransferOk);

  // With no key list, the second argument chooses a whole family to reset.
  ASSERT_EQ(service->ResetSettings(nullptr, qlm::kTransferUser), qlm::kTransferOk) << Report();
  EXPECT_EQ(User(L"KSAllowVisit"), L"0") << "the installation's value applies again";
  EXPECT_EQ(User(L"KSAutoReply"), L"0");

  // Central management has to be in force before the import: this switch and the synced value
  // below make KSAutoReply a managed key.
  ASSERT_EQ(store().SetUserConfig(L"KSExtSyncSettings", L"1", 0), 0);
  store().AddSyncSetting(1, L"KSAutoReply", L"0");
  // Entries that may not be applied do not fail the import. They are skipped, and the report tells
  // the reason for each.
  ASSERT_EQ(Import("a.json"), qlm::kTransferOk) << Report();
  EXPECT_EQ(User(L"KSAutoReply"), L"0");
  EXPECT_EQ(User(L"KSAllowVisit"), L"0");
  EXPECT_EQ(App(L"KSAutoHideRun"), L"1");
  EXPECT_THAT(Report(), AllOf(HasSubstr("KSAutoReply: managed centrally"),
                              HasSubstr("KSAllowVisit: the installation sets it")));
}

TEST_F(SettingTransferTest, TheUserFamilyNeedsALoggedInUser) {
  Logout();
  // Asking for the user family by name without a login is an error, but leaving the choice open,
  // as the next call does, exports what there is.
  EXPECT_EQ(Export("a.json", nullptr, qlm::kTransferUser), qlm::kTransferNoUser);
  ASSERT_EQ(Export("a.json"), qlm::kTransferOk) << "the application settings alone";
  EXPECT_THAT(Text("a.json"), Not(HasSubstr("\"user\"")));
  EXPECT_EQ(service->ResetSettings(L"KSAutoReply", 0), qlm::kTransferRefused);
}

}  // namespace
}  // namespace transfer
