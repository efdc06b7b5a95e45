// The client's start with the system on a Linux desktop: the freedesktop
// autostart entry <autostart dir>/norvo.desktop (present = set), and the
// systemd unit <service dir>/norvo-service.service (present = registered),
// whose "starts the application" flag is Environment=NORVO_START_APP=1|0 in
// its [Service] section. systemctl runs (no shell) only when systemd is
// running and the unit folder is the system one.
#pragma once

#include <string>

#include "common/file_system.h"

namespace os {

class AutostartEntry {
 public:
  explicit AutostartEntry(common::FileSystem& fs = common::RealFileSystem()) : fs_(fs) {}
  bool IsSet() const;
  common::Status Set(const std::string& executable) const;
  common::Status Remove() const;
  std::string Path() const;

 private:
  common::FileSystem& fs_;
};

class SystemService {
 public:
  explicit SystemService(common::FileSystem& fs = common::RealFileSystem()) : fs_(fs) {}
  bool IsRegistered() const;
  common::Status Install(const std::string& executable) const;
  common::Status Uninstall() const;
  // Whether the unit's [Service] section holds NORVO_START_APP=1.
  bool StartsApplication() const;
  common::Status SetStartsApplication(bool starts) const;
  std::string Path() const;

 private:
  common::FileSystem& fs_;
};

// The path of the running program (/proc/self/exe).
std::string CurrentExecutable();

}  // namespace os
