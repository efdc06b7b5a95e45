#include "nvcommon/log_format.h"

#include <utility>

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

using common::DecimalText;

// `number` zero-padded to `width` digits, as "%02ld" writes it.
void AppendPadded(std::string& text, long number, std::size_t width) {
  const std::string digits = DecimalText<char>(number);
  if (digits.size() < width) text.append(width - digits.size(), '0');
  text += digits;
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
  line += L"... (" + DecimalText<wchar_t>(value.size(), false) + L" characters)";
}

}  // namespace

std::wstring LogArg::Decimal(long long number) { return DecimalText<wchar_t>(number); }

std::wstring LogArg::Decimal(unsigned long long number) {
  return DecimalText<wchar_t>(number, false);
}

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

// By hand: strftime and snprintf would cost the first line of a process a
// first touch of the C library's formatting code.
std::string FormatLogTime(const std::tm& local, long milliseconds) {
  std::string text;
  text.reserve(32);
  text += DecimalText<char>(static_cast<long long>(local.tm_year) + 1900);  // as %Y: unpadded
  const std::pair<char, int> fields[] = {{'-', local.tm_mon + 1},
                                         {'-', local.tm_mday},
                                         {'T', local.tm_hour},
                                         {':', local.tm_min},
                                         {':', local.tm_sec}};
  for (const auto& [separator, value] : fields) {
    text += separator;
    AppendPadded(text, value, 2);
  }
  text += '.';
  AppendPadded(text, milliseconds, 3);
  const long offsetMinutes = local.tm_gmtoff / 60;
  const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  text += offsetMinutes < 0 ? '-' : '+';
  AppendPadded(text, absolute / 60, 2);
  text += ':';
  AppendPadded(text, absolute % 60, 2);
  return text;
}

}  // namespace nvcommon
