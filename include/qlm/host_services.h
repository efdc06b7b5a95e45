// Host services that the module looks up through IAppCore::GetInterface.
#pragma once

#include "qlm/contact_tree.h"

namespace qlm {

// The level the module hands "log_interface" when the log setting may have
// changed: the host takes its log level from KSAppLogLevel again.
inline constexpr int kLogLevelFromSettings = 200;

// The service "log_interface".
class ILogService {
 public:
  virtual int SetLogLevel(int level) = 0;

 protected:
  ~ILogService() = default;
};

// An outgoing network request, made by INetNetwork::CreateRequest.
class INetRequest {
 public:
  virtual int SetOwner(const wchar_t* uid) = 0;
  virtual int SetMessage(const void* data, int size) = 0;
  // >= 0 on success.
  virtual int Send() = 0;
  // Ends the request; the pointer is invalid afterwards.
  virtual int Release() = 0;

 protected:
  ~INetRequest() = default;
};

// The service "net_network".
class INetNetwork {
 public:
  // A new request of `type`, or nullptr.
  virtual INetRequest* CreateRequest(int type) = 0;
  // Slots 1 to 3 are the host's own; the module never calls them.
  virtual int HostReserved1() = 0;
  virtual int HostReserved2() = 0;
  virtual int HostReserved3() = 0;
  // Slot 4: switches the network transport (0 forces TCP).
  virtual int SetTransport(int mode) = 0;

 protected:
  ~INetNetwork() = default;
};

// The store of the user's own vCard record (kVCardRecordSize bytes).
class IVCardStore {
 public:
  virtual int Read(void* record, int size) = 0;
  virtual int Write(const void* record, int size) = 0;

 protected:
  ~IVCardStore() = default;
};

// The service "data_core". Each Get* returns 0 on success.
class IDataCore {
 public:
  virtual IVCardStore* GetMyVCardStore() = 0;
  virtual TamselUNIT::CTSTree* GetContactTree() = 0;
  virtual TamselUNIT::CTSTree* FindContact(const wchar_t* uid) = 0;
  virtual int GetMyUID(wchar_t* buffer, int size) = 0;
  virtual int GetMyNick(wchar_t* buffer, int size) = 0;
  virtual int GetMyState(int* state) = 0;

 protected:
  ~IDataCore() = default;
};

// Binary records that cross to the host or to peers keep a fixed layout:
// little-endian integers and UTF-16LE text.
inline constexpr int kVCardRecordSize = 5976;
inline constexpr int kVCardNickOffset = 392;  // 33 UTF-16 units
inline constexpr int kVCardNickChars = 33;
inline constexpr int kVCardUpdateSize = 6376;
inline constexpr int kVCardUpdateUidChars = 128;  // UTF-16 units at offset 0
inline constexpr int kVCardUpdateRecordOffset = 388;
inline constexpr int kVCardUpdateMaskOffset = 6372;
inline constexpr int kVCardUpdateMaskNick = 2;
inline constexpr int kRequestTypeVCardUpdate = 12;

}  // namespace qlm
