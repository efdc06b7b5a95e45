/*
 * Carries out the contacts and block commands on a session that is already running.
 * RunContactCommand picks a helper, which works through the session's core or contact tree and
 * returns the exit code. Arguments arrive as UTF-8 and are widened for the shared library; ids and
 * names are turned back to UTF-8 when printed.
 */
#include "commands/contact_commands.h"

#include <string>
#include <vector>

#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/typed_user_id.h"

namespace host {
namespace {

int ListContacts(HostSession& session, std::ostream& out) {
  qlm::IAppCore* core = &session.core();
  TamselUNIT::CTSTree* root = session.dataCore().GetContactTree();
  // No tree counts as an empty contact list: nothing is printed and the command succeeds.
  if (root == nullptr) return kExitOk;
  for (TamselUNIT::CTSTree* node = root->GetNextNode(nullptr, 0, 2); node != nullptr;
       node = root->GetNextNode(node, 0, 2)) {
    const auto* info = static_cast<const qlm::ContactInfo*>(node->GetAttribute(1, nullptr));
    // The root and nodes without contact data in attribute 1 have no line to print.
    if (node->IsRoot() || info == nullptr) continue;
    const bool friends = QLMFunction::IsFriendShip(info->relation1, info->relation2);
    const bool blocked = QLMFunction::InLocalBlockList(core, info->uid);
    out << CStrConv::unicode_2_utf8(info->uid) << '\t'
        << CStrConv::unicode_2_utf8(info->displayName) << '\t' << (friends ? "friend" : "-") << '\t'
        << (blocked ? "blocked" : "-") << '\n';
  }
  return kExitOk;
}

int ListBlocked(HostSession& session, std::ostream& out, std::ostream& err) {
  std::vector<std::wstring> ids;
  if (!QLMFunction::GetLocalBlockList(&session.core(), ids)) {
    err << "qlm-host: the block list cannot be read: no user settings are loaded\n";
    return kExitFailure;
  }
  for (const std::wstring& id : ids) out << CStrConv::unicode_2_utf8(id) << '\n';
  return kExitOk;
}

int ChangeBlocked(const HostOptions& options, HostSession& session, std::ostream& err) {
  const bool add = options.blockAction == "add";
  int code = kExitOk;
  // A refused id does not end the loop. Given "a,b" and then "c" to add, the first is reported,
  // "c" is still tried, and the exit code stays a failure.
  for (const std::string& id : options.blockIds) {
    const std::wstring uid = nvcommon::TrimTypedUserId(CStrConv::utf8_2_unicode(id));
    const bool done = add ? QLMFunction::AddToLocalBlockList(&session.core(), uid)
                          : QLMFunction::RemoveFromLocalBlockList(&session.core(), uid);
    if (!done) {
      err << "qlm-host: cannot " << (add ? "block" : "unblock") << " '" << id << "'"
          << (add ? " (an id must not be empty or hold a comma)" : "") << '\n';
      code = kExitFailure;
    }
  }
  // Called once after the last id, also when some were refused.
  session.Settle();
  return code;
}

}  // namespace

int RunContactCommand(const HostOptions& options, HostSession& session, std::ostream& out,
                      std::ostream& err) {
  if (options.command == Command::kContacts) return ListContacts(session, out);
  if (options.blockAction == "list") return ListBlocked(session, out, err);
  // ChangeBlocked takes anything but "add" as a removal, so the action must have been checked
  // before.
  return ChangeBlocked(options, session, err);
}

}  // namespace host
