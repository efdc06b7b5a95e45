// The string table of the chosen language, read from the installation and
// kept until the file or the language changes. The cache and the language
// are function-local and hold plain data only, so loading and unloading the
// library runs no code of ours beyond freeing them.
#include "nvcommon/resource_strings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <mutex>
#include <optional>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "nvcommon/string_tables.h"
#include "os/environment.h"

namespace nvcommon {
namespace {

constexpr const char* kEnglish = "en";
constexpr const char* kChinese = "zh_CN";

// What identifies one version of a table file.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  bool operator==(const FileIdentity& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

struct LibraryTexts {
  std::mutex mutex;
  std::optional<std::string> language;
  bool loaded = false;
  std::string path;
  FileIdentity identity;
  StringTables tables;
};

LibraryTexts& Texts() {
  static LibraryTexts texts;
  return texts;
}

std::string LanguageOfLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return std::string_view(value).starts_with("zh") ? kChinese : kEnglish;
  }
  return kEnglish;
}

std::optional<std::string> LanguageOfSetting(std::wstring value) {
  std::transform(value.begin(), value.end(), value.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  if (value == L"zh_cn" || value == L"zh-cn" || value == L"zh" || value == L"chinese")
    return kChinese;
  if (value.starts_with(L"en")) return kEnglish;
  return std::nullopt;
}

// Called with the mutex held.
const std::string& LanguageLocked(LibraryTexts& texts) {
  if (!texts.language) texts.language = LanguageOfLocale();
  return *texts.language;
}

// Called with the mutex held: the tables of the current language, re-read
// when another file is meant or the file changed since it was read.
const StringTables& TablesLocked(LibraryTexts& texts) {
  const std::string path =
      os::AppDirectory() + "resources/strings/" + LanguageLocked(texts) + ".ini";
  const FileIdentity identity = IdentityOf(path);
  if (texts.loaded && path == texts.path && identity == texts.identity) return texts.tables;
  std::string bytes;
  if (!identity.exists || !common::ReadRegularFile(path, bytes, common::FinalLink::kFollow).ok())
    bytes.clear();
  texts.tables = ParseStringTables(bytes);
  texts.path = path;
  texts.identity = identity;
  texts.loaded = true;
  return texts.tables;
}

enum class Table { kStrings, kLinks };

std::optional<std::wstring> LookUp(Table which, std::string_view key) {
  LibraryTexts& texts = Texts();
  std::lock_guard lock(texts.mutex);
  const StringTables& tables = TablesLocked(texts);
  const auto& table = which == Table::kStrings ? tables.strings : tables.links;
  auto found = table.find(key);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void SelectLanguage(qlm::IAppCore* core) {
  std::wstring setting;
  std::optional<std::string> chosen;
  if (QLMFunction::GetAppSetting(core, AppKey::KSAppLanguage, setting))
    chosen = LanguageOfSetting(setting);
  LibraryTexts& texts = Texts();
  std::lock_guard lock(texts.mutex);
  texts.language = chosen ? *chosen : LanguageOfLocale();
}

std::string CurrentLanguage() {
  LibraryTexts& texts = Texts();
  std::lock_guard lock(texts.mutex);
  return LanguageLocked(texts);
}

}  // namespace nvcommon

namespace QLMFunction {

std::wstring GetDefineString(std::string_view key) {
  std::optional<std::wstring> text = nvcommon::LookUp(nvcommon::Table::kStrings, key);
  return text ? *text : CStrConv::utf8_2_unicode(key);
}

std::wstring GetDefineString(std::wstring_view key) {
  return GetDefineString(std::string_view(CStrConv::unicode_2_utf8(key)));
}

bool GetXDlgRes(std::wstring& text) {
  std::optional<std::wstring> found =
      nvcommon::LookUp(nvcommon::Table::kStrings, CStrConv::unicode_2_utf8(text));
  if (!found) return false;
  text = std::move(*found);
  return true;
}

std::wstring GetDefineLink(std::string_view key, int) {
  std::optional<std::wstring> address = nvcommon::LookUp(nvcommon::Table::kLinks, key);
  return address ? *address : std::wstring();
}

}  // namespace QLMFunction
