#include "nvcommon/log_format.h"

#include "common/str_conv.h"

namespace nvcommon {
namespace {

// The length of the directive at `format[at]` ('%' included), or 0 when it
// is not one that takes an argument.
std::size_t ArgumentDirectiveLength(std::wstring_view format, std::size_t at) {
  const std::wstring_view rest = format.substr(at);
  if (rest.starts_with(L"%ls")) return 3;
  if (rest.starts_with(L"%s") || rest.starts_with(L"%S") || rest.starts_with(L"%d")) return 2;
  return 0;
}

// A value of the log is cut after this many characters, with its length
// noted: a long block list at every write and login would bury the rest.
constexpr std::size_t kLongestLoggedValue = 256;

void AppendValue(std::wstring& line, const std::wstring& value) {
  if (value.size() <= kLongestLoggedValue) {
    line += value;
    return;
  }
  line.append(value, 0, kLongestLoggedValue);
  line += L"... (" + std::to_wstring(value.size()) + L" characters)";
}

}  // namespace

LogArg::LogArg(const std::string& text) : text_(CStrConv::utf8_2_unicode(text)) {}

LogArg::LogArg(const char* text) : text_(text != nullptr ? CStrConv::utf8_2_unicode(text) : L"") {}

std::wstring FormatLogLine(std::wstring_view format, std::initializer_list<LogArg> args) {
  std::wstring line;
  line.reserve(format.size());
  const LogArg* next = args.begin();
  for (std::size_t at = 0; at < format.size();) {
    if (format[at] != L'%') {
      line += format[at++];
      continue;
    }
    if (format.substr(at).starts_with(L"%%")) {
      line += L'%';
      at += 2;
      continue;
    }
    const std::size_t length = ArgumentDirectiveLength(format, at);
    if (length == 0) {
      line += format[at++];  // not a directive: the text as it stands
      continue;
    }
    if (next != args.end()) AppendValue(line, (next++)->text());
    at += length;
  }
  return line;
}

}  // namespace nvcommon
