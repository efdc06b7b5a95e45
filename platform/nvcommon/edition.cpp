// The edition and the run-time states the installation and the host decide.
#include "nvcommon/product_configuration.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"

namespace QLMFunction {

int GetQLMMode() { return nvcommon::ProductConfiguration::Read().EditionMode(); }

int QueryQLMMode(int* value) {
  const int mode = GetQLMMode();
  // The out parameter is optional: a null pointer skips the write and the caller still gets the
  // mode as the result.
  if (value != nullptr) *value = mode;
  return mode;
}

bool IsStandalone() { return nvcommon::ProductConfiguration::Read().IsStandalone(); }

bool IsAboveVista() { return false; }

bool IsInAdmin() { return os::IsAdministrator(); }

bool IsQuitAndUpdate() { return os::FlagVariable("QLM_QUIT_AND_UPDATE"); }

bool IsServiceLock() { return os::FlagVariable("QLM_SERVICE_LOCK"); }

}  // namespace QLMFunction
