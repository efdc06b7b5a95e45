/*
 * Checks the encrypted settings file at three levels: the sealed bytes, the XML document saved and
 * loaded through QLMFunction, and the derivation of a key from a seed. Sealing puts a header and a
 * nonce before the AES-GCM output and ties the result to a role and an owner, so opening needs the
 * same key and the same binding. Files of the first version carry no owner; they still open but
 * are reported as a different form. Any refusal must leave the output empty, whether that is the
 * plain bytes or the document.
 */
#include "nvcommon/settings_file_cipher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/common_func.h"
#include "common/markup.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"
#include "support/test_environment.h"

namespace {

namespace fs = std::filesystem;
using nvcommon::AesKey;
using qlm_test::TestEnvironment;

constexpr AesKey kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Header, nonce and GCM tag: 33 bytes on top of the text, since GCM does not pad.
constexpr std::size_t kOverhead = 5 + 12 + 16;
constexpr nvcommon::SettingsFileBinding kBinding{nvcommon::kUserSettingsFileRole, "501"};

const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Settings>\r\n</Settings>";

std::string Sealed(std::string_view plain, const AesKey& key = kKey) {
  // A failed seal is reported and yields an empty string, so the caller goes on without reading an
  // empty optional.
  std::optional<std::string> sealed = nvcommon::SealSettingsDocument(plain, key, kBinding);
  EXPECT_TRUE(sealed.has_value());
  return sealed.value_or("");
}

// A file as the first version wrote it: only its header authenticated.
std::string SealedFirstVersion(std::string_view plain, const AesKey& key = kKey) {
  // Four letters and a version byte. The header is stored in front and also passed as the
  // additional authenticated data, with no role or owner in it.
  const std::string header("NVCF\x01");
  return header + nvcommon::SealAesGcm(key, plain, header).value_or("");
}

// Whether `bytes` open, and to what text.
std::optional<std::string> Opened(
    std::string_view bytes, const nvcommon::SettingsFileBinding& binding = kBinding,
    const AesKey& key = kKey,
    nvcommon::SettingsFileForm expected = nvcommon::SettingsFileForm::kBound) {
  // Starts with leftover content, so a refused open that forgets to clear the output is caught
  // below.
  common::SecretBytes plain{'s', 't', 'a', 'l', 'e'};
  std::optional<nvcommon::SettingsFileForm> form =
      nvcommon::OpenSettingsDocument(bytes, key, binding, plain);
  if (!form) {
    EXPECT_TRUE(plain.empty());
    return std::nullopt;
  }
  EXPECT_EQ(*form, expected);
  return std::string(plain.begin(), plain.end());
}

TEST(SettingsFileBytesTest, RoundTripAndLayout) {
  // The third text passes its length because it contains a zero byte: 6 bytes for the two Chinese
  // characters, 3 for space, zero and space, and 6 for "inside" make 15.
  for (const std::string& plain :
       {std::string(), kDocument, std::string("密码 \0 inside", 15), std::string(100000, 'x')}) {
    SCOPED_TRACE(plain.size());
    const std::string bytes = Sealed(plain);
    // An empty text gives 33 bytes and 100000 characters give 100033.
    EXPECT_EQ(bytes.size(), plain.size() + kOverhead);
    EXPECT_EQ(bytes.substr(0, 5), std::string("NVCF\x02"));
    EXPECT_EQ(Opened(bytes), plain);
  }
}

TEST(SettingsFileBytesTest, EveryChangedByteIsDetected) {
  const std::string bytes = Sealed(kDocument);
  // Runs over header, nonce, encrypted text and tag alike. In the version byte the flip turns 2
  // into 3, a version that is not accepted.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    SCOPED_TRACE(at);
    std::string tampered = bytes;
    tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
    EXPECT_FALSE(Opened(tampered));
  }
}

TEST(SettingsFileBytesTest, TruncatedOrExtendedFilesAreRefused) {
  const std::string bytes = Sealed(kDocument);
  // Starts at size 0, so inputs that end inside the header, the nonce or the tag must be refused
  // without reading past their end.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Opened(bytes.substr(0, size)));
  }
  EXPECT_FALSE(Opened(bytes + '\0'));
}

TEST(SettingsFileBytesTest, AnotherKeyCannotOpen) {
  AesKey other = kKey;
  // A single changed bit in the last byte shows that the key counts to its end.
  other[15] ^= 0x80;
  EXPECT_FALSE(Opened(Sealed(kDocument), kBinding, other));
}

