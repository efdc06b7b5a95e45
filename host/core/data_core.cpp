/*
 * Answers questions about the own user from memory. The optional identity is the gate: without it
 * the queries fail or return null, and only the state is still answered. The nickname lives in the
 * vCard record rather than being read from the identity, so a Write changes what GetMyNick
 * returns. SetIdentity resets both record and contacts, which means contacts have to be set after
 * it.
 */
#include "core/data_core.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "common/str_conv.h"

namespace host {
namespace {

constexpr int kLoggedOutState = 6;

int CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  // `size` counts wide characters and must leave room for the NUL: a text of 3 needs 4. When it is
  // too small the buffer is left untouched; nothing is cut.
  if (buffer == nullptr || size <= static_cast<int>(text.size())) return -1;
  std::wmemcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

}  // namespace

void WriteVCardNickname(std::vector<unsigned char>& record, std::wstring_view nick) {
  std::u16string units = common::ToUtf16(nick);
  // One unit less than the field, so at least one zero unit remains as the end mark.
  units.resize(std::min<std::size_t>(units.size(), qlm::kVCardNickChars - 1));
  unsigned char* field = record.data() + qlm::kVCardNickOffset;
  // Clears the whole field, or the tail of a longer earlier nickname would stay in the record.
  std::memset(field, 0, qlm::kVCardNickChars * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Low byte first, whatever the machine's byte order: U+0416 is stored as 16 04.
    field[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    field[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
}

std::wstring ReadVCardNickname(const std::vector<unsigned char>& record) {
  const unsigned char* field = record.data() + qlm::kVCardNickOffset;
  std::u16string units;
  // The bound matters for records that came in through Write, which may fill the field without a
  // zero unit.
  for (int i = 0; i < qlm::kVCardNickChars; ++i) {
    auto unit = static_cast<char16_t>(field[2 * i] | (field[2 * i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return common::FromUtf16(units);
}

HostDataCore::HostDataCore(std::optional<HostIdentity> identity)
    : identity_(std::move(identity)),
      vcard_(qlm::kVCardRecordSize, 0),
      contacts_(std::make_unique<nvunit::ContactList>()) {
  // Uses the member, as the parameter has been moved from by now.
  if (identity_) WriteVCardNickname(vcard_, identity_->nick);
}

// Leaves the logged-in flag and the presence as they were; the caller sets those separately.
void HostDataCore::SetIdentity(std::optional<HostIdentity> identity) {
  identity_ = std::move(identity);
  vcard_.assign(qlm::kVCardRecordSize, 0);
  if (identity_) WriteVCardNickname(vcard_, identity_->nick);
  SetContacts({});
}

void HostDataCore::SetContacts(const std::vector<nvunit::Contact>& contacts) {
  // Replaces the list object, so a reference obtained from contacts() earlier is no longer valid.
  contacts_ = std::make_unique<nvunit::ContactList>(contacts);
}

TamselUNIT::CTSTree* HostDataCore::GetContactTree() {
  return identity_ ? contacts_->root() : nullptr;
}

TamselUNIT::CTSTree* HostDataCore::FindContact(const wchar_t* uid) {
  return identity_ && uid != nullptr ? contacts_->Find(uid) : nullptr;
}

// The store is this same object, so the caller must not delete it.
qlm::IVCardStore* HostDataCore::GetMyVCardStore() { return identity_ ? this : nullptr; }

int HostDataCore::GetMyUID(wchar_t* buffer, int size) {
  return identity_ ? CopyOut(identity_->uid, buffer, size) : -1;
}

int HostDataCore::GetMyNick(wchar_t* buffer, int size) {
  return identity_ ? CopyOut(Nickname(), buffer, size) : -1;
}

int HostDataCore::GetMyState(int* state) {
  // A missing user is no error here: the state is then 6. A presence of 1 set while logged out
  // also reads as 6, and shows as 1 once the user is logged in.
  if (state == nullptr) return -1;
  *state = identity_ && loggedIn_ ? presence_ : kLoggedOutState;
  return 0;
}

int HostDataCore::Read(void* record, int size) {
  // A larger buffer is accepted, but only the record's own size is copied; a smaller one is
  // refused rather than partly filled.
  if (!identity_ || record == nullptr || size < qlm::kVCardRecordSize) return -1;
  std::memcpy(record, vcard_.data(), vcard_.size());
  return 0;
}

int HostDataCore::Write(const void* record, int size) {
  if (!identity_ || record == nullptr || size < qlm::kVCardRecordSize) return -1;
  // The copy keeps vcard_ at its full size, which the nickname functions rely on when they index
  // into it.
  std::memcpy(vcard_.data(), record, vcard_.size());
  return 0;
}

std::wstring HostDataCore::Nickname() const { return ReadVCardNickname(vcard_); }

}  // namespace host
