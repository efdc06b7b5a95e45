#include "settings/user_registry_copy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/blowfish.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/edition_mode.h"
#include "nvcommon/hex_text.h"
#include "settings/masked_text.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"
#include "settings/user_settings_key.h"

namespace {

constexpr std::size_t kBlock = 8;
constexpr std::size_t kRun = 4 * kBlock;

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
  // Sized once, so that no copy of the plain text is left by a growth: it
  // is enciphered where it lies.
  std::vector<unsigned char> bytes((plain.size() + kBlock - 1) / kBlock * kBlock, 0);
  std::copy(plain.begin(), plain.end(), bytes.begin());
  CBlowFish cipher(key.bytes.data(), key.length);
  cipher.Encrypt(bytes.data(), bytes.size(), 0);
  std::string hex(bytes.size() * 2, '0');
  nvcommon::WriteLowerHex(bytes.data(), bytes.size(), hex.data());
  common::WipeMemory(bytes.data(), bytes.size());
  return hex;
}

UserRegistryEncoder::UserRegistryEncoder() = default;

UserRegistryEncoder::~UserRegistryEncoder() { Forget(); }

void UserRegistryEncoder::Forget() {
  common::Release(masked_);
  common::Release(pad_);
  hex_.clear();
  cipher_.reset();
  if (key_) common::WipeMemory(key_->bytes.data(), key_->bytes.size());
  key_.reset();
}

const std::string& UserRegistryEncoder::Encode(std::string_view plain, const UserSettingsKey& key) {
  if (!key_ || key_->bytes != key.bytes || key_->length != key.length) {
    Forget();
    cipher_ = std::make_unique<CBlowFish>(key.bytes.data(), key.length);
    key_ = key;
  }
  const std::size_t size = (plain.size() + kBlock - 1) / kBlock * kBlock;
  if (!GrowRandomPad(pad_, size)) {
    // Without a pad nothing is kept: the whole text is enciphered.
    hex_ = EncipherToHex(plain, key);
    common::Release(masked_);
    common::Release(pad_);
    return hex_;
  }
  const std::size_t known = masked_.size();
  masked_.resize(size);
  hex_.resize(size * 2);
  // Runs of whole blocks of the text, known before, pass unchanged at once.
  const std::size_t runsEnd = std::min(plain.size(), known) / kRun * kRun;
  unsigned char block[kBlock];
  std::uint64_t word = 0;
  for (std::size_t at = 0; at < size;) {
    if (at < runsEnd && MasksTo(plain.data() + at, pad_.data() + at, masked_.data() + at, kRun)) {
      at += kRun;
      continue;
    }
    for (const std::size_t end = std::min(size, at + kRun); at < end; at += kBlock) {
      // A block as one word: masked, compared and kept without a loop.
      word = 0;
      std::memcpy(&word, plain.data() + at, std::min(kBlock, plain.size() - at));
      std::uint64_t pad = 0;
      std::memcpy(&pad, pad_.data() + at, kBlock);
      const std::uint64_t masked = word ^ pad;
      if (at < known && std::memcmp(&masked, masked_.data() + at, kBlock) == 0) continue;
      std::memcpy(masked_.data() + at, &masked, kBlock);
      std::memcpy(block, &word, kBlock);
      cipher_->Encrypt(block, kBlock, 0);
      nvcommon::WriteLowerHex(block, kBlock, hex_.data() + at * 2);
    }
  }
  common::WipeMemory(block, sizeof block);
  common::WipeMemory(&word, sizeof word);
  return hex_;
}

std::optional<common::SecretBytes> DecipherFromHex(std::string_view hex,
                                                   const UserSettingsKey& key) {
  const std::size_t count = hex.size() / 2;
  if (count == 0 || count % kBlock != 0) return std::nullopt;
  common::SecretBytes bytes(count);
  unsigned char* data = reinterpret_cast<unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < count; ++i) {
    if (!CBlowFish::Hex2Char(hex.data() + i * 2, data[i])) return std::nullopt;
  }
  CBlowFish cipher(key.bytes.data(), key.length);
  if (!cipher.Decrypt(data, bytes.size(), 0)) return std::nullopt;
  if (auto end = std::find(bytes.begin(), bytes.end(), '\0'); end != bytes.end()) {
    common::WipeMemory(&*end, static_cast<std::size_t>(bytes.end() - end));
    bytes.erase(end, bytes.end());
  }
  return bytes;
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
                            const UserSettingsKey& key, bool mayBeCurrent) {
  const std::string& hex = encoder_.Encode(document, key);
  if (mayBeCurrent) {
    std::optional<os::RegistryKey> stored = hive_.OpenKey(path);
    std::string current;
    if (stored && stored->QueryString(kUserRegistryValueName, current).ok() && current == hex) {
      // As after writing it: a copy this long cannot be read back.
      if (hex.size() >= kUserRegistryValueRoom)
        LogSaveError(UserSettingsError::kRegistryCheckFailed);
      return true;
    }
  }
  // The key made by an earlier save is used again. When its value cannot
  // be written (its folder may have gone since), the key is made anew
  // before the write is tried again.
  const bool reused = written_ && writtenPath_ == path;
  bool stored = reused && written_
                              ->SetString(kUserRegistryValueName, hex,
                                          swept_ ? common::LeftoverSweep::kSkip
                                                 : common::LeftoverSweep::kSweep)
                              .ok();
  if (!stored) {
    written_ = hive_.CreateKey(path);
    writtenPath_ = path;
    if (!written_) {
      LogSaveError(UserSettingsError::kRegistryKeyNotCreated);
      return false;
    }
    if (!written_->SetString(kUserRegistryValueName, hex).ok()) {
      LogSaveError(UserSettingsError::kRegistryValueNotWritten);
      return false;
    }
  }
  swept_ = true;
  // The value is replaced whole and synced, so what is stored is `hex`: the
  // check after writing needs no second read, only whether a reader's
  // buffer takes it.
  if (hex.size() >= kUserRegistryValueRoom) LogSaveError(UserSettingsError::kRegistryCheckFailed);
  return true;
}

bool UserRegistryCopy::Load(const std::string& path, const UserSettingsKey& key,
                            SettingMap& entries) {
  std::optional<os::RegistryKey> opened = hive_.OpenKey(path);
  if (!opened) {
    LogLoadError(UserSettingsError::kRegistryKeyNotOpened);
    return false;
  }
  std::string stored;
  if (!opened->QueryString(kUserRegistryValueName, stored).ok() ||
      stored.size() >= kUserRegistryValueRoom) {
    LogLoadError(UserSettingsError::kRegistryValueNotRead);
    return false;
  }
  std::optional<common::SecretBytes> plain = DecipherFromHex(stored, key);
  if (!plain) {
    LogLoadError(UserSettingsError::kRegistryValueMalformed);
    MoveAside(*opened);
    return false;
  }
  CMarkup doc;
  if (!doc.TakeDoc(std::move(*plain))) {
    LogLoadError(UserSettingsError::kRegistryDocumentMalformed);
    MoveAside(*opened);
    return false;
  }
  entries = EntriesOf(doc, kUserSection);
  return true;
}
