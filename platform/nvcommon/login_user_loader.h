// The saved login records of the users who logged in on this computer:
// <data dir>/LoginUsers.xml. A record holds a user id (without its resource
// part) and two option flags: the first asks to log the user in
// automatically, the second to keep the user's login for the next start.
// Automatic login needs both; switching it off clears only the first. The
// file holds no password. Saves replace the file atomically, mode 0600.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/file_system.h"

class CQLMLoginUserLoader {
 public:
  struct LoginUser {
    std::wstring uid;
    bool autoLogin = false;  // the first option flag
    bool keepLogin = false;  // the second option flag
  };

  explicit CQLMLoginUserLoader(common::FileSystem& fs = common::RealFileSystem());

  // Replaces the records with the file's. False when there is no data
  // folder, or the file is missing or not a login record file; the records
  // are then empty.
  bool LoadUsers();
  // The record of `uid` (compared exactly), or nullptr. Valid until the
  // records change.
  LoginUser* FindLoginUser(std::wstring_view uid);
  // Adds a record for `uid`, or returns the one it has.
  LoginUser& AddLoginUser(std::wstring_view uid);
  // Writes the records; false when the file could not be replaced (the
  // previous file is then intact).
  bool SaveUsers();

  const std::vector<LoginUser>& users() const { return users_; }
  // The file, empty when there is no data folder.
  static std::wstring FilePath();

 private:
  common::FileSystem& fs_;
  std::vector<LoginUser> users_;
};
