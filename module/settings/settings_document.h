// The settings documents the store writes: names of the files, their
// sections, and the text a new document starts from.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/entry_document.h"
#include "common/secure_wipe.h"
#include "common/status.h"
#include "settings/setting_map.h"

class CMarkup;

inline constexpr const wchar_t* kAppSettingsFileName = L"Setting.xml";
inline constexpr const wchar_t* kUserSettingsFileName = L"Setting.ncfg";
inline constexpr const wchar_t* kHistoryFolderName = L"History/";
inline constexpr const wchar_t* kAppSection = L"Application";
inline constexpr const wchar_t* kUserSection = L"User";

// Three lines: the declaration, <Settings> and </Settings>; the last without
// a line end.
extern const wchar_t* const kNewSettingsDocument;

// Whether `doc` is a settings document (its root is <Settings>). Entries
// can be neither found in nor set into a document of another kind.
bool IsSettingsDocument(const CMarkup& doc);

// Replaces `doc` with the new document.
void StartNewSettingsDocument(CMarkup& doc);

// Sets an entry of `section` for every key and value of `settings`, in the
// map's order, as CommonFunc::SetEntry does one at a time; `set`, when
// given, gets the entry element of each key in that order.
void SetSettingEntries(CMarkup& doc, const wchar_t* section, const SettingMap& settings,
                       std::vector<pugi::xml_node>* set = nullptr);

// The entries of `section` of `doc`, read once: each key with the value
// CommonFunc::FindEntry finds for it (the first entry that names it).
SettingMap EntriesOf(const CMarkup& doc, const wchar_t* section);
// The same for the keys of `wanted` alone: a save needs no more of a section
// that may hold many entries of others. `nodes`, when given, gets the
// element each value was read from, by key (views of the keys of `wanted`).
using EntryNodes =
    std::unordered_map<std::wstring_view, pugi::xml_node, WideTextHash, std::equal_to<>>;
SettingMap EntriesOf(const CMarkup& doc, const wchar_t* section, const SettingMap& wanted,
                     EntryNodes* nodes = nullptr);

// Entries read from a stored copy of the user's settings: the values are
// secrets, wiped when the entries go.
struct StoredEntries {
  StoredEntries() = default;
  StoredEntries(const StoredEntries&) = delete;
  StoredEntries& operator=(const StoredEntries&) = delete;
  ~StoredEntries();
  SettingMap values;
  // Whether the deciphered text they were read from (in this version's form)
  // is the one the user file keeps (UserSettingsFile::HoldsText): a save
  // that would write the same text need not write it.
  bool textKept = false;
};

// `settings` merged over `stored` (the file as another process may have
// saved it since): the value in memory for a key in `changed` or absent
// from the file, the file's value for every other key.
SettingMap MergedOverStored(const SettingMap& stored, const SettingMap& settings,
                            const ChangedKeys& changed);

// SetSettingEntries of `settings` merged over the entries of `section`, as
// MergedOverStored over EntriesOf merges them, with one pass over a section
// that holds an entry of every key already; the merged map.
SettingMap SetMergedEntries(CMarkup& doc, const wchar_t* section, const SettingMap& settings,
                            const ChangedKeys& changed, std::vector<pugi::xml_node>& set);

// Where the entry of each key lies in a composed text, in the order of the
// keys (those of the settings composed, each written once).
struct ComposedLayout {
  std::vector<std::wstring> keys;
  std::vector<CommonFunc::EntrySpan> spans;
  bool known() const { return !keys.empty(); }
  void Clear() {
    keys.clear();
    spans.clear();
  }
};

// The text of a new document whose `section` holds `settings` merged over
// `stored` as MergedOverStored merges them, in the order of `settings`.
// `layout`, when given, gets where each entry lies, or nothing when some
// key is not written once (an empty key, or two of one UTF-8 form).
common::Status ComposeMergedDocument(const wchar_t* section, const SettingMap& settings,
                                     const SettingMap& stored, const ChangedKeys& changed,
                                     common::SecretBytes& text, ComposedLayout* layout = nullptr);

// What a file that cannot be read tells its reader to do: a file that the
// rights refuse, or something that is no file, is not ours to move aside or
// replace; one that does not parse is kept aside and replaced.
bool MustBeLeftAlone(const common::Status& read);
