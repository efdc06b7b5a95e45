/*
 * Keeps login records in memory and exchanges them with an XML file in the application data
 * folder. LoadUsers fills the list that FindLoginUser and AddLoginUser work on, and changes made
 * through the pointers or references they return reach the disk only with SaveUsers. SaveUsers
 * writes the whole list, so records that should survive must be loaded before saving.
 */
#include "nvcommon/login_user_loader.h"

#include <string_view>

#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace {

constexpr char kRootName[] = "LoginUsers";
constexpr char kUserName[] = "User";
constexpr char kUidAttribute[] = "uid";
constexpr char kAutoLoginAttribute[] = "autoLogin";
constexpr char kKeepLoginAttribute[] = "keepLogin";

// pugixml gives an empty string for a missing attribute, so an absent flag reads as false, as does
// any text other than "1".
bool FlagOf(const pugi::xml_node& node, const char* name) {
  return std::string_view(node.attribute(name).value()) == "1";
}

}  // namespace

CQLMLoginUserLoader::CQLMLoginUserLoader(common::FileSystem& fs) : fs_(fs) {}

std::wstring CQLMLoginUserLoader::FilePath() {
  std::wstring dir;
  // The 0 asks for the path without creating the folder, so looking for the file leaves the disk
  // unchanged.
  if (!QLMFunction::GetAppDataDirectory(dir, 0)) return {};
  return dir + L"LoginUsers.xml";
}

bool CQLMLoginUserLoader::LoadUsers() {
  // Cleared before anything can fail, so a failed load doesn't leave the former records behind.
  users_.clear();
  const std::wstring path = FilePath();
  CMarkup doc;
  if (path.empty() || !doc.Load(path, fs_)) return false;
  pugi::xml_node root = doc.Document().document_element();
  if (std::string_view(root.name()) != kRootName) return false;
  for (pugi::xml_node node : root.children(kUserName)) {
    const std::wstring uid = CStrConv::utf8_2_unicode(node.attribute(kUidAttribute).value());
    // Records without an id are dropped, and of two with the same id the first in the file wins.
    if (uid.empty() || FindLoginUser(uid) != nullptr) continue;
    users_.push_back({uid, FlagOf(node, kAutoLoginAttribute), FlagOf(node, kKeepLoginAttribute)});
  }
  return true;
}

CQLMLoginUserLoader::LoginUser* CQLMLoginUserLoader::FindLoginUser(std::wstring_view uid) {
  for (LoginUser& user : users_) {
    if (user.uid == uid) return &user;
  }
  return nullptr;
}

CQLMLoginUserLoader::LoginUser& CQLMLoginUserLoader::AddLoginUser(std::wstring_view uid) {
  if (LoginUser* known = FindLoginUser(uid)) return *known;
  // Growing the vector may move its elements, so pointers and references obtained earlier must not
  // be used after this.
  users_.push_back({std::wstring(uid)});
  return users_.back();
}

bool CQLMLoginUserLoader::SaveUsers() {
  std::wstring dir;
  // Here the 1 creates the folder if needed, since a first save may come before it exists.
  if (!QLMFunction::GetAppDataDirectory(dir, 1)) return false;
  CMarkup doc;
  pugi::xml_node root = doc.Document().append_child(kRootName);
  for (const LoginUser& user : users_) {
    pugi::xml_node node = root.append_child(kUserName);
    node.append_attribute(kUidAttribute).set_value(CStrConv::unicode_2_utf8(user.uid).c_str());
    node.append_attribute(kAutoLoginAttribute).set_value(user.autoLogin ? "1" : "0");
    node.append_attribute(kKeepLoginAttribute).set_value(user.keepLogin ? "1" : "0");
  }
  return doc.Save(dir + L"LoginUsers.xml", fs_, 0600).ok();
}
