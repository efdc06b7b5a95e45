// An Apply whose save fails: the user is told, the pages keep the edits
// pending, and the next Apply, once the files can be saved, writes them all
// and sends their events; Cancel instead leaves the old values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/lifecycle.h"
#include "settings/cqlm_setting.h"
#include "window_fixture.h"

namespace window_test {
namespace {

namespace fs = std::filesystem;
using qlm_test::Click;
using qlm_test::SetChecked;
using qlm_test::Type;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

constexpr int kGeneral = 110;
constexpr int kPrivacy = 144;
constexpr int kFile = 112;
constexpr int kStartHidden = 1030;
constexpr int kNickname = 1033;
constexpr int kSystemInfoNotice = 1072;
constexpr int kAskForEveryFile = 1046;

// Folders stand where both settings files belong until Remove(); each file
// is put back as it was.
class FoldersInTheWay {
 public:
  explicit FoldersInTheWay(std::vector<fs::path> files) : files_(std::move(files)) {
    for (const fs::path& file : files_) {
      if (fs::exists(file)) fs::rename(file, Aside(file));
      fs::create_directories(file);
    }
  }
  ~FoldersInTheWay() { Remove(); }
  void Remove() {
    for (const fs::path& file : files_) {
      if (!fs::is_directory(file)) continue;
      fs::remove_all(file);
      if (fs::exists(Aside(file))) fs::rename(Aside(file), file);
    }
  }

 private:
  static fs::path Aside(const fs::path& file) { return file.string() + ".aside"; }
  std::vector<fs::path> files_;
};

class FailedApplyTest : public WindowTest {
 protected:
  FailedApplyTest() {
    SetApp(AppKey::KSAutoHideRun, L"0");
    SetUser(UserKey::KSDisnotifySysInfo, L"0");
    SetUser(UserKey::KSFileTransferType, L"0");
    SetUser(UserKey::KSNickBuffer, L"Before");
  }

  std::vector<fs::path> SettingsFiles() {
    return {module.store->appFilePath(), module.store->userFilePath()};
  }

  // Edits on three pages, then an Apply that cannot save.
  void EditAndFailToApply(ui::PropertySheet& sheet) {
    ui::Dialog& general = ShowPage(sheet, kGeneral);
    ASSERT_TRUE(Type(general, kNickname, L"After"));
    ASSERT_TRUE(SetChecked(general, kStartHidden, true));
    ASSERT_TRUE(SetChecked(ShowPage(sheet, kPrivacy), kSystemInfoNotice, true));
    ASSERT_TRUE(Click(ShowPage(sheet, kFile), kAskForEveryFile));
    ForgetEvents();
    Click(sheet, ui::kIdApply);
    EXPECT_EQ(Messages().back(), Text("Msg_Setting_Not_Saved"));
    EXPECT_THAT(ChangedKeys(), IsEmpty());
    EXPECT_EQ(User(UserKey::KSNickBuffer), L"Before");
    // What the user sees is kept, and can be applied again.
    EXPECT_EQ(general.GetItem(kNickname).GetText(), L"After");
    EXPECT_TRUE(general.GetItem<ui::CheckBox>(kStartHidden).IsChecked());
    EXPECT_TRUE(sheet.IsApplyEnabled());
  }

  // The values as a restarted module reads them from the files.
  std::vector<std::wstring> StoredAfterRestart() {
    qlm_module::Shutdown(module);
    qlm_module::Startup(module, &core);
    LogIn();
    return {App(AppKey::KSAutoHideRun), User(UserKey::KSDisnotifySysInfo),
            User(UserKey::KSFileTransferType), User(UserKey::KSNickBuffer)};
  }
};

TEST_F(FailedApplyTest, TheNextApplyAfterAFailedSaveWritesEveryEdit) {
  OpenSheet([&](ui::PropertySheet& sheet) {
    FoldersInTheWay folders(SettingsFiles());
    EditAndFailToApply(sheet);
    folders.Remove();
    const std::size_t shown = Messages().size();
    Click(sheet, ui::kIdApply);
    EXPECT_EQ(Messages().size(), shown) << "saved without a message";
    EXPECT_FALSE(sheet.IsApplyEnabled());
    EXPECT_THAT(ChangedKeys(), IsSupersetOf({L"701 KSAutoHideRun", L"702 KSDisnotifySysInfo",
                                             L"702 KSFileTransferType", L"702 KSNickBuffer"}));
    const auto renamed = Events(qlm::kEventNicknameChanged);
    ASSERT_FALSE(renamed.empty());
    EXPECT_EQ(renamed.back().secondText, L"After");
    Click(sheet, ui::kIdCancel);
  });
  EXPECT_EQ(StoredAfterRestart(), (std::vector<std::wstring>{L"1", L"1", L"2", L"After"}));
}

TEST_F(FailedApplyTest, CancelAfterAFailedApplyLeavesTheOldValues) {
  OpenSheet([&](ui::PropertySheet& sheet) {
    FoldersInTheWay folders(SettingsFiles());
    EditAndFailToApply(sheet);
    folders.Remove();
    Click(sheet, ui::kIdCancel);
  });
  EXPECT_THAT(ChangedKeys(), IsEmpty());
  EXPECT_EQ(StoredAfterRestart(), (std::vector<std::wstring>{L"0", L"0", L"0", L"Before"}));
}

}  // namespace
}  // namespace window_test
