// The store's proxy preset: filled from the seven proxy settings, answered
// by GetProxyInfo and written back by SetProxyPreset.
#include "settings/proxy_preset.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/str_conv.h"
#include "nvcommon/c_integer.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "store_fixture.h"

namespace settings_test {
namespace {

// Marks that no expected answer uses, so a place left alone can be told from one that was written
// with 0 or an empty text.
constexpr int kUntouched = -77;
constexpr char kUntouchedText[] = "untouched";

// The caller's places of one GetProxyInfo, filled with marks beforehand.
struct ProxyAnswer {
  ProxyAnswer() {
    std::strcpy(host, kUntouchedText);
    std::strcpy(user, kUntouchedText);
    std::strcpy(password, kUntouchedText);
  }
  int result = kUntouched;
  int type = kUntouched;
  // Room for 255 bytes and the terminator, the longest text CopyProxyText keeps in a preset field.
  char host[256];
  int port = kUntouched;
  int needAuth = kUntouched;
  char user[256];
  char password[256];
};

// Gives the form in which the password setting is stored. Tests compare it with stored values,
// which works because the same password and key give the same text.
std::wstring Enciphered(const std::wstring& password) {
  std::wstring result;
  QLMFunction::Encrypt(password, nvcommon::ProxyPasswordKey(), result);
  return result;
}

// Texts pass through CopyProxyText, so overlong ones are cut as in the store's own preset. The
// password is given in the clear here, whereas the setting holds it enciphered.
ProxyPreset Record(int useProxy, int type, const std::string& host, int port, int needAuth,
                   const std::string& user, const std::string& password) {
  ProxyPreset record;
  record.useProxy = useProxy;
  record.type = type;
  CopyProxyText(host, record.host);
  record.port = port;
  record.needAuth = needAuth;
  CopyProxyText(user, record.user);
  CopyProxyText(password, record.password);
  return record;
}

class ProxyPresetTest : public StoreTest {
 protected:
  ProxyPresetTest() { MakeStore(); }

  void Set(const wchar_t* key, const std::wstring& value) {
    store().SetAppConfig(key, value.c_str(), 0);
  }
  // Stores a complete proxy in the settings as the proxy page would.
  void StoreProxy(const std::wstring& useProxy, const std::wstring& type) {
    Set(L"KSProxyUseProxy", useProxy);
    Set(L"KSProxyType", type);
    Set(L"KSProxyHost", L"proxy.example");
    Set(L"KSProxyPort", L"3128");
    Set(L"KSProxyNeedAuth", L"1");
    Set(L"KSProxyUsername", L"alice");
    Set(L"KSProxyPasswd", Enciphered(L"s3cret"));
  }
  // Starts from fresh marks at each call. The query also refreshes the preset, so a setting
  // changed through Set shows in the next answer.
  ProxyAnswer Query() {
    ProxyAnswer answer;
    answer.result = store().GetProxyInfo("example.org:443", &answer.type, answer.host, &answer.port,
                                         &answer.needAuth, answer.user, answer.password);
    return answer;
  }
  // The store's own record, read without a query and therefore without the refresh that a query
  // brings.
  ProxyPreset& preset() { return store().proxyPreset(); }
};

// The result is left to the caller, since this check serves calls whose places must stay alone
// whatever they answer.
void ExpectUntouched(const ProxyAnswer& answer) {
  EXPECT_EQ(answer.type, kUntouched);
  EXPECT_STREQ(answer.host, kUntouchedText);
  EXPECT_EQ(answer.port, kUntouched);
  EXPECT_EQ(answer.needAuth, kUntouched);
  EXPECT_STREQ(answer.user, kUntouchedText);
  EXPECT_STREQ(answer.password, kUntouchedText);
}

// A query that answered 1 with every field of `expected`.
void ExpectAnswered(const ProxyAnswer& answer, const ProxyPreset& expected) {
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.type, expected.type);
  EXPECT_STREQ(answer.host, expected.host);
  EXPECT_EQ(answer.port, expected.port);
  EXPECT_EQ(answer.needAuth, expected.needAuth);
  EXPECT_STREQ(answer.user, expected.user);
  EXPECT_STREQ(answer.password, expected.password);
}

TEST_F(ProxyPresetTest, NoProxyInUseAnswersZeroAndLeavesThePlaces) {
  // None of these counts as on: "off" and the empty text have no number, and "0000000001" has ten
  // characters, which is too long to be read and counts as 0.
  for (const wchar_t* useProxy : {L"0", L"", L"off", L"0000000001"}) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(useProxy));
    StoreProxy(useProxy, L"2");
    ProxyAnswer answer = Query();
    EXPECT_EQ(answer.result, 0);
    ExpectUntouched(answer);
  }
}

