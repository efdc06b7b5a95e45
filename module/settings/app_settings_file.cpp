#include "settings/app_settings_file.h"

#include "common/file_lock.h"
#include "common/file_system.h"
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
common::Status ReadSettingsDocument(CMarkup& doc, const std::wstring& path,
                                    common::FileSystem& fs) {
  common::Status read = doc.LoadFrom(path, fs);
  if (read.ok() && !IsSettingsDocument(doc)) {
    doc.Document().reset();
    return common::Status::Corruption("not a settings document");
  }
  return read;
}

}  // namespace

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
  SettingMap entries = EntriesOf(doc, kAppSection);
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    auto found = entries.find(std::wstring_view(key.name));
    if (found != entries.end()) settings.insert_or_assign(key.name, std::move(found->second));
  }
  return true;
}

common::Status AppSettingsFile::Save(const SettingMap& settings, const ChangedKeys& changed) {
  if (path_.empty()) return common::Status::Ok();
  common::FileLock lock;
  common::Status status = LockSavesOf(fileSystem_, path_, lock);
  CMarkup doc;
  if (status.ok()) {
    // What is on disk now, read under the lock: the base of the merge.
    const common::Status read = ReadSettingsDocument(doc, path_, fileSystem_);
    if (MustBeLeftAlone(read)) {
      status = read.Annotated("Setting.xml is left alone");
    } else if (!read.ok()) {
      if (read.code() != common::StatusCode::kNotFound &&
          !MoveUnreadableFileAside(fileSystem_, path_)) {
        status = common::Status::IoError("the unreadable Setting.xml could not be moved aside");
      }
      StartNewSettingsDocument(doc);
    }
  }
  if (status.ok()) {
    const SettingMap merged =
        MergedOverStored(EntriesOf(doc, kAppSection, settings), settings, changed);
    SetSettingEntries(doc, kAppSection, merged);
    std::string text;
    status = doc.Serialize(text);
    // What killed saves left is swept at the first save, not at every one.
    if (status.ok()) {
      status = common::WriteFileAtomically(
          fileSystem_, CStrConv::unicode_2_utf8(path_), text, 0600,
          swept_ ? common::LeftoverSweep::kSkip : common::LeftoverSweep::kSweep);
    }
    if (status.ok()) swept_ = true;
  }
  if (!status.ok()) {
    QLMFunction::WriteLogFormat(L"Save application setting error: %s", status.ToString());
  }
  return status;
}

AppSettingsFile::Snapshot AppSettingsFile::TakeSnapshot() {
  Snapshot snapshot;
  std::string bytes;
  if (!path_.empty() && fileSystem_.ReadFile(CStrConv::unicode_2_utf8(path_), bytes).ok())
    snapshot.bytes = std::move(bytes);
  return snapshot;
}

common::Status AppSettingsFile::PutBack(const Snapshot& snapshot) {
  if (path_.empty()) return common::Status::Ok();
  const std::string path = CStrConv::unicode_2_utf8(path_);
  common::Status status = snapshot.bytes
                              ? common::WriteFileAtomically(fileSystem_, path, *snapshot.bytes)
                              : fileSystem_.Remove(path);
  if (!status.ok())
    QLMFunction::WriteLogFormat(L"Setting.xml could not be put back: %s", status.ToString());
  return status;
}
