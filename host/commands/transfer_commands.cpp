/*
 * Carries out export, import and reset through the setting-transfer service and turns its results
 * into exit codes. RunTransferCommand finds the service in the session, Run makes the calls and
 * reads a passphrase where one is needed, and Report then fetches the service's text. That text
 * goes to out on success and, line by line with a prefix, to err otherwise.
 */
#include "commands/transfer_commands.h"

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "cli/typed_line.h"
#include "commands/command_run.h"
#include "common/secure_wipe.h"
#include "common/str_conv.h"
#include "core/exit_codes.h"
#include "core/host_session.h"
#include "qlm/setting_transfer.h"

namespace host {
namespace {

// Run's answer when a passphrase was needed and none was read; no result of
// the module's is positive.
constexpr int kNoPassphraseRead = 1;

std::string Report(qlm::IQLMSettingTransfer& transfer) {
  // The call with a null buffer asks for the size; a size of zero or less still gives a buffer of
  // one character.
  const int size = transfer.GetTransferReport(nullptr, 0);
  std::wstring buffer(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  if (transfer.GetTransferReport(buffer.data(), static_cast<int>(buffer.size())) != 0) return {};
  return CStrConv::unicode_2_utf8(buffer.c_str());
}

// Only std::cin itself can count as a terminal, so a passphrase from any other stream is not asked
// for twice.
bool AtTerminal(const std::istream& in) { return &in == &std::cin && ::isatty(STDIN_FILENO) != 0; }

// The passphrase, or nullopt (with the reason on `err`) when none was read.
// At a terminal an export asks twice, as a typing slip would lock the
// secrets away for good.
std::optional<std::wstring> ReadPassphrase(std::istream& in, std::ostream& err, bool confirm) {
  std::optional<std::string> line = ReadValueLine(in, "Passphrase");
  if (!line) {
    err << "qlm-host: no passphrase on standard input\n";
    return std::nullopt;
  }
  if (confirm && AtTerminal(in)) {
    std::optional<std::string> again = ReadValueLine(in, "Passphrase again");
    // Compared before the wipe below destroys the second entry. Input that ends before the second
    // entry counts as a mismatch too.
    const bool same = again && *again == *line;
    if (again) common::SecureWipe(*again);
    if (!same) {
      common::SecureWipe(*line);
      err << "qlm-host: the two passphrases differ\n";
      return std::nullopt;
    }
  }
  std::wstring passphrase = CStrConv::utf8_2_unicode(*line);
  // Wipes the UTF-8 copy; the wide copy returned is the caller's to wipe, as Run does.
  common::SecureWipe(*line);
  return passphrase;
}

int Families(const HostOptions& options) {
  // The application family wins if both flags are set.
  if (options.appFamily) return qlm::kTransferApplication;
  if (options.userFamily) return qlm::kTransferUser;
  return 0;
}

std::wstring JoinedKeys(const HostOptions& options) {
  std::string joined;
  // Keys A and B give "A,B"; no keys give an empty string, not null.
  for (const std::string& key : options.resetKeys) joined += (joined.empty() ? "" : ",") + key;
  return CStrConv::utf8_2_unicode(joined);
}

int Run(qlm::IQLMSettingTransfer& transfer, const HostOptions& options, std::istream& in,
        std::ostream& err) {
  const std::wstring file = CStrConv::utf8_2_unicode(options.transferFile);
  if (options.command == Command::kReset)
    return transfer.ResetSettings(JoinedKeys(options).c_str(), Families(options));
  std::optional<std::wstring> passphrase;
  if (options.command == Command::kExport) {
    if (options.withSecrets && !(passphrase = ReadPassphrase(in, err, true)))
      return kNoPassphraseRead;
    // Without secrets the passphrase is null, which differs from an empty one.
    const int result = transfer.ExportSettings(file.c_str(), Families(options),
                                               passphrase ? passphrase->c_str() : nullptr);
    if (passphrase) common::SecureWipe(*passphrase);
    return result;
  }
  // The first try goes without a passphrase, so one is asked for only when the file needs it.
  // There is one retry, whose result is final.
  int result = transfer.ImportSettings(file.c_str(), nullptr);
  if (result != qlm::kTransferNeedsPassphrase) return result;
  if (!(passphrase = ReadPassphrase(in, err, false))) return kNoPassphraseRead;
  result = transfer.ImportSettings(file.c_str(), passphrase->c_str());
  common::SecureWipe(*passphrase);
  return result;
}

}  // namespace

int RunTransferCommand(const HostOptions& options, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  return RunInSession(options, out, err, [&](HostSession& session) {
    auto* transfer = session.core().Find<qlm::IQLMSettingTransfer>(qlm::kServiceSettingTransfer);
    if (transfer == nullptr) {
      err << "qlm-host: the module did not register \"setting_transfer\"\n";
      return kExitFailure;
    }
    const int result = Run(*transfer, options, in, err);
    session.Settle();
    const std::string report = Report(*transfer);
    if (result == qlm::kTransferOk) {
      out << report;
      return kExitOk;
    }
    // For "a\nb" the first turn prints a and moves start to 2; the second finds no line end,
    // prints b and sets start to 3, the size. A closing line end adds no blank line.
    for (std::size_t start = 0; start < report.size();) {
      const std::size_t end = report.find('\n', start);
      err << "qlm-host: " << report.substr(start, end - start) << '\n';
      start = end == std::string::npos ? report.size() : end + 1;
    }
    if (result == qlm::kTransferNoUser) {
      err << "qlm-host: give --user UID to log the user in\n";
      return kExitUsage;
    }
    return result == kNoPassphraseRead ? kExitUsage : kExitFailure;
  });
}

}  // namespace host
