#include "nvcommon/setting_reader.h"

#include <algorithm>
#include <vector>

#include "common/secure_wipe.h"
#include "qlm/setting.h"

namespace nvcommon {
namespace {

constexpr int kFirstReadChars = 1024;
constexpr wchar_t kUntouched = L'\uFFFF';

}  // namespace

// The store answers non-zero with an empty buffer when a value does not fit,
// so the buffer grows until the answer is 0 or the room was tried.
bool ReadSetting(qlm::IQLMSetting& store, SettingFamily family, const wchar_t* name,
                 const wchar_t* defaultValue, std::wstring& value, int room) {
  if (room <= 0) return false;
  // A buffer that held a password is wiped before it goes; a growth
  // only ever drops one that held an empty answer.
  std::vector<wchar_t> buffer;
  struct WipedAtExit {
    std::vector<wchar_t>& buffer;
    bool secret;
    ~WipedAtExit() {
      if (secret) common::WipeMemory(buffer.data(), buffer.size() * sizeof(wchar_t));
    }
  } wiped{buffer, name != nullptr && IsPasswordKey(name)};
  for (int size = std::min(kFirstReadChars, room);; size = std::min(size * 4, room)) {
    buffer.assign(static_cast<std::size_t>(size), L'\0');
    buffer.front() = kUntouched;
    const int answer = family == SettingFamily::kApplication
                           ? store.GetAppConfig(name, buffer.data(), size, defaultValue)
                           : store.GetUserConfig(name, buffer.data(), size, defaultValue);
    if (answer == 0) {
      buffer.back() = L'\0';  // a store that filled every slot still ends here
      value = buffer.data();
      return true;
    }
    // A value that did not fit leaves an empty buffer; a refusal (no user
    // loaded) leaves it untouched, and a larger buffer would not help.
    if (buffer.front() == kUntouched || size == room) return false;
  }
}

}  // namespace nvcommon
