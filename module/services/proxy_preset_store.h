// The store's proxy preset as the Proxy page sees it: a copy to edit, and
// the way back for the edited record.
#pragma once

struct ProxyPreset;  // settings/proxy_preset.h

namespace qlm_module {

class ProxyPresetStore {
 public:
  // Refreshed from the proxy settings first, so that a value written since
  // the last refresh is neither hidden nor written back over.
  virtual ProxyPreset CurrentProxyPreset() = 0;
  // Makes `record` the preset and writes the seven proxy settings from it.
  virtual void SetProxyPreset(const ProxyPreset& record) = 0;

 protected:
  ~ProxyPresetStore() = default;
};

}  // namespace qlm_module
