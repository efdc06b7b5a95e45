// The two lock password dialogs: the lock and automatic reply dialog
// (standalone through the lock service, and embedded) and the settings
// password dialog. The password rule, showing the password, the lock
// command, managed controls and the translated texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "common/str_conv.h"
#include "dialogs/lock_setting_dlg.h"
#include "dialogs/repsonsion_dlg.h"
#include "nvcommon/resource_strings.h"
#include "settings/cqlm_setting.h"
#include "support/wipe_recorder.h"
#include "ui/edit.h"
#include "window_fixture.h"

namespace window_test {
namespace {

using qlm_test::Click;
using qlm_test::SetChecked;
using qlm_test::Type;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What differs between the two dialogs.
struct PasswordDialog {
  const char* name;
  // Compared with the dialog that really opens, and used by the tests to tell the two apart: 114
  // is the lock and reply dialog.
  int templateId;
  int passwordId;
  // The check box that shows the password in the clear.
  int showId;
  // Resource keys of the three refusals: nothing typed, fewer than 6 characters, more than 32.
  const char* needed;
  const char* tooShort;
  const char* tooLong;
};

const PasswordDialog kLockReply = {"LockReply",
                                   114,
                                   1066,
                                   1078,
                                   "Msg_App_Lock_Pwd_Needed",
                                   "Msg_App_Lock_Pwd_Short",
                                   "Msg_App_Lock_Pwd_Long"};
const PasswordDialog kSettingPassword = {
    "SettingPassword",     157, 1125, 1126, "Msg_Setting_Pwd_Needed", "Msg_Setting_Pwd_Short",
    "Msg_Setting_Pwd_Long"};

class PasswordDialogTest : public WindowTest, public ::testing::WithParamInterface<PasswordDialog> {
 protected:
  // Runs the dialog under test with `script`; its modal result. The lock
  // and reply dialog runs as the lock service's lock dialog.
  int Run(std::function<void(ui::Dialog&)> script) {
    // The lambda refers to `script` by reference, which holds because the dialog opens and ends
    // before Run returns.
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      EXPECT_EQ(dialog.templateId(), GetParam().templateId);
      script(dialog);
    });
    // The service answers 0 when the dialog ended with OK. Its other answers become kResultCancel,
    // so the tests can compare one kind of result for both dialogs.
    if (GetParam().templateId == 114) {
      return lock().ShowLockDialog(0) == 0 ? ui::kResultOk : ui::kResultCancel;
    }
    CLockSettingDlg dialog(0, module);
    // password() gives access to the dialog's own text, so it is filled before DoModal and copied
    // out before the dialog goes out of scope.
    dialog.password() = initialPassword;
    const int result = dialog.DoModal();
    chosenPassword = dialog.password();
    return result;
  }

  std::wstring initialPassword;  // what the settings password dialog is given
  std::wstring chosenPassword;   // what it hands back
};

TEST_P(PasswordDialogTest, PasswordsOf6To32CharactersAreAccepted) {
  const PasswordDialog& d = GetParam();
  // Both ends of the range are tried: 5 characters are refused, 6 and 32 are accepted. The 32
  // Chinese characters would be 96 bytes in UTF-8, so that case shows that characters are counted
  // and not bytes.
  const struct {
    std::wstring password;
    const char* refusal;  // nullptr: accepted
  } cases[] = {
      {L"", d.needed},
      {L"abcde", d.tooShort},
      {L"abcdef", nullptr},
      {std::wstring(32, L'x'), nullptr},
      {std::wstring(32, L'密'), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.password));
    const std::size_t shown = Messages().size();
    const int result = Run([&](ui::Dialog& dialog) {
      Type(dialog, d.passwordId, c.password);
      Click(dialog, ui::kIdOk);
      EXPECT_EQ(dialog.IsEnded(), c.refusal == nullptr);
      // A refusal leaves the dialog open, so the script has to end it, which makes the result
      // kResultCancel.
      if (!dialog.IsEnded()) Click(dialog, ui::kIdCancel);
    });
    if (c.refusal == nullptr) {
      EXPECT_EQ(result, ui::kResultOk);
      EXPECT_EQ(Messages().size(), shown);
      // An accepted password goes to different places: the lock and reply dialog stores it on OK,
      // while the settings password dialog only hands it back to its caller.
      if (d.templateId == 114) {
        EXPECT_EQ(User(UserKey::KSUnlockPassword), c.password);
      } else {
        EXPECT_EQ(chosenPassword, c.password);
      }
    } else {
      EXPECT_EQ(result, ui::kResultCancel);
      ASSERT_EQ(Messages().size(), shown + 1);
      EXPECT_EQ(Messages().back(), Text(c.refusal));
      EXPECT_EQ(runtime->messages().back().caption, Text("Notify"));
      // The style combines several flags, so the icon's bits are masked out before they are
      // compared.
      EXPECT_EQ(runtime->messages().back().style & ui::kIconError, ui::kIconError);
    }
  }
}

