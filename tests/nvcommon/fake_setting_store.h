// A tiny "setting_interface" for the shared library's tests: two maps, the
// buffer rule of the real store (0 when the answer fits, else non-zero and
// an empty buffer), and a record of what was asked.
#pragma once

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "qlm/setting.h"

namespace qlm_test {

// Stands in for the settings service. Getters end in Answer and setters in Store, each working on
// the map of its family, while userLoaded shuts off the user family only. The maps and records are
// public so that a test can plant stored text directly and inspect what the library wrote.
class FakeSettingStore : public qlm::IQLMSetting {
 public:
  struct Read {
    std::wstring key;
    int size = 0;
    std::wstring defaultValue;
  };
  struct Write {
    std::wstring key;
    std::wstring value;
  };

  int GetAppConfig(const wchar_t* key, wchar_t* buffer, int size,
                   const wchar_t* defaultValue) override {
    return Answer(app, key, buffer, size, defaultValue);
  }
  int SetAppConfig(const wchar_t* key, const wchar_t* value, int) override {
    return Store(app, key, value);
  }
  int GetUserConfig(const wchar_t* key, wchar_t* buffer, int size,
                    const wchar_t* defaultValue) override {
    // A read without a loaded user leaves the buffer untouched and is noted in refusedReads, not
    // in reads, so a test can tell the two apart.
    if (!userLoaded) {
      refusedReads.push_back(key);
      return -1;
    }
    return Answer(user, key, buffer, size, defaultValue);
  }
  int SetUserConfig(const wchar_t* key, const wchar_t* value, int) override {
    // Returns before Store, so a refused write leaves no entry in writes.
    if (!userLoaded) return -1;
    return Store(user, key, value);
  }
  // From here to ClearSyncSettings the answers are fixed: nothing is recorded and output arguments
  // are not filled, even where the result is 0.
  int SetTempConfig(int, const wchar_t*, const wchar_t*, int) override { return -1; }
  int GetTempConfig(int, const wchar_t*, wchar_t*, int, const wchar_t*) override { return -1; }
  int GetUnsupported(int, const wchar_t*, wchar_t*, int, const wchar_t*) override { return -1; }
  int SetUnsupported(int, const wchar_t*, const wchar_t*, int) override { return -1; }
  int PutAppConfig(const wchar_t*, const wchar_t*, int) override { return -1; }
  int PutUserConfig(const wchar_t*, const wchar_t*, int) override { return -1; }
  int GetProxyInfo(const char*, int*, char*, int*, int*, char*, char*) override { return 0; }
  int AddSyncSetting(int, const wchar_t*, const wchar_t*) override { return 0; }
  int ClearSyncSettings() override { return 0; }
  int IsUserConfigLoaded() override { return userLoaded ? 1 : 0; }

  std::map<std::wstring, std::wstring> app;
  std::map<std::wstring, std::wstring> user;
  bool userLoaded = true;
  // Any other value makes Store note the attempt and return that value, but leave the map
  // unchanged.
  int writeResult = 0;
  std::vector<Read> reads;
  std::vector<std::wstring> refusedReads;
  std::vector<Write> writes;

 private:
  int Answer(const std::map<std::wstring, std::wstring>& family, const wchar_t* key,
             wchar_t* buffer, int size, const wchar_t* defaultValue) {
    // Noted before the size check, so a read that was too small and its retry appear as two
    // entries. A null default is recorded as empty text; the key must not be null.
    reads.push_back({key, size, defaultValue != nullptr ? defaultValue : L""});
    auto found = family.find(key);
    const std::wstring value =
        found != family.end() ? found->second : (defaultValue != nullptr ? defaultValue : L"");
    // size counts the terminator: "1002" needs 5, and a size of 4 returns 1 with an empty buffer.
    // With size 0 or less the buffer is not touched at all.
    if (size <= static_cast<int>(value.size())) {
      if (size > 0) buffer[0] = L'\0';
      return 1;
    }
    std::wmemcpy(buffer, value.c_str(), value.size() + 1);
    return 0;
  }
  int Store(std::map<std::wstring, std::wstring>& family, const wchar_t* key,
            const wchar_t* value) {
    // The write is recorded even when it is about to fail, so writes holds attempts rather than
    // successes.
    writes.push_back({key, value});
    if (writeResult == 0) family[key] = value;
    return writeResult;
  }
};

}  // namespace qlm_test
