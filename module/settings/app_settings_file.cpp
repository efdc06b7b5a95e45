// "Setting.xml": the application family, loaded once at start-up and saved
// after every accepted application write.
#include <string>

#include "common/common_func.h"
#include "common/file_system.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/setting_catalogue.h"
#include "settings/cqlm_setting.h"
#include "settings/proxy_preset.h"
#include "settings/settings_document.h"
#include "settings/unreadable_file.h"

namespace {

// A document of another kind counts as unreadable: nothing could be read
// from it, and nothing saved into it.
bool LoadSettingsDocument(CMarkup& doc, const std::wstring& path, common::FileSystem& fs) {
  return doc.Load(path, fs) && IsSettingsDocument(doc);
}

}  // namespace

int CQLMSetting::LoadAppSettings() {
  CMarkup doc;
  if (appFilePath_.empty() || !LoadSettingsDocument(doc, appFilePath_, fileSystem_)) {
    if (!appFilePath_.empty() && fileSystem_.Exists(CStrConv::unicode_2_utf8(appFilePath_))) {
      QLMFunction::WriteLog(L"Setting.xml cannot be read; the defaults apply");
    }
    ApplyProxyPresetFile();
    TakeStartupStateFromSystem();
    ApplyAppOverrides(0, nvcommon::kAppKeyCount - 1);
    // The preset stays as created until the first GetProxyInfo fills it.
    return 0;
  }
  for (const nvcommon::SettingKey& key : nvcommon::AppSettingKeys()) {
    std::wstring value;
    if (CommonFunc::FindEntry(doc, kAppSection, key.name, value)) {
      appSettings_.insert_or_assign(key.name, std::move(value));
    }
  }
  ApplyAppOverrides(0, nvcommon::kAppKeyCount - 1);
  ApplyProxyPresetFile();
  TakeStartupStateFromSystem();
  FillProxyPreset(*this, proxyPreset_);
  return 1;
}

void CQLMSetting::SaveAppSettings() {
  if (appFilePath_.empty()) return;
  CMarkup doc;
  // Entries of keys the store does not know stay as the file holds them, so
  // the document is read back before the map is written into it.
  if (!LoadSettingsDocument(doc, appFilePath_, fileSystem_)) {
    if (fileSystem_.Exists(CStrConv::unicode_2_utf8(appFilePath_)) &&
        !MoveUnreadableFileAside(fileSystem_, appFilePath_)) {
      return;
    }
    StartNewSettingsDocument(doc);
  }
  SetSettingEntries(doc, kAppSection, appSettings_);
  common::Status status = doc.Save(appFilePath_, fileSystem_);
  if (!status.ok()) {
    QLMFunction::WriteLogFormat(L"Save application setting error: %s", status.ToString());
  }
}
