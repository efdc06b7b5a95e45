/*
 * Checks how regular files are read, through common::RealFileSystem() and through
 * common::ReadRegularFile directly, when the path may hold something else. Each test builds its
 * entries in the folder of its own TestEnvironment, and the fixture arms an alarm around the test.
 * One table sends special files, oversize files, a link and a missing path through the read calls
 * in turn, with one buffer shared among them. The other tests cover the size limit, expected sizes
 * that are wrong, and a file without read rights, which is read in a forked child.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "common/unprivileged_child.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using common::FinalLink;
using common::StatusCode;
using qlm_test::WriteFileText;

class RegularFileReaderTest : public ::testing::Test {
 protected:
  // A FIFO that is opened waiting for a writer would hang the test: it ends
  // the process instead, with a clear cause.
  void SetUp() override { ::alarm(20); }
  // Cancels the pending alarm, which could otherwise end the process during a later test that has
  // nothing to do with files.
  void TearDown() override { ::alarm(0); }

  fs::path Path(const std::string& name) const { return folder_ / name; }

  // Must stay declared before folder_, whose initializer calls env_.dataDir(): members are
  // initialized in the order of their declaration.
  qlm_test::TestEnvironment env_;
  fs::path folder_ = env_.dataDir();
};

struct SpecialFile {
  const char* name;
  // Creates the entry at the path it is given; the Missing case creates nothing, so the path stays
  // free.
  std::function<void(const fs::path&)> make;
  StatusCode refused;   // through the seam and with FinalLink::kRefuse
  StatusCode followed;  // with FinalLink::kFollow
};

// Makes a file of `size` bytes without writing data: ftruncate extends the empty file and the gap
// reads as zeros, so where the file system supports holes even 8 GiB takes hardly any disk space.
// A failed ASSERT returns from this helper only, and the calling test goes on.
void Sparse(const fs::path& path, off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST_F(RegularFileReaderTest, SpecialFilesAreRefusedWithoutBlockingOrFillingMemory) {
  constexpr auto kLimit = static_cast<off_t>(common::kMaxReadableFileSize);
  const SpecialFile cases[] = {
      {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       StatusCode::kNotAFile, StatusCode::kNotAFile},
      {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       StatusCode::kNotAFile, StatusCode::kNotAFile},
      {"Folder", [](const fs::path& p) { fs::create_directory(p); }, StatusCode::kNotAFile,
       StatusCode::kNotAFile},
      {"SparseEightGigabytes", [](const fs::path& p) { Sparse(p, off_t{8} << 30); },
       StatusCode::kCorruption, StatusCode::kCorruption},
      {"OneByteOverTheLimit", [=](const fs::path& p) { Sparse(p, kLimit + 1); },
       StatusCode::kCorruption, StatusCode::kCorruption},
      {"LinkToARegularFile",
       [this](const fs::path& p) {
         // The target holds 11 bytes, the first of the sizes expected below. With kRefuse the link
         // itself is reported as kNotAFile; with kFollow the target is read.
         WriteFileText(Path("target"), "<Settings/>");
         fs::create_symlink(Path("target"), p);
       },
       StatusCode::kNotAFile, StatusCode::kOk},
      {"Missing", [](const fs::path&) {}, StatusCode::kNotFound, StatusCode::kNotFound},
  };
  for (const SpecialFile& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Path(c.name);
    c.make(path);
    // Not empty at the start, so the emptiness check further down shows that a refused read
    // cleared it.
    std::string bytes = "stale";
    EXPECT_EQ(common::RealFileSystem().ReadFile(path.string(), bytes).code(), c.refused);
    EXPECT_EQ(common::ReadRegularFile(path.string(), bytes, FinalLink::kRefuse).code(), c.refused);
    // Expecting the size of the regular file a case stands for changes nothing.
    for (const std::size_t size : {std::size_t{11}, std::size_t{4096}}) {
      EXPECT_EQ(common::RealFileSystem().ReadFileExpecting(path.string(), size, bytes).code(),
                c.refused)
          << size;
    }
    // Following a link does not lift the check of what it leads to: LinkToDevZero is still
    // kNotAFile, while LinkToARegularFile gives kOk.
    const common::Status followed =
        common::ReadRegularFile(path.string(), bytes, FinalLink::kFollow);
    EXPECT_EQ(followed.code(), c.followed) << followed.ToString();
    if (!followed.ok()) {
      EXPECT_TRUE(bytes.empty());
    }
    // The readable form says what stood there.
    CMarkup doc;
    // LoadFrom reads through the file system it is handed, so it must report the same code as
    // ReadFile. The case name is the last part of the path, which is how the error text can be
    // searched for it.
    const common::Status loaded =
        doc.LoadFrom(CStrConv::utf8_2_unicode(path.string()), common::RealFileSystem());
    EXPECT_EQ(loaded.code(), c.refused);
    EXPECT_NE(loaded.ToString().find(c.name), std::string::npos) << loaded.ToString();
  }
}

TEST_F(RegularFileReaderTest, AFileAtTheLimitAndProcFilesAreReadWhole) {
  // Together with OneByteOverTheLimit this pins the limit as inclusive: kMaxReadableFileSize bytes
  // are read, one more is kCorruption.
  Sparse(Path("full"), static_cast<off_t>(common::kMaxReadableFileSize));
  std::string bytes;
  ASSERT_TRUE(common::RealFileSystem().ReadFile(Path("full").string(), bytes).ok());
  EXPECT_EQ(bytes.size(), common::kMaxReadableFileSize);
  // Sizes of 0 in /proc: the content still comes.
  ASSERT_TRUE(common::ReadRegularFile("/proc/self/cmdline", bytes, FinalLink::kFollow).ok());
  EXPECT_FALSE(bytes.empty());
  // Longer than a first guess at its size: the stack is listed near its end.
  ASSERT_TRUE(common::ReadRegularFile("/proc/self/maps", bytes, FinalLink::kFollow).ok());
  EXPECT_NE(bytes.find("[stack]"), std::string::npos) << bytes.size() << " bytes read";
}

// Whatever size was expected, the whole file comes: the size it has, one
// byte more or less, none, or one beyond the limit.
TEST_F(RegularFileReaderTest, AnExpectedSizeGivesTheWholeFileWhateverItsTrueSize) {
  const std::string content(5000, 'x');
  WriteFileText(Path("Setting.ncfg"), content);
  const std::string path = Path("Setting.ncfg").string();
  for (const std::size_t size :
       {std::size_t{5000}, std::size_t{4999}, std::size_t{5001}, std::size_t{1}, std::size_t{0},
        common::kMaxReadableFileSize + 1}) {
    // The old content must be replaced, not appended to, whichever size is expected.
    std::string bytes = "stale";
    ASSERT_TRUE(common::RealFileSystem().ReadFileExpecting(path, size, bytes).ok()) << size;
    EXPECT_EQ(bytes, content) << size;
  }
  std::string bytes;
  EXPECT_EQ(common::RealFileSystem().ReadFileExpecting(Path("none").string(), 5000, bytes).code(),
            StatusCode::kNotFound);
}

// The read runs in a child because root may read a file whatever its mode. An expectation that
// failed in the child would not reach this process, so the body reduces its result to an exit
// status: 0 for kPermissionDenied with an empty buffer, 1 for anything else.
TEST_F(RegularFileReaderTest, AFileWithoutReadRightsIsToldApartFromAMissingOne) {
  WriteFileText(Path("Setting.xml"), "<Settings/>");
  fs::permissions(Path("Setting.xml"), fs::perms::none);
  // Without search permission on the folders the open would already fail at one of them, also with
  // a permission error, and the test would pass without the file's own mode mattering.
  qlm_test::OpenToOthers(env_.root(), folder_);
  const std::string path = Path("Setting.xml").string();
  const int code = qlm_test::RunUnprivileged([&] {
    std::string bytes;
    const common::Status read = common::RealFileSystem().ReadFile(path, bytes);
    return read.code() == StatusCode::kPermissionDenied && bytes.empty() ? 0 : 1;
  });
  // Has to come before the check for 0, which would count this status as a failure.
  if (code == qlm_test::kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(code, 0);
}

}  // namespace
