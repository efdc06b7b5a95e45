/*
 * Works on the values of `set` in place: a dash is replaced by a line of input, the bytes of each
 * value are then checked, and a single value is turned into its stored form on request. The check
 * judges whatever text the assignments hold, so it has to follow the reading; run earlier, it
 * would pass the dash and miss the line that replaces it.
 */
#include "commands/setting_values.h"

#include <array>
#include <cstdio>

#include "cli/typed_line.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"

namespace host {
namespace {

constexpr std::array<std::wstring_view, 2> kEncipheredAppKeys = {L"KSProxyPasswd",
                                                                 L"KSProxyIEPasswd"};

bool XmlCannotHold(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

}  // namespace

common::Status TakeValuesFromInput(HostOptions& options, std::istream& in) {
  for (Assignment& assignment : options.assignments) {
    // Only a value that is exactly "-" asks for input; "-5" is kept as given.
    if (assignment.value != "-") continue;
    std::optional<std::string> line = ReadValueLine(in, assignment.key);
    if (!line) {
      // Assignments before this one have already been replaced, so on failure `options` is left
      // partly filled.
      return common::Status::InvalidArgument("no value for " + assignment.key +
                                             " on standard input");
    }
    assignment.value = std::move(*line);
  }
  return common::Status::Ok();
}

std::string CheckStorableValues(const HostOptions& options) {
  if (options.command != Command::kSet) return {};
  for (const Assignment& assignment : options.assignments) {
    // Unsigned, because the bytes of a multi-byte UTF-8 character (0x80 and up) would be negative
    // as signed char and pass for control characters.
    for (unsigned char byte : assignment.value) {
      if (!XmlCannotHold(byte)) continue;
      // Room for "U+001B" (byte 0x1B) and its NUL.
      char code[8];
      std::snprintf(code, sizeof code, "U+%04X", byte);
      return "the value of " + assignment.key + " holds the control character " + code +
             ", which a settings file cannot hold";
    }
  }
  return {};
}

std::optional<std::wstring> StoredValue(Family family, std::wstring_view key,
                                        const std::wstring& value) {
  // The family counts as well as the name: the same key in another family is stored as it is.
  if (family != Family::kApplication || value.empty()) return value;
  for (std::wstring_view enciphered : kEncipheredAppKeys) {
    if (key != enciphered) continue;
    std::wstring stored;
    if (!QLMFunction::Encrypt(value, nvcommon::ProxyPasswordKey(), stored)) return std::nullopt;
    return stored;
  }
  return value;
}

}  // namespace host
