// The store's answer for the system proxy (GetProxyInfo with type 4): the
// desktop's HTTP proxy with credentials that a tunnel just accepted. A query
// that comes while another one's credentials dialog is open (from that
// dialog's event loop) is not stacked on it: it answers no proxy at once.
#pragma once

#include "services/module_services.h"
#include "settings/system_proxy_lookup.h"

namespace proxy {

class SystemProxyService final : public SystemProxyLookup {
 public:
  // `services` gives the host core, through which the saved credentials are
  // read and kept.
  explicit SystemProxyService(qlm_module::ModuleServices& services) : services_(services) {}

  int GetProxyInfo(const char* target, int* type, char* host, int* port, int* needAuth, char* user,
                   char* password) override;

 private:
  qlm_module::ModuleServices& services_;
  bool querying_ = false;
};

}  // namespace proxy
