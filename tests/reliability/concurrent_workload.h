// What each writer of the concurrency test writes: its own keys of both
// families, none shared with the other writer, each written several times
// with a growing value (the index of the write).
#pragma once

#include <string>
#include <vector>

namespace reliability_test {

struct ConcurrentWrite {
  bool user;
  std::wstring key;
};

inline constexpr long kConcurrentAppKeys = 10;

// User keys of the catalogue with an empty default and no side effects,
// split between the writers.
inline const std::vector<std::wstring>& ConcurrentUserKeys(const std::string& name) {
  static const std::vector<std::wstring> first = {L"KSBlockUserList", L"KSFileSavePath",
                                                  L"KSRemoteConnectHistory"};
  static const std::vector<std::wstring> second = {L"KSUpdateCheckerSkipVer", L"KSLastSendFile",
                                                   L"KSSpecifyUserList"};
  return name == "A" ? first : second;
}

// Even writes go to the application family (keys the catalogue does not
// know, which the file keeps), odd ones to the user family.
inline ConcurrentWrite ConcurrentWriteAt(const std::string& name, long index) {
  if (index % 2 == 0) {
    return {false, L"KSConcurrent" + std::wstring(name.begin(), name.end()) +
                       std::to_wstring((index / 2) % kConcurrentAppKeys)};
  }
  const std::vector<std::wstring>& keys = ConcurrentUserKeys(name);
  return {true, keys[static_cast<std::size_t>(index / 2) % keys.size()]};
}

}  // namespace reliability_test
