/*
 * Keeps an enciphered copy of the user settings document as one hexadecimal registry value. Save
 * enciphers the text, writes it and reads it back; Load reverses the steps and parses the result
 * into a document. FormatUserRegistryPath makes a key path from the edition and the user. Both
 * directions need the same key, and a value that was read but cannot be understood is moved aside
 * before Load fails.
 */
#include "settings/user_registry_copy.h"

#include <vector>

#include "common/blowfish.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/edition_mode.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"
#include "settings/user_settings_key.h"

namespace {

constexpr std::size_t kBlock = 8;

bool IsPlainPart(std::string_view part) {
  // The length 3 is given because the set itself contains a zero character, at which a plain
  // literal would end.
  return part.find_first_of(std::string_view("\\/\0", 3)) == std::string_view::npos;
}

void CollapseDoubledSeparators(std::string& path) {
  for (std::size_t at = path.find("\\\\"); at != std::string::npos;
       at = path.find("\\\\", at + 1)) {
    path.erase(at, 1);
  }
}

}  // namespace

std::string EncipherToHex(std::string_view plain, const UserSettingsKey& key) {
  std::vector<unsigned char> bytes(plain.begin(), plain.end());
  // Rounds up to whole cipher blocks and fills with zeros: 13 bytes become 16 and give 32 digits,
  // while 16 stay 16. Empty text gives an empty result, which DecipherFromHex refuses.
  bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, 0);
  CBlowFish cipher(key.bytes.data(), key.length);
  cipher.Encrypt(bytes.data(), bytes.size(), 0);
  std::string hex(bytes.size() * 2, '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) CBlowFish::Char2Hex(bytes[i], &hex[i * 2]);
  return hex;
}

std::optional<std::string> DecipherFromHex(std::string_view hex, const UserSettingsKey& key) {
  const std::size_t count = hex.size() / 2;
  // Only whole blocks can be deciphered: 32 digits give 16 bytes and pass, 20 digits give 10 and
  // are refused.
  if (count == 0 || count % kBlock != 0) return std::nullopt;
  std::vector<unsigned char> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!CBlowFish::Hex2Char(hex.data() + i * 2, bytes[i])) return std::nullopt;
  }
  CBlowFish cipher(key.bytes.data(), key.length);
  if (!cipher.Decrypt(bytes.data(), bytes.size(), 0)) return std::nullopt;
  std::string plain(bytes.begin(), bytes.end());
  // Removes the zero padding added when enciphering. The text is cut at its first zero byte, so it
  // must not contain one of its own.
  if (std::size_t end = plain.find('\0'); end != std::string::npos) plain.resize(end);
  return plain;
}

std::optional<std::string> FormatUserRegistryPath(int mode, std::string_view corporateSuffix,
                                                  std::string_view shortUid) {
  const char* product = nullptr;
  switch (mode) {
    case nvcommon::kEditionEnterprise:
      product = "Software\\Norvo\\Enterprise";
      break;
    case nvcommon::kEditionPersonal:
      product = "Software\\Norvo\\Personal";
      break;
    case nvcommon::kEditionMini:
      product = "Software\\Norvo\\Mini";
      break;
    case nvcommon::kEditionMiniRY:
      product = "Software\\RY\\Mini";
      break;
    default:
      return std::nullopt;
  }
  if (shortUid.empty() || shortUid == "." || shortUid == ".." || !IsPlainPart(shortUid) ||
      !IsPlainPart(corporateSuffix)) {
    return std::nullopt;
  }
  std::string path =
      std::string(product) + std::string(corporateSuffix) + "\\usr\\" + std::string(shortUid);
  CollapseDoubledSeparators(path);
  return path;
}

// The save after login replaces a copy that was refused: keep what it held,
// as an unreadable user file is kept.
void UserRegistryCopy::MoveAside(const os::RegistryKey& key) {
  if (std::optional<std::string> file = key.ValueFile(kUserRegistryValueName))
    MoveUnreadableFileAside(key.fileSystem(), CStrConv::utf8_2_unicode(*file));
}

bool UserRegistryCopy::Save(const std::string& path, std::string_view document,
                            const UserSettingsKey& key) {
  const std::string hex = EncipherToHex(document, key);
  std::optional<os::RegistryKey> written = hive_.CreateKey(path);
  if (!written) {
    LogSaveError(UserSettingsError::kRegistryKeyNotCreated);
    return false;
  }
  if (!written->SetString(kUserRegistryValueName, hex).ok()) {
    LogSaveError(UserSettingsError::kRegistryValueNotWritten);
    return false;
  }
  // The key is opened anew to check what was stored, including the length limit that Load applies.
  // A failed check is logged but does not change the result.
  std::optional<os::RegistryKey> reopened = hive_.OpenKey(path);
  std::string stored;
  if (!reopened || !reopened->QueryString(kUserRegistryValueName, stored).ok() ||
      stored.size() >= kUserRegistryValueRoom || stored != hex) {
    LogSaveError(UserSettingsError::kRegistryCheckFailed);
  }
  return true;
}

bool UserRegistryCopy::Load(const std::string& path, const UserSettingsKey& key, CMarkup& doc) {
  std::optional<os::RegistryKey> opened = hive_.OpenKey(path);
  if (!opened) {
    LogLoadError(UserSettingsError::kRegistryKeyNotOpened);
    return false;
  }
  std::string stored;
  // A value that could not be read or is too long is left where it is; only the two later failures
  // move it aside.
  if (!opened->QueryString(kUserRegistryValueName, stored).ok() ||
      stored.size() >= kUserRegistryValueRoom) {
    LogLoadError(UserSettingsError::kRegistryValueNotRead);
    return false;
  }
  std::optional<std::string> plain = DecipherFromHex(stored, key);
  if (!plain) {
    LogLoadError(UserSettingsError::kRegistryValueMalformed);
    MoveAside(*opened);
    return false;
  }
  // Deciphering with another key may still yield some text, so parsing is a further test of the
  // value.
  if (!doc.SetDoc(CStrConv::utf8_2_unicode(*plain))) {
    LogLoadError(UserSettingsError::kRegistryDocumentMalformed);
    MoveAside(*opened);
    return false;
  }
  return true;
}
