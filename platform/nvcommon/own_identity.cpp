// The logged-in user as "data_core" knows it.
#include <string>
#include <vector>

#include "nvcommon/qlm_function.h"
#include "qlm/find_service.h"
#include "qlm/host_services.h"
#include "qlm/services.h"

namespace QLMFunction {
namespace {

// The room offered for a text answer, counted in wchar_t and including the terminator, so at most
// 1023 characters come through.
constexpr int kIdentityChars = 1024;

qlm::IDataCore* FindDataCore(IAppCore* core) {
  return qlm::FindHostService<qlm::IDataCore>(core, qlm::kServiceDataCore);
}

using TextQuery = int (qlm::IDataCore::*)(wchar_t*, int);

// `text` is assigned only after the service answers 0, so a missing service or a refusal leaves
// the caller's string as it was.
bool QueryText(IAppCore* core, TextQuery query, std::wstring& text) {
  qlm::IDataCore* data = FindDataCore(core);
  if (data == nullptr) return false;
  std::vector<wchar_t> buffer(kIdentityChars, L'\0');
  if ((data->*query)(buffer.data(), kIdentityChars) != 0) return false;
  // Ends the text even if the service filled every slot; the assignment below reads up to the
  // first zero.
  buffer.back() = L'\0';
  text = buffer.data();
  return true;
}

}  // namespace

bool QueryMyUID(IAppCore* core, std::wstring& uid) {
  return QueryText(core, &qlm::IDataCore::GetMyUID, uid);
}

bool QueryMyNick(IAppCore* core, std::wstring& nick) {
  return QueryText(core, &qlm::IDataCore::GetMyNick, nick);
}

bool QueryMyState(IAppCore* core, int& state) {
  qlm::IDataCore* data = FindDataCore(core);
  if (data == nullptr) return false;
  // Passes the caller's preset on: a service that answers 0 without writing leaves it standing.
  int answer = state;
  if (data->GetMyState(&answer) != 0) return false;
  state = answer;
  return true;
}

bool QueryMyVCard(IAppCore* core, std::vector<unsigned char>& record) {
  qlm::IDataCore* data = FindDataCore(core);
  qlm::IVCardStore* store = data != nullptr ? data->GetMyVCardStore() : nullptr;
  if (store == nullptr) return false;
  // Read into a local buffer, so a failed read leaves `record` unchanged.
  std::vector<unsigned char> read(qlm::kVCardRecordSize, 0);
  if (store->Read(read.data(), qlm::kVCardRecordSize) != 0) return false;
  record = std::move(read);
  return true;
}

std::wstring GetShortUID(std::wstring_view uid) {
  // Without an "@", find gives npos and substr keeps the whole id.
  return std::wstring(uid.substr(0, uid.find(L'@')));
}

std::wstring GetFullUIDWithOutRes(std::wstring_view uid) {
  return std::wstring(uid.substr(0, uid.find(L'/')));
}

}  // namespace QLMFunction
