/*
 * Builds a private application folder of links into the source tree, points QLM_APP_DIR at it and
 * fixes the locale to English. Tests can add templates of their own beside the links, and teardown
 * reports what the scripted runtime recorded.
 */
#include "ui/ui_fixture.h"

namespace ui_test {
namespace fs = std::filesystem;

UiTest::UiTest() {
  const fs::path app = env_.root() / "ui-app";
  const fs::path source = QLM_TEST_SOURCE_DIR;
  fs::create_directories(app / "resources" / "templates");
  fs::create_directory_symlink(source / "resources" / "strings", app / "resources" / "strings");
  fs::create_symlink(source / "resources" / "templates" / "129.ui", templatesDir() / "129.ui");
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "tests/ui/templates"))
    fs::create_symlink(entry.path(), templatesDir() / entry.path().filename());
  env_.SetVariable("QLM_APP_DIR", app.string() + "/");
  env_.SetVariable("LC_ALL", "en_US.UTF-8");
}

UiTest::~UiTest() {
  // Posted events run first so that failures they cause are counted; front() is evaluated only
  // when the list is not empty.
  qlm_test::ProcessPostedEvents();
  EXPECT_TRUE(runtime().failures().empty()) << runtime().failures().front();
}

fs::path UiTest::templatesDir() const { return env_.root() / "ui-app/resources/templates"; }

void UiTest::WriteTemplate(int id, const std::string& text) {
  qlm_test::WriteFileText(templatesDir() / (std::to_string(id) + ".ui"), text);
}

}  // namespace ui_test
