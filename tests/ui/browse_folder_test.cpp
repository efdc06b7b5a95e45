// The folder chooser: the request the runtime sees, the answer as the
// caller gets it, and the desktop runtime's real folder dialog opening at
// the folder shown now.
#include "nvcommon/browse_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "ui/qt_runtime.h"
#include "ui/ui_fixture.h"

namespace ui_test {
namespace {

namespace fs = std::filesystem;

using BrowseFolderTest = UiTest;

TEST_F(BrowseFolderTest, AnswersTheChosenFolderEndingWithASeparator) {
  struct Case {
    const char* name;
    std::optional<std::wstring> answer;
    bool chosen;
    std::wstring path;
  };
  const Case cases[] = {
      {"chosen", L"/srv/inbox", true, L"/srv/inbox/"},
      {"chosen with separator", L"/srv/inbox/", true, L"/srv/inbox/"},
      {"the root", L"/", true, L"/"},
      {"cancelled", std::nullopt, false, L"/home/me/Norvo/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime().AnswerFolder(c.answer);
    std::wstring path = L"/home/me/Norvo/";
    EXPECT_EQ(QLMFunction::BrowseFolder(77, L"Pick one", path), c.chosen);
    EXPECT_EQ(path, c.path);
    const ui::FolderRequest& asked = runtime().folderRequests().back();
    EXPECT_EQ(asked.owner, 77u);
    EXPECT_EQ(asked.title, L"Pick one");
    EXPECT_EQ(asked.startFolder, L"/home/me/Norvo/");
  }
}

TEST_F(BrowseFolderTest, AChooserWithoutAnAnswerIsAFailureOfTheScript) {
  std::wstring path = L"/kept/";
  EXPECT_FALSE(QLMFunction::BrowseFolder(0, L"Pick one", path));
  EXPECT_EQ(path, L"/kept/");
  ASSERT_EQ(runtime().TakeFailures().size(), 1u);
}

// The desktop runtime's own dialog, driven from the event loop it runs.
class DesktopFolderDialogTest : public UiTest {
 protected:
  // Runs the real chooser; `act` gets the dialog once it is on screen.
  std::optional<std::wstring> Choose(const std::wstring& start,
                                     std::function<void(QFileDialog&)> act) {
    QTimer::singleShot(0, [act] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << "no folder dialog is open";
      act(*dialog);
    });
    return ui::QtRuntime().ChooseFolder(ui::FolderRequest{0, L"Pick one", start});
  }
};

TEST_F(DesktopFolderDialogTest, OpensAtTheCurrentFolderAndAnswersTheChosenOne) {
  const fs::path start = env_.root() / "current";
  const fs::path other = env_.root() / "other";
  fs::create_directories(start);
  fs::create_directories(other);
  QString shownAt;
  QString title;
  const std::optional<std::wstring> chosen =
      Choose(start.wstring() + L"/", [&](QFileDialog& dialog) {
        shownAt = dialog.directory().absolutePath();
        title = dialog.windowTitle();
        dialog.setDirectory(QString::fromStdString(other.string()));
        static_cast<QDialog&>(dialog).accept();  // what its Choose button does
      });
  EXPECT_EQ(shownAt.toStdString(), start.string());
  EXPECT_EQ(title, "Pick one");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(fs::path(*chosen), other);
}

TEST_F(DesktopFolderDialogTest, CancelAnswersNothing) {
  const std::optional<std::wstring> chosen =
      Choose(env_.root().wstring(), [](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(chosen.has_value());
}

}  // namespace
}  // namespace ui_test
