// The installation's own icons: found in <app dir>/resources/oem/, none
// otherwise.
#include "nvcommon/oem_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "support/scripted_runtime.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

class OemIconTest : public ::testing::Test {
 protected:
  // The application object comes first because Qt needs one before pixmaps can be used. The oem
  // folder starts empty, so each test decides which icons exist.
  OemIconTest() {
    qlm_test::EnsureApplication();
    // The environment's resources are the source tree's; brand a copy.
    environment.SetVariable("QLM_APP_DIR", (environment.root() / "branded").string() + "/");
    fs::create_directories(OemDir());
  }

  fs::path OemDir() const { return environment.root() / "branded" / "resources" / "oem"; }

  void WriteImage(const char* name, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    // ASSERT_TRUE returns from this helper only, not from the test that called it, and it needs a
    // function returning void.
    ASSERT_TRUE(image.save(QString::fromStdString((OemDir() / name).string()), "PNG"));
  }

  qlm_test::TestEnvironment environment;
};

TEST_F(OemIconTest, EachSizeComesFromItsOwnFile) {
  EXPECT_TRUE(QLMFunction::LoadOEMAppIcon(1).isNull());
  EXPECT_TRUE(QLMFunction::LoadOEMAppIcon(0).isNull());

  WriteImage("app_big.png", 48);
  // The argument 1 asks for app_big.png and 0 for app_small.png. With only the big file there, the
  // small icon must stay null instead of being scaled down from it.
  EXPECT_FALSE(QLMFunction::LoadOEMAppIcon(1).isNull());
  EXPECT_TRUE(QLMFunction::LoadOEMAppIcon(0).isNull());

  WriteImage("app_small.png", 16);
  const QIcon small = QLMFunction::LoadOEMAppIcon(0);
  ASSERT_FALSE(small.isNull());
  // value(0) gives an invalid QSize when the list is empty, so that case fails the comparison
  // instead of reading past the end.
  EXPECT_EQ(small.availableSizes().value(0), QSize(16, 16));
}

TEST_F(OemIconTest, AFileThatIsNoImageGivesNoIcon) {
  qlm_test::WriteFileText(OemDir() / "app_big.png", "not an image");
  EXPECT_TRUE(QLMFunction::LoadOEMAppIcon(1).isNull());
  // A folder with the icon's name exists as a path but cannot be read as an image.
  fs::create_directories(OemDir() / "app_small.png");
  EXPECT_TRUE(QLMFunction::LoadOEMAppIcon(0).isNull());
}

}  // namespace
