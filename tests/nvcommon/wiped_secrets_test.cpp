// Secrets the platform library handles on its own reach the wipe, as a
// test program's recorder sees it in place of the library's.
#include <gtest/gtest.h>

#include <string>

#include "nvcommon/proxy_credentials.h"
#include "nvcommon/qlm_function.h"
#include "nvcommon/settings_cipher_keys.h"
#include "support/wipe_recorder.h"

namespace {

TEST(WipedSecretsTest, ADecipheredProxyPasswordIsWiped) {
  std::wstring stored;
  ASSERT_TRUE(QLMFunction::Encrypt(L"Proxy-Secret-91", nvcommon::ProxyPasswordKey(), stored));
  qlm_test::ForgetWipedTexts();
  EXPECT_FALSE(nvcommon::StoredCredentialControlCharacter(L"KSProxyPasswd", stored));
  EXPECT_TRUE(qlm_test::WasWiped(L"Proxy-Secret-91"));
}

}  // namespace
