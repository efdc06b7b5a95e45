/*
 * Parses a settings file's bytes, derives a single key from the passphrase and the parameters the
 * file itself carries, and swaps each sealed secret of both families for its plain text. A file
 * without a passphrase block comes back as it was read.
 */
#include "opened_document.h"

#include <gtest/gtest.h>

#include "common/str_conv.h"

namespace transfer {

TransferDocument OpenedDocument(const std::string& bytes, const std::wstring& passphrase) {
  ReadOutcome read = ReadTransferDocument(bytes);
  EXPECT_TRUE(read.problems.empty()) << ::testing::PrintToString(read.problems);
  TransferDocument& document = read.document;
  if (!document.passphrase) return document;
  std::optional<SecretKey> key = SecretKey::Derive(passphrase, document.passphrase->parameters);
  EXPECT_TRUE(key.has_value());
  for (auto family : {nvcommon::SettingFamily::kApplication, nvcommon::SettingFamily::kUser}) {
    for (SealedEntry& entry : document.section(family).secrets) {
      std::optional<std::string> plain;
      if (key) plain = key->Open(entry.sealed, SecretAssociatedData(family, entry.key));
      EXPECT_TRUE(plain.has_value()) << CStrConv::unicode_2_utf8(entry.key);
      entry.sealed = plain.value_or("<does not open>");
    }
  }
  // Salts differ between exports, so the block must go before two opened documents can compare
  // equal.
  document.passphrase.reset();
  return document;
}

}  // namespace transfer
