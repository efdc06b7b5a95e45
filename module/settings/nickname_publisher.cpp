/*
 * Builds and sends the message that announces a new nickname, then brings the locally stored
 * record into line. Both the message and the stored record are fixed byte layouts, and
 * WriteUtf16Field fills their text fields. The local record is touched only after the request was
 * sent, so a failed send leaves the old nickname in place.
 */
#include "settings/nickname_publisher.h"

#include <algorithm>
#include <cstring>

#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"

namespace {

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Shifting makes the byte order independent of the machine: 0x01020304 is stored as 04 03 02 01.
void PutLittleEndian32(unsigned char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The own record as the host keeps it; the nickname field gets the new value.
void UpdateOwnVCard(qlm::IAppCore* core, std::wstring_view nickname) {
  auto* data = qlm::FindHostService<qlm::IDataCore>(core, qlm::kServiceDataCore);
  qlm::IVCardStore* store = data != nullptr ? data->GetMyVCardStore() : nullptr;
  if (store == nullptr) return;
  std::vector<unsigned char> record(qlm::kVCardRecordSize, 0);
  // A failed read must end here, or the write below would replace the stored record with zeros and
  // a nickname. Otherwise the whole record is read and written back, which keeps its other fields.
  if (store->Read(record.data(), qlm::kVCardRecordSize) != 0) return;
  WriteUtf16Field(record.data() + qlm::kVCardNickOffset, qlm::kVCardNickChars, nickname);
  store->Write(record.data(), qlm::kVCardRecordSize);
}

}  // namespace

// The field must have room for twice `units` bytes, and `units` must be at least 1, since one unit
// is kept for the terminator.
void WriteUtf16Field(unsigned char* field, int units, std::wstring_view text) {
  std::u16string wide = common::ToUtf16(text);
  std::size_t count = std::min(wide.size(), static_cast<std::size_t>(units - 1));
  // With 4 units and a text of two letters and one surrogate pair, the count is first 3; the third
  // unit is a high surrogate, so only the two letters are kept.
  if (count > 0 && count < wide.size() && IsHighSurrogate(wide[count - 1])) --count;
  std::memset(field, 0, static_cast<std::size_t>(units) * 2);
  for (std::size_t i = 0; i < count; ++i) {
    field[i * 2] = static_cast<unsigned char>(wide[i] & 0xFF);
    field[i * 2 + 1] = static_cast<unsigned char>(wide[i] >> 8);
  }
}

std::vector<unsigned char> BuildVCardUpdate(std::wstring_view uid,
                                            const std::vector<unsigned char>& vcard,
                                            std::wstring_view nickname) {
  std::vector<unsigned char> message(qlm::kVCardUpdateSize, 0);
  WriteUtf16Field(message.data(), qlm::kVCardUpdateUidChars, uid);
  unsigned char* record = message.data() + qlm::kVCardUpdateRecordOffset;
  std::memcpy(record, vcard.data(),
              std::min(vcard.size(), static_cast<std::size_t>(qlm::kVCardRecordSize)));
  // Must follow the copy above, which would otherwise put the old nickname back. A `vcard` shorter
  // than the record leaves zeros behind it, and a longer one is cut.
  WriteUtf16Field(record + qlm::kVCardNickOffset, qlm::kVCardNickChars, nickname);
  PutLittleEndian32(message.data() + qlm::kVCardUpdateMaskOffset, qlm::kVCardUpdateMaskNick);
  return message;
}

void PublishNickname(qlm::IAppCore* core, const std::wstring& nickname) {
  auto* network = qlm::FindHostService<qlm::INetNetwork>(core, qlm::kServiceNetwork);
  if (network == nullptr) return;
  qlm::INetRequest* request = network->CreateRequest(qlm::kRequestTypeVCardUpdate);
  if (request == nullptr) return;
  std::vector<unsigned char> vcard(qlm::kVCardRecordSize, 0);
  QLMFunction::QueryMyVCard(core, vcard);
  std::wstring uid;
  QLMFunction::QueryMyUID(core, uid);
  std::vector<unsigned char> message = BuildVCardUpdate(uid, vcard, nickname);
  request->SetOwner(uid.c_str());
  request->SetMessage(message.data(), static_cast<int>(message.size()));
  if (request->Send() >= 0) UpdateOwnVCard(core, nickname);
  // The request is released whether or not it was sent; each earlier return happens before there
  // is one.
  request->Release();
}
