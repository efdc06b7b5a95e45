#include "nvcommon/web_browser.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <string_view>
#include <thread>

#include "common/str_conv.h"

extern char** environ;

namespace QLMFunction {
namespace {

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

bool IsSpaceOrControl(wchar_t c) { return c <= L' ' || (c >= 0x7f && c <= 0x9f); }

// The opener may run as long as the browser it starts; waiting for it on
// the caller's (UI) thread would freeze the window, and not waiting at all
// would leave it a zombie.
void ReapLater(pid_t child) {
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool IsWebAddress(const std::wstring& address) {
  std::wstring_view rest;
  for (std::wstring_view scheme : {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
    if (StartsWithIgnoringCase(address, scheme))
      rest = std::wstring_view(address).substr(scheme.size());
  }
  if (rest.empty()) return false;
  return std::none_of(address.begin(), address.end(), IsSpaceOrControl);
}

bool OpenWebBrowser(const std::wstring& address) {
  if (!IsWebAddress(address)) return false;
  std::string program = "xdg-open";
  std::string argument = CStrConv::unicode_2_utf8(address);
  char* argv[] = {program.data(), argument.data(), nullptr};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The opener must not read the host's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  ReapLater(child);
  return true;
}

}  // namespace QLMFunction
