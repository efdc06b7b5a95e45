// Settings by catalogue id: the id names the key, "setting_interface" keeps
// the value.
#include <string>
#include <vector>

#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/find_service.h"
#include "qlm/services.h"
#include "qlm/setting.h"

namespace QLMFunction {
namespace {

using nvcommon::SettingFamily;
using nvcommon::SettingKey;

constexpr int kFirstReadChars = 1024;
constexpr wchar_t kUntouched = L'\uFFFF';
constexpr int kLastReadChars = (1 << 20) / static_cast<int>(sizeof(wchar_t));

qlm::IQLMSetting* FindStore(IAppCore* core) {
  return qlm::FindHostService<qlm::IQLMSetting>(core, qlm::kServiceSetting);
}

const SettingKey* FindSetting(SettingFamily family, int id) {
  const SettingKey* key =
      family == SettingFamily::kApplication ? nvcommon::FindAppKey(id) : nvcommon::FindUserKey(id);
  if (key == nullptr || key->kind == nvcommon::SettingKind::kMarker) return nullptr;
  return key;
}

int CallRead(qlm::IQLMSetting& store, SettingFamily family, const wchar_t* name, wchar_t* buffer,
             int size, const wchar_t* defaultValue) {
  return family == SettingFamily::kApplication
             ? store.GetAppConfig(name, buffer, size, defaultValue)
             : store.GetUserConfig(name, buffer, size, defaultValue);
}

int CallWrite(qlm::IQLMSetting& store, SettingFamily family, const wchar_t* name,
              const wchar_t* value) {
  return family == SettingFamily::kApplication ? store.SetAppConfig(name, value, 0)
                                               : store.SetUserConfig(name, value, 0);
}

// The store answers non-zero with an empty buffer when a value does not fit,
// so the buffer grows until the answer is 0 or the largest size was tried.
// `defaultValue` nullptr means the catalogue default.
bool ReadText(IAppCore* core, SettingFamily family, int id, const wchar_t* defaultValue,
              std::wstring& value) {
  const SettingKey* key = FindSetting(family, id);
  qlm::IQLMSetting* store = FindStore(core);
  if (key == nullptr || store == nullptr) return false;
  if (defaultValue == nullptr) defaultValue = key->defaultValue;
  std::vector<wchar_t> buffer;
  for (int size = kFirstReadChars; size <= kLastReadChars; size *= 4) {
    buffer.assign(static_cast<std::size_t>(size), L'\0');
    buffer.front() = kUntouched;
    if (CallRead(*store, family, key->name, buffer.data(), size, defaultValue) == 0) {
      buffer.back() = L'\0';  // a store that filled every slot still ends here
      value = buffer.data();
      return true;
    }
    // A value that did not fit leaves an empty buffer; a refusal (no user
    // loaded) leaves it untouched, and a larger buffer would not help.
    if (buffer.front() == kUntouched) return false;
  }
  return false;
}

bool ReadInteger(IAppCore* core, SettingFamily family, int id, int& value) {
  std::wstring text;
  if (!ReadText(core, family, id, std::to_wstring(value).c_str(), text)) return false;
  value = nvcommon::ParseCInteger(text);
  return true;
}

bool WriteText(IAppCore* core, SettingFamily family, int id, const std::wstring& value) {
  const SettingKey* key = FindSetting(family, id);
  qlm::IQLMSetting* store = FindStore(core);
  if (key == nullptr || store == nullptr) return false;
  return CallWrite(*store, family, key->name, value.c_str()) == 0;
}

}  // namespace

bool GetAppSetting(IAppCore* core, int id, int& value, int) {
  return ReadInteger(core, SettingFamily::kApplication, id, value);
}
bool GetAppSetting(IAppCore* core, int id, std::wstring& value, int) {
  return ReadText(core, SettingFamily::kApplication, id, nullptr, value);
}
bool SetAppSetting(IAppCore* core, int id, int value, int) {
  return WriteText(core, SettingFamily::kApplication, id, std::to_wstring(value));
}
bool SetAppSetting(IAppCore* core, int id, const std::wstring& value, int) {
  return WriteText(core, SettingFamily::kApplication, id, value);
}
bool GetUserSetting(IAppCore* core, int id, int& value, int) {
  return ReadInteger(core, SettingFamily::kUser, id, value);
}
bool GetUserSetting(IAppCore* core, int id, std::wstring& value, int) {
  return ReadText(core, SettingFamily::kUser, id, nullptr, value);
}
bool SetUserSetting(IAppCore* core, int id, int value, int) {
  return WriteText(core, SettingFamily::kUser, id, std::to_wstring(value));
}
bool SetUserSetting(IAppCore* core, int id, const std::wstring& value, int) {
  return WriteText(core, SettingFamily::kUser, id, value);
}

}  // namespace QLMFunction
