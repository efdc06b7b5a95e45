#include "settings/user_settings_file.h"

#include <algorithm>

#include "common/file_system.h"
#include "common/markup.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_file_cipher.h"
#include "settings/save_lock.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"
#include "settings/user_settings_error.h"

namespace {

// Beside "Setting.ncfg" once a file of this version was written there: from
// then on a file of the first version is one that was put there.
std::string MigrationMarkFor(const std::wstring& path) {
  const std::string file = CStrConv::unicode_2_utf8(path);
  const std::size_t slash = file.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  return file.substr(0, name) + "." + file.substr(name) + ".sealed-for-owner";
}

nvcommon::SettingsFileBinding UserFileBinding(std::string_view owner) {
  return {nvcommon::kUserSettingsFileRole, owner};
}

void WipeValues(SettingMap& entries) {
  for (auto& [key, value] : entries) common::SecureWipe(value);
  entries.clear();
}

}  // namespace

UserSettingsFile::UserSettingsFile(common::FileSystem& fileSystem) : fileSystem_(fileSystem) {}

UserSettingsFile::~UserSettingsFile() { Forget(); }

void UserSettingsFile::DropKnownEntries() {
  if (knownEntries_) WipeValues(*knownEntries_);
  knownEntries_.reset();
}

void UserSettingsFile::Forget() {
  DropKnownEntries();
  knownText_.Forget();
  knownLayout_.Clear();
  knownBytes_.clear();
  knownOwner_.clear();
  knownPath_.clear();
}

void UserSettingsFile::Know(const std::wstring& path, std::string_view owner, std::string bytes,
                            std::string_view plain) {
  DropKnownEntries();
  knownLayout_.Clear();
  // The text's pad stays for the next text: only a growth draws more.
  if (!knownText_.Keep(plain)) {
    Forget();
    return;
  }
  knownPath_ = path;
  knownOwner_ = owner;
  knownBytes_ = std::move(bytes);
}

bool UserSettingsFile::HoldsText(const std::wstring& path, std::string_view document) const {
  return path == knownPath_ && knownText_.Matches(document);
}

void UserSettingsFile::KeepEntries(const std::wstring& path, SettingMap entries) {
  DropKnownEntries();
  if (path == knownPath_ && !knownBytes_.empty()) {
    knownEntries_ = std::move(entries);
  } else {
    WipeValues(entries);
  }
}

nvcommon::SettingsFileCipher& UserSettingsFile::CipherFor(const UserSettingsKey& key) {
  if (!cipher_ || !cipherKey_ || cipherKey_->bytes != key.bytes ||
      cipherKey_->length != key.length) {
    nvcommon::AesKey fileKey{};
    std::copy_n(key.bytes.begin(), fileKey.size(), fileKey.begin());
    cipher_ = std::make_unique<nvcommon::SettingsFileCipher>(fileKey);
    common::WipeMemory(fileKey.data(), fileKey.size());
    cipherKey_ = key;
    Forget();
  }
  return *cipher_;
}

common::Status UserSettingsFile::Read(const std::wstring& path, const UserSettingsKey& key,
                                      std::string_view owner, StoredEntries& entries) {
  if (key.length < static_cast<int>(nvcommon::kAesKeySize))
    return common::Status::InvalidArgument("no key for the settings file");
  const std::string file = CStrConv::unicode_2_utf8(path);
  std::string bytes;
  // Most often it holds what this object last wrote or read there.
  const std::size_t likely = knownPath_ == path ? knownBytes_.size() : 0;
  if (common::Status read = fileSystem_.ReadFileExpecting(file, likely, bytes); !read.ok())
    return read;
  nvcommon::SettingsFileCipher& cipher = CipherFor(key);
  // The very bytes this object wrote or read last, for the same key and
  // owner, hold the text and the entries it kept of them: they need
  // neither opening nor parsing again.
  if (knownEntries_ && knownPath_ == path && knownOwner_ == owner && knownBytes_ == bytes) {
    entries.values = std::move(*knownEntries_);
    knownEntries_.reset();
    entries.textKept = true;
    return common::Status::Ok();
  }
  common::SecretBytes plain;
  const std::optional<nvcommon::SettingsFileForm> form =
      cipher.Open(bytes, UserFileBinding(owner), plain);
  if (!form) return common::Status::Corruption(file + " does not authenticate");
  if (*form == nvcommon::SettingsFileForm::kFirstVersion &&
      (marked_ == path || fileSystem_.Exists(MigrationMarkFor(path)))) {
    return common::Status::Corruption(file + " is of the first version, after the migration");
  }
  // Parsed in place, the text changes: what is kept is a copy.
  common::SecretBytes text;
  if (*form == nvcommon::SettingsFileForm::kBound) text = plain;
  CMarkup doc;
  if (!doc.TakeDoc(std::move(plain)))
    return common::Status::Corruption(file + " holds no well-formed document");
  if (!IsSettingsDocument(doc)) return common::Status::Corruption("not a settings document");
  entries.values = EntriesOf(doc, kUserSection);
  if (*form == nvcommon::SettingsFileForm::kBound) {
    Know(path, owner, std::move(bytes), common::View(text));
  } else {
    Forget();
  }
  entries.textKept = knownText_.kept();
  return common::Status::Ok();
}

