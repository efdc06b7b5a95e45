#include "support/wipe_recorder.h"

#include <string.h>

#include <mutex>
#include <vector>

#include "common/secure_wipe.h"
#include "common/str_conv.h"

namespace qlm_test {
namespace {

// The proxy check's worker wipes on its own thread.
// Never destroyed: secrets are still wiped by destructors that run at exit.
std::mutex& Guard() {
  static auto* guard = new std::mutex;
  return *guard;
}

// Wide texts as their UTF-8 bytes. Converted here, not through the library:
// its conversion wipes, and would come back to this file.
std::vector<std::string>& Noted() {
  static auto* noted = new std::vector<std::string>;
  return *noted;
}

void Note(std::string text) {
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(Guard());
  Noted().push_back(std::move(text));
}

std::string Bytes(const std::wstring& text) {
  std::string bytes;
  for (wchar_t c : text) bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
  return bytes;
}

}  // namespace

void ForgetWipedTexts() {
  std::lock_guard<std::mutex> lock(Guard());
  Noted().clear();
}

bool WasWiped(std::wstring_view text) {
  const std::string wide = Bytes(std::wstring(text));
  const std::string utf8 = CStrConv::unicode_2_utf8(text);
  const std::u16string utf16 = common::ToUtf16(text);
  const std::string utf16Bytes(reinterpret_cast<const char*>(utf16.data()),
                               utf16.size() * sizeof(char16_t));
  std::lock_guard<std::mutex> lock(Guard());
  for (const std::string& noted : Noted()) {
    if (noted == wide || noted == utf8 || noted == utf16Bytes) return true;
  }
  return false;
}

}  // namespace qlm_test

namespace common {

void SecureWipe(std::wstring& text) {
  qlm_test::Note(qlm_test::Bytes(text));
  explicit_bzero(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}

void SecureWipe(std::string& text) {
  qlm_test::Note(text);
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

void WipeMemory(void* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
  qlm_test::Note(std::string(static_cast<const char*>(data), size));
  explicit_bzero(data, size);
}

}  // namespace common
