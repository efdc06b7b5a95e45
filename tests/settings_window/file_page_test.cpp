// The File page in the sheet: the transfer type radios, type 1 outside
// edition mode 0, the default receive folder, the folder dialog, and the
// managed-settings rule of the type buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "nvcommon/qlm_function.h"
#include "qlm/setting.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SetChecked;
using ::testing::IsEmpty;

constexpr int kFilePage = 112;
// The radios follow the order of the stored values: 1044 stands for 0, 1045 for 1 and 1046 for 2.
constexpr int kTypeAsk = 1044;
constexpr int kTypeFriends = 1045;
constexpr int kTypeAll = 1046;
constexpr int kSaveFolder = 1047;
constexpr int kBrowse = 1048;

bool Checked(ui::Dialog& page, int id) { return page.GetItem<ui::CheckBox>(id).IsChecked(); }

class FilePageTest : public WindowTest {
 protected:
  // A script that leaves the sheet open is followed by a save, which is why the tests read the
  // stored settings after this returns.
  void WithPage(std::function<void(ui::PropertySheet&, ui::Dialog&)> script) {
    WithSheetPage(kFilePage, std::move(script));
  }
};

// Each stored value is opened twice: first saved untouched, then with a pick. The value 7 has no
// radio, yet it must survive the untouched save instead of turning into one of the known types.
TEST_F(FilePageTest, TheStoredTypeTicksItsRadioAndOnlyAPickedTypeIsWritten) {
  const struct {
    const wchar_t* stored;
    int ticked;  // 0 for none
  } cases[] = {{L"0", kTypeAsk}, {L"1", kTypeFriends}, {L"2", kTypeAll}, {L"7", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored);
    SetUser(UserKey::KSFileTransferType, c.stored);
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      // With ticked at 0 no id matches, so all three radios are expected clear.
      for (int id : {kTypeAsk, kTypeFriends, kTypeAll})
        EXPECT_EQ(Checked(page, id), id == c.ticked);
    });
    EXPECT_EQ(User(UserKey::KSFileTransferType), c.stored) << "kept without a pick";

    WithPage([](ui::PropertySheet& sheet, ui::Dialog& page) {
      // In the round that stores 2 this radio is already ticked, and the click still has to enable
      // Apply.
      ASSERT_TRUE(Click(page, kTypeAll));
      EXPECT_TRUE(sheet.IsApplyEnabled());
    });
    EXPECT_EQ(User(UserKey::KSFileTransferType), L"2");
  }
}

// The radio for the stored 1 is hidden here, so the user cannot see which type is in force. Saving
// without a pick must still leave the 1 alone and not fall back to a visible type.
TEST_F(FilePageTest, OutsideMode0TypeOneIsHiddenAndAStoredOneIsKept) {
  for (const char* mode : {"1", "3"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    WriteProductConfig(std::string("QLMMode=") + mode + "\n");
    SetUser(UserKey::KSFileTransferType, L"1");
    WithPage([](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_FALSE(page.GetItem(kTypeFriends).IsVisible());
      EXPECT_TRUE(page.GetItem(kTypeAsk).IsVisible());
      EXPECT_TRUE(page.GetItem(kTypeAll).IsVisible());
    });
    EXPECT_EQ(User(UserKey::KSFileTransferType), L"1");
  }
  // The configuration is rewritten between two sheets of one test, so the mode has to be taken up
  // by the next sheet that opens.
  WriteProductConfig("QLMMode=0\n");
  WithPage([](ui::PropertySheet&, ui::Dialog& page) {
    EXPECT_TRUE(page.GetItem(kTypeFriends).IsVisible());
  });
}

TEST_F(FilePageTest, AnEmptyFolderShowsTheDefaultReceiveFolderAndApplyStoresIt) {
  std::wstring defaultFolder;
  ASSERT_TRUE(QLMFunction::GetUserDefaultFileRecvDirectory(&core, defaultFolder, 0));
  // The default is filled in only for an empty setting, so a path left here would make the test
  // prove nothing.
  ASSERT_EQ(User(UserKey::KSFileSavePath), L"");
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    EXPECT_EQ(page.GetItem(kSaveFolder).GetText(), defaultFolder);
    EXPECT_FALSE(sheet.IsApplyEnabled()) << "the page filled it, not the user";
  });
  // Apply was disabled, yet the save still writes the folder the page filled in: the modified mark
  // does not decide what is stored.
  EXPECT_EQ(User(UserKey::KSFileSavePath), defaultFolder);
}