TEST_F(ProxyPresetTest, StoredProxyIsAnsweredWithItsCredentials) {
  for (const wchar_t* type : {L"1", L"2"}) {
    SCOPED_TRACE(CStrConv::unicode_2_utf8(type));
    StoreProxy(L"1", type);
    // The expected password is the clear text although StoreProxy stored it enciphered, so the
    // query must decipher it.
    ExpectAnswered(Query(), Record(1, nvcommon::ParseCInteger(type), "proxy.example", 3128, 1,
                                   "alice", "s3cret"));
  }
}

TEST_F(ProxyPresetTest, AbsentTextPlacesAreSkipped) {
  StoreProxy(L"1", L"1");
  int type = 0;
  int port = 0;
  int needAuth = 0;
  // The four text places may be null, as may the destination; the places for type, port and
  // authentication are required, as the next test shows.
  EXPECT_EQ(store().GetProxyInfo(nullptr, &type, nullptr, &port, &needAuth, nullptr, nullptr), 1);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(port, 3128);
  EXPECT_EQ(needAuth, 1);
}

TEST_F(ProxyPresetTest, MissingRequiredPlaceAnswersZeroAndTouchesNothing) {
  StoreProxy(L"1", L"1");
  // Applying this file would replace the stored proxy, so an unchanged host and an empty event
  // list show that the missing place was noticed first.
  env.WriteDataFile("Custom.ini", "[Proxy]\nType=socks5\nServer=forced.example\n");
  core.events.clear();
  // Round 0 leaves out the type, round 1 the port and round 2 the authentication flag.
  for (int missing = 0; missing < 3; ++missing) {
    SCOPED_TRACE(missing);
    ProxyAnswer answer;
    int result = store().GetProxyInfo(nullptr, missing == 0 ? nullptr : &answer.type, answer.host,
                                      missing == 1 ? nullptr : &answer.port,
                                      missing == 2 ? nullptr : &answer.needAuth, answer.user,
                                      answer.password);
    EXPECT_EQ(result, 0);
    ExpectUntouched(answer);
  }
  EXPECT_TRUE(core.events.empty()) << "the installation's preset was not applied";
  EXPECT_EQ(App(L"KSProxyHost"), L"proxy.example");
}

TEST_F(ProxyPresetTest, SystemProxyIsNotConsulted) {
  // Type 4 answers 0 and still writes the type, unlike a proxy switched off, which writes nothing.
  // A caller must look at the result before using the other places.
  StoreProxy(L"1", L"4");
  ProxyAnswer answer = Query();
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.type, 4);
  EXPECT_STREQ(answer.host, kUntouchedText);
  EXPECT_EQ(answer.port, kUntouched);
  EXPECT_STREQ(answer.password, kUntouchedText);
}

TEST_F(ProxyPresetTest, SetProxyPresetWritesTheSevenSettingsInOrder) {
  core.events.clear();
  store().SetProxyPreset(Record(1, 2, "socks.example", 1080, 1, "bob", "pa55"));
  std::vector<std::wstring> keys;
  // A 701 event carries the changed key as its first text, so this list shows the order in which
  // the settings were written.
  for (const auto& event : core.EventsWithCode(701)) keys.push_back(event.firstText);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"KSProxyUseProxy", L"KSProxyType", L"KSProxyHost",
                                             L"KSProxyPort", L"KSProxyNeedAuth", L"KSProxyUsername",
                                             L"KSProxyPasswd"}));
  EXPECT_EQ(App(L"KSProxyUseProxy"), L"1");
  EXPECT_EQ(App(L"KSProxyType"), L"2");
  EXPECT_EQ(App(L"KSProxyHost"), L"socks.example");
  EXPECT_EQ(App(L"KSProxyPort"), L"1080");
  EXPECT_EQ(App(L"KSProxyNeedAuth"), L"1");
  EXPECT_EQ(App(L"KSProxyUsername"), L"bob");
  EXPECT_EQ(App(L"KSProxyPasswd"), Enciphered(L"pa55"));
  EXPECT_NE(App(L"KSProxyPasswd"), L"pa55") << "the password is not stored in the clear";
  // The preset itself is updated too, with the password in the clear, while the setting above
  // holds the enciphered form.
  EXPECT_STREQ(preset().host, "socks.example");
  EXPECT_STREQ(preset().password, "pa55");
}

