// The edition and the run-time states the installation and the host decide.
#include <optional>
#include <string>

#include "nvcommon/c_integer.h"
#include "nvcommon/product_configuration.h"
#include "nvcommon/qlm_function.h"
#include "os/environment.h"

namespace QLMFunction {

// A missing QLMMode value gives 0, the number of kEditionEnterprise, so an installation without
// that entry counts as enterprise.
int GetQLMMode() {
  std::optional<std::wstring> mode = nvcommon::ProductConfigurationValue(L"QLMMode");
  return mode ? nvcommon::ParseCInteger(*mode) : 0;
}

int QueryQLMMode(int* value) {
  const int mode = GetQLMMode();
  // The out parameter is optional: a null pointer skips the write and the caller still gets the
  // mode as the result.
  if (value != nullptr) *value = mode;
  return mode;
}

// A missing value is an empty optional, which never equals L"1", so the answer is then false.
bool IsStandalone() { return nvcommon::ProductConfigurationValue(L"Standalone") == L"1"; }

bool IsAboveVista() { return false; }

bool IsInAdmin() { return os::IsAdministrator(); }

bool IsQuitAndUpdate() { return os::FlagVariable("QLM_QUIT_AND_UPDATE"); }

bool IsServiceLock() { return os::FlagVariable("QLM_SERVICE_LOCK"); }

}  // namespace QLMFunction
