#include "common/entry_document.h"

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
// as a reference so that no reader turns a CR LF into LF.
void AppendEscapedText(common::SecretBytes& text, std::string_view utf8) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      Append(text, "&amp;");
    } else if (c == '<') {
      Append(text, "&lt;");
    } else if (c == '>') {
      Append(text, "&gt;");
    } else if (byte < 0x20 && c != '\t' && c != '\n') {
      AppendCharacterReference(text, byte);
    } else {
      text.push_back(c);
    }
  }
}

void AppendEscapedAttribute(common::SecretBytes& text, std::string_view utf8) {
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      Append(text, "&amp;");
    } else if (c == '<') {
      Append(text, "&lt;");
    } else if (c == '"') {
      Append(text, "&quot;");
    } else if (byte < 0x20) {
      AppendCharacterReference(text, byte);
    } else {
      text.push_back(c);
    }
  }
}

// The UTF-8 form of `wide` into `scratch`, up to its first NUL: what the
// document keeps of a text with a NUL in it.
std::string_view Utf8UpToNul(std::wstring_view wide, common::SecretBytes& scratch) {
  scratch.clear();
  scratch.reserve(wide.size());
  common::AppendUtf8(wide, scratch);
  const std::string_view whole(scratch.data(), scratch.size());
  return whole.substr(0, whole.find('\0'));
}

}  // namespace

common::Status ComposeEntryDocument(const char* section, std::span<const EntryText> entries,
                                    common::SecretBytes& text) {
  text.clear();
  // A key met again sets the entry of its first place, as SetEntries does.
  std::vector<const EntryText*> order;
  order.reserve(entries.size());
  std::unordered_map<std::string, std::size_t> placeOf;
  std::vector<const std::wstring*> valueAt;
  valueAt.reserve(entries.size());
  for (const EntryText& entry : entries) {
    std::string name = CStrConv::unicode_2_utf8(*entry.first);
    if (name.empty()) continue;
    auto [place, added] = placeOf.try_emplace(std::move(name), order.size());
    if (added) {
      order.push_back(&entry);
      valueAt.push_back(entry.second);
    } else {
      valueAt[place->second] = entry.second;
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
  common::SecretBytes scratch;
  for (std::size_t i = 0; i < order.size(); ++i) {
    Append(text, "    <Entry name=\"");
    AppendEscapedAttribute(text, Utf8UpToNul(*order[i]->first, scratch));
    Append(text, "\"");
    if (valueAt[i]->empty()) {
      Append(text, "/>\n");
      continue;
    }
    Append(text, ">");
    AppendEscapedText(text, Utf8UpToNul(*valueAt[i], scratch));
    Append(text, "</Entry>\n");
    if (text.size() > common::kMaxReadableFileSize) {
      text.clear();
      return common::Status::IoError("the document could not be written out whole");
    }
  }
  Append(text, "  </");
  Append(text, section);
  Append(text, ">\n</Settings>\n");
  if (text.size() > common::kMaxReadableFileSize) {
    text.clear();
    return common::Status::IoError("the document could not be written out whole");
  }
  return common::Status::Ok();
}

}  // namespace CommonFunc
