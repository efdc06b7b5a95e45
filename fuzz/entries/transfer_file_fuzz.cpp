// The settings file's reader over arbitrary bytes: never a crash, and what
// it takes writes back into a file that reads as the same document.
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "fuzz_entries.h"
#include "transfer/transfer_document.h"

namespace qlm_fuzz {

int FuzzTransferFile(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const transfer::ReadOutcome read = transfer::ReadTransferDocument(bytes);
  if (!read.problems.empty()) {
    FUZZ_CHECK(read.document == transfer::TransferDocument{});
    return 0;
  }
  const std::string written = transfer::WriteTransferDocument(read.document);
  const transfer::ReadOutcome again = transfer::ReadTransferDocument(written);
  FUZZ_CHECK(again.problems.empty());
  FUZZ_CHECK(again.document == read.document);
  FUZZ_CHECK(transfer::WriteTransferDocument(again.document) == written);
  return 0;
}

}  // namespace qlm_fuzz