TEST_F(ProxyPresetTest, SavedPasswordReadsBackByteForByte) {
  // The samples cover markup characters, which the XML file must escape, characters of two, three
  // and four UTF-8 bytes, and the empty password.
  for (const std::string password :
       {"plain", "with space & <markup>", "\xC3\xA9t\xC3\xA9 \xE7\x8E\xB0 \xF0\x9F\x98\x80", ""}) {
    SCOPED_TRACE(password);
    store().SetProxyPreset(Record(1, 1, "proxy.example", 8080, 1, "carol", password));
    // A restart reads the file back and fills the preset from it.
    MakeStore().LoadAppSettings();
    // Checked before the query, so the value must have come from loading the file.
    EXPECT_EQ(std::string(preset().password), password);
    ProxyAnswer answer = Query();
    EXPECT_EQ(std::string(answer.password), password);
  }
}

TEST_F(ProxyPresetTest, EmptyHostStaysEmptyAfterARefresh) {
  StoreProxy(L"1", L"1");
  // This query puts a host into the preset, so that one wrongly kept would show after the change
  // below.
  ASSERT_STREQ(Query().host, "proxy.example");
  // The empty host goes into the preset as well as the setting. An empty stored host leaves the
  // preset's field alone at a refresh, so the field stays empty; written through Set alone, it
  // would keep the old host.
  store().SetProxyPreset(Record(1, 1, "", 8080, 0, "", ""));
  EXPECT_STREQ(preset().host, "");
  EXPECT_EQ(App(L"KSProxyHost"), L"");
  ProxyAnswer answer = Query();
  EXPECT_EQ(answer.result, 1);
  EXPECT_STREQ(answer.host, "");
  EXPECT_STREQ(answer.user, "");
  EXPECT_STREQ(answer.password, "");
}

// A stored value that cannot be read into the preset leaves what the preset
// held before.
struct UnreadableCase {
  const char* name;
  const wchar_t* key;
  std::wstring value;
};

// The fixture is already a test class, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second test base.
class UnreadableValueTest : public ProxyPresetTest,
                            public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableValueTest, LeavesTheField) {
  StoreProxy(L"1", L"1");
  // Fills the preset with readable values first; without this query there would be nothing for the
  // unreadable value to leave in place.
  ASSERT_EQ(Query().result, 1);
  Set(GetParam().key, GetParam().value);
  // The refresh meets one unreadable value. That field must keep its former text, and the other
  // two must read as before.
  ProxyAnswer answer = Query();
  EXPECT_EQ(answer.result, 1);
  EXPECT_STREQ(answer.host, "proxy.example");
  EXPECT_STREQ(answer.user, "alice");
  EXPECT_STREQ(answer.password, "s3cret");
}

