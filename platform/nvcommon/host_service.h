// A host service by name, or nullptr when the core or the service is missing.
#pragma once

#include "qlm/app_core.h"

namespace nvcommon {

template <typename Service>
Service* FindHostService(qlm::IAppCore* core, const wchar_t* name) {
  if (core == nullptr) return nullptr;
  void* place = nullptr;
  if (core->GetInterface(name, &place) != 0) return nullptr;
  return static_cast<Service*>(place);
}

}  // namespace nvcommon
