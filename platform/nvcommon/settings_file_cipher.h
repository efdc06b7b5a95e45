// The byte form of an enciphered settings file:
//   "NVCF" | version 1 | nonce (12) | AES-128-GCM ciphertext | tag (16)
// The 5-byte header is authenticated with the text, so a file of another
// version cannot pass for this one. A fresh nonce is drawn for every seal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nvcommon/aes_gcm.h"

namespace nvcommon {

inline constexpr std::string_view kSettingsFileMagic = "NVCF";
inline constexpr char kSettingsFileVersion = 1;

// The file bytes for `plain`; nullopt when the random source fails.
std::optional<std::string> SealSettingsDocument(std::string_view plain, const AesKey& key);
// False for a wrong header, a short file or a failed tag; `plain` is then empty.
bool OpenSettingsDocument(std::string_view bytes, const AesKey& key, std::string& plain);

}  // namespace nvcommon
