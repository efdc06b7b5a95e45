// The log line formatter behind WriteLogFormat: %s takes text, %d an
// integer, %% a percent sign. A missing argument leaves the directive out;
// an argument of the wrong kind is written as it is. An argument longer than
// 256 characters is cut there, followed by "... (N characters)". Never reads
// past the arguments given, unlike a C variadic format.
#pragma once

#include <ctime>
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
  LogArg(long long number) : text_(Decimal(number)) {}
  LogArg(int number) : text_(Decimal(static_cast<long long>(number))) {}
  LogArg(unsigned number) : text_(Decimal(static_cast<unsigned long long>(number))) {}
  LogArg(long number) : text_(Decimal(static_cast<long long>(number))) {}
  LogArg(unsigned long number) : text_(Decimal(static_cast<unsigned long long>(number))) {}
  const std::wstring& text() const { return text_; }

 private:
  // As std::to_wstring writes them, without the wide printf it goes through.
  static std::wstring Decimal(long long number);
  static std::wstring Decimal(unsigned long long number);

  std::wstring text_;
};

std::wstring FormatLogLine(std::wstring_view format, std::initializer_list<LogArg> args);

// A line's time, "2026-12-22T16:36:46.123+01:00": `local` as localtime_r
// gives it (its offset from UTC included) and the milliseconds.
std::string FormatLogTime(const std::tm& local, long milliseconds);

}  // namespace nvcommon