common::Status UserSettingsFile::Load(const std::wstring& path, const UserSettingsKey& key,
                                      std::string_view owner, StoredEntries& entries) {
  const common::Status read = Read(path, key, owner, entries);
  if (read.ok()) return read;
  if (read.code() == common::StatusCode::kNotFound) {
    LogLoadError(UserSettingsError::kFileMissing);
    return read;
  }
  LogLoadError(UserSettingsError::kFileNotRead, read);
  if (!MustBeLeftAlone(read)) MoveUnreadableFileAside(fileSystem_, path);
  return read;
}

common::Status UserSettingsFile::LockSaves(const std::wstring& path, common::FileLock& lock) {
  return LockSavesOf(fileSystem_, path, lock);
}

void UserSettingsFile::MoveAside(const std::wstring& path) {
  MoveUnreadableFileAside(fileSystem_, path);
}

common::Status UserSettingsFile::Compose(const std::wstring& path, const SettingMap& settings,
                                         const StoredEntries& stored, const ChangedKeys& changed,
                                         common::SecretBytes& document, ComposedLayout& layout) {
  if (stored.textKept && path == knownPath_ && Splice(settings, stored, changed, document, layout))
    return common::Status::Ok();
  return ComposeMergedDocument(kUserSection, settings, stored.values, changed, document, &layout);
}

bool UserSettingsFile::Splice(const SettingMap& settings, const StoredEntries& stored,
                              const ChangedKeys& changed, common::SecretBytes& document,
                              ComposedLayout& layout) const {
  const ComposedLayout& known = knownLayout_;
  if (!known.known() || !knownText_.kept() || known.keys.size() != settings.size()) return false;
  std::size_t i = 0;
  for (const auto& [key, value] : settings)
    if (key != known.keys[i++]) return false;

  document.clear();
  document.reserve(knownText_.size() + knownText_.size() / 8 + 256);
  layout.keys.resize(known.keys.size());
  layout.spans.resize(known.spans.size());
  // The known text is copied in runs: up to `copied`, it is in `document`.
  std::size_t copied = 0;
  i = 0;
  for (const auto& [key, value] : settings) {
    const CommonFunc::EntrySpan& was = known.spans[i];
    layout.keys[i] = key;
    // A key kept from the file holds there the value it had when the
    // known text was composed; a save composes anew those it changed.
    if (changed.contains(key) || !stored.values.contains(key)) {
      knownText_.AppendRevealed(copied, was.begin, document);
      const std::size_t begin = document.size();
      CommonFunc::AppendEntryElement(document, key, value);
      layout.spans[i] = {begin, document.size()};
      copied = was.end;
    } else {
      const std::size_t at = document.size() + (was.begin - copied);
      layout.spans[i] = {at, at + (was.end - was.begin)};
    }
    ++i;
  }
  knownText_.AppendRevealed(copied, knownText_.size(), document);
  if (document.size() > common::kMaxReadableFileSize) {
    document.clear();
    return false;  // composed whole, which tells why
  }
  return true;
}

common::Status UserSettingsFile::Save(const std::wstring& path, const UserSettingsKey& key,
                                      std::string_view owner, std::string_view document,
                                      const common::OpenedFolder& folder, ComposedLayout layout) {
  common::Status status;
  std::optional<std::string> sealed;
  if (key.length < static_cast<int>(nvcommon::kAesKeySize)) {
    status = common::Status::InvalidArgument("no key for the settings file");
  } else if (sealed = CipherFor(key).Seal(document, UserFileBinding(owner)); !sealed) {
    status = common::Status::IoError("no random nonce for the settings file");
  } else {
    // What killed saves left is swept at the first save of a session, not
    // at every one.
    const common::LeftoverSweep sweep =
        swept_ == path ? common::LeftoverSweep::kSkip : common::LeftoverSweep::kSweep;
    status = common::WriteFileAtomically(fileSystem_, folder, CStrConv::unicode_2_utf8(path),
                                         *sealed, 0600, sweep);
    if (status.ok()) {
      swept_ = path;
      Know(path, owner, std::move(*sealed), document);
      if (knownText_.kept()) knownLayout_ = std::move(layout);
    } else {
      // What the file holds now is not known.
      Forget();
    }
  }
  if (!status.ok()) {
    LogSaveError(UserSettingsError::kFileNotWritten, status);
    return status;
  }
  MarkMigrated(path);
  QLMFunction::WriteLog(1, L"Save user setting succeed 1");
  return status;
}

// A lost mark only lets a file of the first version in once more, so it is
// not synced.
void UserSettingsFile::MarkMigrated(const std::wstring& path) {
  if (marked_ == path) return;
  const std::string mark = MigrationMarkFor(path);
  int fd = -1;
  if (fileSystem_.Exists(mark) ||
      (fileSystem_.CreateNew(mark, 0600, fd).ok() && fileSystem_.Close(fd).ok())) {
    marked_ = path;
  }
}