// A file copied from another user's folder, or written for another role,
// does not authenticate; nor does a first-version file passed off as this
// version's.
TEST(SettingsFileBytesTest, OnlyTheOwnerAndRoleItWasSealedForCanOpen) {
  const std::string bytes = Sealed(kDocument);
  // Besides other owners and roles, the list has "50", a mere prefix of the real owner, and a last
  // pair that shifts the border between role and owner, which a binding that just joined the two
  // texts could miss.
  const nvcommon::SettingsFileBinding others[] = {
      {nvcommon::kUserSettingsFileRole, "502"},
      {nvcommon::kUserSettingsFileRole, "50"},
      {nvcommon::kUserSettingsFileRole, ""},
      {"registry copy", "501"},
      {"user settings5", "01"},
  };
  for (const nvcommon::SettingsFileBinding& other : others) {
    SCOPED_TRACE(std::string(other.role) + "/" + std::string(other.owner));
    EXPECT_FALSE(Opened(bytes, other));
  }
  std::string relabelled = SealedFirstVersion(kDocument);
  // Byte 4 is the version. With it raised, the file is checked against the role and owner as well,
  // which its tag never covered.
  relabelled[4] = nvcommon::kSettingsFileVersion;
  EXPECT_FALSE(Opened(relabelled));
}

TEST(SettingsFileBytesTest, FirstVersionFilesOpenToldApart) {
  EXPECT_EQ(Opened(SealedFirstVersion(kDocument), kBinding, kKey,
                   nvcommon::SettingsFileForm::kFirstVersion),
            kDocument);
  // Opens under a foreign owner too, so code that accepts kFirstVersion must find out by other
  // means whose file it is.
  EXPECT_EQ(Opened(SealedFirstVersion(kDocument), {nvcommon::kUserSettingsFileRole, "502"}, kKey,
                   nvcommon::SettingsFileForm::kFirstVersion),
            kDocument)
      << "the first version names no owner: the caller decides";
}

TEST(SettingsFileBytesTest, EverySealDrawsAFreshNonce) {
  const std::string first = Sealed(kDocument);
  const std::string second = Sealed(kDocument);
  // The nonce takes bytes 5 to 16 and the encrypted text starts at 17. Using a nonce twice with
  // one key breaks GCM's protection, so equal texts must still seal differently.
  EXPECT_NE(first.substr(5, 12), second.substr(5, 12));
  EXPECT_NE(first.substr(17), second.substr(17));
}

class SettingsFileTest : public testing::Test {
 protected:
  std::wstring PathOf(const fs::path& path) { return CStrConv::utf8_2_unicode(path.string()); }
  CMarkup Document() {
    CMarkup doc;
    EXPECT_TRUE(doc.SetDocUtf8(kDocument));
    EXPECT_TRUE(CommonFunc::SetEntry(doc, L"User", L"KSAutoReply", L"1"));
    // Spaces at both ends, a line break and non-ASCII text would show trimming or a wrong
    // conversion on the way through the file.
    EXPECT_TRUE(CommonFunc::SetEntry(doc, L"User", L"KSAutoReplyContent", L"  两行\n文本 "));
    return doc;
  }
  TestEnvironment env;
  const unsigned char key17[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0};
  // Initialised from env, so env has to stay declared above it.
  const fs::path file = env.dataDir() / "501" / "Setting.ncfg";
};

TEST_F(SettingsFileTest, SavedDocumentLoadsBackPrivate) {
  ASSERT_TRUE(QLMFunction::SaveXMLEncrypt(Document(), PathOf(file), key17, 16, kBinding));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // Save has to create the file and its folder for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // Not even the name of a setting may be readable in the stored bytes.
  EXPECT_EQ(qlm_test::ReadFileText(file).find("KSAutoReply"), std::string::npos);

  CMarkup loaded;
  ASSERT_TRUE(QLMFunction::LoadEncryptXML(loaded, PathOf(file), key17, 16, kBinding));
  std::wstring value;
  ASSERT_TRUE(CommonFunc::FindEntry(loaded, L"User", L"KSAutoReplyContent", value));
  EXPECT_EQ(value, L"  两行\n文本 ");
}

TEST_F(SettingsFileTest, OnlyTheFirstSixteenKeyBytesCount) {
  ASSERT_TRUE(QLMFunction::SaveXMLEncrypt(Document(), PathOf(file), key17, 16, kBinding));
  unsigned char longer[17];
  std::copy(std::begin(key17), std::end(key17), longer);
  // Only byte 17 differs and the length passed is 17, yet the file must open, as the key is cut to
  // 16 bytes.
  longer[16] = 0xEE;
  CMarkup loaded;
  EXPECT_TRUE(QLMFunction::LoadEncryptXML(loaded, PathOf(file), longer, 17, kBinding));
}

