/*
 * Drives CWhiteListSetDlg and compares its rows with the setting KSSpecifyUserList, a single text
 * of ids separated by commas. A test usually seeds the setting with SetUser, lets Open run a
 * script inside the modal dialog, and reads the result back through Stored. Adds, picks and
 * removals rewrite the setting at once, so Cancel closes the dialog without undoing them. Other
 * tests cover how odd stored texts are split, duplicates, ids that are not plain numbers, the
 * length limit and a missing settings service.
 */
#include <QAccessible>
#include <QWidget>
#include <string>
#include <vector>

#include "contacts/white_list_set_dlg.h"
#include "dialog_fixture.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"

namespace contacts_test {
namespace {

using qlm_test::Click;
using qlm_test::SelectItems;
using qlm_test::SetItemChecked;
using qlm_test::Type;
using Texts = std::vector<std::wstring>;
using Numbers = std::vector<std::intptr_t>;

// Control ids from this dialog's template. The list has another id than in the black list dialog,
// while the other four are the same.
constexpr int kList = 1082;
constexpr int kEntry = 1066;
constexpr int kAdd = 1071;
constexpr int kSelectFromContacts = 1052;
constexpr int kRemove = 1053;

class WhiteListSetDlgTest : public DialogTest {
 protected:
  WhiteListSetDlgTest() {
    contacts.Use({{L"1002", L"Bob", 1, 1}, {L"1003", L"", 1, 1}, {L"1004", L"Carol", 1, 1}});
  }
  // The script is queued first because DoModal runs it before returning; without one queued,
  // nothing would be there to end the dialog.
  void Open(qlm_test::ScriptedRuntime::DialogScript script) {
    CWhiteListSetDlg dialog(&core, 0);
    runtime->ExpectDialog(std::move(script));
    dialog.DoModal();
  }
  std::wstring Stored() { return User(UserKey::KSSpecifyUserList); }
};

TEST_F(WhiteListSetDlgTest, TheStoredTextIsSplitAsStored) {
  struct Case {
    const wchar_t* stored;
    Texts labels;
    Numbers numbers;
  };
  // An empty piece between or after commas becomes an empty row with the number 0. A text that
  // begins with a comma is not split at all and stays one row, and an empty text gives no rows.
  const Case cases[] = {
      {L"1002,,1003", {L"Bob(1002)", L"", L"1003"}, {1002, 0, 1003}},
      {L",1002,1003", {L",1002,1003"}, {0}},
      {L"1002,1003,", {L"Bob(1002)", L"1003", L""}, {1002, 1003, 0}},
      {L"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored \"" << c.stored << "\"");
    SetUser(UserKey::KSSpecifyUserList, c.stored);
    Open([&](ui::Dialog& dialog) {
      EXPECT_EQ(EntryTexts(dialog, kList), c.labels);
      EXPECT_EQ(EntryNumbers(dialog, kList), c.numbers);
      Click(dialog, ui::kIdCancel);
    });
    EXPECT_EQ(Stored(), c.stored) << "opening writes nothing";
  }
}

TEST_F(WhiteListSetDlgTest, EveryChangeIsWrittenAtOnce) {
  SetUser(UserKey::KSSpecifyUserList, L"1002");
  Open([this](ui::Dialog& dialog) {
    Type(dialog, kEntry, L"007");
    Click(dialog, kAdd);
    EXPECT_EQ(Stored(), L"1002,007");

    // The second 007 is refused with a message; the stored text checked after the picker shows
    // that it was not added again.
    Type(dialog, kEntry, L"007");
    Click(dialog, kAdd);
    EXPECT_EQ(Messages().back(), Text("User_Already_In_White_List"));

    runtime->ExpectDialog([](ui::Dialog& picker) {
      Click(picker, 1055);  // all: 1002 is listed already, 1003 and 1004 are not
      Click(picker, ui::kIdOk);
    });
    Click(dialog, kSelectFromContacts);
    EXPECT_EQ(Stored(), L"1002,007,1003,1004");
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"Bob(1002)", L"007", L"1003", L"Carol(1004)"}));

    // Rows 0 and 2 are 1002 and 1003, so 1002,007,1003,1004 becomes 007,1004 with the order of the
    // rest kept.
    SelectItems(dialog, kList, {0, 2});
    Click(dialog, kRemove);
    EXPECT_EQ(Stored(), L"007,1004");
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Stored(), L"007,1004") << "Cancel undoes nothing";
  Restart();
  EXPECT_EQ(Stored(), L"007,1004");
}

