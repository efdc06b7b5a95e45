// Changes saved together: one save per family however many settings
// changed, all or nothing, the events after the save.
#include <algorithm>

#include "nvcommon/client_log.h"
#include "nvcommon/setting_catalogue.h"
#include "qlm/events.h"
#include "settings/cqlm_setting.h"
#include "settings/nickname_publisher.h"

// Runs after the save. A nickname is published before its event is raised, and a new startup mode
// raises a second event after the general one.
void CQLMSetting::Announce(const Announcement& change) {
  if (change.user) {
    if (change.key == nvcommon::UserKeyName(UserKey::KSNickBuffer))
      PublishNickname(core(), change.value);
    Notify(qlm::kEventUserSettingChanged, change.key, change.value);
    return;
  }
  Notify(qlm::kEventAppSettingChanged, change.key, change.value);
  if (change.key == nvcommon::AppKeyName(AppKey::KSAppStartUpMode))
    Notify(qlm::kEventStartupModeChanged, change.key, change.value);
}

// Applies one change in memory and notes how to undo it. Marking the family as touched is what
// makes CommitChanges save it, so this belongs between BeginChanges and CommitChanges.
void CQLMSetting::TakeChange(bool user, const std::wstring& key, const std::wstring& value) {
  SettingMap& settings = user ? userSettings_ : appSettings_;
  ChangedKeys& changed = user ? userChanged_ : appChanged_;
  FamilyBefore& before = user ? userBefore_ : appBefore_;
  if (!before.touched) {
    before.touched = true;
    // The set of changed keys is copied before this key joins it, so that going back keeps the
    // keys still unsaved from earlier.
    before.changed = changed;
  }
  auto found = settings.find(std::wstring_view(key));
  std::optional<std::wstring> previous;
  if (found != settings.end()) previous = found->second;
  // Only the first value of a key matters for going back.
  const bool seen = std::any_of(before.values.begin(), before.values.end(),
                                [&key](const auto& entry) { return entry.first == key; });
  // If a key goes from 1 to 2 and then to 3, only 1 is kept and Restore brings back 1. A key that
  // was absent is noted without a value, and Restore erases it.
  if (!seen) before.values.emplace_back(key, std::move(previous));
  settings.insert_or_assign(key, value);
  changed.insert(key);
  announcements_.push_back({user, key, value});
}

void CQLMSetting::Restore(FamilyBefore& before, SettingMap& settings, ChangedKeys& changed) {
  for (auto& [key, value] : before.values) {
    if (value) {
      settings.insert_or_assign(key, std::move(*value));
    } else {
      settings.erase(key);
    }
  }
  changed = std::move(before.changed);
}

void CQLMSetting::BeginChanges() {
  // Only the outermost call starts afresh; a nested one joins the changes already collected.
  if (changesDepth_++ > 0) return;
  appBefore_ = {};
  userBefore_ = {};
  announcements_.clear();
}

bool CQLMSetting::CommitChanges() { return Commit(/*together=*/false); }

bool CQLMSetting::CommitChangesTogether() { return Commit(/*together=*/true); }

bool CQLMSetting::Commit(bool together) {
  if (changesDepth_ == 0 || --changesDepth_ > 0) return true;
  nvcommon::LogBatch lines;
  const bool both = appBefore_.touched && userBefore_.touched;
  AppSettingsFile::Snapshot appFileBefore;
  if (together && both) appFileBefore = appFile_.TakeSnapshot();
  bool appSaved = true;
  if (appBefore_.touched) {
    appSaved = appFile_.Save(appSettings_, appChanged_).ok();
    if (appSaved) {
      appChanged_.clear();
    } else {
      Restore(appBefore_, appSettings_, appChanged_);
    }
  }
  bool userSaved = true;
  if (userBefore_.touched) {
    // Together, the user family is not saved once the application's failed.
    userSaved = (!together || appSaved) && UserLoaded() && SaveUserSettings().ok();
    if (!userSaved) Restore(userBefore_, userSettings_, userChanged_);
  }
  if (together && both && appSaved && !userSaved) {
    // The user family could not follow: the application file goes back to
    // the bytes it had.
    Restore(appBefore_, appSettings_, appChanged_);
    appFile_.PutBack(appFileBefore);
    appSaved = false;
  }
  // Copies: a handler of an event may begin changes of its own.
  const std::vector<Announcement> announcements = std::move(announcements_);
  announcements_.clear();
  appBefore_ = {};
  userBefore_ = {};
  for (const Announcement& change : announcements) {
    if (change.user ? userSaved : appSaved) Announce(change);
  }
  return appSaved && userSaved;
}
