// The settings file alone, as bytes: what it reads back, and every kind of
// file it refuses, each refusal naming what it is about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "transfer/transfer_document.h"

namespace transfer {
namespace {

using nvcommon::SettingFamily;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The members without the enclosing braces, so that File can add more after them and NoFamily can
// close the object right away.
constexpr const char* kHeader =
    R"("format": "norvo-settings", "formatVersion": 1, "moduleVersion": "1.0.0")";
// A complete, valid block. Cases about a bad secret add it so that the missing block does not
// become a second problem.
constexpr const char* kPassphrase =
    R"("passphrase": {"kdf": "scrypt", "salt": "00112233445566778899aabbccddeeff",
       "cost": 32768, "blockSize": 8, "parallelism": 1, "cipher": "aes-256-gcm"})";
// A sealed value's shortest form: nonce and tag, nothing enciphered.
const std::string kSealed(56, 'a');

// Wraps the given members in a file that is otherwise valid: File with "user": {} gives the three
// header members followed by an empty user family. What a case passes in is then the one thing
// that can be wrong.
std::string File(const std::string& members) {
  return "{" + std::string(kHeader) + ", " + members + "}";
}

// A document with something in every part. Its entries already stand in catalogue order, because
// the reader returns them that way and the round trip compares whole documents, order included.
TransferDocument Sample() {
  TransferDocument document;
  document.moduleVersion = "1.0.0";
  document.application.present = true;
  document.application.settings = {{L"KSAutoStart", L"1"}, {L"KSProxyHost", L"proxy.example"}};
  document.application.outsideCatalogue = {{L"KSVendorTuning", L"a\nb"}};
  document.user.present = true;
  document.user.settings = {{L"KSMainWndRC", L"-1,2,30,40"},
                            {L"KSAutoReplyContent", L"现在 \"quoted\" \\ tab\t"},
                            {L"KSSpecifyUserList", L"1001,1002"},
                            {L"KSBlockUserList", L"1003"}};
  // In memory a sealed value is raw bytes, in the file it is hex text. The shortest form is 56 hex
  // digits, or 28 bytes, so these 40 bytes leave 12 for the enciphered part.
  document.user.secrets = {{L"KSUnlockPassword", std::string(40, '\x01')}};
  // Just the salt is set here. The costs keep their default values, which the reader must accept
  // for the round trip to pass.
  ScryptInFile kdf;
  kdf.parameters.salt = std::string(16, '\x7f');
  document.passphrase = kdf;
  return document;
}

TEST(TransferDocument, WhatIsWrittenReadsBackTheSame) {
  const TransferDocument document = Sample();
  const std::string bytes = WriteTransferDocument(document);
  ReadOutcome read = ReadTransferDocument(bytes);
  ASSERT_THAT(read.problems, ElementsAre());
  EXPECT_EQ(read.document, document);
  // Writing what was read must give the same bytes again, so the output depends on the document
  // alone.
  EXPECT_EQ(WriteTransferDocument(read.document), bytes);
  EXPECT_THAT(bytes, HasSubstr("\"KSAutoReplyContent\": \"现在 \\\"quoted\\\" \\\\ tab\\t\""))
      << "UTF-8 as it is, JSON escapes only where JSON needs them";
}

// The file names KSBlockUserList before KSMainWndRC and "b" before "a", and both pairs come back
// the other way round: catalogue keys by their place in the catalogue, others sorted by name.
TEST(TransferDocument, EntriesComeInCatalogueOrderWhateverTheFileOrder) {
  ReadOutcome read = ReadTransferDocument(
      File(R"("user": {"settings": {"KSBlockUserList": "1", "KSMainWndRC": "0,0,0,0"},
                       "outsideCatalogue": {"b": "2", "a": "1"}})"));
  ASSERT_THAT(read.problems, ElementsAre());
  // Checked with ASSERT because the entries are indexed next.
  ASSERT_EQ(read.document.user.settings.size(), 2u);
  EXPECT_EQ(read.document.user.settings[0].key, L"KSMainWndRC");
  EXPECT_EQ(read.document.user.outsideCatalogue[0].key, L"a");
  // A family the file leaves out is marked as not present, which differs from a family that is
  // there but empty.
  EXPECT_FALSE(read.document.application.present);
}

// One row of the table below: a whole file and the problem it must lead to.
struct Refusal {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string bytes;
  const char* problem;  // a part of the one problem told
};

class TransferDocumentRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(TransferDocumentRefusal, IsToldAndNamed) {
  ReadOutcome read = ReadTransferDocument(GetParam().bytes);
  // Exactly one problem is expected, so a file in the table may have just one flaw. A second one
  // would fail here even if the text sought is among those told.
  ASSERT_EQ(read.problems.size(), 1u) << ::testing::PrintToString(read.problems);
  EXPECT_THAT(read.problems[0], HasSubstr(GetParam().problem));
  EXPECT_EQ(read.document, TransferDocument{}) << "nothing of a refused file is used";
}

