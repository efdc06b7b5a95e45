// The settings sheet on a 1280x800 desktop: sized once when it opens, for
// its largest page and inside the screen's available area, for every page
// list in both languages; the same size while pages are shown and while
// the page list follows a login change.
#include "sheet_on_screen.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <string>

#include "window_fixture.h"

namespace window_test {
namespace {

using SheetOnScreenTest = WindowTest;

TEST_F(SheetOnScreenTest, EveryPageListFitsTheScreenInBothLanguages) {
  for (const wchar_t* language : {L"en", L"zh_CN"}) {
    SelectLanguage(language);
    for (const char* mode : {"0", "3"}) {
      WriteProductConfig(std::string("QLMMode=") + mode + "\n");
      for (const bool loggedIn : {true, false}) {
        SCOPED_TRACE(testing::Message() << language << ", mode " << mode
                                        << (loggedIn ? ", logged in" : ", logged out"));
        if (loggedIn) {
          LogIn();
        } else {
          LogOut();
        }
        EXPECT_EQ(OpenSheet([&](ui::PropertySheet& sheet) {
                    ExpectEveryPageOnScreen(sheet);
                    qlm_test::Click(sheet, ui::kIdCancel);
                  }),
                  1);
      }
    }
  }
  SelectLanguage(L"en");
}

TEST_F(SheetOnScreenTest, TheSheetKeepsItsSizeWhenItsPagesFollowALogout) {
  WriteProductConfig("QLMMode=3\n");
  OpenSheet([&](ui::PropertySheet& sheet) {
    QCoreApplication::processEvents();
    const QSize opened = sheet.widget()->size();
    LogOut(false);
    core.Send(qlm::kEventPagesRefresh);
    ASSERT_EQ(sheet.GetPageCount(), 2) << "the State and Proxy pages";
    ExpectEveryPageOnScreen(sheet);
    EXPECT_EQ(sheet.widget()->size(), opened);
    qlm_test::Click(sheet, ui::kIdCancel);
  });
}

}  // namespace
}  // namespace window_test
