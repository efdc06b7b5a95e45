// The service "data_core": the own identity from the host's command line, an
// in-memory own vCard record, the presence state, and the logged-in user's
// contact tree (from <user dir>/Contacts.xml, read at login).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nvunit/contact_list.h"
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

  // Whether the user counts as logged in (the presence state) rather than
  // out (6).
  void SetLoggedIn(bool loggedIn) { loggedIn_ = loggedIn; }
  // 0 online, 1 away, 2 do not disturb, 6 offline; answered while logged in.
  void SetPresence(int state) { presence_ = state; }
  // The contact tree of the user logged in now; empty until set.
  void SetContacts(const std::vector<nvunit::Contact>& contacts);
  const nvunit::ContactList& contacts() const { return *contacts_; }
  // Another user (the window's Log in): a fresh vCard record with its nick.
  void SetIdentity(std::optional<HostIdentity> identity);
  const std::optional<HostIdentity>& identity() const { return identity_; }

  // IDataCore
  qlm::IVCardStore* GetMyVCardStore() override;
  // Without a user there is no tree.
  TamselUNIT::CTSTree* GetContactTree() override;
  TamselUNIT::CTSTree* FindContact(const wchar_t* uid) override;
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
  std::unique_ptr<nvunit::ContactList> contacts_;
  bool loggedIn_ = false;
  int presence_ = 0;
};

// Puts `nick`, cut to the field, into the nickname field of `record`
// (UTF-16LE, NUL-ended).
void WriteVCardNickname(std::vector<unsigned char>& record, std::wstring_view nick);
std::wstring ReadVCardNickname(const std::vector<unsigned char>& record);

}  // namespace host
