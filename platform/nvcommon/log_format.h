// The log line formatter behind WriteLogFormat: %s takes text, %d an
// integer, %% a percent sign. A missing argument leaves the directive out;
// an argument of the wrong kind is written as it is. An argument longer than
// 256 characters is cut there, followed by "... (N characters)". Never reads
// past the arguments given, unlike a C variadic format.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace nvcommon {

class LogArg {
 public:
  LogArg(std::wstring_view text) : text_(text) {}  // NOLINT: implicit by design
  LogArg(const std::wstring& text) : text_(text) {}
  LogArg(const wchar_t* text) : text_(text != nullptr ? text : L"") {}
  LogArg(const std::string& text);
  LogArg(const char* text);
  LogArg(long long number) : text_(std::to_wstring(number)) {}
  LogArg(int number) : text_(std::to_wstring(number)) {}
  LogArg(unsigned number) : text_(std::to_wstring(number)) {}
  LogArg(long number) : text_(std::to_wstring(number)) {}
  LogArg(unsigned long number) : text_(std::to_wstring(number)) {}
  const std::wstring& text() const { return text_; }

 private:
  std::wstring text_;
};

std::wstring FormatLogLine(std::wstring_view format, std::initializer_list<LogArg> args);

}  // namespace nvcommon
