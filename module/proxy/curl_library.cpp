#include "proxy/curl_library.h"

#include <dlfcn.h>

namespace proxy {
namespace {

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

bool Load(CurlLibrary& curl) {
  // Never closed: RTLD_NODELETE keeps it even if a later dlclose came.
  void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return false;
  return Find(library, "curl_easy_init", curl.easyInit) &&
         Find(library, "curl_easy_cleanup", curl.easyCleanup) &&
         Find(library, "curl_easy_setopt", curl.easySetopt) &&
         Find(library, "curl_easy_perform", curl.easyPerform) &&
         Find(library, "curl_easy_getinfo", curl.easyGetinfo) &&
         Find(library, "curl_slist_append", curl.slistAppend) &&
         Find(library, "curl_slist_free_all", curl.slistFreeAll);
}

}  // namespace

const CurlLibrary* Curl() {
  // Plain data: nothing to destroy when the module is unloaded.
  static CurlLibrary curl{};
  static const bool loaded = Load(curl);
  return loaded ? &curl : nullptr;
}

}  // namespace proxy