// The second case differs from the stored path only by the closing slash and must count as no
// change. The third gains that slash on its way into the field and the store: /srv/other becomes
// /srv/other/.
TEST_F(FilePageTest, BrowseMarksThePageOnlyForANewFolder) {
  SetUser(UserKey::KSFileSavePath, L"/srv/inbox/");
  const struct {
    const char* name;
    std::optional<std::wstring> answer;
    bool modified;
    std::wstring stored;
  } cases[] = {
      {"cancelled", std::nullopt, false, L"/srv/inbox/"},
      {"the same folder", L"/srv/inbox", false, L"/srv/inbox/"},
      {"a new folder", L"/srv/other", true, L"/srv/other/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUser(UserKey::KSFileSavePath, L"/srv/inbox/");
    // Called after SetUser, so that a change event from the seeding is not taken for one caused by
    // the page.
    ForgetEvents();
    runtime->AnswerFolder(c.answer);
    WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
      ASSERT_TRUE(Click(page, kBrowse));
      const ui::FolderRequest& asked = runtime->folderRequests().back();
      EXPECT_EQ(asked.title, Text("Setting_Select_Folder"));
      EXPECT_EQ(asked.startFolder, L"/srv/inbox/");
      EXPECT_EQ(asked.owner, sheet.GetWindow());
      // The script receives the page as a plain dialog; the cast to a reference throws if it is
      // not a property page.
      EXPECT_EQ(dynamic_cast<ui::PropertyPage&>(page).IsModified(), c.modified);
      EXPECT_EQ(sheet.IsApplyEnabled(), c.modified);
      EXPECT_EQ(page.GetItem(kSaveFolder).GetText(), c.stored);
    });
    EXPECT_EQ(User(UserKey::KSFileSavePath), c.stored);
    // An unchanged folder must send no change event at all, even though the sheet is saved.
    if (!c.modified) {
      EXPECT_THAT(ChangedKeys(), IsEmpty());
    }
  }
}

// The dialog starts from the text in the field, not from the stored folder. Typed text gets no
// closing slash and need not name an existing folder, unlike a folder picked in the dialog, which
// gains the slash.
TEST_F(FilePageTest, BrowseStartsAtATypedFolderAndATypedFolderIsStoredAsTyped) {
  SetUser(UserKey::KSFileSavePath, L"/srv/inbox/");
  runtime->AnswerFolder(std::nullopt);
  WithPage([&](ui::PropertySheet& sheet, ui::Dialog& page) {
    ASSERT_TRUE(qlm_test::Type(page, kSaveFolder, L"no such folder"));
    EXPECT_TRUE(sheet.IsApplyEnabled());
    ASSERT_TRUE(Click(page, kBrowse));
    EXPECT_EQ(runtime->folderRequests().back().startFolder, L"no such folder");
  });
  EXPECT_EQ(User(UserKey::KSFileSavePath), L"no such folder");
}

TEST_F(FilePageTest, TypeButtonsFollowTheirManagedSettings) {
  // The middle radio follows KSVisitPassword and the outer two follow KSFileTransferType, so each
  // managed key disables one group and leaves the other enabled.
  const struct {
    const wchar_t* managed;
    bool askEnabled;
    bool friendsEnabled;
  } cases[] = {{L"KSVisitPassword", true, false}, {L"KSFileTransferType", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.managed);
    // Without this the key managed in the first round would still count in the second, and the
    // middle radio would stay disabled.
    core.Service<qlm::IQLMSetting>(qlm::kServiceSetting)->ClearSyncSettings();
    Manage(c.managed);
    WithPage([&](ui::PropertySheet&, ui::Dialog& page) {
      EXPECT_EQ(page.GetItem(kTypeAsk).IsEnabled(), c.askEnabled);
      EXPECT_EQ(page.GetItem(kTypeAll).IsEnabled(), c.askEnabled);
      EXPECT_EQ(page.GetItem(kTypeFriends).IsEnabled(), c.friendsEnabled);
    });
  }
}

}  // namespace
}  // namespace window_test
