/*
 * Static calls that pass through to the system service and the auto-start entry, turning their
 * results into true or false. No state is kept here: each call builds a fresh object and asks it
 * again.
 */
#include "nvcommon/nv_start_helper.h"

#include "os/autostart.h"

bool CNVStartHelper::GetServiceAutoStartApp() {
  const os::SystemService service;
  // An unregistered service answers false without its start flag being read.
  return service.IsRegistered() && service.StartsApplication();
}

// An existing unit keeps its start-application flag; a new one starts without.
bool CNVStartHelper::InstallService() {
  return os::SystemService().Install(os::CurrentExecutable()).ok();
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
