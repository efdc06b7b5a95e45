// Looks a host service up by name through the core.
#pragma once

#include "qlm/app_core.h"

namespace qlm {

// The service, or nullptr when there is no core or the host has none by that name.
template <typename Service>
Service* FindHostService(IAppCore* core, const wchar_t* name) {
  void* place = nullptr;
  if (core == nullptr || core->GetInterface(name, &place) != 0) return nullptr;
  return static_cast<Service*>(place);
}

}  // namespace qlm
