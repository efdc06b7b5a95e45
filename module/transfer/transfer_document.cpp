/*
 * Turns a settings document into JSON text and back. A read passes through the nesting check, the
 * JSON parser and ReadTop, which hands each family and the passphrase block to a reader of its
 * own. These readers share one Checker and mostly go on after a problem, so one read can list
 * many; the document is handed back filled only if there were none. Secrets are merely changed
 * between bytes and hexadecimal here, and sealing and opening them is left to the caller, which
 * builds its associated data with SecretAssociatedData.
 */
#include "transfer/transfer_document.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/str_conv.h"
#include "nvcommon/hex_text.h"
#include "transfer/value_rules.h"

namespace transfer {
namespace {

using Json = nlohmann::ordered_json;
using nvcommon::SettingFamily;

constexpr std::string_view kFormatName = "norvo-settings";
constexpr std::string_view kKdfName = "scrypt";
constexpr std::string_view kCipherName = "aes-256-gcm";
// The document nests four deep; anything much deeper is no settings file,
// and is refused before a parser spends itself on it.
constexpr int kMostDepth = 16;
// An empty secret still has a nonce and a tag around zero bytes of ciphertext, so anything shorter
// cannot be a sealed value.
constexpr std::size_t kLeastSealedSize = nvcommon::kGcmNonceSize + nvcommon::kGcmTagSize;

constexpr SettingFamily kFamilies[] = {SettingFamily::kApplication, SettingFamily::kUser};

std::string Utf8(std::wstring_view text) { return CStrConv::unicode_2_utf8(std::wstring(text)); }
std::wstring Wide(const std::string& text) { return CStrConv::utf8_2_unicode(text); }

int CatalogueOrder(SettingFamily family, std::wstring_view key) {
  const nvcommon::SettingKey* entry = nvcommon::FindKeyByName(key, family);
  return entry != nullptr ? entry->id : nvcommon::kUserKeyCount;
}

template <typename Item>
void SortByCatalogue(SettingFamily family, std::vector<Item>& items) {
  // Catalogue order makes the sequence of entries, and so of the changes an import applies,
  // independent of how the file arranges them.
  std::stable_sort(items.begin(), items.end(), [family](const Item& a, const Item& b) {
    return CatalogueOrder(family, a.key) < CatalogueOrder(family, b.key);
  });
}

// The member's text, or nullopt when it is missing or not a string.
std::optional<std::string> StringMember(const Json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Counts open brackets in one pass without building anything: 16 levels pass and the 17th opening
// bracket returns true. Brackets inside strings are text and do not count.
bool NestsTooDeep(std::string_view bytes) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMostDepth) return true;
    } else if (c == '}' || c == ']') {
      // A surplus closing bracket takes the depth below zero; the parser that runs next rejects
      // such text.
      --depth;
    }
  }
  return false;
}

// Collects the problems of one read, each prefixed with where it is.
class Checker {
 public:
  // Keeps a reference to the caller's list, so the list must outlive the checker and clean() also
  // sees problems put there by other means.
  explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}
  void Refuse(std::string where, const std::string& why) {
    problems_.push_back(std::move(where) + ": " + why);
  }
  bool clean() const { return problems_.empty(); }

 private:
  std::vector<std::string>& problems_;
};

std::string Where(SettingFamily family, const std::string& member, const std::string& key) {
  return std::string(FamilyName(family)) + "." + member + "." + key;
}

