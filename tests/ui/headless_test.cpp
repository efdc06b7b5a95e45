// A host without a QApplication (the command line): message boxes go to
// stderr with their default answer, a folder chooser is cancelled, and no
// window can be made.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "nvcommon/browse_folder.h"
#include "support/test_environment.h"
#include "ui/dialog.h"
#include "ui/native_window.h"
#include "ui/runtime.h"

namespace {

// Calls the ui layer in a process that has no QCoreApplication and checks what each entry point
// reports there. These are plain TESTs without the UI fixture. The first two also assert that
// instance() is null, which is the condition their expectations rest on. Where a call prints,
// stderr is captured around it, so the text can be compared as well as the result.
TEST(HeadlessTest, MessagesGoToStandardErrorWithTheirDefaultAnswer) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  struct Case {
    ui::MessageRequest request;
    std::string printed;
    int answer;
  };
  // An empty caption falls back to "Norvo". The icon and topmost flags leave no trace in the
  // printed line, and a Yes/No box answers Yes.
  const Case cases[] = {
      {{0, L"Saved", L"Notify", ui::kIconInformation}, "Notify: Saved\n", ui::kResultOk},
      {{0, L"Go on?", L"", ui::kButtonsOkCancel}, "Norvo: Go on?\n", ui::kResultOk},
      {{0, L"\u4e2d\u6587?", L"Notify", ui::kButtonsYesNo | ui::kTopmost},
       "Notify: \xe4\xb8\xad\xe6\x96\x87?\n",
       ui::kResultYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    testing::internal::CaptureStderr();
    const int answer =
        ui::MessageBox(c.request.owner, c.request.text, c.request.caption, c.request.style);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(HeadlessTest, NoWindowCanBeMadeOrFound) {
  qlm_test::TestEnvironment env;
  ui::Dialog modeless(129);
  EXPECT_EQ(modeless.Create(true).code(), common::StatusCode::kInvalidArgument);
  ui::Dialog modal(129);
  EXPECT_EQ(modal.DoModal(), ui::kResultFailed);
  EXPECT_FALSE(ui::IsWindow(1));
  EXPECT_FALSE(ui::PostClose(1));
  // The failed attempts must not have made an application as a side effect.
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST(HeadlessTest, AFolderChooserCountsAsCancelled) {
  std::wstring path = L"/kept/";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(QLMFunction::BrowseFolder(0, L"Pick one", path));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Pick one"), std::string::npos);
  // path is passed in and out, so a cancelled chooser has to leave the caller's value alone.
  EXPECT_EQ(path, L"/kept/");
}

}  // namespace