// The field takes no more than the rule allows; a password stored before
// the rule is shown whole (never cut into another) and refused as too long.
TEST_P(PasswordDialogTest, TheFieldStopsAt32CharactersButShowsALongerStoredOneWhole) {
  const PasswordDialog& d = GetParam();
  Run([&](ui::Dialog& dialog) {
    // Of 40 typed characters the first 32 stay; typing cannot reach the message for a password
    // that is too long.
    Type(dialog, d.passwordId, std::wstring(40, L'x'));
    EXPECT_EQ(dialog.GetItem(d.passwordId).GetText(), std::wstring(32, L'x'));
    Click(dialog, ui::kIdCancel);
  });
  const std::wstring stored(33, L'y');
  // Each dialog gets its first text from its own source: the lock and reply dialog from the store,
  // the other from its caller.
  if (d.templateId == 114) {
    SetUser(UserKey::KSUnlockPassword, stored);
  } else {
    initialPassword = stored;
  }
  // The field's limit does not cut a text set by the program, so all 33 characters are there when
  // OK checks them and refuses.
  Run([&](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetItem(d.passwordId).GetText(), stored);
    Click(dialog, ui::kIdOk);
    EXPECT_FALSE(dialog.IsEnded());
    Click(dialog, ui::kIdCancel);
  });
  EXPECT_EQ(Messages().back(), Text(d.tooLong));
}

TEST_P(PasswordDialogTest, ThePasswordShowsInTheClearAndIsMaskedAgain) {
  const PasswordDialog& d = GetParam();
  Run([&](ui::Dialog& dialog) {
    auto field = dialog.GetItem<ui::Edit>(d.passwordId);
    // The field's own mask is remembered, so the last step can require the same character again. A
    // value of 0 means that the text is shown as it is.
    const wchar_t mask = field.GetPasswordChar();
    ASSERT_NE(mask, 0);
    Type(dialog, d.passwordId, L"visible1");
    ASSERT_TRUE(SetChecked(dialog, d.showId, true));
    EXPECT_EQ(field.GetPasswordChar(), 0);
    EXPECT_EQ(field.GetText(), L"visible1");
    ASSERT_TRUE(SetChecked(dialog, d.showId, false));
    EXPECT_EQ(field.GetPasswordChar(), mask);
    EXPECT_EQ(field.GetText(), L"visible1");
    Click(dialog, ui::kIdCancel);
  });
}

TEST_P(PasswordDialogTest, TheLockCommandStoresThePasswordLocksAndEndsAsCancel) {
  const PasswordDialog& d = GetParam();
  // A refused password neither stores nor locks; the dialog stays.
  EXPECT_EQ(Run([&](ui::Dialog& dialog) {
              Type(dialog, d.passwordId, L"short");
              // Control 3 is the lock button, labelled with Btn_Lock_Now. "short" has 5
              // characters, one fewer than the rule asks for.
              Click(dialog, 3);
              EXPECT_FALSE(dialog.IsEnded());
              Click(dialog, ui::kIdCancel);
            }),
            ui::kResultCancel);
  EXPECT_EQ(Messages().back(), Text(d.tooShort));
  EXPECT_EQ(lock().IsApplicationLocked(), 0);
  EXPECT_EQ(User(UserKey::KSUnlockPassword), L"");

  // An accepted password is stored as the unlock password in both dialogs, even in the one that
  // otherwise edits the settings password. The result is still kResultCancel, so a caller cannot
  // take it as a sign that nothing was stored.
  EXPECT_EQ(Run([&](ui::Dialog& dialog) {
              Type(dialog, d.passwordId, L"lock me now");
              Click(dialog, 3);
            }),
            ui::kResultCancel);
  EXPECT_EQ(User(UserKey::KSUnlockPassword), L"lock me now");
  EXPECT_EQ(lock().IsApplicationLocked(), 1);
  // The events of both runs are counted here, so a size of 1 also shows that the refused attempt
  // sent none.
  const auto locked = Events(qlm::kEventLockStateChanged);
  ASSERT_EQ(locked.size(), 1u);
  EXPECT_EQ(locked[0].second, 1);
  // Unlocking with the typed text shows that the lock took up the new password.
  EXPECT_EQ(lock().Unlock(L"lock me now"), 0);
}

