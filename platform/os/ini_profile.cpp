// Profile reading on inih. inih only finds sections and name=value pairs;
// the rules of Windows profiles (case, quotes, defaults, room, first of a
// duplicate) are applied here.
#include "os/ini_profile.h"

#include <ini.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwctype>
#include <map>
#include <optional>

#include "common/file_system.h"
#include "common/str_conv.h"

namespace os {
namespace {

constexpr int kLineRoom = 65536;

// Debian's inih reads its options from variables. Windows keeps a ';' inside
// a value and has no continuation lines, and values of 1023 characters need
// a longer line than inih's 200. Nothing else in the process uses inih.
void ConfigureInih() {
  static const bool configured = [] {
    ini_allow_inline_comments = false;
    ini_allow_multiline = false;
    ini_use_stack = false;
    ini_initial_alloc = kLineRoom;
    ini_max_line = kLineRoom;
    return true;
  }();
  (void)configured;
}

// Feeds inih one physical line at a time. A line longer than inih's buffer
// is cut and its rest skipped, so the rest can never pass for a line of its own.
struct LineReader {
  std::string_view text;
};

char* ReadLine(char* buffer, int room, void* stream) {
  auto& reader = *static_cast<LineReader*>(stream);
  if (reader.text.empty() || room < 3) return nullptr;
  std::size_t end = reader.text.find('\n');
  std::size_t lineLength = end == std::string_view::npos ? reader.text.size() : end + 1;
  std::size_t copied = std::min(lineLength, static_cast<std::size_t>(room - 2));
  std::memcpy(buffer, reader.text.data(), copied);
  // A NUL inside a line would end it early in inih; what follows it is lost, never reparsed.
  if (copied < lineLength || buffer[copied - 1] != '\n') buffer[copied++] = '\n';
  buffer[copied] = '\0';
  reader.text.remove_prefix(lineLength);
  return buffer;
}

std::wstring_view Trim(std::wstring_view text) {
  const wchar_t* blanks = L" \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// A section's and a key's name as the lookups compare them.
std::wstring NameKey(std::wstring_view section, std::wstring_view key) {
  std::wstring name;
  name.reserve(section.size() + 1 + key.size());
  for (wchar_t c : section) name += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  name += L'\0';
  for (wchar_t c : key) name += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return name;
}

int OnEntry(void* user, const char* section, const char* name, const char* value) {
  auto& entries = *static_cast<std::map<std::wstring, std::wstring>*>(user);
  // The first of a duplicated key counts.
  entries.emplace(NameKey(Trim(CStrConv::utf8_2_unicode(section)), CStrConv::utf8_2_unicode(name)),
                  CStrConv::utf8_2_unicode(value));
  return 1;
}

std::wstring_view WithoutQuotes(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::string ReadOrEmpty(const std::string& path) {
  std::string bytes;
  if (!common::ReadRegularFile(path, bytes, common::FinalLink::kFollow).ok()) bytes.clear();
  return bytes;
}

// GetPrivateProfileInt: optional blanks and sign, then decimal digits.
int ParseLeadingInt(std::wstring_view text) {
  std::size_t at = text.find_first_not_of(L" \t");
  if (at == std::wstring_view::npos) return 0;
  bool negative = false;
  if (text[at] == L'-' || text[at] == L'+') negative = text[at++] == L'-';
  long long number = 0;
  for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
    number = number * 10 + (text[at] - L'0');
    number = std::min<long long>(number, static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) number = -number;
  return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

}  // namespace

Profile::Profile(std::string_view iniText) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (iniText.substr(0, kBom.size()) == kBom) iniText.remove_prefix(kBom.size());
  // An absent or empty file has nothing to parse: no line buffer for it.
  if (iniText.empty()) return;
  ConfigureInih();
  LineReader reader{iniText};
  ini_parse_stream(ReadLine, &reader, OnEntry, &entries_);
}

Profile Profile::Read(const std::string& path) { return Profile(ReadOrEmpty(path)); }

const std::wstring* Profile::Find(std::wstring_view section, std::wstring_view key) const {
  if (entries_.empty()) return nullptr;  // an absent file: no names to fold
  auto found = entries_.find(NameKey(Trim(section), Trim(key)));
  return found != entries_.end() ? &found->second : nullptr;
}

std::wstring Profile::String(std::wstring_view section, std::wstring_view key,
                             std::wstring_view defaultValue, std::size_t room) const {
  std::wstring_view chosen;
  if (const std::wstring* found = Find(section, key)) {
    chosen = WithoutQuotes(*found);
  } else {
    // Windows drops trailing blanks of the default.
    chosen = defaultValue.substr(0, defaultValue.find_last_not_of(L' ') + 1);
  }
  return std::wstring(chosen.substr(0, room));
}

int Profile::Int(std::wstring_view section, std::wstring_view key, int defaultValue) const {
  const std::wstring* found = Find(section, key);
  if (found == nullptr) return defaultValue;
  std::wstring_view text = WithoutQuotes(*found);
  // An entry with an empty value reads as absent, as on Windows.
  return text.empty() ? defaultValue : ParseLeadingInt(text);
}

std::wstring ParseProfileString(std::string_view iniText, std::wstring_view section,
                                std::wstring_view key, std::wstring_view defaultValue,
                                std::size_t room) {
  return Profile(iniText).String(section, key, defaultValue, room);
}

std::wstring ReadProfileString(const std::string& path, std::wstring_view section,
                               std::wstring_view key, std::wstring_view defaultValue,
                               std::size_t room) {
  return Profile::Read(path).String(section, key, defaultValue, room);
}

int ReadProfileInt(const std::string& path, std::wstring_view section, std::wstring_view key,
                   int defaultValue) {
  return Profile::Read(path).Int(section, key, defaultValue);
}

}  // namespace os
