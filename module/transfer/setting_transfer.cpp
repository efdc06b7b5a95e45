/*
 * Carries settings between the store and a file, and puts them back to their defaults. An export
 * gathers the store's values into a document, seals the secrets and writes the file. An import and
 * a reset each build a list of changes first and hand it to Apply, which writes it between
 * BeginChanges and CommitChangesTogether, so a problem found while the list is built leaves the
 * store untouched. The three operations share report_: each clears it at its start and fills it as
 * it goes, so a caller fetches the report before starting the next one.
 */
#include "transfer/setting_transfer.h"

#include <cwchar>
#include <optional>
#include <utility>

#include "common/file_system.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "settings/cqlm_setting.h"
#include "transfer/value_rules.h"

#ifndef QLM_MODULE_VERSION
// Used when the build defines no version; an exported file then states "0" as its moduleVersion.
#define QLM_MODULE_VERSION "0"
#endif

namespace transfer {
namespace {

using nvcommon::SettingFamily;

std::string Utf8(std::wstring_view text) { return CStrConv::unicode_2_utf8(std::wstring(text)); }

bool IsEmpty(const wchar_t* text) { return text == nullptr || *text == L'\0'; }

const SettingMap& Values(const CQLMSetting& store, SettingFamily family) {
  return family == SettingFamily::kUser ? store.userSettings() : store.appSettings();
}

std::span<const nvcommon::SettingKey> Keys(SettingFamily family) {
  return family == SettingFamily::kUser ? nvcommon::UserSettingKeys() : nvcommon::AppSettingKeys();
}

// The user settings proper always stand in the store; an extended key only
// once it was written.
bool AlwaysHeld(SettingFamily family, const nvcommon::SettingKey& key) {
  // Application keys count as held too, so an export writes their default where the store has no
  // value.
  return family == SettingFamily::kApplication || key.id < nvcommon::kUserSettingsEnd;
}

bool IsCatalogued(SettingFamily family, std::wstring_view key) {
  const nvcommon::SettingKey* entry = nvcommon::FindKeyByName(key, family);
  return entry != nullptr && entry->kind != nvcommon::SettingKind::kMarker;
}

std::string Where(SettingFamily family, const char* member, std::wstring_view key) {
  return std::string(FamilyName(family)) + "." + member + "." + Utf8(key);
}

// "KSA, KSB" for a list of keys joined by ",", without empty names.
std::vector<std::wstring> SplitKeys(const wchar_t* keys) {
  std::vector<std::wstring> names;
  std::wstring_view rest = keys != nullptr ? keys : L"";
  // " KSA, ,KSB" gives KSA and KSB. Null or empty text gives no names, which ResetSettings takes
  // as a request for whole families.
  while (!rest.empty()) {
    const std::size_t comma = rest.find(L',');
    std::wstring_view name = rest.substr(0, comma);
    while (!name.empty() && name.front() == L' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    if (!name.empty()) names.emplace_back(name);
    // Without this stop the last name would repeat forever: npos + 1 wraps to 0, and nothing would
    // be removed from `rest`.
    if (comma == std::wstring_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

}  // namespace

CQLMSettingTransfer::CQLMSettingTransfer(CQLMSetting& store, common::FileSystem& fileSystem)
    : store_(store), fileSystem_(fileSystem) {}

// Records the line and hands the code back, so that a caller can report and return in one
// statement.
int CQLMSettingTransfer::Refuse(int code, std::string line) {
  report_.push_back(std::move(line));
  return code;
}

// Zero means whatever is there: the application family, and the user family if somebody is logged
// in. Only an explicit request for the user family fails when nobody is, so a caller passing 0
// gets the application settings alone without an error.
bool CQLMSettingTransfer::ChooseFamilies(int families, bool& application, bool& user) {
  application = families == 0 || (families & qlm::kTransferApplication) != 0;
  user = (families == 0 && store_.HasUser()) || (families & qlm::kTransferUser) != 0;
  if (user && !store_.HasUser()) {
    report_.push_back("the user settings were asked for, and nobody is logged in");
    return false;
  }
  return true;
}

FamilySection CQLMSettingTransfer::ExportFamily(SettingFamily family, bool withSecrets) const {
  FamilySection section;
  section.present = true;
  const SettingMap& values = Values(store_, family);
  for (const nvcommon::SettingKey& key : Keys(family)) {
    if (key.kind == nvcommon::SettingKind::kMarker || IsNeverCarried(family, key.name)) continue;
    // Without a passphrase the password keys are passed over here, so their values never enter the
    // section.
    if (key.kind == nvcommon::SettingKind::kPassword && !withSecrets) continue;
    auto found = values.find(std::wstring_view(key.name));
    // A stored value is taken as it is. A key that is missing from the store is exported with its
    // catalogue default if it counts as always held, and left out otherwise.
    if (found == values.end() && !AlwaysHeld(family, key)) continue;
    Entry entry{key.name, found != values.end() ? found->second : key.defaultValue};
    // Sealed by the caller, which holds the key.
    if (key.kind == nvcommon::SettingKind::kPassword) {
      // Until ExportSettings seals it, the field named `sealed` holds the plain UTF-8 text, so the
      // section must not be written out before that step.
      section.secrets.push_back({entry.key, Utf8(entry.value)});
      common::SecureWipe(entry.value);
    } else {
      section.settings.push_back(std::move(entry));
    }
  }
  // Values stored under names the catalogue does not list travel as well, in a section of their
  // own, since the type and range rules of the catalogue cannot be applied to them.
  for (const auto& [key, value] : values) {
    if (!IsCatalogued(family, key)) section.outsideCatalogue.push_back({key, value});
  }
  // Sorting by key makes the order in the file independent of the order in which the map yields
  // its values.
  std::sort(section.outsideCatalogue.begin(), section.outsideCatalogue.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return section;
}

int CQLMSettingTransfer::ExportSettings(const wchar_t* path, int families,
                                        const wchar_t* passphrase) {
  report_.clear();
  if (IsEmpty(path)) return Refuse(qlm::kTransferRefused, "no file was named");
  // Null and empty differ here: null asks for an export without secrets, while an empty text is
  // refused. OpenSecrets, on the import side, treats both as no passphrase.
  if (passphrase != nullptr && *passphrase == L'\0')
    return Refuse(qlm::kTransferRefused, "an empty passphrase would protect no secret");
  bool application = false;
  bool user = false;
  if (!ChooseFamilies(families, application, user)) return qlm::kTransferNoUser;
  const bool withSecrets = passphrase != nullptr;

  TransferDocument document;
  document.moduleVersion = QLM_MODULE_VERSION;
  if (application) document.application = ExportFamily(SettingFamily::kApplication, withSecrets);
  if (user) document.user = ExportFamily(SettingFamily::kUser, withSecrets);
  std::size_t secrets = 0;
  if (withSecrets) {
    // One key serves all the secrets of the file. The salt is new for each export, so the same
    // passphrase gives another key next time.
    std::optional<ScryptParameters> parameters = NewScryptParameters();
    std::optional<SecretKey> key;
    if (parameters) key = SecretKey::Derive(passphrase, *parameters);
    if (!key) return Refuse(qlm::kTransferFailed, "the secrets could not be enciphered");
    for (SettingFamily family : {SettingFamily::kApplication, SettingFamily::kUser}) {
      for (SealedEntry& entry : document.section(family).secrets) {
        // The family and key name are bound to the value here, and OpenSecrets has to build the
        // same associated data to open it.
        std::optional<std::string> sealed =
            key->Seal(entry.sealed, SecretAssociatedData(family, entry.key));
        // The plain text is wiped before the sealed text takes its place, because the assignment
        // may release the old buffer with its content still in it.
        common::SecureWipe(entry.sealed);
        if (!sealed) return Refuse(qlm::kTransferFailed, "the secrets could not be enciphered");
        entry.sealed = std::move(*sealed);
        ++secrets;
      }
    }
    // Set even if no secret was found; ReadTransferDocument drops the block again in that case.
    document.passphrase = ScryptInFile{std::move(*parameters)};
  }
  const std::string file = Utf8(path);
  const common::Status written =
      common::WriteFileAtomically(fileSystem_, file, WriteTransferDocument(document));
  if (!written.ok())
    return Refuse(qlm::kTransferFailed, "cannot write " + file + ": " + written.ToString());
  // A family that was not chosen has an empty section and adds nothing to the count.
  const std::size_t count = document.application.settings.size() +
                            document.application.outsideCatalogue.size() +
                            document.user.settings.size() + document.user.outsideCatalogue.size();
  report_.push_back("exported " + std::to_string(count) + " values and " + std::to_string(secrets) +
                    " secrets (" +
                    (application && user ? "application and user"
                     : application       ? "application"
                                         : "user") +
                    " settings) to " + file);
  return qlm::kTransferOk;
}

// Goes on after an entry that fails, so that the report names each one in a single run. `changes`
// may already hold opened secrets when the result is false, so the caller must wipe them and must
// not apply them.
bool CQLMSettingTransfer::OpenSecrets(const TransferDocument& document, const wchar_t* passphrase,
                                      std::vector<Change>& changes) {
  std::optional<SecretKey> key;
  // Reads document.passphrase without a check; the caller must have made sure that it is set.
  if (!IsEmpty(passphrase)) key = SecretKey::Derive(passphrase, document.passphrase->parameters);
  bool opened = true;
  for (SettingFamily family : {SettingFamily::kApplication, SettingFamily::kUser}) {
    for (const SealedEntry& entry : document.section(family).secrets) {
      const std::string where = Where(family, "secrets", entry.key);
      std::optional<std::string> plain;
      // With no passphrase, or after a failed derivation, there is no key and `plain` stays empty,
      // so each secret is reported as unopened.
      if (key) plain = key->Open(entry.sealed, SecretAssociatedData(family, entry.key));
      if (!plain) {
        report_.push_back(where + ": " +
                          (IsEmpty(passphrase)
                               ? "a secret, and no passphrase was given"
                               : "does not open with this passphrase (a wrong passphrase, or "
                                 "the entry was changed)"));
        opened = false;
        continue;
      }
      std::wstring value = CStrConv::utf8_2_unicode(*plain);
      common::SecureWipe(*plain);
      if (std::optional<std::string> refusal = RefuseText(value)) {
        report_.push_back(where + ": " + *refusal);
        opened = false;
      }
      // A text that was just refused is added as well. It is not applied, because `opened` is
      // false by then, but being in the list gets it wiped by ImportSettings.
      changes.push_back({family, entry.key, std::move(value)});
    }
  }
  return opened;
}

std::optional<std::wstring> CQLMSettingTransfer::Outcome(SettingFamily family,
                                                         std::wstring_view key,
                                                         std::wstring wanted) {
  // Central management is asked first and wins over an installation override. It is also asked for
  // keys outside the catalogue, which the lookup below would let through.
  if (store_.IsManagedSetting(key)) {
    report_.push_back(Utf8(key) + ": managed centrally; it keeps its value");
    return std::nullopt;
  }
  const nvcommon::SettingKey* entry = nvcommon::FindKeyByName(key, family);
  if (entry == nullptr) return wanted;
  std::optional<std::wstring> forced = store_.InstallationOverride(family, *entry);
  if (!forced || *forced == wanted) return wanted;
  report_.push_back(Utf8(key) + ": the installation sets it (Data/ExtendCfg.ini); its value stays");
  // The forced value is returned, not skipped, so that Apply can compare it with the store. Wanted
  // "1", forced "0" and stored "0" writes nothing; with "1" stored, "0" is written.
  return forced;
}

// Runs each change through Outcome, writes those that differ from the store, and saves the lot at
// the end. The success line is added only after the commit, so a failed save reports no count of
// changed settings.
int CQLMSettingTransfer::Apply(std::vector<Change> changes, const char* done) {
  std::size_t changed = 0;
  store_.BeginChanges();
  for (Change& change : changes) {
    std::optional<std::wstring> value = Outcome(change.family, change.key, std::move(change.value));
    if (!value) continue;
    const SettingMap& values = Values(store_, change.family);
    auto found = values.find(std::wstring_view(change.key));
    // An equal value is neither written nor counted. A key that is missing from the map is written
    // even if the value is its default.
    if (found != values.end() && found->second == *value) continue;
    ++changed;
    if (change.family == SettingFamily::kUser) {
      store_.SetUserConfig(change.key.c_str(), value->c_str(), 0);
    } else {
      store_.SetAppConfig(change.key.c_str(), value->c_str(), 0);
    }
    common::SecureWipe(*value);
  }
  for (Change& change : changes) common::SecureWipe(change.value);
  if (!store_.CommitChangesTogether()) {
    return Refuse(qlm::kTransferFailed,
                  "the settings could not be saved, so none changed (the client log says why)");
  }
  // The first number covers the whole list, the second only the writes. With 10 changes, of which
  // 2 are managed and 3 already equal, the line says 10 settings, 5 of them changed.
  report_.push_back(std::string(done) + " " + std::to_string(changes.size()) + " settings, " +
                    std::to_string(changed) + " of them changed");
  return qlm::kTransferOk;
}

int CQLMSettingTransfer::ImportSettings(const wchar_t* path, const wchar_t* passphrase) {
  report_.clear();
  if (IsEmpty(path)) return Refuse(qlm::kTransferRefused, "no file was named");
  const std::string file = Utf8(path);
  std::string bytes;
  const common::Status read = common::ReadRegularFile(file, bytes, common::FinalLink::kFollow);
  if (!read.ok())
    return Refuse(qlm::kTransferFailed, "cannot read " + file + ": " + read.ToString());
  ReadOutcome outcome = ReadTransferDocument(bytes);
  if (!outcome.problems.empty()) {
    // The reader gives one line for each problem, and these become the whole report.
    report_ = std::move(outcome.problems);
    return qlm::kTransferRefused;
  }
  const TransferDocument& document = outcome.document;
  // `present` is also true for an empty user section, so such a file needs a logged-in user too.
  if (document.user.present && !store_.HasUser())
    return Refuse(qlm::kTransferNoUser, "the file holds user settings, and nobody is logged in");
  std::vector<Change> changes;
  // The secrets are opened before the plain settings are listed, so a wrong passphrase ends the
  // import before anything reaches Apply.
  if (document.passphrase && !OpenSecrets(document, passphrase, changes)) {
    for (Change& change : changes) common::SecureWipe(change.value);
    // The two codes let a caller tell a missing passphrase, which it can ask for before trying
    // again, from one that does not fit.
    return IsEmpty(passphrase) ? qlm::kTransferNeedsPassphrase : qlm::kTransferRefused;
  }
  for (SettingFamily family : {SettingFamily::kApplication, SettingFamily::kUser}) {
    const FamilySection& section = document.section(family);
    for (const Entry& entry : section.settings) changes.push_back({family, entry.key, entry.value});
    for (const Entry& entry : section.outsideCatalogue)
      changes.push_back({family, entry.key, entry.value});
  }
  return Apply(std::move(changes), "imported");
}

int CQLMSettingTransfer::ResetSettings(const wchar_t* keys, int families) {
  report_.clear();
  std::vector<Change> changes;
  const std::vector<std::wstring> names = SplitKeys(keys);
  auto add = [&](SettingFamily family, const nvcommon::SettingKey& key) {
    const SettingMap& values = Values(store_, family);
    // A key the store does not hold reads as its default already.
    if (!AlwaysHeld(family, key) ||
        (family == SettingFamily::kApplication && key.defaultValue[0] == L'\0' &&
         !values.contains(std::wstring_view(key.name))))
      return;
    changes.push_back({family, key.name, key.defaultValue});
  };
  if (!names.empty()) {
    // All names are looked up before anything is applied. One unknown name among several resets
    // nothing, and each bad name gets its own line.
    bool known = true;
    for (const std::wstring& name : names) {
      SettingFamily family = SettingFamily::kApplication;
      const nvcommon::SettingKey* key = nvcommon::FindKeyByName(name, family);
      // The assignment inside the call records where the second search looks, so `family` matches
      // `key` afterwards. A name found in the application catalogue is never looked up among the
      // user keys.
      if (key == nullptr) key = nvcommon::FindKeyByName(name, family = SettingFamily::kUser);
      if (key == nullptr || key->kind == nvcommon::SettingKind::kMarker) {
        report_.push_back(Utf8(name) + ": not a key of the catalogue");
        known = false;
      } else if (family == SettingFamily::kUser && !store_.HasUser()) {
        report_.push_back(Utf8(name) + ": a user setting, and nobody is logged in");
        known = false;
      } else {
        add(family, *key);
      }
    }
    if (!known) return qlm::kTransferRefused;
  } else {
    bool application = false;
    bool user = false;
    if (!ChooseFamilies(families, application, user)) return qlm::kTransferNoUser;
    for (SettingFamily family : {SettingFamily::kApplication, SettingFamily::kUser}) {
      if (!(family == SettingFamily::kUser ? user : application)) continue;
      // This filter holds back markers and never-carried keys only; password keys pass it like
      // ordinary settings.
      for (const nvcommon::SettingKey& key : Keys(family)) {
        if (key.kind != nvcommon::SettingKind::kMarker && !IsNeverCarried(family, key.name))
          add(family, key);
      }
    }
  }
  return Apply(std::move(changes), "reset");
}

// Meant to be called twice: a null or too small buffer returns the size needed in characters,
// terminator included, and a successful copy returns 0. For the single line "ab" the text is "ab"
// and a newline, so 4 are needed: size 3 yields an empty string and returns 4, size 4 copies and
// returns 0. The report is kept, so asking again gives the same text.
int CQLMSettingTransfer::GetTransferReport(wchar_t* buffer, int size) {
  std::wstring text;
  for (const std::string& line : report_) text += CStrConv::utf8_2_unicode(line) + L"\n";
  const int needed = static_cast<int>(text.size()) + 1;
  if (buffer == nullptr || size < needed) {
    if (buffer != nullptr && size > 0) buffer[0] = L'\0';
    return needed;
  }
  // The added 1 copies the terminator that c_str() guarantees.
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace transfer