// Nobody logged in: the store refuses the password, so the dialog says so,
// stays open, and neither the lock nor ShowLockDialog's result pretends.
TEST_P(PasswordDialogTest, APasswordTheStoreRefusesIsToldAndChangesNothing) {
  const PasswordDialog& d = GetParam();
  LogOut();
  for (int command : {ui::kIdOk, 3}) {
    if (command == ui::kIdOk && d.templateId != 114) continue;  // its OK stores nothing
    SCOPED_TRACE(command);
    // Drops the events sent so far, those of LogOut among them, so that the check for none covers
    // this round alone.
    ForgetEvents();
    EXPECT_EQ(Run([&](ui::Dialog& dialog) {
                Type(dialog, d.passwordId, L"not kept");
                Click(dialog, command);
                EXPECT_FALSE(dialog.IsEnded());
                Click(dialog, ui::kIdCancel);
              }),
              ui::kResultCancel);
    EXPECT_EQ(Messages().back(), Text("Msg_App_Lock_Pwd_Not_Saved"));
    EXPECT_EQ(lock().Lock(), qlm::kLockNoPassword) << "the lock holds no password";
    EXPECT_THAT(Events(qlm::kEventLockStateChanged), IsEmpty());
  }
}

// Taken or not, the password typed into the dialog is wiped with it.
TEST_P(PasswordDialogTest, TheTypedPasswordIsWiped) {
  const PasswordDialog& d = GetParam();
  for (int command : {ui::kIdCancel, ui::kIdOk}) {
    SCOPED_TRACE(command);
    // The command's number makes the text differ between the rounds, so a wipe noted for one
    // cannot pass for the other. Its length is within the rule, so OK accepts it.
    const std::wstring typed = L"Typed-" + std::to_wstring(command) + L"-dialog";
    qlm_test::ForgetWipedTexts();
    Run([&](ui::Dialog& dialog) {
      // The password is shown in the clear while it is typed, so the wipe has to work in that
      // state too.
      SetChecked(dialog, d.showId, true);
      Type(dialog, d.passwordId, typed);
      Click(dialog, command);
    });
    chosenPassword.clear();
    EXPECT_TRUE(qlm_test::WasWiped(typed));
  }
}

TEST_P(PasswordDialogTest, EveryTextIsTranslated) {
  for (const wchar_t* language : {L"en", L"zh_CN"}) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(language));
    // Chosen before Run, because the dialog takes its texts when it is built.
    SelectLanguage(language);
    Run([](ui::Dialog& dialog) {
      std::wstring caption = dialog.GetWindowText();
      // A text that GetXDlgRes still accepts as a resource key counts as left untranslated, so the
      // answer has to be false.
      EXPECT_FALSE(QLMFunction::GetXDlgRes(caption)) << CStrConv::unicode_2_utf8(caption);
      for (ui::Control& control : dialog.ChildControls()) {
        std::wstring text = control.GetText();
        // Controls without any text have nothing to translate and are passed over.
        EXPECT_FALSE(!text.empty() && QLMFunction::GetXDlgRes(text))
            << CStrConv::unicode_2_utf8(control.GetText());
      }
      EXPECT_EQ(dialog.GetItem(3).GetText(), Text("Btn_Lock_Now"));
      Click(dialog, ui::kIdCancel);
    });
  }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Dialogs, PasswordDialogTest,
                         ::testing::Values(kLockReply, kSettingPassword),
                         [](const auto& info) { return info.param.name; });

class LockReplyDialogTest : public WindowTest {};

