// Settings by catalogue id: the id names the key, "setting_interface" keeps
// the value.
#include <string>

#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/setting_reader.h"
#include "qlm/find_service.h"
#include "qlm/services.h"
#include "qlm/setting.h"

namespace QLMFunction {
namespace {

using nvcommon::SettingFamily;
using nvcommon::SettingKey;

qlm::IQLMSetting* FindStore(IAppCore* core) {
  return qlm::FindHostService<qlm::IQLMSetting>(core, qlm::kServiceSetting);
}

// Looks `id` up in the catalogue of its family. An entry of kind kMarker is treated like an
// unknown id, so the reads and writes below fail for it without touching the store.
const SettingKey* FindSetting(SettingFamily family, int id) {
  const SettingKey* key =
      family == SettingFamily::kApplication ? nvcommon::FindAppKey(id) : nvcommon::FindUserKey(id);
  if (key == nullptr || key->kind == nvcommon::SettingKind::kMarker) return nullptr;
  return key;
}

int CallWrite(qlm::IQLMSetting& store, SettingFamily family, const wchar_t* name,
              const wchar_t* value) {
  return family == SettingFamily::kApplication ? store.SetAppConfig(name, value, 0)
                                               : store.SetUserConfig(name, value, 0);
}

// `defaultValue` nullptr means the catalogue default.
bool ReadText(IAppCore* core, SettingFamily family, int id, const wchar_t* defaultValue,
              std::wstring& value) {
  const SettingKey* key = FindSetting(family, id);
  qlm::IQLMSetting* store = FindStore(core);
  if (key == nullptr || store == nullptr) return false;
  if (defaultValue == nullptr) defaultValue = key->defaultValue;
  return nvcommon::ReadSetting(*store, family, key->name, defaultValue, value);
}

// `value` goes in as well as out: the number it holds on entry, turned into text, is the default,
// and the catalogue default is not used. With 7 on entry and nothing stored, ReadSetting hands
// back "7" and `value` stays 7. When the read fails, `value` is left unchanged.
bool ReadInteger(IAppCore* core, SettingFamily family, int id, int& value) {
  std::wstring text;
  // The temporary string lives until the end of this full expression, so the pointer into it holds
  // for the whole call.
  if (!ReadText(core, family, id, std::to_wstring(value).c_str(), text)) return false;
  value = nvcommon::ParseCInteger(text);
  return true;
}

bool WriteText(IAppCore* core, SettingFamily family, int id, const std::wstring& value) {
  const SettingKey* key = FindSetting(family, id);
  qlm::IQLMSetting* store = FindStore(core);
  if (key == nullptr || store == nullptr) return false;
  // The store answers 0 for a write it accepted; a nonzero code becomes false, just like an
  // unknown id or a missing store.
  return CallWrite(*store, family, key->name, value.c_str()) == 0;
}

}  // namespace

bool GetAppSetting(IAppCore* core, int id, int& value, int) {
  return ReadInteger(core, SettingFamily::kApplication, id, value);
}
// The nullptr selects the catalogue default; unlike the integer form, this one takes no default
// from the caller's `value`.
bool GetAppSetting(IAppCore* core, int id, std::wstring& value, int) {
  return ReadText(core, SettingFamily::kApplication, id, nullptr, value);
}
// A number is stored as decimal text: 42 is written as "42", which the text overload can read too.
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