// A refused entry is reported and skipped, so that the rest is still checked. The catalogue lookup
// has to come before the kind and value checks, because both read the entry it finds.
void ReadSettings(SettingFamily family, const Json& object, FamilySection& section,
                  Checker& check) {
  for (const auto& [name, value] : object.items()) {
    const std::string where = Where(family, "settings", name);
    if (!value.is_string()) {
      check.Refuse(where, "the value is not a string");
      continue;
    }
    const std::wstring key = Wide(name);
    const nvcommon::SettingKey* entry = nvcommon::FindKeyByName(key, family);
    if (entry == nullptr || entry->kind == nvcommon::SettingKind::kMarker) {
      check.Refuse(where, std::string("not a key of the ") + FamilyName(family) +
                              " settings (keys outside the catalogue belong under "
                              "outsideCatalogue)");
      continue;
    }
    if (IsNeverCarried(family, key)) {
      check.Refuse(where, "made afresh at each login; no file carries it");
      continue;
    }
    // Applies even if the value would be valid: a password in plain text is refused, not imported.
    if (entry->kind == nvcommon::SettingKind::kPassword) {
      check.Refuse(where, "a secret, which a file holds only enciphered, under secrets");
      continue;
    }
    std::wstring text = Wide(value.get<std::string>());
    if (std::optional<std::string> refusal = RefuseValue(*entry, text)) {
      check.Refuse(where, *refusal);
      continue;
    }
    section.settings.push_back({key, std::move(text)});
  }
}

void ReadOutside(SettingFamily family, const Json& object, FamilySection& section, Checker& check) {
  for (const auto& [name, value] : object.items()) {
    const std::string where = Where(family, "outsideCatalogue", name);
    const std::wstring key = Wide(name);
    if (!value.is_string()) {
      check.Refuse(where, "the value is not a string");
    } else if (key.empty() || key.size() > nvcommon::kMaxKeyLength) {
      // The length is that of the converted wide text, not of the UTF-8 name in the file.
      check.Refuse(where, "a key name must have 1 to 99 characters");
    } else if (nvcommon::FindKeyByName(key, family) != nullptr) {
      // Accepting a catalogue key here would let it get round the value rules and the ban on plain
      // passwords that ReadSettings applies.
      check.Refuse(where, "a key of the catalogue, which belongs under settings");
    } else if (std::optional<std::string> refusal = RefuseText(key)) {
      // The name is checked like a value, since it becomes a key in the store.
      check.Refuse(where, "the name " + *refusal);
    } else {
      std::wstring text = Wide(value.get<std::string>());
      if (std::optional<std::string> refusal = RefuseText(text)) {
        check.Refuse(where, *refusal);
      } else {
        section.outsideCatalogue.push_back({key, std::move(text)});
      }
    }
  }
}

void ReadSecrets(SettingFamily family, const Json& object, FamilySection& section, Checker& check) {
  for (const auto& [name, value] : object.items()) {
    const std::string where = Where(family, "secrets", name);
    const std::wstring key = Wide(name);
    const nvcommon::SettingKey* entry = nvcommon::FindKeyByName(key, family);
    if (entry == nullptr || entry->kind != nvcommon::SettingKind::kPassword) {
      check.Refuse(where, std::string("not a secret of the ") + FamilyName(family) + " settings");
      continue;
    }
    if (IsNeverCarried(family, key)) {
      check.Refuse(where, "made afresh at each login; no file carries it");
      continue;
    }
    std::optional<std::string> sealed;
    if (value.is_string()) sealed = nvcommon::FromHex(value.get<std::string>());
    // A value that is not a string leaves `sealed` empty and fails the same test. Passing it says
    // only that the form is right; whether the value opens is known once OpenSecrets tries it.
    if (!sealed || sealed->size() < kLeastSealedSize) {
      check.Refuse(where, "not an enciphered value (hexadecimal nonce, ciphertext and tag)");
      continue;
    }
    section.secrets.push_back({key, std::move(*sealed)});
  }
}

