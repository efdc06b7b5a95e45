// The INI reader over arbitrary text: the names the product asks for, and
// names taken from the text itself so that present entries are found too.
// An answer never exceeds the room given.
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "fuzz_input.h"
#include "os/ini_profile.h"

namespace qlm_fuzz {
namespace {

struct Name {
  std::wstring section;
  std::wstring key;
};

// "[section]" lines and "key=" lines of the text, a few of each.
std::vector<Name> NamesIn(std::string_view text) {
  std::vector<Name> names;
  std::wstring section;
  while (!text.empty() && names.size() < 8) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.starts_with('[')) {
      section = CStrConv::utf8_2_unicode(line.substr(1, line.find(']') - 1));
    } else if (std::size_t equals = line.find('='); equals != std::string_view::npos) {
      names.push_back({section, CStrConv::utf8_2_unicode(line.substr(0, equals))});
    }
  }
  return names;
}

}  // namespace

int FuzzIniProfile(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t room = input.TakeByte() * 4u;  // below the full room of 1023
  std::vector<Name> names = {{L"Proxy", L"Type"},
                             {L"Proxy", L"Pwd"},
                             {L"AppSetting", L"KSAutoStart"},
                             {L"UsrSetting", L"KSAllowVisit"},
                             {L"NVSetting", L"QLMMode"}};
  for (Name& name : NamesIn(input.bytes)) names.push_back(std::move(name));
  for (const Name& name : names) {
    const std::wstring value =
        os::ParseProfileString(input.bytes, name.section, name.key, L"default ", room);
    FUZZ_CHECK(value.size() <= room);
    const std::wstring full =
        os::ParseProfileString(input.bytes, name.section, name.key, L"", 1023);
    FUZZ_CHECK(full.size() <= 1023);
    FUZZ_CHECK(full.substr(0, room) == value || full.empty());
  }
  return 0;
}

}  // namespace qlm_fuzz
