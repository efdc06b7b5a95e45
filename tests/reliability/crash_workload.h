// The writes of the crash test, shared by the writer process and the test
// that kills it: operation `index` always writes the same key and value, so
// the test can tell what each file must hold after any returned write.
#pragma once

#include <array>
#include <string>

namespace reliability_test {

struct CrashWrite {
  bool user = false;  // a user setting, else an application setting
  const wchar_t* key = nullptr;
  std::wstring value;
};

// Keys that nothing but these writes changes while the writer runs.
inline constexpr std::array<const wchar_t*, 3> kCrashAppKeys = {L"KSAutoHideRun", L"KSProxyHost",
                                                                L"KSShowNotifyAnyway"};
inline constexpr std::array<const wchar_t*, 3> kCrashUserKeys = {
    L"KSAutoReplyContent", L"KSLastSendFile", L"KSRemoteConnectHistory"};

// Application and user writes alternate; values differ in length so that
// every save changes the size of its file, and some carry line ends and
// characters outside ASCII.
inline CrashWrite CrashWriteAt(long index) {
  CrashWrite write;
  write.user = index % 2 == 1;
  const auto& keys = write.user ? kCrashUserKeys : kCrashAppKeys;
  write.key = keys[static_cast<std::size_t>((index / 2) % static_cast<long>(keys.size()))];
  write.value = L"v" + std::to_wstring(index) + L"-" +
                std::wstring(static_cast<std::size_t>(index * 7 % 61), L'x');
  if (index % 5 == 0) write.value += L" \r\n\u00e9\u4e2d ";
  return write;
}

}  // namespace reliability_test