// The first refused lengths are 140 for the host and 200 for the user name; one less is accepted
// in the test below. A password of 100 characters is refused in its enciphered form, and so is
// text that was not enciphered.
INSTANTIATE_TEST_SUITE_P(
    Values, UnreadableValueTest,
    ::testing::Values(UnreadableCase{"HostOf140", L"KSProxyHost", std::wstring(140, L'h')},
                      UnreadableCase{"EmptyHost", L"KSProxyHost", L""},
                      UnreadableCase{"UserOf200", L"KSProxyUsername", std::wstring(200, L'u')},
                      UnreadableCase{"EncipheredPasswordOf200", L"KSProxyPasswd",
                                     Enciphered(std::wstring(100, L'p'))},
                      UnreadableCase{"PasswordNotEnciphered", L"KSProxyPasswd", L"plain text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyPresetTest, LongestReadableValuesAreTaken) {
  StoreProxy(L"1", L"1");
  Set(L"KSProxyHost", std::wstring(139, L'h'));
  Set(L"KSProxyUsername", std::wstring(199, L'u'));
  // Nine digits are the longest number that is read.
  Set(L"KSProxyPort", L"123456789");
  ProxyAnswer answer = Query();
  EXPECT_EQ(std::string(answer.host), std::string(139, 'h'));
  EXPECT_EQ(std::string(answer.user), std::string(199, 'u'));
  EXPECT_EQ(answer.port, 123456789);
  Set(L"KSProxyPort", L"1234567890");
  EXPECT_EQ(Query().port, 0) << "a number of 10 characters counts as 0";
  // Reading stops at the first character that is not a digit, so the 80 before the x counts.
  Set(L"KSProxyPort", L"80x");
  EXPECT_EQ(Query().port, 80);
}

TEST_F(ProxyPresetTest, InstallationPresetReplacesTheUsersChoiceAtEveryQuery) {
  // The password in the file is enciphered just as in the settings, and Type=http is answered as
  // type 1.
  env.WriteDataFile("Custom.ini",
                    "[Proxy]\nType=http\nServer=forced.example\nPort=8080\nAuthorize=1\n"
                    "User=dave\nPwd=" +
                        CStrConv::unicode_2_utf8(Enciphered(L"forced")) + "\n");
  MakeStore().LoadAppSettings();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The user's proxy is written again in each round, so the second answer is right only if the
    // installation's preset is applied at every query and not just once.
    store().SetProxyPreset(Record(1, 2, "mine.example", 1080, 0, "me", "mine"));
    ExpectAnswered(Query(), Record(1, 1, "forced.example", 8080, 1, "dave", "forced"));
  }
}

// Its credentials go into the requests to the proxy: a preset whose user
// name or password holds a control character is not taken, and the log says
// which entry.
TEST_F(ProxyPresetTest, AnInstallationPresetWithControlCharactersInItsCredentialsIsNotTaken) {
  struct Case {
    std::string entries;
    const char* logged;
  };
  const Case cases[] = {
      {"User=da\rve\nPwd=" + CStrConv::unicode_2_utf8(Enciphered(L"forced")),
       "[Proxy] User holds U+000D"},
      {"User=dave\nPwd=" + CStrConv::unicode_2_utf8(Enciphered(L"for\r\nced")),
       "[Proxy] Pwd holds U+000D"},
      {"User=da\x01ve\nPwd=", "[Proxy] User holds U+0001"},
      {"User=dave\nPwd=clear\ttext", "[Proxy] Pwd holds U+0009"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    env.WriteDataFile("Custom.ini",
                      "[Proxy]\nType=http\nServer=forced.example\nPort=8080\n"
                      "Authorize=1\n" +
                          c.entries + "\n");
    MakeStore().LoadAppSettings();
    store().SetProxyPreset(Record(1, 1, "mine.example", 3128, 1, "me", "mine"));
    ExpectAnswered(Query(), Record(1, 1, "mine.example", 3128, 1, "me", "mine"));
    EXPECT_NE(env.Log().find(c.logged), std::string::npos) << env.Log();
  }
}

// Credentials that reached the settings some other way (an earlier version,
// an override) never leave in an answer with a control character.
TEST_F(ProxyPresetTest, StoredCredentialsHoldingControlCharactersAreNeverAnswered) {
  StoreProxy(L"1", L"1");
  store().PutAppConfig(L"KSProxyUsername", L"bob\r\nX-Injected: 1", 0);
  store().PutAppConfig(L"KSProxyPasswd", Enciphered(L"s3cret\nX-Injected: 1").c_str(), 0);
  const ProxyAnswer answer = Query();
  EXPECT_EQ(answer.result, 1);
  EXPECT_STREQ(answer.user, "");
  EXPECT_STREQ(answer.password, "");
}

// The installation's overrides (ExtendCfg.ini) win too: a proxy the user
// stored over them, and saved, is answered with the installation's values.
TEST_F(ProxyPresetTest, InstallationOverridesWinOverAStoredProxyAtEveryQuery) {
  // Just these four settings are overridden, so the test checks the host and the port, which the
  // user changes below.
  env.WriteDataFile("ExtendCfg.ini",
                    "[AppSetting]\nKSProxyUseProxy=1\nKSProxyType=1\nKSProxyHost=managed.example\n"
                    "KSProxyPort=3128\n");
  MakeStore().LoadAppSettings();
  // The second round runs on a store that has loaded the user's saved values, so the overrides
  // must win over the file as well as over a change made in memory.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Set(L"KSProxyHost", L"mine.example");
    Set(L"KSProxyPort", L"1080");
    const ProxyAnswer answer = Query();
    EXPECT_EQ(answer.result, 1);
    EXPECT_STREQ(answer.host, "managed.example");
    EXPECT_EQ(answer.port, 3128);
    // After a restart, with the user's value in Setting.xml.
    MakeStore().LoadAppSettings();
  }
}

TEST_F(ProxyPresetTest, OnlyAReadFileFillsThePresetAtLoad) {
  Set(L"KSProxyUseProxy", L"1");
  Set(L"KSProxyHost", L"saved.example");
  MakeStore().LoadAppSettings();
  // No query has been made on this store, so loading the file alone must have filled the preset.
  EXPECT_EQ(preset().useProxy, 1);
  EXPECT_STREQ(preset().host, "saved.example");

  // With the file gone, the installation's proxy is the one source left; the preset stays empty
  // because loading does not apply it here.
  std::filesystem::remove(AppFile());
  env.WriteDataFile("Custom.ini", "[Proxy]\nType=http\nServer=forced.example\n");
  MakeStore().LoadAppSettings();
  EXPECT_EQ(preset().useProxy, 0) << "without a file the preset waits for the first query";
  EXPECT_STREQ(preset().host, "");
}

// Text longer than a field is cut at the last whole character.
TEST(ProxyTextTest, LongTextIsCutAtACharacterBoundary) {
  for (const std::string unit : {"a", "\xC3\xA9", "\xE7\x8E\xB0", "\xF0\x9F\x98\x80"}) {
    // The lead moves the character boundaries against the limit of 255 bytes. With four-byte
    // characters, leads 0 to 3 give cuts of 252, 253, 254 and 255 bytes.
    for (std::size_t lead = 0; lead < 4; ++lead) {
      SCOPED_TRACE(testing::Message() << unit.size() << "-byte characters after " << lead);
      std::string text(lead, 'x');
      while (text.size() < 300) text += unit;
      char field[ProxyPreset::kTextSize];
      // The field starts without any zero byte, so the terminator must come from CopyProxyText.
      std::memset(field, '#', sizeof field);
      CopyProxyText(text, field);
      const std::string cut(field);
      EXPECT_LE(cut.size(), 255u);
      // Less than one character may be lost. Three-byte characters after a lead of 1 give 1 + 84 *
      // 3 = 253 bytes, which is above 252.
      EXPECT_GT(cut.size(), 255u - unit.size());
      // What is kept must be the beginning of the text, byte for byte.
      EXPECT_EQ(text.compare(0, cut.size(), cut), 0);
      EXPECT_TRUE(utf8::is_valid(cut.begin(), cut.end()));
    }
  }
  char field[ProxyPreset::kTextSize];
  // 255 bytes and the terminator fill the field exactly, so nothing is cut.
  const std::string exact(255, 'e');
  CopyProxyText(exact, field);
  EXPECT_EQ(std::string(field), exact);
}

TEST_F(ProxyPresetTest, LongUserNameIsCutInThePreset) {
  StoreProxy(L"1", L"1");
  // The 199 characters are within the limit for reading the setting, yet their UTF-8 form is too
  // long for the preset's field.
  const std::wstring name(199, L'\u73b0');  // 597 bytes in UTF-8
  Set(L"KSProxyUsername", name);
  ProxyAnswer answer = Query();
  // 85 characters of three bytes make exactly 255, so the cut falls after the 85th.
  EXPECT_EQ(std::string(answer.user), CStrConv::unicode_2_utf8(name.substr(0, 85)));
}

}  // namespace
}  // namespace settings_test
