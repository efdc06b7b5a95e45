// A settings file as its reader takes it, with every secret opened in place
// (SealedEntry::sealed then holds the plain value), so that two exports of
// the same secrets, sealed under fresh salts and nonces, compare equal.
#pragma once

#include <string>

#include "transfer/transfer_document.h"

namespace transfer {

// A problem of the file, or a secret that does not open, fails the test.
TransferDocument OpenedDocument(const std::string& bytes, const std::wstring& passphrase);

}  // namespace transfer