// The cases run from the JSON itself through header, families, keys and values to the secrets and
// their passphrase block. Those on the block use a sealed value of valid length, so the length is
// no second flaw. In CostTooHigh the cost is 1073741824 with block size 8: scrypt needs 128 * 8
// bytes for each unit of cost, which makes 1 TiB against 32 MiB for the usual 32768. The reader
// must turn this down before a key is derived.
INSTANTIATE_TEST_SUITE_P(
    Files, TransferDocumentRefusal,
    ::testing::Values(
        Refusal{"NotJson", "{\"format\": ", "no JSON object"},
        Refusal{"NotUtf8", "{\"format\": \"\xff\"}", "no JSON object"},
        Refusal{"AnArray", "[1]", "no JSON object"},
        Refusal{"TooDeep", std::string(200, '[') + std::string(200, ']'), "nested deeper"},
        Refusal{"OtherFormat", R"({"format": "other", "formatVersion": 1})", "format: not"},
        Refusal{"UnknownVersion",
                R"({"format": "norvo-settings", "formatVersion": 2, "moduleVersion": "9"})",
                "formatVersion: version 2 is not known"},
        Refusal{"VersionAsText",
                R"({"format": "norvo-settings", "formatVersion": "1", "moduleVersion": "9"})",
                "formatVersion: missing"},
        Refusal{"NoFamily", "{" + std::string(kHeader) + "}", "holds neither family"},
        Refusal{"UnknownMember", File(R"("user": {}, "other": 1)"), "other: not a part"},
        Refusal{"UnknownPart", File(R"("user": {"values": {}})"), "user.values: not a part"},
        Refusal{"UnknownKey", File(R"("user": {"settings": {"KSNoSuchKey": "1"}})"),
                "user.settings.KSNoSuchKey: not a key of the user settings"},
        Refusal{"KeyOfTheOtherFamily", File(R"("application": {"settings": {"KSAutoReply": "1"}})"),
                "application.settings.KSAutoReply: not a key"},
        Refusal{"Marker", File(R"("user": {"settings": {"KSKeyEnd": ""}})"), "KSKeyEnd: not a key"},
        Refusal{"NotANumber", File(R"("application": {"settings": {"KSProxyPort": "80a"}})"),
                "application.settings.KSProxyPort: not a whole number"},
        Refusal{"EmptyNumber", File(R"("user": {"settings": {"KSAllowVisit": ""}})"),
                "KSAllowVisit: not a whole number"},
        Refusal{"ThreeNumberRectangle", File(R"("user": {"settings": {"KSMainWndRC": "1,2,3"}})"),
                "KSMainWndRC: not four whole numbers"},
        Refusal{"StartupMode", File(R"("application": {"settings": {"KSAppStartUpMode": "2"}})"),
                "KSAppStartUpMode: not two digits, each 0 or 1"},
        Refusal{"ControlCharacter",
                File(R"("user": {"settings": {"KSAutoReplyContent": "a\u0001"}})"),
                "KSAutoReplyContent: holds the character U+0001"},
        Refusal{"ProxyUserWithALineBreak",
                File(R"("application": {"settings": {"KSProxyUsername": "bob\r\nX: 1"}})"),
                "KSProxyUsername: holds the character U+000D, which a proxy user name"},
        Refusal{"NotAString", File(R"("user": {"settings": {"KSAllowVisit": 1}})"),
                "KSAllowVisit: the value is not a string"},
        Refusal{"SecretInTheClear", File(R"("user": {"settings": {"KSUnlockPassword": "x"}})"),
                "KSUnlockPassword: a secret, which a file holds only enciphered"},
        Refusal{"RandomVisitPassword",
                File(R"("user": {"settings": {"KSVisitRandomPassword": "x"}})"),
                "KSVisitRandomPassword: made afresh at each login"},
        Refusal{"CatalogueKeyOutside",
                File(R"("user": {"outsideCatalogue": {"KSAllowVisit": "1"}})"),
                "user.outsideCatalogue.KSAllowVisit: a key of the catalogue"},
        Refusal{"NotASecretKey",
                File(R"("user": {"secrets": {"KSAllowVisit": "00"}}, )" + std::string(kPassphrase)),
                "user.secrets.KSAllowVisit: not a secret"},
        Refusal{
            "SealedTooShort",
            File(R"("user": {"secrets": {"KSUnlockPassword": "00"}}, )" + std::string(kPassphrase)),
            "user.secrets.KSUnlockPassword: not an enciphered value"},
        Refusal{"SecretsWithoutPassphrase",
                File(R"("user": {"secrets": {"KSUnlockPassword": ")" + kSealed + "\"}}"),
                "passphrase: missing"},
        Refusal{
            "CostTooHigh",
            File(R"("user": {"secrets": {"KSUnlockPassword": ")" + kSealed +
                 R"("}}, "passphrase": {"kdf": "scrypt", "salt": "00112233445566778899aabbccddeeff",
                     "cost": 1073741824, "blockSize": 8, "parallelism": 1, "cipher": "aes-256-gcm"})"),
            "passphrase: scrypt's salt or costs are outside"},
        Refusal{
            "OtherCipher",
            File(R"("user": {"secrets": {"KSUnlockPassword": ")" + kSealed +
                 R"("}}, "passphrase": {"kdf": "scrypt", "salt": "00112233445566778899aabbccddeeff",
                     "cost": 32768, "blockSize": 8, "parallelism": 1, "cipher": "des"})"),
            "passphrase: not scrypt"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Reading goes on past a bad entry. Of the four entries KSAutoStart is valid and adds nothing, and
// the other three are told with the application family first.
TEST(TransferDocument, EveryProblemOfAFileIsTold) {
  ReadOutcome read = ReadTransferDocument(File(
      R"("application": {"settings": {"KSProxyPort": "x", "KSAutoStart": "1"}},
         "user": {"settings": {"KSAllowVisit": "y", "KSNoSuchKey": "1"}})"));
  EXPECT_THAT(read.problems, ElementsAre(HasSubstr("KSProxyPort"), HasSubstr("KSAllowVisit"),
                                         HasSubstr("KSNoSuchKey")));
}

}  // namespace
}  // namespace transfer
