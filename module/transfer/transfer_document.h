// The settings file: a versioned UTF-8 JSON document, read and written as
// bytes so that it can be tested and fuzzed alone. Its form is documented
// in the README ("Export, import and reset"):
//
//   { "format": "norvo-settings", "formatVersion": 1, "moduleVersion": "1.0.0",
//     "application": { "settings": {...}, "outsideCatalogue": {...}, "secrets": {...} },
//     "user": { ... },
//     "passphrase": { "kdf": "scrypt", "salt": HEX, "cost": N, "blockSize": r,
//                     "parallelism": p, "cipher": "aes-256-gcm" } }
//
// "settings" holds one value (a string) per catalogue key; "outsideCatalogue"
// the keys the store held that the catalogue does not name; "secrets" the
// keys of the password kind, each sealed (hex of nonce, ciphertext and tag).
// "passphrase" is there exactly when a secret is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nvcommon/setting_catalogue.h"
#include "transfer/secret_seal.h"

namespace transfer {

inline constexpr int kFormatVersion = 1;

struct Entry {
  std::wstring key;
  std::wstring value;
  bool operator==(const Entry&) const = default;
};

struct SealedEntry {
  std::wstring key;
  std::string sealed;  // nonce || ciphertext || tag
  bool operator==(const SealedEntry&) const = default;
};

// One family in the file. Entries are in catalogue order (outsiders by
// name), whatever order the file had.
struct FamilySection {
  bool present = false;
  std::vector<Entry> settings;
  std::vector<Entry> outsideCatalogue;
  std::vector<SealedEntry> secrets;
  bool operator==(const FamilySection&) const = default;
};

struct ScryptInFile {
  ScryptParameters parameters;
  bool operator==(const ScryptInFile& other) const {
    return parameters.salt == other.parameters.salt && parameters.cost == other.parameters.cost &&
           parameters.blockSize == other.parameters.blockSize &&
           parameters.parallelism == other.parameters.parallelism;
  }
};

struct TransferDocument {
  std::string moduleVersion;
  FamilySection application;
  FamilySection user;
  // Present exactly when a family holds a secret.
  std::optional<ScryptInFile> passphrase;
  bool operator==(const TransferDocument&) const = default;

  FamilySection& section(nvcommon::SettingFamily family) {
    return family == nvcommon::SettingFamily::kUser ? user : application;
  }
  const FamilySection& section(nvcommon::SettingFamily family) const {
    return family == nvcommon::SettingFamily::kUser ? user : application;
  }
};

// The document as the file's bytes (two-space indented, ending in a line end).
std::string WriteTransferDocument(const TransferDocument& document);

struct ReadOutcome {
  TransferDocument document;
  // One line per problem, each naming what it is about; empty when the
  // document can be imported (its secrets still to be opened).
  std::vector<std::string> problems;
};

// Reads and checks the whole document: its format and version, every key
// against the catalogue and every value against its key's rule.
ReadOutcome ReadTransferDocument(std::string_view bytes);

// "application" or "user", as the file names the family.
const char* FamilyName(nvcommon::SettingFamily family);

// What a secret's seal authenticates besides its value: the format, the
// family and the key, so that no entry opens under another key.
std::string SecretAssociatedData(nvcommon::SettingFamily family, std::wstring_view key);

// Keys that no settings file carries: made afresh at each login.
bool IsNeverCarried(nvcommon::SettingFamily family, std::wstring_view key);

}  // namespace transfer