TEST_F(LockReplyDialogTest, StandaloneShowsTheStoredValuesEmbeddedTheCallers) {
  SetUser(UserKey::KSUnlockPassword, L"stored1");
  SetUser(UserKey::KSAutoReply, L"1");
  SetUser(UserKey::KSAutoReplyContent, L"Stored reply");
  const struct {
    int embedded;
    const wchar_t* password;
    bool autoReply;
    const wchar_t* reply;
  } cases[] = {
      {0, L"stored1", true, L"Stored reply"},
      {1, L"unsaved1", false, L"Unsaved reply"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.embedded);
    CRepsonsionDlg dialog(0, c.embedded, module);
    // Only the embedded dialog is given values by its caller. They differ from the stored ones in
    // every field checked below, so each case shows which source the dialog used.
    if (c.embedded) {
      dialog.fields() = {L"unsaved1", 0, 0, L"Unsaved reply"};
    }
    runtime->ExpectDialog([&](ui::Dialog& shown) {
      EXPECT_EQ(shown.GetItem(1066).GetText(), c.password);
      EXPECT_EQ(shown.GetItem<ui::CheckBox>(1068).IsChecked(), c.autoReply);
      EXPECT_EQ(shown.GetItem(1054).GetText(), c.reply);
      // The reply text can be edited only while the automatic reply is switched on.
      EXPECT_EQ(shown.GetItem(1054).IsEnabled(), c.autoReply);
      Click(shown, ui::kIdOk);
    });
    ASSERT_EQ(dialog.DoModal(), ui::kResultOk);
    // Written at once, in both uses, as the dialog showed them.
    EXPECT_EQ(User(UserKey::KSUnlockPassword), c.password);
    EXPECT_EQ(User(UserKey::KSAutoReply), c.autoReply ? L"1" : L"0");
    EXPECT_EQ(User(UserKey::KSAutoReplyContent), c.reply);
    EXPECT_EQ(dialog.fields().unlockPassword, c.password);
  }
}

// The catalogue's default reply is Chinese (with a typo); the dialog shows
// the UI language's default in its place and leaves the stored one alone
// unless the user changes the text.
TEST_F(LockReplyDialogTest, TheDefaultReplyShowsInTheUILanguage) {
  // Read before the test sets the key, so this is the default and not a stored choice.
  const std::wstring catalogueDefault = User(UserKey::KSAutoReplyContent);
  ASSERT_NE(catalogueDefault.find(L"稍侯"), std::wstring::npos) << "the catalogue's text";
  const struct {
    const wchar_t* language;
    const wchar_t* typed;  // nullptr: left as shown
  } cases[] = {{L"en", nullptr}, {L"zh_CN", nullptr}, {L"en", L"Back at five"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.language));
    SelectLanguage(c.language);
    // Puts the default back, so no case depends on what the one before it stored.
    SetUser(UserKey::KSAutoReplyContent, catalogueDefault);
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      EXPECT_EQ(dialog.GetItem(1054).GetText(), Text("Auto_Reply_Default_Content"));
      if (c.typed != nullptr) {
        // The reply field is disabled while the automatic reply is off, so the box is ticked
        // before anything is typed there.
        SetChecked(dialog, 1068, true);
        Type(dialog, 1054, c.typed);
      }
      // OK also applies the password rule, so a valid password is needed even though this test is
      // about the reply.
      Type(dialog, 1066, L"secret1");
      Click(dialog, ui::kIdOk);
    });
    EXPECT_EQ(lock().ShowLockDialog(0), 0);
    EXPECT_EQ(User(UserKey::KSAutoReplyContent), c.typed != nullptr ? c.typed : catalogueDefault);
  }
  SelectLanguage(L"zh_CN");
  // The two Chinese texts differ in one character: the catalogue has 稍侯, the UI's own text 稍候.
  EXPECT_NE(Text("Auto_Reply_Default_Content").find(L"稍候"), std::wstring::npos) << "corrected";
}

