// The registry copy's text: deciphering arbitrary text as the login does,
// and enciphering arbitrary documents, which must decipher to the document
// up to its first zero byte.
#include <string>

#include "common/common_func.h"
#include "common/markup.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/user_registry_copy.h"
#include "settings/user_settings_key.h"

namespace qlm_fuzz {
namespace {

// The key is the same on every run, so a saved input replays alike. The cast keeps the low byte:
// for i = 7, 0x5a ^ 259 is 0x159, stored as 0x59.
UserSettingsKey FixedKey() {
  UserSettingsKey key;
  for (int i = 0; i < 16; ++i)
    key.bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(0x5a ^ (i * 37));
  key.length = 16;
  return key;
}

}  // namespace

int FuzzRegistryHex(const std::uint8_t* data, std::size_t size) {
  static const UserSettingsKey key = FixedKey();
  FuzzInput input(data, size);
  const std::uint8_t selector = input.TakeByte();
  if ((selector & 1) == 0) {
    std::optional<common::SecretBytes> plain = DecipherFromHex(input.bytes, key);
    if (!plain) return 0;
    FUZZ_CHECK(common::View(*plain).find('\0') == std::string::npos);
    FUZZ_CHECK(plain->size() <= input.bytes.size() / 2);
    CMarkup doc;
    if (!doc.TakeDoc(std::move(*plain))) return 0;
    for (const nvcommon::SettingKey& entry : nvcommon::UserSettingKeys()) {
      std::wstring value;
      CommonFunc::FindEntry(doc, L"User", entry.name, value);
    }
    return 0;
  }
  const std::string hex = EncipherToHex(input.bytes, key);
  FUZZ_CHECK(hex.size() % 16 == 0);
  FUZZ_CHECK(hex.size() >= input.bytes.size() * 2);
  if (input.bytes.empty()) return 0;
  std::optional<common::SecretBytes> plain = DecipherFromHex(hex, key);
  FUZZ_CHECK(plain.has_value());
  FUZZ_CHECK(common::View(*plain) == input.bytes.substr(0, input.bytes.find('\0')));
  return 0;
}

}  // namespace qlm_fuzz
