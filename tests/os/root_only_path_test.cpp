#include "os/root_only_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

using os::PathEntry;

constexpr uid_t kUser = 1000;

PathEntry Folder(uid_t owner, mode_t bits = 0755) { return {owner, S_IFDIR | bits, std::nullopt}; }
PathEntry File(uid_t owner, mode_t bits = 0755) { return {owner, S_IFREG | bits, std::nullopt}; }
PathEntry Link(uid_t owner, std::string target) { return {owner, S_IFLNK | 0777, target}; }

// A tree described entry by entry; what it does not list is missing.
class FakeEntries final : public os::PathEntries {
 public:
  explicit FakeEntries(std::map<std::string, PathEntry> entries) : entries_(std::move(entries)) {}
  std::optional<PathEntry> Look(const std::string& path) const override {
    auto found = entries_.find(path);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, PathEntry> entries_;
};

struct TrustCase {
  const char* name;
  std::map<std::string, PathEntry> changed;  // over an installed /usr/bin/qlm-host
  const char* path;
  // The entry the refusal names; empty: trusted.
  const char* refused;
};

std::map<std::string, PathEntry> Installed() {
  return {{"/", Folder(0)},
          {"/usr", Folder(0)},
          {"/usr/bin", Folder(0)},
          {"/usr/bin/qlm-host", File(0)},
          {"/bin", Link(0, "usr/bin")},
          {"/tmp", Folder(0, 01777)},
          {"/home", Folder(0)},
          {"/home/u", Folder(kUser, 0700)}};
}

class RootOnlyPathTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(RootOnlyPathTest, OnlyRootCanChangeWhatIsTrusted) {
  std::map<std::string, PathEntry> tree = Installed();
  for (const auto& [path, entry] : GetParam().changed) tree[path] = entry;
  const common::Status status = os::CheckRootOnlyPath(GetParam().path, FakeEntries(tree));
  const std::string refused = GetParam().refused;
  if (refused.empty()) {
    EXPECT_TRUE(status.ok()) << status.ToString();
  } else {
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.message().rfind(refused + " ", 0), 0u) << status.ToString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, RootOnlyPathTest,
    ::testing::Values(
        TrustCase{"Installed", {}, "/usr/bin/qlm-host", ""},
        TrustCase{"ThroughARootLink", {}, "/bin/qlm-host", ""},
        TrustCase{"AUsersBuild",
                  {{"/home/u/build", Folder(kUser)}, {"/home/u/build/qlm-host", File(kUser)}},
                  "/home/u/build/qlm-host",
                  "/home/u"},
        TrustCase{"ARootProgramInAUsersFolder",
                  {{"/home/u/qlm-host", File(0)}},
                  "/home/u/qlm-host",
                  "/home/u"},
        TrustCase{"ProgramOfAUser",
                  {{"/usr/bin/qlm-host", File(kUser)}},
                  "/usr/bin/qlm-host",
                  "/usr/bin/qlm-host"},
        TrustCase{"ProgramOthersMayWrite",
                  {{"/usr/bin/qlm-host", File(0, 0757)}},
                  "/usr/bin/qlm-host",
                  "/usr/bin/qlm-host"},
        TrustCase{"FolderItsGroupMayWrite",
                  {{"/usr/bin", Folder(0, 0775)}},
                  "/usr/bin/qlm-host",
                  "/usr/bin"},
        TrustCase{"FolderAnyoneMayWrite", {{"/usr", Folder(0, 0777)}}, "/usr/bin/qlm-host", "/usr"},
        TrustCase{"RootsEntryInASticky",
                  {{"/tmp/norvo", Folder(0)}, {"/tmp/norvo/qlm-host", File(0)}},
                  "/tmp/norvo/qlm-host",
                  ""},
        TrustCase{"UsersEntryInASticky",
                  {{"/tmp/norvo", Folder(kUser)}, {"/tmp/norvo/qlm-host", File(0)}},
                  "/tmp/norvo/qlm-host",
                  "/tmp/norvo"},
        TrustCase{
            "StickyProgram", {{"/tmp/qlm-host", File(0, 01777)}}, "/tmp/qlm-host", "/tmp/qlm-host"},
        TrustCase{"LinkOfAUser", {{"/bin", Link(kUser, "usr/bin")}}, "/bin/qlm-host", "/bin"},
        TrustCase{"LinkToAUsersFolder",
                  {{"/bin", Link(0, "/home/u")}, {"/home/u/qlm-host", File(0)}},
                  "/bin/qlm-host",
                  "/home/u"},
        TrustCase{"LinkInAUsersFolder",
                  {{"/home/u/qlm-host", Link(0, "/usr/bin/qlm-host")}},
                  "/home/u/qlm-host",
                  "/home/u"},
        TrustCase{"NotAFile", {}, "/usr/bin", "/usr/bin"},
        TrustCase{"Missing", {}, "/usr/bin/other", "/usr/bin/other"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RootOnlyPathLinks, ALoopIsRefused) {
  std::map<std::string, PathEntry> tree = Installed();
  tree["/usr/bin/a"] = Link(0, "b");
  tree["/usr/bin/b"] = Link(0, "a");
  EXPECT_FALSE(os::CheckRootOnlyPath("/usr/bin/a", FakeEntries(tree)).ok());
}

// Real folders, where root can make them: the test's own tree.
TEST(RootOnlyPathOnDisk, RootsTreeIsTrustedUntilAnotherUserOwnsOrMayWriteIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test's files are root's only when it runs as root";
  qlm_test::TestEnvironment env;
  const fs::path program = env.root() / "bin" / "qlm-host";
  qlm_test::WriteFileText(program, "#!/bin/sh\n");
  fs::permissions(env.root() / "bin", fs::perms(0755));
  EXPECT_TRUE(os::CheckRootOnlyPath(program.string()).ok());
  fs::permissions(env.root() / "bin", fs::perms(0777));
  EXPECT_FALSE(os::CheckRootOnlyPath(program.string()).ok());
  fs::permissions(env.root() / "bin", fs::perms(0755));
  ASSERT_EQ(::chown((env.root() / "bin").c_str(), 4242, 4242), 0);
  EXPECT_EQ(os::CheckRootOnlyPath(program.string()).code(), common::StatusCode::kPermissionDenied);
}

}  // namespace
