// Publishing a new nickname: the vCard-update message byte for byte, the own
// record, and what happens when a host service is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qlm/qlm.h"
#include "settings/nickname_publisher.h"
#include "store_fixture.h"

namespace settings_test {
namespace {

// Joins two bytes per unit, low byte first, whatever the byte order of the machine: B0 73 becomes
// U+73B0. Reading ends at a zero unit or after the given number of units, so an unterminated field
// is not overrun.
std::u16string ReadUtf16(const unsigned char* at, int units) {
  std::u16string text;
  for (int i = 0; i < units; ++i) {
    char16_t unit = static_cast<char16_t>(at[i * 2] | (at[i * 2 + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::u16string Repeat(char16_t unit, int count) { return std::u16string(count, unit); }

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CutCase {
  const char* name;
  std::wstring nickname;
  std::u16string field;
};

class Utf16FieldTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(Utf16FieldTest, CutsToThirtyTwoUnitsWithoutSplittingAPair) {
  unsigned char field[qlm::kVCardNickChars * 2];
  // The non-zero fill proves that the zeros checked below were written by WriteUtf16Field and were
  // not there before.
  std::memset(field, 0xAB, sizeof field);
  WriteUtf16Field(field, qlm::kVCardNickChars, GetParam().nickname);
  EXPECT_EQ(ReadUtf16(field, qlm::kVCardNickChars), GetParam().field);
  // Bytes 64 and 65 are unit 32, the one after the 32 units of text. They must be zero for short
  // names as well as for full ones.
  EXPECT_EQ(field[64], 0);
  EXPECT_EQ(field[65], 0) << "the terminator unit is always there";
}

// The emoji needs two UTF-16 units. After 31 letters one unit is left, so it is dropped whole and
// 31 units remain; after 30 letters it fills units 31 and 32 exactly.
INSTANTIATE_TEST_SUITE_P(
    Nicknames, Utf16FieldTest,
    ::testing::Values(CutCase{"Short", L"Ann", u"Ann"}, CutCase{"Empty", L"", u""},
                      CutCase{"ExactlyThirtyTwo", std::wstring(32, L'n'), Repeat(u'n', 32)},
                      CutCase{"FortyCut", std::wstring(40, L'n'), Repeat(u'n', 32)},
                      CutCase{"PairWouldBeSplit", std::wstring(31, L'n') + L"\U0001F600",
                              Repeat(u'n', 31)},
                      CutCase{"PairFitsWhole", std::wstring(30, L'n') + L"\U0001F600",
                              Repeat(u'n', 30) + u"\U0001F600"},
                      CutCase{"ChineseCharacters", L"现在我的程序", u"现在我的程序"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VCardUpdateTest, MessageLayout) {
  std::vector<unsigned char> vcard(qlm::kVCardRecordSize);
  // The pattern runs from 1 to 251 and has no zero, so a copied byte cannot pass for padding, and
  // a copy shifted by a few bytes does not match.
  for (std::size_t i = 0; i < vcard.size(); ++i) vcard[i] = static_cast<unsigned char>(i % 251 + 1);
  const std::vector<unsigned char> message =
      BuildVCardUpdate(L"501@norvo.example/desktop", vcard, L"Zoe");
  // The raw pointer reads below rely on this size, hence an assertion that ends the test.
  ASSERT_EQ(message.size(), static_cast<std::size_t>(qlm::kVCardUpdateSize));
  EXPECT_EQ(ReadUtf16(message.data(), 128), u"501@norvo.example/desktop");
  const unsigned char* record = message.data() + qlm::kVCardUpdateRecordOffset;
  // The record is copied around the nickname: the bytes before the field here, and those after it
  // below, must equal the source.
  EXPECT_EQ(std::memcmp(record, vcard.data(), qlm::kVCardNickOffset), 0);
  EXPECT_EQ(ReadUtf16(record + qlm::kVCardNickOffset, qlm::kVCardNickChars), u"Zoe");
  const int afterNick = qlm::kVCardNickOffset + qlm::kVCardNickChars * 2;
  EXPECT_EQ(
      std::memcmp(record + afterNick, vcard.data() + afterNick, qlm::kVCardRecordSize - afterNick),
      0);
  const unsigned char* mask = message.data() + qlm::kVCardUpdateMaskOffset;
  // Read with the low byte first, the four mask bytes hold the number 2.
  EXPECT_EQ(mask[0], 2);
  EXPECT_EQ(mask[1] | mask[2] | mask[3], 0);
  // The gap between the end of the record and the mask must be zero.
  for (int at = qlm::kVCardUpdateRecordOffset + qlm::kVCardRecordSize;
       at < qlm::kVCardUpdateMaskOffset; ++at) {
    EXPECT_EQ(message[at], 0) << at;
  }
  // The user id has 25 units and its terminator is the 26th, so the rest of its field, from byte
  // 52 up to the record, must be zero.
  for (int at = 26 * 2; at < qlm::kVCardUpdateRecordOffset; ++at) EXPECT_EQ(message[at], 0) << at;
}

// The field has 128 units and the last is kept for the terminator, so 127 of the 200 letters
// remain.
TEST(VCardUpdateTest, LongUserIdIsCutTo127Units) {
  const std::vector<unsigned char> message = BuildVCardUpdate(
      std::wstring(200, L'u'), std::vector<unsigned char>(qlm::kVCardRecordSize), L"n");
  EXPECT_EQ(ReadUtf16(message.data(), 128), Repeat(u'u', 127));
}

class NicknameTest : public StoreTest {
 protected:
  NicknameTest() {
    MakeStore();
    Login();
    // Drops the events of the login, so that Codes() in the tests lists what the nickname change
    // alone caused.
    core.events.clear();
    // A full-size record of a recognisable byte; finding 0x11 in a message shows that the message
    // was built from this record.
    data.vcard.assign(qlm::kVCardRecordSize, 0x11);
  }
  std::u16string LocalNick() {
    return ReadUtf16(data.vcard.data() + qlm::kVCardNickOffset, qlm::kVCardNickChars);
  }
};

// The setting keeps the 40 characters, while both the message and the own vCard record get the 32
// that fit the field.
TEST_F(NicknameTest, FortyCharacterNicknameIsStoredWholeAndPublishedCut) {
  const std::wstring nickname(40, L'k');
  store().SetUserConfig(L"KSNickBuffer", nickname.c_str(), 0);
  EXPECT_EQ(User(L"KSNickBuffer"), nickname);
  ASSERT_EQ(network.requests.size(), 1u);
  const auto& request = network.requests[0];
  EXPECT_EQ(request.type, 12);
  EXPECT_EQ(request.owner, data.uid);
  EXPECT_TRUE(request.sent);
  EXPECT_TRUE(request.released);
  ASSERT_EQ(request.message.size(), static_cast<std::size_t>(qlm::kVCardUpdateSize));
  EXPECT_EQ(
      ReadUtf16(request.message.data() + qlm::kVCardUpdateRecordOffset + qlm::kVCardNickOffset,
                qlm::kVCardNickChars),
      Repeat(u'k', 32));
  EXPECT_EQ(request.message[qlm::kVCardUpdateRecordOffset], 0x11) << "copy of the own record";
  EXPECT_EQ(LocalNick(), Repeat(u'k', 32));
  EXPECT_EQ(data.vcardWrites, 1);
  // One 702 event and nothing else: updating the own record adds no event of its own.
  EXPECT_EQ(core.Codes(), std::vector<int>{702});
}

TEST_F(NicknameTest, FailedSendLeavesTheOwnRecordAlone) {
  // Set before the nickname, because the publication runs inside SetUserConfig.
  network.sendResult = -1;
  store().SetUserConfig(L"KSNickBuffer", L"Zoe", 0);
  ASSERT_EQ(network.requests.size(), 1u);
  // A request must be released even when sending it fails. The own record is updated after a
  // successful send, so here it stays as it was.
  EXPECT_TRUE(network.requests[0].released);
  EXPECT_EQ(data.vcardWrites, 0);
  EXPECT_EQ(User(L"KSNickBuffer"), L"Zoe");
}

TEST_F(NicknameTest, MissingHostPiecesSkipThePublicationOnly) {
  enum class Missing { kNetwork, kRequest, kVCardStore };
  int n = 0;
  for (Missing missing : {Missing::kNetwork, Missing::kRequest, Missing::kVCardStore}) {
    SCOPED_TRACE(static_cast<int>(missing));
    // The three conditions are set anew in each round, which also restores the piece taken away in
    // the round before.
    core.Provide(qlm::kServiceNetwork,
                 missing == Missing::kNetwork ? nullptr : static_cast<qlm::INetNetwork*>(&network));
    network.createsRequests = missing != Missing::kRequest;
    data.vcardAvailable = missing != Missing::kVCardStore;
    // Nick1, Nick2 and Nick3 differ, so the stored value checked below cannot be left over from an
    // earlier round.
    const std::wstring nickname = L"Nick" + std::to_wstring(++n);
    core.events.clear();
    store().SetUserConfig(L"KSNickBuffer", nickname.c_str(), 0);
    EXPECT_EQ(User(L"KSNickBuffer"), nickname);
    EXPECT_EQ(core.Codes(), std::vector<int>{702});
    EXPECT_EQ(data.vcardWrites, 0);
  }
  EXPECT_EQ(network.requests.size(), 1u) << "only the vCard store was missing then";
}

}  // namespace
}  // namespace settings_test