void ReadFamily(SettingFamily family, const Json& object, FamilySection& section, Checker& check) {
  const std::string name = FamilyName(family);
  if (!object.is_object()) {
    check.Refuse(name, "not an object");
    return;
  }
  // Set before the members are read, so "user": {} counts as a family that the file holds.
  section.present = true;
  for (const auto& [member, value] : object.items()) {
    // The type is tested before the name, so an unknown member that is no object is reported as
    // "not an object".
    if (!value.is_object()) {
      check.Refuse(name + "." + member, "not an object");
    } else if (member == "settings") {
      ReadSettings(family, value, section, check);
    } else if (member == "outsideCatalogue") {
      ReadOutside(family, value, section, check);
    } else if (member == "secrets") {
      ReadSecrets(family, value, section, check);
    } else {
      check.Refuse(name + "." + member, "not a part of a settings file");
    }
  }
  SortByCatalogue(family, section.settings);
  SortByCatalogue(family, section.secrets);
  // These keys have no place in the catalogue, so they are sorted by name, as an export does.
  std::sort(section.outsideCatalogue.begin(), section.outsideCatalogue.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
}

template <typename Number>
bool ReadNumber(const Json& object, const char* name, Number& number) {
  auto found = object.find(name);
  // Takes only non-negative whole numbers: -8, 8.0 and "8" are all refused.
  if (found == object.end() || !found->is_number_unsigned()) return false;
  const std::uint64_t value = found->get<std::uint64_t>();
  // Without this test the cast would cut large values down to plausible ones: 4294967304 in a
  // 32-bit blockSize would become 8.
  if (value > std::numeric_limits<Number>::max()) return false;
  number = static_cast<Number>(value);
  return true;
}

void ReadPassphrase(const Json& object, TransferDocument& document, Checker& check) {
  // Filled apart from the document and moved in at the end, so that the early returns leave
  // document.passphrase unset.
  ScryptInFile kdf;
  ScryptParameters& parameters = kdf.parameters;
  if (!object.is_object()) {
    check.Refuse("passphrase", "not an object");
    return;
  }
  std::optional<std::string> salt;
  if (std::optional<std::string> text = StringMember(object, "salt"))
    salt = nvcommon::FromHex(*text);
  // A missing member gives nullopt, which equals no name, so absence and a wrong name are refused
  // alike.
  const bool named =
      StringMember(object, "kdf") == kKdfName && StringMember(object, "cipher") == kCipherName;
  if (!named || !salt || !ReadNumber(object, "cost", parameters.cost) ||
      !ReadNumber(object, "blockSize", parameters.blockSize) ||
      !ReadNumber(object, "parallelism", parameters.parallelism)) {
    check.Refuse("passphrase",
                 "not scrypt with a hexadecimal salt, cost, blockSize and "
                 "parallelism, and aes-256-gcm");
    return;
  }
  parameters.salt = std::move(*salt);
  if (!AcceptableScrypt(parameters)) {
    check.Refuse("passphrase", "scrypt's salt or costs are outside what this module accepts");
    return;
  }
  // The six are kdf, cipher, salt, cost, blockSize and parallelism. All were found above, so
  // another size can only mean extra members.
  if (object.size() != 6) check.Refuse("passphrase", "holds members of no known meaning");
  document.passphrase = std::move(kdf);
}

void ReadTop(const Json& top, ReadOutcome& outcome, Checker& check) {
  TransferDocument& document = outcome.document;
  auto version = top.find("formatVersion");
  // The format and its version are settled first and end the read on a mismatch, because the other
  // members can be judged only under a known version.
  if (StringMember(top, "format") != kFormatName) {
    check.Refuse("format", "not \"norvo-settings\": this is no settings file of this module");
    return;
  }
  if (version == top.end() || !version->is_number_integer()) {
    check.Refuse("formatVersion", "missing, or not a whole number");
    return;
  }
  if (version->get<std::int64_t>() != kFormatVersion) {
    check.Refuse("formatVersion",
                 "version " + version->dump() + " is not known: this module reads version 1");
    return;
  }
  if (std::optional<std::string> module = StringMember(top, "moduleVersion")) {
    document.moduleVersion = std::move(*module);
  } else {
    // Recorded without returning, so the families are still checked and their problems listed too.
    check.Refuse("moduleVersion", "missing, or not a string");
  }
  for (const auto& [member, value] : top.items()) {
    if (member == "format" || member == "formatVersion" || member == "moduleVersion") continue;
    if (member == "application") {
      ReadFamily(SettingFamily::kApplication, value, document.application, check);
    } else if (member == "user") {
      ReadFamily(SettingFamily::kUser, value, document.user, check);
    } else if (member == "passphrase") {
      ReadPassphrase(value, document, check);
    } else {
      check.Refuse(member, "not a part of a settings file");
    }
  }
  // The checks across members wait until the loop is over, since a file may hold its members in
  // any order.
  const bool secrets = !document.application.secrets.empty() || !document.user.secrets.empty();
  if (!document.application.present && !document.user.present)
    check.Refuse("application, user", "the file holds neither family");
  // A passphrase block that is there but was refused has its own line already, so it is not
  // reported as missing too.
  if (secrets && !document.passphrase && !top.contains("passphrase"))
    check.Refuse("passphrase", "missing: the secrets cannot be opened without it");
  // With nothing to open, the block is dropped, and an import of such a file asks for no
  // passphrase.
  if (!secrets && document.passphrase) document.passphrase.reset();
}

Json FamilyJson(const FamilySection& section) {
  Json settings = Json::object();
  // The ordered JSON type keeps insertion order, so the file lists the entries as the section
  // does.
  for (const Entry& entry : section.settings) settings[Utf8(entry.key)] = Utf8(entry.value);
  Json outside = Json::object();
  for (const Entry& entry : section.outsideCatalogue) outside[Utf8(entry.key)] = Utf8(entry.value);
  Json object = {{"settings", std::move(settings)}, {"outsideCatalogue", std::move(outside)}};
  // The secrets member appears only if there are any, while the other two are written even when
  // empty.
  if (!section.secrets.empty()) {
    Json secrets = Json::object();
    for (const SealedEntry& entry : section.secrets)
      secrets[Utf8(entry.key)] = nvcommon::ToHex(entry.sealed);
    object["secrets"] = std::move(secrets);
  }
  return object;
}

}  // namespace

