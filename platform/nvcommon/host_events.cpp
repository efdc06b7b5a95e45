/*
 * Passes an event to the core and returns its answer, 0 without one.
 */
#include "nvcommon/qlm_function.h"

namespace QLMFunction {

int NotifyEvent(IAppCore* core, int code, std::intptr_t first, std::intptr_t second, int flag) {
  return core != nullptr ? core->NotifyEvent(code, first, second, flag) : 0;
}

}  // namespace QLMFunction
