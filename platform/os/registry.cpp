/*
 * Keeps string values as files in a folder tree, one folder per key and one file per value.
 * RegistryHive splits a key path, escapes each part and hands back a RegistryKey holding the
 * resulting folder; the key then reads or writes values by escaping their names the same way. Hive
 * and key keep only a pointer to the file system object, which must outlive them both.
 */
#include "os/registry.h"

#include <vector>

#include "os/environment.h"

namespace os {
namespace {

constexpr std::string_view kValueSuffix = ".value";

bool IsPlain(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// Takes an unsigned char so that bytes from 0x80 up index the digit table correctly: 0xE9 becomes
// "%E9", a blank "%20".
void AppendEscaped(std::string& out, unsigned char c) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out += '%';
  out += kDigits[c >> 4];
  out += kDigits[c & 0x0F];
}

// The parts are views into `path`, so its text must outlive them. "\Software\\Norvo\" gives
// "Software" and "Norvo".
std::vector<std::string_view> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    std::size_t end = path.find('\\');
    std::string_view part = path.substr(0, end);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace

std::optional<std::string> EscapeRegistryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return std::nullopt;
  // Only the dot that starts the suffix is escaped: "a.value" becomes "a%2Evalue", while
  // "a.values" stays as it is.
  const bool endsLikeValue = name.size() >= kValueSuffix.size() &&
                             name.substr(name.size() - kValueSuffix.size()) == kValueSuffix;
  std::string escaped;
  escaped.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A leading '.' would hide the entry and could meet the writer's temporary
    // names; a key ending in ".value" would meet the file of a value.
    const bool reservedDot =
        c == '.' && (i == 0 || (endsLikeValue && i == name.size() - kValueSuffix.size()));
    // '%' is not plain, so it is escaped too: a name "%41" becomes "%2541" and cannot be mistaken
    // for an escape.
    if (IsPlain(static_cast<char>(c)) && !reservedDot) {
      escaped += static_cast<char>(c);
    } else {
      AppendEscaped(escaped, c);
    }
  }
  return escaped;
}

common::Status RegistryKey::SetString(std::string_view name, std::string_view data,
                                      common::LeftoverSweep sweep) const {
  std::optional<std::string> file = EscapeRegistryName(name);
  if (!file) return common::Status::InvalidArgument("refused value name");
  return common::WriteFileAtomically(*fs_, folder_ + "/" + *file + std::string(kValueSuffix), data,
                                     0600, sweep);
}

std::optional<std::string> RegistryKey::ValueFile(std::string_view name) const {
  std::optional<std::string> file = EscapeRegistryName(name);
  if (!file) return std::nullopt;
  return folder_ + "/" + *file + std::string(kValueSuffix);
}

// `data` is emptied first, so a refused name never leaves the caller with an earlier value.
common::Status RegistryKey::QueryString(std::string_view name, std::string& data) const {
  data.clear();
  std::optional<std::string> file = EscapeRegistryName(name);
  if (!file) return common::Status::InvalidArgument("refused value name");
  return fs_->ReadFile(folder_ + "/" + *file + std::string(kValueSuffix), data);
}

RegistryHive::RegistryHive() : RegistryHive(common::RealFileSystem(), RegistryDirectory()) {}

RegistryHive::RegistryHive(common::FileSystem& fs, std::string root)
    : fs_(&fs), root_(std::move(root)) {}

// One refused part refuses the whole path. A path without parts, such as "" or "\", gives the root
// folder itself.
std::optional<std::string> RegistryHive::FolderFor(std::string_view path) const {
  std::string folder = root_;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (std::string_view part : SplitKeyPath(path)) {
    std::optional<std::string> escaped = EscapeRegistryName(part);
    if (!escaped) return std::nullopt;
    folder += '/';
    folder += *escaped;
  }
  return folder;
}

std::optional<RegistryKey> RegistryHive::CreateKey(std::string_view path) const {
  std::optional<std::string> folder = FolderFor(path);
  // With an empty root the folder would begin at "/", outside any hive, so no key is made.
  if (!folder || root_.empty()) return std::nullopt;
  // The key of every save exists already: one look instead of a mkdir per part.
  if (!fs_->IsDirectory(*folder) && !fs_->MakeDirectories(*folder, 0700).ok()) return std::nullopt;
  return RegistryKey(*fs_, *folder);
}

// Creates nothing; nullopt stands alike for a refused name, an empty root and an absent folder.
std::optional<RegistryKey> RegistryHive::OpenKey(std::string_view path) const {
  std::optional<std::string> folder = FolderFor(path);
  if (!folder || root_.empty() || !fs_->IsDirectory(*folder)) return std::nullopt;
  return RegistryKey(*fs_, *folder);
}

}  // namespace os