TEST_F(LockReplyDialogTest, AReplySwitchedOffKeepsItsTextAndStillWritesIt) {
  SetUser(UserKey::KSAutoReply, L"1");
  SetUser(UserKey::KSAutoReplyContent, L"Kept");
  runtime->ExpectDialog([](ui::Dialog& dialog) {
    EXPECT_EQ(dialog.GetItem<ui::Edit>(1054).GetLimitText(), 240);
    // The box starts ticked because KSAutoReply is "1", so one click switches the reply off.
    Click(dialog, 1068);
    EXPECT_FALSE(dialog.GetItem(1054).IsEnabled());
    EXPECT_FALSE(dialog.GetItem(1077).IsEnabled());
    EXPECT_EQ(dialog.GetItem(1054).GetText(), L"Kept");
    Type(dialog, 1066, L"secret1");
    Click(dialog, ui::kIdOk);
  });
  EXPECT_EQ(lock().ShowLockDialog(0), 0);
  EXPECT_EQ(User(UserKey::KSAutoReply), L"0");
  EXPECT_EQ(User(UserKey::KSAutoReplyContent), L"Kept");
}

TEST_F(LockReplyDialogTest, ManagedControlsFollowTheirOwnSettings) {
  // 1078 is bound to the forced transport, whatever this dialog uses it for.
  const struct {
    const wchar_t* managed;
    bool passwordEnabled;
    bool showEnabled;
  } cases[] = {
      {L"KSUnlockPassword", false, true},
      {L"KSForceTCPTrans", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.managed));
    // Drops the managed setting of the case before, so that one setting is managed at a time and
    // its effect on each control can be told apart.
    module.store->ClearSyncSettings();
    Manage(c.managed);
    runtime->ExpectDialog([&](ui::Dialog& dialog) {
      EXPECT_EQ(dialog.GetItem(1066).IsEnabled(), c.passwordEnabled);
      EXPECT_EQ(dialog.GetItem(1078).IsEnabled(), c.showEnabled);
      Click(dialog, ui::kIdCancel);
    });
    // A cancelled dialog makes the service answer -1.
    EXPECT_EQ(lock().ShowLockDialog(0), -1);
  }
}

class SettingPasswordDialogTest : public WindowTest {};

TEST_F(SettingPasswordDialogTest, ManagedItsFieldsAreDisabledAndOkChecksThePasswordGiven) {
  Manage(L"KSSettingUnlockPwd");
  // 3 characters break the rule and 6 just meet it. Managed fields cannot be edited, yet OK still
  // checks the password the caller gave.
  for (const wchar_t* given : {L"abc", L"abcdef"}) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(given));
    const std::size_t shown = Messages().size();
    CLockSettingDlg dialog(0, module);
    dialog.password() = given;
    // Inside this lambda `shown` is the dialog; the message count of the same name outside is not
    // captured.
    runtime->ExpectDialog([](ui::Dialog& shown) {
      EXPECT_FALSE(shown.GetItem(1125).IsEnabled());
      EXPECT_FALSE(shown.GetItem(1126).IsEnabled());
      Click(shown, ui::kIdOk);
      if (!shown.IsEnded()) Click(shown, ui::kIdCancel);
    });
    const bool accepted = std::wstring(given).size() >= 6;
    EXPECT_EQ(dialog.DoModal(), accepted ? ui::kResultOk : ui::kResultCancel);
    EXPECT_EQ(Messages().size(), shown + (accepted ? 0 : 1));
    // Whether accepted or refused, the caller gets back the password it gave.
    EXPECT_EQ(dialog.password(), given);
  }
}

TEST_F(SettingPasswordDialogTest, NothingIsStoredByTheDialogItself) {
  const std::wstring before = User(UserKey::KSSettingUnlockPwd);
  CLockSettingDlg dialog(0, module);
  runtime->ExpectDialog([](ui::Dialog& shown) {
    Type(shown, 1125, L"new settings password");
    Click(shown, ui::kIdOk);
  });
  // Earlier changes are forgotten here, so ChangedKeys covers what the dialog itself does and has
  // to come out empty.
  ForgetEvents();
  ASSERT_EQ(dialog.DoModal(), ui::kResultOk);
  // The new password is held only by the dialog object at this point; storing it is left to the
  // caller.
  EXPECT_EQ(dialog.password(), L"new settings password");
  EXPECT_EQ(User(UserKey::KSSettingUnlockPwd), before);
  EXPECT_THAT(ChangedKeys(), IsEmpty());
}

}  // namespace
}  // namespace window_test