TEST_F(WhiteListSetDlgTest, ATypedIdIsStoredWithoutTheSpacesAroundIt) {
  SetUser(UserKey::KSSpecifyUserList, L"1002");
  Open([this](ui::Dialog& dialog) {
    Type(dialog, kEntry, L"  1234  ");
    Click(dialog, kAdd);
    EXPECT_EQ(Stored(), L"1002,1234");
    // The escape takes exactly four hex digits, so the second text is U+3000, then 1002, then a
    // space. Both kinds of space are trimmed before the comparison, which makes it a duplicate of
    // the stored 1002.
    for (const wchar_t* again : {L"1234", L"\u30001002 "}) {
      Type(dialog, kEntry, again);
      Click(dialog, kAdd);
      EXPECT_EQ(Messages().back(), Text("User_Already_In_White_List"));
    }
    // A comma separates the ids in the stored text, so an id that held one would be read back as
    // two.
    Type(dialog, kEntry, L"12,34");
    Click(dialog, kAdd);
    EXPECT_EQ(Messages().back(), Text("Input_UID_No_Comma"));
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Stored(), L"1002,1234");
}

TEST_F(WhiteListSetDlgTest, TheListIsNamedForScreenReadersByItsLabel) {
  Open([](ui::Dialog& dialog) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(dialog.FindWidget(kList));
    ASSERT_NE(list, nullptr);
    // The resource text may mark a shortcut letter with an ampersand, which is not part of the
    // name read aloud, so it is removed before the comparison.
    EXPECT_EQ(
        list->text(QAccessible::Name).toStdWString(),
        QString::fromStdWString(Text("White_List_Label")).remove(QLatin1Char('&')).toStdWString());
    Click(dialog, ui::kIdCancel);
  });
}

TEST_F(WhiteListSetDlgTest, IdsKeepTheirTextWhenAnotherIsRemoved) {
  SetUser(UserKey::KSSpecifyUserList, L"007,alice,501@norvo.example,12345678901,1002");
  Open([](ui::Dialog& dialog) {
    // Row 4 is 1002. The four ids left would come out changed if the setting were rebuilt from
    // numbers or labels: 007 would lose its zeros, alice has no number, 501 would lose its domain,
    // and 12345678901 does not fit in 32 bits.
    SelectItems(dialog, kList, {4});
    Click(dialog, kRemove);
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Stored(), L"007,alice,501@norvo.example,12345678901");
}

TEST_F(WhiteListSetDlgTest, RemoveTakesTheSelectedRowEvenWhenLabelsAreEqual) {
  SetUser(UserKey::KSSpecifyUserList, L"1005@norvo.example,1005@other.example");
  Open([](ui::Dialog& dialog) {
    // Labels leave out the domain, so only the row's position tells the two entries apart.
    EXPECT_EQ(EntryTexts(dialog, kList), (Texts{L"1005", L"1005"}));
    SelectItems(dialog, kList, {1});
    Click(dialog, kRemove);
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Stored(), L"1005@norvo.example");
}

TEST_F(WhiteListSetDlgTest, AListTooLongToStoreIsRefusedAndNothingChanges) {
  // 999 ids of four digits and their commas: 4,994 characters.
  std::wstring stored;
  // The ids run from 5000 to 5998, so neither 12345 nor 1234 below can be refused as a duplicate.
  for (int i = 0; i < 999; ++i) stored += (i > 0 ? L"," : L"") + std::to_wstring(5000 + i);
  SetUser(UserKey::KSSpecifyUserList, stored);
  Open([&](ui::Dialog& dialog) {
    // The separating comma counts too: 4,994 + 1 + 5 = 5,000. The refused add leaves the setting,
    // the rows and the typed text as they were.
    Type(dialog, kEntry, L"12345");  // 5,000 characters: one too many
    Click(dialog, kAdd);
    EXPECT_EQ(Messages(), Texts{Text("Error_White_List_Too_Long")});
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(EntryTexts(dialog, kList).size(), 999u);
    EXPECT_EQ(dialog.GetItem(kEntry).GetText(), L"12345");
    Type(dialog, kEntry, L"1234");  // 4,999: fits
    Click(dialog, kAdd);
    EXPECT_EQ(Stored(), stored + L",1234");
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Stored(), stored + L",1234");
}

TEST_F(WhiteListSetDlgTest, ARemovalFromAListPastTheLimitIsStored) {
  // 1,100 ids of four digits: 5,499 characters, as the Safety policy page may store.
  std::wstring stored;
  for (int i = 0; i < 1100; ++i) stored += (i > 0 ? L"," : L"") + std::to_wstring(5000 + i);
  SetUser(UserKey::KSSpecifyUserList, stored);
  Open([](ui::Dialog& dialog) {
    SelectItems(dialog, kList, {0});
    Click(dialog, kRemove);
    Click(dialog, ui::kIdCancel);
  });
  // The first id and its comma, "5000,", take five characters. The 5,494 that remain are still
  // more than an add may reach, yet they are stored without a message: the limit does not hold
  // back a removal.
  EXPECT_EQ(Stored(), stored.substr(5));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(WhiteListSetDlgTest, WithoutTheSettingsServiceChangesAreShownButNotStored) {
  SetUser(UserKey::KSSpecifyUserList, L"1002");
  // Takes the settings service away from the core before the dialog is built, so the dialog opens
  // empty although 1002 is stored.
  core.Provide(qlm::kServiceSetting, nullptr);
  Open([](ui::Dialog& dialog) {
    EXPECT_TRUE(EntryTexts(dialog, kList).empty());
    Type(dialog, kEntry, L"1003");
    Click(dialog, kAdd);
    EXPECT_EQ(EntryTexts(dialog, kList), Texts{L"1003"});
    Click(dialog, ui::kIdCancel);
  });
  // Registers the service again, so that the last check runs with it in place and finds the text
  // from before the dialog.
  core.Provide(qlm::kServiceSetting, static_cast<qlm::IQLMSetting*>(module.settingStore()));
  EXPECT_EQ(Stored(), L"1002");
}

}  // namespace
}  // namespace contacts_test
