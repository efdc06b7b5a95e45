// The service "data_core": the own identity from the host's command line and
// an in-memory own vCard record. The reference host has no contact list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "qlm/host_services.h"

namespace host {

struct HostIdentity {
  std::wstring uid;   // "501@norvo.example/desktop"
  std::wstring nick;  // stored in the vCard record, cut to its field
};

class HostDataCore : public qlm::IDataCore, public qlm::IVCardStore {
 public:
  // Without an identity no user exists: the identity queries fail and the
  // state is 6.
  explicit HostDataCore(std::optional<HostIdentity> identity);

  // Whether the user counts as logged in (state 0) rather than out (6).
  void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
  // Another user (the window's Log in): a fresh vCard record with its nick.
  void SetIdentity(std::optional<HostIdentity> identity);
  const std::optional<HostIdentity>& identity() const { return identity_; }

  // IDataCore
  qlm::IVCardStore* GetMyVCardStore() override;
  TamselUNIT::CTSTree* GetContactTree() override { return nullptr; }
  TamselUNIT::CTSTree* FindContact(const wchar_t* /*uid*/) override { return nullptr; }
  int GetMyUID(wchar_t* buffer, int size) override;
  // The nickname field of the vCard record, so a written record shows.
  int GetMyNick(wchar_t* buffer, int size) override;
  int GetMyState(int* state) override;

  // IVCardStore: whole records of qlm::kVCardRecordSize bytes.
  int Read(void* record, int size) override;
  int Write(const void* record, int size) override;

  std::wstring Nickname() const;

 private:
  std::optional<HostIdentity> identity_;
  std::vector<unsigned char> vcard_;
  bool loggedIn_ = false;
};

// Puts `nick`, cut to the field, into the nickname field of `record`
// (UTF-16LE, NUL-ended).
void WriteVCardNickname(std::vector<unsigned char>& record, std::wstring_view nick);
std::wstring ReadVCardNickname(const std::vector<unsigned char>& record);

}  // namespace host
