#include "nvcommon/nv_start_helper.h"

#include <string>

#include "common/foreign_folder.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "os/autostart.h"
#include "os/root_only_path.h"

bool CNVStartHelper::GetServiceAutoStartApp() {
  const os::SystemService service;
  // An unregistered service answers false without its start flag being read.
  return service.IsRegistered() && service.StartsApplication();
}

// An existing unit keeps its start-application flag; a new one starts without.
// Root's unit would start the program as root at every boot: a program that
// another user can replace is never put in it.
bool CNVStartHelper::InstallService() {
  const std::string program = os::CurrentExecutable();
  if (common::RunsAsRoot()) {
    if (common::Status trusted = os::CheckRootOnlyPath(program); !trusted.ok()) {
      QLMFunction::WriteLog(
          CStrConv::utf8_2_unicode("CNVStartHelper::InstallService refused: " + trusted.message()));
      return false;
    }
  }
  return os::SystemService().Install(program).ok();
}

bool CNVStartHelper::UninstallService() { return os::SystemService().Uninstall().ok(); }

bool CNVStartHelper::SetServiceAutoStartApp(int startsApplication) {
  const os::SystemService service;
  return service.IsRegistered() && service.SetStartsApplication(startsApplication != 0).ok();
}

bool CNVStartHelper::IsServiceRegisted() { return os::SystemService().IsRegistered(); }

bool CNVStartHelper::GetAutoStartReg(int& flag) {
  flag = os::AutostartEntry().IsSet() ? 1 : 0;
  // The result reports that the query worked; whether the entry exists is told by flag alone.
  return true;
}

bool CNVStartHelper::SetAutoStartReg(int set) {
  const os::AutostartEntry entry;
  return (set != 0 ? entry.Set(os::CurrentExecutable()) : entry.Remove()).ok();
}
