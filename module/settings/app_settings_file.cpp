#include "settings/app_settings_file.h"

#include "common/common_func.h"
#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"

namespace {

// A document of another kind counts as unreadable: nothing could be read
// from it, and nothing saved into it.
bool LoadSettingsDocument(CMarkup& doc, const std::wstring& path, common::FileSystem& fs) {
  return doc.Load(path, fs) && IsSettingsDocument(doc);
}

}  // namespace

bool AppSettingsFile::Load(SettingMap& settings) {
  CMarkup doc;
  if (path_.empty() || !LoadSettingsDocument(doc, path_, fileSystem_)) {
    if (!path_.empty() && fileSystem_.Exists(CStrConv::unicode_2_utf8(path_))) {
      QLMFunction::WriteLog(L"Setting.xml cannot be read; the defaults apply");
    }
    return false;
  }
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    std::wstring value;
    if (CommonFunc::FindEntry(doc, kAppSection, key.name, value)) {
      settings.insert_or_assign(key.name, std::move(value));
    }
  }
  return true;
}

void AppSettingsFile::Save(const SettingMap& settings) {
  if (path_.empty()) return;
  CMarkup doc;
  // The document is read back before the map is written into it.
  if (!LoadSettingsDocument(doc, path_, fileSystem_)) {
    if (fileSystem_.Exists(CStrConv::unicode_2_utf8(path_)) &&
        !MoveUnreadableFileAside(fileSystem_, path_)) {
      return;
    }
    StartNewSettingsDocument(doc);
  }
  SetSettingEntries(doc, kAppSection, settings);
  common::Status status = doc.Save(path_, fileSystem_);
  if (!status.ok()) {
    QLMFunction::WriteLogFormat(L"Save application setting error: %s", status.ToString());
  }
}
