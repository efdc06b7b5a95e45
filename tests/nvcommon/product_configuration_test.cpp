/*
 * Checks the settings that QLMFunction and the built-in key getters read from NVSetting.ini in the
 * data folder, plus the run-time states taken from environment variables. Most tests write the
 * file with Configure and then ask the library. Rewriting the file between calls within one test
 * has to show in the next answer, so the getters may not hold on to an earlier value.
 * HostEventsTest needs none of this and only passes an event to a fake core.
 */
#include <gtest/gtest.h>

#include <string>

#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "support/fake_core.h"
#include "support/test_environment.h"

namespace {

using qlm_test::TestEnvironment;

class ProductConfigurationTest : public testing::Test {
 protected:
  // Adds the section header, so tests give only the entry lines. The test for a foreign section
  // writes its file directly, since it needs another header.
  void Configure(const std::string& entries) {
    env.WriteDataFile("NVSetting.ini", "[NVSetting]\n" + entries);
  }
  TestEnvironment env;
};

TEST_F(ProductConfigurationTest, PresentEmptyAndAbsentEntriesAreToldApart) {
  // ServiceStart is present but empty, which must succeed with empty text, while Standalone is
  // absent and must fail. The spaces around the third key and value are trimmed.
  Configure("CorpId=C01\nServiceStart=\nADVRCCfg_1 = spaced \n");
  std::wstring value = L"untouched";
  ASSERT_TRUE(QLMFunction::GetNVSetting(L"CorpId", value));
  EXPECT_EQ(value, L"C01");
  ASSERT_TRUE(QLMFunction::GetNVSetting(L"ServiceStart", value));
  EXPECT_EQ(value, L"");
  ASSERT_TRUE(QLMFunction::GetNVSetting(L"ADVRCCfg_1", value));
  EXPECT_EQ(value, L"spaced");
  // Set again because value now holds "spaced"; the failed lookup must leave it alone.
  value = L"untouched";
  EXPECT_FALSE(QLMFunction::GetNVSetting(L"Standalone", value));
  EXPECT_EQ(value, L"untouched");
}

TEST_F(ProductConfigurationTest, NoFileOrAnotherSectionMeansAbsent) {
  std::wstring value;
  EXPECT_FALSE(QLMFunction::GetNVSetting(L"CorpId", value));
  env.WriteDataFile("NVSetting.ini", "[Other]\nCorpId=C01\n");
  EXPECT_FALSE(QLMFunction::GetNVSetting(L"CorpId", value));
}

TEST_F(ProductConfigurationTest, EditionModeFollowsQLMMode) {
  EXPECT_EQ(QLMFunction::GetQLMMode(), 0);  // no file
  struct Case {
    const char* entry;
    int mode;
  };
  // Leading digits are enough, so "2x" gives 2, and text without any gives 0, the same as a
  // missing entry.
  const Case cases[] = {{"QLMMode=3", 3}, {"QLMMode= 21 ", 21}, {"QLMMode=abc", 0},
                        {"QLMMode=", 0},  {"QLMMode=2x", 2},    {"Other=5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Configure(std::string(c.entry) + "\n");
    EXPECT_EQ(QLMFunction::GetQLMMode(), c.mode);
    // No case expects -99, so a query that returned the mode without storing it would be noticed.
    int stored = -99;
    EXPECT_EQ(QLMFunction::QueryQLMMode(&stored), c.mode);
    EXPECT_EQ(stored, c.mode);
    EXPECT_EQ(QLMFunction::QueryQLMMode(), c.mode);
  }
}

TEST_F(ProductConfigurationTest, StandaloneOnlyForOne) {
  EXPECT_FALSE(QLMFunction::IsStandalone());
  // The text must be exactly "1": "01" is refused although it has the same numeric value.
  for (const auto& [entry, expected] : {std::pair{"Standalone=1", true},
                                        {"Standalone=0", false},
                                        {"Standalone=true", false},
                                        {"Standalone=01", false}}) {
    SCOPED_TRACE(entry);
    Configure(std::string(entry) + "\n");
    EXPECT_EQ(QLMFunction::IsStandalone(), expected);
  }
}

TEST_F(ProductConfigurationTest, RunTimeStatesComeFromTheEnvironment) {
  EXPECT_FALSE(QLMFunction::IsQuitAndUpdate());
  EXPECT_FALSE(QLMFunction::IsServiceLock());
  env.SetVariable("QLM_QUIT_AND_UPDATE", "1");
  // Only "1" switches the lock on; "true" has no effect.
  env.SetVariable("QLM_SERVICE_LOCK", "true");
  EXPECT_TRUE(QLMFunction::IsQuitAndUpdate());
  EXPECT_FALSE(QLMFunction::IsServiceLock());
  env.SetVariable("QLM_SERVICE_LOCK", "1");
  EXPECT_TRUE(QLMFunction::IsServiceLock());

  // Unlike the two states above, this one is true when its variable is unset, and "0" turns it
  // off.
  EXPECT_TRUE(QLMFunction::IsInAdmin());
  env.SetVariable("QLM_ADMIN", "0");
  EXPECT_FALSE(QLMFunction::IsInAdmin());
  EXPECT_FALSE(QLMFunction::IsAboveVista());
}

TEST_F(ProductConfigurationTest, BuiltInKeysHaveCompiledDefaults) {
  EXPECT_EQ(nvcommon::UserSettingsSeed(), "6E6F72766F5F7573");
  EXPECT_EQ(nvcommon::ProxyPasswordKey(), 5381);
  EXPECT_EQ(nvcommon::LaunchParamKey(), "norvo-launch-param-key-v1");
}

TEST_F(ProductConfigurationTest, BuiltInKeysCanBeConfigured) {
  // 65535 is the highest proxy key accepted. The 0 configured below is valid too and must not be
  // taken for a missing entry.
  Configure("UserSettingsSeed=00112233aabbccdd\nProxyPasswordKey=65535\nLaunchParamKey=site key\n");
  EXPECT_EQ(nvcommon::UserSettingsSeed(), "00112233aabbccdd");
  EXPECT_EQ(nvcommon::ProxyPasswordKey(), 65535);
  EXPECT_EQ(nvcommon::LaunchParamKey(), "site key");
  Configure("ProxyPasswordKey=0\n");
  EXPECT_EQ(nvcommon::ProxyPasswordKey(), 0);
}

// Callers pass the seed with its fixed length, so a seed of another shape
// would be read past its end; the default stands in for it.
TEST_F(ProductConfigurationTest, MalformedBuiltInKeysFallBackToTheDefaults) {
  // The seeds are too short, too long, of the right length but with a "z" that is no hex digit,
  // and empty.
  for (const char* seed : {"0011223344", "00112233aabbccdd00", "00112233aabbccdz", ""}) {
    SCOPED_TRACE(seed);
    Configure(std::string("UserSettingsSeed=") + seed + "\n");
    EXPECT_EQ(nvcommon::UserSettingsSeed(), "6E6F72766F5F7573");
  }
  // 65536 is one above the range and the last value does not fit a 32-bit int. "12a" is refused as
  // a whole, although QLMMode takes the leading digits of such text.
  for (const char* key : {"65536", "70000", "-1", "12a", "", "9999999999"}) {
    SCOPED_TRACE(key);
    Configure(std::string("ProxyPasswordKey=") + key + "\n");
    EXPECT_EQ(nvcommon::ProxyPasswordKey(), 5381);
  }
  // An entry that is present but empty counts as not configured here, although GetNVSetting itself
  // reports it as found.
  Configure("LaunchParamKey=\n");
  EXPECT_EQ(nvcommon::LaunchParamKey(), "norvo-launch-param-key-v1");
}

TEST(HostEventsTest, NotifyEventGoesToTheCoreWhenThereIsOne) {
  qlm_test::FakeAppCore core;
  // The result is 0 with and without a core, so delivery shows only in the recorded events. The
  // last call checks that a null core is accepted.
  EXPECT_EQ(QLMFunction::NotifyEvent(&core, 711, 3, 4, 1), 0);
  ASSERT_EQ(core.events.size(), 1u);
  EXPECT_EQ(core.events[0].code, 711);
  EXPECT_EQ(core.events[0].first, 3);
  EXPECT_EQ(core.events[0].second, 4);
  EXPECT_EQ(core.events[0].flag, 1);
  EXPECT_EQ(QLMFunction::NotifyEvent(nullptr, 711, 0, 0, 1), 0);
}

}  // namespace
