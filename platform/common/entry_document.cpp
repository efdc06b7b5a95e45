#include "common/entry_document.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/file_system.h"
#include "common/str_conv.h"

namespace CommonFunc {
namespace {

void Append(common::SecretBytes& text, std::string_view part) {
  text.insert(text.end(), part.begin(), part.end());
}

// "&#NN;", as the printer writes a control character.
void AppendCharacterReference(common::SecretBytes& text, unsigned char c) {
  const char reference[] = {'&', '#', static_cast<char>('0' + c / 10),
                            static_cast<char>('0' + c % 10), ';'};
  Append(text, std::string_view(reference, sizeof reference));
}

// What the printer escapes in text content, and a CR, which CMarkup writes
// as a reference so that no reader turns a CR LF into LF. An attribute
// escapes every control character and the quote instead of '>'.
enum class Place { kText, kAttribute };

// Non-zero where the character is written as it is: for one character, or
// lane by lane for characters side by side. Without a branch per character,
// so that a block of them is told at once.
template <Place kPlace, typename Characters>
auto WrittenAsItIs(Characters c) {
  const auto plain = (c >= 0x20) & (c < 0x80) & (c != '&') & (c != '<');
  if constexpr (kPlace == Place::kText) {
    return (plain & (c != '>')) | (c == '\t') | (c == '\n');
  } else {
    return plain & (c != '"');
  }
}

template <Place kPlace>
bool IsWrittenAsItIs(wchar_t c) {
  return WrittenAsItIs<kPlace>(c) != 0;
}

constexpr std::size_t kScanBlock = 16;
static_assert(sizeof(wchar_t) == sizeof(std::int32_t));

#ifdef __SSE2__
// Sixteen characters as bytes, by two packing steps that saturate: one from
// 0x80 up becomes a byte from 0x80 up, one below 0 a byte of 0, so that
// each byte tells what its character would.
__m128i Packed(const wchar_t* at) {
  const auto* wide = reinterpret_cast<const __m128i*>(at);
  const __m128i low = _mm_packs_epi32(_mm_loadu_si128(wide), _mm_loadu_si128(wide + 1));
  const __m128i high = _mm_packs_epi32(_mm_loadu_si128(wide + 2), _mm_loadu_si128(wide + 3));
  return _mm_packus_epi16(low, high);
}

template <Place kPlace>
bool BlockIsWrittenAsItIs(const wchar_t* at) {
  using Bytes = signed char __attribute__((vector_size(16)));
  const Bytes c = reinterpret_cast<Bytes>(Packed(at));
  // As signed bytes, those from 0x80 up are below 0x20 too.
  auto plain = (c >= 0x20) & (c != '&') & (c != '<');
  if constexpr (kPlace == Place::kText) {
    plain = (plain & (c != '>')) | (c == '\t') | (c == '\n');
  } else {
    plain &= c != '"';
  }
  return _mm_movemask_epi8(reinterpret_cast<__m128i>(plain)) == 0xFFFF;
}

// ASCII characters as their bytes.
void AppendNarrowed(common::SecretBytes& text, const wchar_t* from, std::size_t count) {
  const std::size_t start = text.size();
  text.resize(start + count);
  char* out = text.data() + start;
  std::size_t i = 0;
  for (; i + kScanBlock <= count; i += kScanBlock)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Packed(from + i));
  for (; i < count; ++i) out[i] = static_cast<char>(from[i]);
}
#else
// Four characters side by side, compared and narrowed at once; a block is
// four of them.
constexpr std::size_t kLanes = 4;
using Lanes = std::int32_t __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
using LaneBytes = char __attribute__((vector_size(kLanes)));

template <Place kPlace>
Lanes PlainLanes(const wchar_t* at) {
  Lanes c;
  std::memcpy(&c, at, sizeof c);
  return WrittenAsItIs<kPlace>(c);
}

template <Place kPlace>
bool BlockIsWrittenAsItIs(const wchar_t* at) {
  const Lanes plain = PlainLanes<kPlace>(at) & PlainLanes<kPlace>(at + kLanes) &
                      PlainLanes<kPlace>(at + 2 * kLanes) & PlainLanes<kPlace>(at + 3 * kLanes);
  return (plain[0] & plain[1] & plain[2] & plain[3]) != 0;
}

void AppendNarrowed(common::SecretBytes& text, const wchar_t* from, std::size_t count) {
  const std::size_t start = text.size();
  text.resize(start + count);
  char* out = text.data() + start;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Lanes c;
    std::memcpy(&c, from + i, sizeof c);
    const LaneBytes bytes = __builtin_convertvector(c, LaneBytes);
    std::memcpy(out + i, &bytes, kLanes);
  }
  for (; i < count; ++i) out[i] = static_cast<char>(from[i]);
}
#endif

