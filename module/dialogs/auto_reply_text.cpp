/*
 * Translates the reply in both directions around a dialog run, using the catalogue's default as
 * the marker for a reply nobody has changed.
 */
#include "dialogs/auto_reply_text.h"

#include "nvcommon/resource_strings.h"
#include "nvcommon/setting_catalogue.h"

namespace dialogs {
namespace {

bool IsCatalogueDefault(const std::wstring& reply) {
  const nvcommon::SettingKey* key = nvcommon::FindUserKey(UserKey::KSAutoReplyContent);
  return key != nullptr && key->defaultValue != nullptr && reply == key->defaultValue;
}

}  // namespace

std::wstring ShownAutoReply(const std::wstring& stored) {
  return IsCatalogueDefault(stored) ? QLMFunction::GetDefineString("Auto_Reply_Default_Content")
                                    : stored;
}

std::wstring StoredAutoReply(const std::wstring& shown, const std::wstring& stored) {
  // Both tests count: a user who types exactly the localized default over a reply of their own
  // gets that text stored as typed.
  return IsCatalogueDefault(stored) && shown == ShownAutoReply(stored) ? stored : shown;
}

}  // namespace dialogs
