// Reads the three copies that the store writes, straight from disk, as a
// later start-up or login would: "Setting.xml", the enciphered user file and
// the registry copy. A copy is absent, unreadable, or read; a read copy gives
// the value of each asked key (the catalogue default when it has no entry).
#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <string>

namespace reliability_test {

enum class CopyState { kAbsent, kUnreadable, kRead };

struct SettingsCopy {
  CopyState state = CopyState::kAbsent;
  std::map<std::wstring, std::wstring> values;
};

using KeyList = std::span<const wchar_t* const>;

SettingsCopy ReadAppFile(const std::filesystem::path& file, KeyList keys);
SettingsCopy ReadUserFile(const std::filesystem::path& file, KeyList keys);
// The value "Setting" under `keyPath` ("Software\...") of the hive at `root`.
SettingsCopy ReadRegistryCopy(const std::filesystem::path& root, const std::string& keyPath,
                              KeyList keys);

// The catalogue defaults of `keys` (application or user family).
std::map<std::wstring, std::wstring> AppDefaults(KeyList keys);
std::map<std::wstring, std::wstring> UserDefaults(KeyList keys);

// Temporary files that a save left next to `file` (".<name>.tmp-*").
int LeftoverTemporaries(const std::filesystem::path& file);

// The folder of the registry key `keyPath` under `root` (its parts escaped).
std::filesystem::path RegistryKeyFolder(const std::filesystem::path& root,
                                        const std::string& keyPath);

inline constexpr const char* kUserRegistryPath = "Software\\Norvo\\Enterprise\\usr\\501";

}  // namespace reliability_test
