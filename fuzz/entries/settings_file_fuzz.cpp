// The enciphered settings file at the byte level: opening arbitrary bytes,
// and sealing arbitrary text, which must open to the same text and must stop
// opening once any byte of the file changes.
#include <string>

#include "common/common_func.h"
#include "common/markup.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/settings_file_cipher.h"

namespace qlm_fuzz {
namespace {

// Sealing and each open use this one key and binding, so the refusal expected further down can
// only come from the changed byte, not from a key or user that differs.
const nvcommon::AesKey kKey = {0x10, 0x32, 0x54, 0x76, 0x98, 0xba, 0xdc, 0xfe,
                               0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};

const nvcommon::SettingsFileBinding kBinding{nvcommon::kUserSettingsFileRole, "501"};

// The values found are dropped: the point is that parsing and looking up each catalogued user key
// survive whatever text comes in. Text that CMarkup refuses ends the run early and is no failure.
void ReadUserEntries(std::string_view plain) {
  CMarkup doc;
  if (!doc.TakeDoc(common::SecretBytes(plain.begin(), plain.end()))) return;
  for (const nvcommon::SettingKey& key : nvcommon::UserSettingKeys()) {
    std::wstring value;
    CommonFunc::FindEntry(doc, L"User", key.name, value);
  }
}

}  // namespace

int FuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::uint8_t selector = input.TakeByte();
  // The lowest bit picks the half: even selectors open the raw bytes, odd ones seal them first.
  if ((selector & 1) == 0) {
    common::SecretBytes plain;
    const bool opened =
        nvcommon::OpenSettingsDocument(input.bytes, kKey, kBinding, plain).has_value();
    // A refused file must leave nothing behind in the output buffer.
    FUZZ_CHECK(opened || plain.empty());
    if (opened) ReadUserEntries(common::View(plain));
    return 0;
  }
  std::optional<std::string> sealed = nvcommon::SealSettingsDocument(input.bytes, kKey, kBinding);
  FUZZ_CHECK(sealed.has_value());
  common::SecretBytes plain;
  FUZZ_CHECK(nvcommon::OpenSettingsDocument(*sealed, kKey, kBinding, plain) ==
             nvcommon::SettingsFileForm::kBound);
  FUZZ_CHECK(common::View(plain) == input.bytes);
  std::string tampered = *sealed;
  // XOR with a single set bit always alters the byte. Selector 11 gives index 5 (modulo the size)
  // and bit 3, so mask 0x08; the index before the modulo is at most 127.
  tampered[(selector >> 1) % tampered.size()] ^= static_cast<char>(1u << (selector % 8));
  FUZZ_CHECK(!nvcommon::OpenSettingsDocument(tampered, kKey, kBinding, plain));
  // The buffer still held the text from the successful open above, so this proves that a failed
  // open clears old contents.
  FUZZ_CHECK(plain.empty());
  // Arbitrary bytes seldom pass the cipher, so the parser gets them directly here.
  ReadUserEntries(input.bytes);
  return 0;
}

}  // namespace qlm_fuzz
