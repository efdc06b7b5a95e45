// The text a save of a settings document wrote, with where each entry it set
// lies in it. A later save that finds exactly these bytes on disk needs
// neither to parse nor to print the file again: it splices the entries that
// changed into the text, which gives the bytes a full parse, merge and print
// would give (the text is one that reads back as the document it came from).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/markup.h"
#include "settings/setting_map.h"

class WrittenDocument {
 public:
  // Takes `text`, printed from `doc` with `spans` (CMarkup::Serialize) for
  // `entries`, the entry element of each key of `settings` in the map's
  // order (SetSettingEntries). Knows nothing afterwards when the text does
  // not line up with the entries, or when reading it back would give another
  // document (no declaration of its own, anything beside the root, a value
  // that is not one plain text).
  void Take(const CMarkup& doc, const SettingMap& settings,
            const std::vector<pugi::xml_node>& entries, const std::vector<CMarkup::Span>& spans,
            std::string text);
  void Clear();

  // Whether `bytes` are the text taken or spliced last.
  bool Matches(std::string_view bytes) const { return known_ && bytes == text_; }
  // The size of that text; 0 when none is known.
  std::size_t knownSize() const { return known_ ? text_.size() : 0; }

  // The text that saving `settings` over the known text gives: keys in
  // `changed` take their value in memory, the others keep the text's.
  // False when it cannot be spliced: a key with no entry in the text (it
  // would be added), or a value with a CR (written escaped, which moves
  // the whole text). Until Commit, the known text stays as it was.
  bool Splice(const SettingMap& settings, const ChangedKeys& changed, std::string& text);
  // The spliced text was written: it is the known text now. `text` gets the
  // old one's buffer, for the next splice.
  void Commit(std::string& text);

 private:
  struct Entry {
    std::wstring key;
    std::string name;   // the key, as in the name attribute
    std::string value;  // the text the entry holds
    std::string open;   // its start tag, as printed
    std::string empty;  // the element printed without a text
    std::size_t begin;  // where the entry's element lies in the text
    std::size_t end;
  };
  struct Change {
    std::size_t entry;
    std::string value;
    std::size_t begin;  // in the spliced text
    std::size_t end;
  };

  static void AppendEntry(const Entry& entry, std::string_view value, std::string& text);
  static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);
  // The entry of `key`, the map's key at `position`; kNoEntry for none.
  std::size_t EntryOf(const std::wstring& key, std::size_t position);

  bool known_ = false;
  std::string text_;
  std::vector<Entry> entries_;  // in the order of the text
  std::unordered_map<std::wstring_view, std::size_t, WideTextHash, std::equal_to<>> byKey_;
  std::vector<std::size_t> order_;  // the entry of each key in the map's order, as last saved
  std::vector<Change> changes_;     // of the last splice, in the order of the text
  std::string utf8_;                // a value being compared
};
