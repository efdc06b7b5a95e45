#include "settings/proxy_preset.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "common/control_characters.h"
#include "common/str_conv.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/setting_reader.h"
#include "nvcommon/settings_cipher_keys.h"
#include "qlm/setting.h"

namespace {

// Room of each read, terminator included: a longer stored value reads as
// empty.
constexpr int kNumberRoom = 10;
// Counts wide characters, not the bytes of the record: 139 characters of three UTF-8 bytes each
// make 417 bytes, which CopyProxyText then cuts to the field.
constexpr int kHostRoom = 140;
// For the password this limits the enciphered text, not the password itself.
constexpr int kCredentialRoom = 200;

std::wstring ReadSetting(qlm::IQLMSetting& settings, int id, int room,
                         const wchar_t* defaultValue) {
  std::wstring value;
  nvcommon::ReadSetting(settings, nvcommon::SettingFamily::kApplication, nvcommon::AppKeyName(id),
                        defaultValue, value, room);
  return value;
}

int ReadNumber(qlm::IQLMSetting& settings, int id) {
  return nvcommon::ParseCInteger(ReadSetting(settings, id, kNumberRoom, L"0"));
}

void ReadText(qlm::IQLMSetting& settings, int id, int room, char (&field)[ProxyPreset::kTextSize]) {
  const std::wstring value = ReadSetting(settings, id, room, L"");
  // An empty result may mean an unset or an overlong value; either way the field keeps what it
  // had, so a preset filled again can still hold earlier text.
  if (!value.empty()) CopyProxyText(CStrConv::unicode_2_utf8(value), field);
}

// A field the caller may have left without a terminator reads up to its end.
std::string_view FieldView(const char (&field)[ProxyPreset::kTextSize]) {
  return std::string_view(field, strnlen(field, sizeof field));
}

std::wstring FieldText(const char (&field)[ProxyPreset::kTextSize]) {
  return CStrConv::utf8_2_unicode(FieldView(field));
}

void WriteSetting(qlm::IQLMSetting& settings, int id, const std::wstring& value) {
  settings.SetAppConfig(nvcommon::AppKeyName(id), value.c_str(), 0);
}

}  // namespace

void CopyProxyText(std::string_view text, char (&field)[ProxyPreset::kTextSize]) {
  std::size_t length = std::min(text.size(), sizeof field - 1);
  if (length < text.size()) {
    // Step back over continuation bytes to the start of the cut character.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void FillProxyPreset(qlm::IQLMSetting& settings, ProxyPreset& preset) {
  preset.useProxy = ReadNumber(settings, AppKey::KSProxyUseProxy);
  preset.type = ReadNumber(settings, AppKey::KSProxyType);
  ReadText(settings, AppKey::KSProxyHost, kHostRoom, preset.host);
  preset.port = ReadNumber(settings, AppKey::KSProxyPort);
  preset.needAuth = ReadNumber(settings, AppKey::KSProxyNeedAuth);
  ReadText(settings, AppKey::KSProxyUsername, kCredentialRoom, preset.user);
  const std::wstring enciphered =
      ReadSetting(settings, AppKey::KSProxyPasswd, kCredentialRoom, L"");
  std::wstring password;
  if (!enciphered.empty() &&
      QLMFunction::Decrypt(enciphered, nvcommon::ProxyPasswordKey(), password)) {
    CopyProxyText(CStrConv::unicode_2_utf8(password), preset.password);
  }
  // Credentials that an earlier version took with a control character never
  // go out for a request.
  const auto dropControlled = [](char(&field)[ProxyPreset::kTextSize]) {
    if (common::FindControlCharacter(FieldView(field)) != std::string_view::npos)
      std::fill(std::begin(field), std::end(field), '\0');
  };
  dropControlled(preset.user);
  dropControlled(preset.password);
}

void SetProxyPreset(qlm::IQLMSetting& settings, ProxyPreset& preset, const ProxyPreset& record) {
  preset.useProxy = record.useProxy;
  preset.type = record.type;
  // The preset is complete before the first setting is written, so code that reads it while a
  // write is being announced sees the new proxy.
  CopyProxyText(FieldView(record.host), preset.host);
  preset.port = record.port;
  CopyProxyText(FieldView(record.user), preset.user);
  CopyProxyText(FieldView(record.password), preset.password);
  preset.needAuth = record.needAuth;

  std::wstring enciphered;
  QLMFunction::Encrypt(FieldText(record.password), nvcommon::ProxyPasswordKey(), enciphered);
  WriteSetting(settings, AppKey::KSProxyUseProxy, std::to_wstring(record.useProxy));
  WriteSetting(settings, AppKey::KSProxyType, std::to_wstring(record.type));
  WriteSetting(settings, AppKey::KSProxyHost, FieldText(record.host));
  WriteSetting(settings, AppKey::KSProxyPort, std::to_wstring(record.port));
  WriteSetting(settings, AppKey::KSProxyNeedAuth, std::to_wstring(record.needAuth));
  WriteSetting(settings, AppKey::KSProxyUsername, FieldText(record.user));
  WriteSetting(settings, AppKey::KSProxyPasswd, enciphered);
}
