// The service "net_network". The reference host has no network: a request
// records its owner and message and counts as sent; the transport switch is
// remembered.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/transcript.h"
#include "qlm/host_services.h"

namespace host {

class HostNetwork : public qlm::INetNetwork {
 public:
  // `verbose` receives one line per sent request; nullptr for none.
  HostNetwork(Transcript& transcript, std::ostream* verbose);
  ~HostNetwork();
  HostNetwork(const HostNetwork&) = delete;
  HostNetwork& operator=(const HostNetwork&) = delete;

  qlm::INetRequest* CreateRequest(int type) override;
  int HostReserved1() override { return 0; }
  int HostReserved2() override { return 0; }
  int HostReserved3() override { return 0; }
  int SetTransport(int mode) override;

  std::optional<int> transport() const { return transport_; }
  // Requests created and not yet released.
  std::size_t liveRequests() const { return live_.size(); }

 private:
  class Request;
  void Release(Request* request);

  Transcript& transcript_;
  std::ostream* verbose_;
  std::optional<int> transport_;
  std::vector<std::unique_ptr<Request>> live_;
};

}  // namespace host