TEST_F(SettingsFileTest, ShortKeysAreRefused) {
  EXPECT_FALSE(QLMFunction::SaveXMLEncrypt(Document(), PathOf(file), key17, 15, kBinding));
  EXPECT_FALSE(QLMFunction::SaveXMLEncrypt(Document(), PathOf(file), nullptr, 16, kBinding));
  EXPECT_FALSE(fs::exists(file));
  // A good file has to exist first; otherwise the loads below would fail for want of a file and
  // say nothing about the key.
  ASSERT_TRUE(QLMFunction::SaveXMLEncrypt(Document(), PathOf(file), key17, 16, kBinding));
  CMarkup loaded;
  EXPECT_FALSE(QLMFunction::LoadEncryptXML(loaded, PathOf(file), key17, 15, kBinding));
  EXPECT_FALSE(QLMFunction::LoadEncryptXML(loaded, PathOf(file), nullptr, 16, kBinding));
}

TEST_F(SettingsFileTest, UnreadableFilesLeaveAnEmptyDocument) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The same bytes as the first 16 of key17, so those cases get past the key and fail for the
  // reason in their name.
  const AesKey key = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Empty bytes stand for no file at all. The two sealed texts decrypt properly and fail only when
  // parsed as a document.
  const Case cases[] = {
      {"missing", ""},
      {"plain XML", kDocument},
      {"sealed text that is no document", Sealed("not <xml", key)},
      {"sealed empty text", Sealed("", key)},
      {"another version", "NVCF\x03" + Sealed(kDocument, key).substr(5)},
      {"sealed for another user",
       nvcommon::SealSettingsDocument(kDocument, key, {nvcommon::kUserSettingsFileRole, "502"})
           .value_or("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file);
    if (!c.bytes.empty()) qlm_test::WriteFileText(file, c.bytes);
    // Starts with a filled document, so a failed load that left old settings in place would show.
    CMarkup loaded = Document();
    EXPECT_FALSE(QLMFunction::LoadEncryptXML(loaded, PathOf(file), key17, 16, kBinding));
    EXPECT_EQ(loaded.GetDocUtf8(), "");
  }
}

TEST(MakeEncryptKeyTest, DerivesHkdfSha256OfTheSeed) {
  unsigned char out[17] = {};
  // Goes in as the room in the buffer and comes back as the number of key bytes written.
  int length = 17;
  ASSERT_TRUE(QLMFunction::MakeEncryptKey("6E6F72766F5F7573", 16, 16, out, length));
  EXPECT_EQ(length, 16);
  // A fixed result pins the derivation: if it changed, keys derived earlier could not be produced
  // again.
  const unsigned char expected[16] = {0x8D, 0x27, 0xDA, 0x0C, 0x93, 0x85, 0xAD, 0xCA,
                                      0x0C, 0x50, 0x1D, 0xEE, 0xD0, 0x94, 0x4F, 0x01};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), out));
  // The byte after the key stays zero, so the key did not run past its 16 bytes.
  EXPECT_EQ(out[16], 0);

  unsigned char other[17] = {};
  length = 17;
  // The seeds differ in their last character only, and the keys must still differ.
  ASSERT_TRUE(QLMFunction::MakeEncryptKey("6E6F72766F5F7574", 16, 16, other, length));
  EXPECT_FALSE(std::equal(std::begin(expected), std::end(expected), other));
}

TEST(MakeEncryptKeyTest, BadArgumentsAreRefused) {
  struct Case {
    const char* name;
    const char* seed;
    int seedLength;
    int keyLength;
    bool withOutput;
    int room;
  };
  // The room must be larger than the key: 16 bytes fit in 17, as the test above shows, but not in
  // 16.
  const Case cases[] = {
      {"no seed", nullptr, 16, 16, true, 17},      {"no output", "seed", 4, 16, false, 17},
      {"empty seed", "seed", 0, 16, true, 17},     {"negative seed", "seed", -1, 16, true, 17},
      {"no key bytes", "seed", 4, 0, true, 17},    {"negative key", "seed", 4, -16, true, 17},
      {"key fills room", "seed", 4, 16, true, 16}, {"key beyond room", "seed", 4, 17, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char out[17] = {};
    int length = c.room;
    EXPECT_FALSE(QLMFunction::MakeEncryptKey(c.seed, c.seedLength, c.keyLength,
                                             c.withOutput ? out : nullptr, length));
    // A refused call changes neither the length nor the buffer, so the caller cannot take a
    // partial key for a real one.
    EXPECT_EQ(length, c.room);
    EXPECT_TRUE(
        std::all_of(std::begin(out), std::end(out), [](unsigned char b) { return b == 0; }));
  }
}

}  // namespace
