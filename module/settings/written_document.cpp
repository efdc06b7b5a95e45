#include "settings/written_document.h"

#include <algorithm>
#include <cstring>

#include "common/file_system.h"
#include "common/str_conv.h"

namespace {

class AppendingWriter final : public pugi::xml_writer {
 public:
  explicit AppendingWriter(std::string& text) : text_(text) {}
  void write(const void* data, std::size_t size) override {
    text_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& text_;
};

// An entry element as the document's printer prints it once set to `value`.
std::string PrintedEntry(const std::string& name, const std::string& value) {
  pugi::xml_document scratch;
  pugi::xml_node entry = scratch.append_child("Entry");
  entry.append_attribute("name").set_value(name.c_str());
  if (!value.empty()) entry.append_child(pugi::node_pcdata).set_value(value.c_str());
  std::string text;
  AppendingWriter writer(text);
  entry.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return text;
}

// Text content escaped as the printer escapes it (a CR is never spliced).
void AppendEscapedText(std::string_view value, std::string& text) {
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '&') {
      text += "&amp;";
    } else if (c == '<') {
      text += "&lt;";
    } else if (c == '>') {
      text += "&gt;";
    } else if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      const char reference[] = {'&', '#', static_cast<char>('0' + byte / 10),
                                static_cast<char>('0' + byte % 10), ';'};
      text.append(reference, sizeof reference);
    } else {
      text += c;
    }
  }
}

// The text of an entry that holds nothing but its name and one plain text
// (as every entry a save sets does); null for any other.
const char* PlainValue(pugi::xml_node entry) {
  const pugi::xml_attribute name = entry.first_attribute();
  if (std::strcmp(entry.name(), "Entry") != 0 || !name || name.next_attribute() ||
      std::strcmp(name.name(), "name") != 0)
    return nullptr;
  const pugi::xml_node text = entry.first_child();
  if (!text) return "";
  if (text.type() != pugi::node_pcdata || text.next_sibling()) return nullptr;
  return text.value();
}

// Whether the printed document parses back into itself: the printer gives a
// document without a declaration one of another form, and text beside the
// root would move.
bool ReadsBackAsItself(const CMarkup& doc) {
  const pugi::xml_node first = doc.Document().first_child();
  const pugi::xml_node root = first.next_sibling();
  return first.type() == pugi::node_declaration && root.type() == pugi::node_element &&
         !root.next_sibling();
}

}  // namespace

void WrittenDocument::AppendEntry(const Entry& entry, std::string_view value, std::string& text) {
  if (value.empty()) {
    text += entry.empty;
    return;
  }
  text += entry.open;
  AppendEscapedText(value, text);
  text += "</Entry>";
}

std::size_t WrittenDocument::EntryOf(const std::wstring& key, std::size_t position) {
  // A map is saved in the same order time after time: the key met at this
  // place the last time is compared first, which costs less than a hash.
  if (position < order_.size() && entries_[order_[position]].key == key) return order_[position];
  auto found = byKey_.find(std::wstring_view(key));
  if (found == byKey_.end()) return kNoEntry;
  if (position >= order_.size()) order_.resize(position + 1);
  order_[position] = found->second;
  return found->second;
}

void WrittenDocument::Clear() {
  known_ = false;
  text_.clear();
  entries_.clear();
  byKey_.clear();
  order_.clear();
  changes_.clear();
}

void WrittenDocument::Take(const CMarkup& doc, const SettingMap& settings,
                           const std::vector<pugi::xml_node>& entries,
                           const std::vector<CMarkup::Span>& spans, std::string text) {
  Clear();
  if (spans.size() != entries.size() || entries.size() != settings.size() ||
      !ReadsBackAsItself(doc))
    return;
  std::vector<Entry> taken;
  taken.reserve(entries.size());
  std::string printed;
  std::size_t i = 0;
  for (const auto& [key, value] : settings) {
    const pugi::xml_node entry = entries[i];
    const CMarkup::Span span = spans[i++];
    const char* plain = entry ? PlainValue(entry) : nullptr;
    if (plain == nullptr) return;
    Entry known{key, entry.first_attribute().value(), plain, {}, {}, span.begin, span.end};
    // The tags as the printer writes them: around a text it writes, and empty.
    known.open = PrintedEntry(known.name, "-");
    known.open.resize(known.open.size() - std::strlen("-</Entry>"));
    known.empty = PrintedEntry(known.name, "");
    // The key as the file names it, and the element as a splice prints it.
    printed.clear();
    AppendEntry(known, known.value, printed);
    if (known.name != CStrConv::unicode_2_utf8(key) || span.end > text.size() ||
        text.compare(span.begin, span.end - span.begin, printed) != 0)
      return;
    taken.push_back(std::move(known));
  }
  std::sort(taken.begin(), taken.end(),
            [](const Entry& a, const Entry& b) { return a.begin < b.begin; });
  entries_ = std::move(taken);
  // Views of the keys of entries_, which is not resized until the next Take.
  for (std::size_t at = 0; at < entries_.size(); ++at) byKey_.emplace(entries_[at].key, at);
  text_ = std::move(text);
  known_ = true;
}

bool WrittenDocument::Splice(const SettingMap& settings, const ChangedKeys& changed,
                             std::string& text) {
  changes_.clear();
  if (!known_) return false;
  std::size_t position = 0;
  for (const auto& [key, value] : settings) {
    const std::size_t index = EntryOf(key, position++);
    if (index == kNoEntry) return false;
    // A key this process did not change keeps the value the file holds.
    if (!changed.contains(key)) continue;
    utf8_.clear();
    common::AppendUtf8(value, utf8_);
    // What the document keeps of a text with a NUL: the part before it.
    const std::size_t kept = std::strlen(utf8_.c_str());
    if (kept == 0 && !utf8_.empty()) return false;  // an empty text node, not no text
    const std::string_view next(utf8_.data(), kept);
    if (next.find('\r') != std::string_view::npos) return false;
    if (next == entries_[index].value) continue;
    changes_.push_back({index, std::string(next), 0, 0});
  }
  order_.resize(position);
  std::sort(changes_.begin(), changes_.end(),
            [](const Change& a, const Change& b) { return a.entry < b.entry; });
  text.clear();
  text.reserve(text_.size() + 256);
  std::size_t at = 0;
  for (Change& change : changes_) {
    const Entry& entry = entries_[change.entry];
    text.append(text_, at, entry.begin - at);
    change.begin = text.size();
    AppendEntry(entry, change.value, text);
    change.end = text.size();
    at = entry.end;
  }
  text.append(text_, at);
  // A full print would refuse a text too large to read back.
  if (text.size() > common::kMaxReadableFileSize) {
    changes_.clear();
    return false;
  }
  return true;
}

void WrittenDocument::Commit(std::string& text) {
  std::ptrdiff_t shift = 0;
  auto change = changes_.begin();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (change != changes_.end() && change->entry == i) {
      shift = static_cast<std::ptrdiff_t>(change->end) - static_cast<std::ptrdiff_t>(entry.end);
      entry.value = std::move(change->value);
      entry.begin = change->begin;
      entry.end = change->end;
      ++change;
    } else {
      entry.begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(entry.begin) + shift);
      entry.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(entry.end) + shift);
    }
  }
  changes_.clear();
  text_.swap(text);
}
