#include "settings/app_settings_file.h"

#include "common/file_lock.h"
#include "common/file_system.h"
#include "common/foreign_folder.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/save_lock.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"

namespace {

// A document of another kind counts as unreadable: nothing could be read
// from it, and nothing saved into it.
common::Status NotASettingsDocument(CMarkup& doc) {
  doc.Document().reset();
  return common::Status::Corruption("not a settings document");
}

common::Status ReadSettingsDocument(CMarkup& doc, const std::wstring& path,
                                    common::FileSystem& fs) {
  common::Status read = doc.LoadFrom(path, fs);
  if (read.ok() && !IsSettingsDocument(doc)) return NotASettingsDocument(doc);
  return read;
}

}  // namespace

AppSettingsFile::AppSettingsFile(common::FileSystem& fileSystem, std::wstring path)
    : fileSystem_(fileSystem), path_(std::move(path)), pathUtf8_(CStrConv::unicode_2_utf8(path_)) {}

bool AppSettingsFile::Load(SettingMap& settings) {
  if (path_.empty()) return false;
  CMarkup doc;
  const common::Status read = ReadSettingsDocument(doc, path_, fileSystem_);
  if (!read.ok()) {
    if (MustBeLeftAlone(read)) {
      QLMFunction::WriteLogFormat(
          L"Setting.xml cannot be read and is left alone (%s); the "
          L"defaults apply",
          read.ToString());
    } else if (read.code() != common::StatusCode::kNotFound) {
      QLMFunction::WriteLog(L"Setting.xml cannot be read; the defaults apply");
    }
    return false;
  }
  // Only the catalogue's keys are read: the file may hold many entries of others.
  static const SettingMap catalogue = [] {
    SettingMap keys;
    for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) keys.emplace(key.name, L"");
    return keys;
  }();
  SettingMap entries = EntriesOf(doc, kAppSection, catalogue);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    auto found = entries.find(std::wstring_view(key.name));
    if (found != entries.end()) settings.insert_or_assign(key.name, std::move(found->second));
  }
  return true;
}

common::Status AppSettingsFile::Save(const SettingMap& settings, const ChangedKeys& changed) {
  if (path_.empty()) return common::Status::Ok();
  const common::AskRootOnce askRootOnce;
  common::FileLock lock;
  common::Status status = LockSavesOf(fileSystem_, path_, lock);
  if (status.ok()) status = SaveLocked(settings, changed, lock.folder());
  if (!status.ok()) {
    QLMFunction::WriteLogFormat(L"Save application setting error: %s", status.ToString());
  }
  return status;
}

common::Status AppSettingsFile::SaveLocked(const SettingMap& settings, const ChangedKeys& changed,
                                           const common::OpenedFolder& folder) {
  // What is on disk now, read under the lock: the base of the merge.
  common::Status read = fileSystem_.ReadFileExpecting(pathUtf8_, written_.knownSize(), read_);
  if (read.ok() && written_.Matches(read_) && written_.Splice(settings, changed, text_)) {
    const common::Status status = Write(text_, folder);
    if (status.ok()) {
      written_.Commit(text_);
    } else {
      written_.Clear();
    }
    return status;
  }
  written_.Clear();
  CMarkup doc;
  if (read.ok()) {
    read = doc.LoadBytes(read_, pathUtf8_);
    if (read.ok() && !IsSettingsDocument(doc)) read = NotASettingsDocument(doc);
  }
  if (MustBeLeftAlone(read)) return read.Annotated("Setting.xml is left alone");
  if (!read.ok()) {
    if (read.code() != common::StatusCode::kNotFound &&
        !MoveUnreadableFileAside(fileSystem_, path_)) {
      return common::Status::IoError("the unreadable Setting.xml could not be moved aside");
    }
    StartNewSettingsDocument(doc);
  }
  std::vector<pugi::xml_node> entries;
  const SettingMap merged = SetMergedEntries(doc, kAppSection, settings, changed, entries);
  std::string text;
  std::vector<CMarkup::Span> spans;
  common::Status status = doc.Serialize(text, entries, spans);
  if (status.ok()) status = Write(text, folder);
  if (status.ok()) written_.Take(doc, merged, entries, spans, std::move(text));
  return status;
}

common::Status AppSettingsFile::Write(const std::string& text, const common::OpenedFolder& folder) {
  // What killed saves left is swept at the first save, not at every one.
  const common::Status status = common::WriteFileAtomically(
      fileSystem_, folder, pathUtf8_, text, 0600,
      swept_ ? common::LeftoverSweep::kSkip : common::LeftoverSweep::kSweep);
  if (status.ok()) swept_ = true;
  return status;
}

AppSettingsFile::Snapshot AppSettingsFile::TakeSnapshot() {
  Snapshot snapshot;
  std::string bytes;
  if (!path_.empty() && fileSystem_.ReadFile(pathUtf8_, bytes).ok())
    snapshot.bytes = std::move(bytes);
  return snapshot;
}

common::Status AppSettingsFile::PutBack(const Snapshot& snapshot) {
  if (path_.empty()) return common::Status::Ok();
  written_.Clear();
  common::Status status = snapshot.bytes
                              ? common::WriteFileAtomically(fileSystem_, pathUtf8_, *snapshot.bytes)
                              : fileSystem_.Remove(pathUtf8_);
  if (!status.ok())
    QLMFunction::WriteLogFormat(L"Setting.xml could not be put back: %s", status.ToString());
  return status;
}
