// The browser opener: only web addresses reach `xdg-open`, as its single
// argument and without a shell. A stand-in opener on PATH records what it
// was given.
#include "nvcommon/web_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/str_conv.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;

class WebBrowserTest : public ::testing::Test {
 protected:
  WebBrowserTest() {
    const fs::path bin = environment.root() / "bin";
    const fs::path opener = bin / "xdg-open";
    // Writes its argument count and arguments, then renames, so a reader
    // never sees half a record.
    qlm_test::WriteFileText(opener,
                            "#!/bin/sh\n"
                            "printf '%s\\n' \"$#\" \"$@\" > \"$QLM_TEST_OPENER_OUT.part\"\n"
                            "mv \"$QLM_TEST_OPENER_OUT.part\" \"$QLM_TEST_OPENER_OUT\"\n");
    ::chmod(opener.c_str(), 0755);
    environment.SetVariable("PATH", bin.string() + ":/usr/bin:/bin");
    environment.SetVariable("QLM_TEST_OPENER_OUT", Record().string());
  }

  fs::path Record() const { return environment.root() / "opened.txt"; }

  // What the opener recorded; empty when it has not run within a generous wait.
  std::string WaitForRecord() const {
    for (int round = 0; round < 500 && !fs::exists(Record()); ++round)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(Record()) ? qlm_test::ReadFileText(Record()) : std::string();
  }

  qlm_test::TestEnvironment environment;
};

TEST_F(WebBrowserTest, TheAddressIsTheOpenersOneArgumentAsItStands) {
  // A shell would run the command substitution and split at the ';'.
  const std::wstring address = L"https://account.norvo.example/s?a=1&b=$(touch${IFS}x);c|d`e`";
  ASSERT_TRUE(QLMFunction::OpenWebBrowser(address));
  EXPECT_EQ(WaitForRecord(), "1\n" + CStrConv::unicode_2_utf8(address) + "\n");
  EXPECT_FALSE(fs::exists(environment.root() / "x"));
}

TEST_F(WebBrowserTest, OnlyWebAddressesAreOpened) {
  const struct {
    const wchar_t* address;
    bool opened;
  } cases[] = {
      {L"http://norvo.example/", true},
      {L"HTTPS://Norvo.Example/Path", true},
      {L"file:///etc/passwd", false},
      {L"/usr/bin/xterm", false},
      {L"javascript:alert(1)", false},
      {L"ftp://norvo.example/", false},
      {L"-https://norvo.example/", false},
      {L"https://", false},
      {L"http:/norvo.example", false},
      {L"", false},
      {L"https://norvo.example/\nfile:///etc/passwd", false},
      {L"https://norvo.example/\t", false},
      {L"https://norvo.example/a b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(c.address));
    EXPECT_EQ(QLMFunction::IsWebAddress(c.address), c.opened);
    fs::remove(Record());
    EXPECT_EQ(QLMFunction::OpenWebBrowser(c.address), c.opened);
    if (c.opened) {
      EXPECT_EQ(WaitForRecord(), "1\n" + CStrConv::unicode_2_utf8(c.address) + "\n");
    }
  }
  // A refused address never started the opener.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(WebBrowserTest, AMissingOpenerIsAFailure) {
  environment.SetVariable("PATH", (environment.root() / "empty").string());
  EXPECT_FALSE(QLMFunction::OpenWebBrowser(L"https://norvo.example/"));
}

}  // namespace
