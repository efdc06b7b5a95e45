/*
 * Hands out requests that live_ owns and the caller gives back through their Release(). Sending
 * transmits nothing: it writes a line in verbose mode and reports success.
 */
#include "core/net_network.h"

#include <algorithm>

#include "common/str_conv.h"

namespace host {

class HostNetwork::Request final : public qlm::INetRequest {
 public:
  Request(HostNetwork& network, int type) : network_(network), type_(type) {}

  int SetOwner(const wchar_t* uid) override {
    owner_ = uid != nullptr ? uid : L"";
    return 0;
  }
  int SetMessage(const void* data, int size) override {
    // Null data is accepted with size 0 and empties the message; a refused call leaves the
    // previous message as it was.
    if (size < 0 || (data == nullptr && size > 0)) return -1;
    const auto* bytes = static_cast<const unsigned char*>(data);
    message_.assign(bytes, bytes + size);
    return 0;
  }
  int Send() override {
    if (network_.verbose_ != nullptr) {
      *network_.verbose_ << "net_network: request type " << type_ << ", " << message_.size()
                         << " bytes, owner " << CStrConv::unicode_2_utf8(owner_) << '\n';
    }
    return 0;
  }
  int Release() override {
    // The object is gone once this returns, so no member may be touched after it.
    network_.Release(this);  // deletes this
    return 0;
  }

 private:
  HostNetwork& network_;
  int type_;
  std::wstring owner_;
  std::vector<unsigned char> message_;
};

HostNetwork::HostNetwork(Transcript& transcript, std::ostream* verbose)
    : transcript_(transcript), verbose_(verbose) {}

// Defined here because destroying the unique_ptrs needs the complete Request; requests never
// released are freed with them.
HostNetwork::~HostNetwork() = default;

qlm::INetRequest* HostNetwork::CreateRequest(int type) {
  live_.push_back(std::make_unique<Request>(*this, type));
  return live_.back().get();
}

int HostNetwork::SetTransport(int mode) {
  transport_ = mode;
  transcript_.AddLine("net_network: transport " + std::to_string(mode));
  return 0;
}

void HostNetwork::Release(Request* request) {
  std::erase_if(live_, [request](const auto& live) { return live.get() == request; });
}

}  // namespace host
