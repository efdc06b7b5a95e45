// The client's system service and auto-start entry (os/autostart.h says how
// they look on Linux). True (non-zero) is success.
#pragma once

class CNVStartHelper {
 public:
  static bool GetServiceAutoStartApp();
  static bool InstallService();
  static bool UninstallService();
  static bool SetServiceAutoStartApp(int startsApplication);
  static bool IsServiceRegisted();
  // `flag` is set to 1 when the auto-start entry exists, else 0.
  static bool GetAutoStartReg(int& flag);
  static bool SetAutoStartReg(int set);
};