// The two words are member names in the file and also part of the associated data, so changing one
// would keep existing files from being read and their secrets from opening.
const char* FamilyName(SettingFamily family) {
  return family == SettingFamily::kUser ? "user" : "application";
}

// For version 1 and the user key KSA the text is "norvo-settings 1 user KSA". Seal and Open must
// get the same text, so a change to its wording, or to kFormatVersion, makes values sealed earlier
// fail to open.
std::string SecretAssociatedData(SettingFamily family, std::wstring_view key) {
  return std::string(kFormatName) + " " + std::to_string(kFormatVersion) + " " +
         FamilyName(family) + " " + Utf8(key);
}

// Consulted on each path: an export leaves the key out, ReadSettings and ReadSecrets refuse it,
// and a reset of whole families passes over it. The same name in the application family is not
// affected.
bool IsNeverCarried(SettingFamily family, std::wstring_view key) {
  return family == SettingFamily::kUser &&
         key == nvcommon::UserKeyName(UserKey::KSVisitRandomPassword);
}

// The secrets must be sealed before this call, because FamilyJson writes whatever bytes they hold
// as hexadecimal.
std::string WriteTransferDocument(const TransferDocument& document) {
  Json top = {{"format", kFormatName},
              {"formatVersion", kFormatVersion},
              {"moduleVersion", document.moduleVersion}};
  for (SettingFamily family : kFamilies) {
    const FamilySection& section = document.section(family);
    if (section.present) top[FamilyName(family)] = FamilyJson(section);
  }
  if (document.passphrase) {
    const ScryptParameters& parameters = document.passphrase->parameters;
    top["passphrase"] = {{"kdf", kKdfName},
                         {"salt", nvcommon::ToHex(parameters.salt)},
                         {"cost", parameters.cost},
                         {"blockSize", parameters.blockSize},
                         {"parallelism", parameters.parallelism},
                         {"cipher", kCipherName}};
  }
  // Text that is not valid UTF-8 gets replacement characters; the library's default handler would
  // throw instead.
  return top.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ReadOutcome ReadTransferDocument(std::string_view bytes) {
  ReadOutcome outcome;
  Checker check(outcome.problems);
  if (NestsTooDeep(bytes)) {
    check.Refuse("file", "not a settings file: nested deeper than one can be");
    return outcome;
  }
  // With exceptions off, malformed text comes back as a discarded value, which the next line tests
  // for.
  Json top = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (top.is_discarded() || !top.is_object()) {
    check.Refuse("file", "not a settings file: no JSON object in UTF-8");
    return outcome;
  }
  ReadTop(top, outcome, check);
  // Entries accepted before a problem turned up are thrown away, so a caller cannot import half a
  // file.
  if (!check.clean()) outcome.document = {};
  return outcome;
}

}  // namespace transfer