template <Place kPlace>
void AppendEscapedCharacter(common::SecretBytes& text, wchar_t c) {
  if (c == '&') {
    Append(text, "&amp;");
  } else if (c == '<') {
    Append(text, "&lt;");
  } else if (kPlace == Place::kText && c == '>') {
    Append(text, "&gt;");
  } else if (kPlace == Place::kAttribute && c == '"') {
    Append(text, "&quot;");
  } else if (c >= 0 && c < 0x20) {
    AppendCharacterReference(text, static_cast<unsigned char>(c));
  } else {
    common::AppendUtf8(std::wstring_view(&c, 1), text);
  }
}

// The UTF-8 form of `wide` up to its first NUL (what the document keeps of
// a text with a NUL in it), escaped for its place. Runs of ASCII that need
// no escape are copied whole.
template <Place kPlace>
void AppendEscaped(common::SecretBytes& text, std::wstring_view wide) {
  const wchar_t* at = wide.data();
  const wchar_t* const end = at + wide.size();
  while (at != end) {
    const wchar_t* const run = at;
    while (static_cast<std::size_t>(end - at) >= kScanBlock && BlockIsWrittenAsItIs<kPlace>(at))
      at += kScanBlock;
    while (at != end && IsWrittenAsItIs<kPlace>(*at)) ++at;
    AppendNarrowed(text, run, static_cast<std::size_t>(at - run));
    if (at == end || *at == L'\0') return;
    AppendEscapedCharacter<kPlace>(text, *at++);
  }
}

}  // namespace

bool ComesBackAsItIs(std::wstring_view text) {
  return std::all_of(text.begin(), text.end(), [](wchar_t c) {
    const auto code = static_cast<char32_t>(c);
    return code != 0 && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
  });
}

void AppendEntryElement(common::SecretBytes& text, std::wstring_view key, std::wstring_view value) {
  Append(text, "    <Entry name=\"");
  AppendEscaped<Place::kAttribute>(text, key);
  Append(text, "\"");
  if (value.empty()) {
    Append(text, "/>\n");
    return;
  }
  Append(text, ">");
  AppendEscaped<Place::kText>(text, value);
  Append(text, "</Entry>\n");
}

common::Status ComposeEntryDocument(const char* section, std::span<const EntryText> entries,
                                    common::SecretBytes& text, std::vector<EntrySpan>* spans) {
  text.clear();
  if (spans != nullptr) spans->clear();
  // A key met again sets the entry of its first place, as SetEntries does.
  // Keys are told apart by their UTF-8 form; for keys of proper Unicode
  // without a NUL that is the wide form's, which needs no conversion.
  std::vector<const EntryText*> order;
  order.reserve(entries.size());
  std::vector<const std::wstring*> valueAt;
  valueAt.reserve(entries.size());
  auto place = [&](auto& placeOf, auto name, const EntryText& entry) {
    auto [found, added] = placeOf.try_emplace(std::move(name), order.size());
    if (added) {
      order.push_back(&entry);
      valueAt.push_back(entry.second);
    } else {
      valueAt[found->second] = entry.second;
    }
  };
  if (std::all_of(entries.begin(), entries.end(),
                  [](const EntryText& entry) { return ComesBackAsItIs(*entry.first); })) {
    std::unordered_map<std::wstring_view, std::size_t> placeOf;
    for (const EntryText& entry : entries)
      if (!entry.first->empty()) place(placeOf, std::wstring_view(*entry.first), entry);
  } else {
    std::unordered_map<std::string, std::size_t> placeOf;
    for (const EntryText& entry : entries) {
      std::string name = CStrConv::unicode_2_utf8(*entry.first);
      if (!name.empty()) place(placeOf, std::move(name), entry);
    }
  }

  // Room for the plain texts and their markup, so that the text rarely
  // grows (each growth wipes and copies it).
  std::size_t room = 128;
  for (std::size_t i = 0; i < order.size(); ++i)
    room += order[i]->first->size() + valueAt[i]->size() + 32;
  text.reserve(room);
  Append(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Settings>\n  <");
  Append(text, section);
  if (order.empty()) {
    Append(text, "/>\n</Settings>\n");
    return common::Status::Ok();
  }
  Append(text, ">\n");
  if (spans != nullptr) spans->reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t begin = text.size();
    AppendEntryElement(text, *order[i]->first, *valueAt[i]);
    if (spans != nullptr) spans->push_back({begin, text.size()});
    if (text.size() > common::kMaxReadableFileSize) {
      text.clear();
      if (spans != nullptr) spans->clear();
      return common::Status::IoError("the document could not be written out whole");
    }
  }
  Append(text, "  </");
  Append(text, section);
  Append(text, ">\n</Settings>\n");
  if (text.size() > common::kMaxReadableFileSize) {
    text.clear();
    if (spans != nullptr) spans->clear();
    return common::Status::IoError("the document could not be written out whole");
  }
  return common::Status::Ok();
}

}  // namespace CommonFunc
