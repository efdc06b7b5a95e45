// The host session's side of a login: the user's contact tree in
// "data_core", the presence state of --state, and a fresh random visit
// password written as the client's connection layer does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/str_conv.h"
#include "core/host_session.h"
#include "host/main_window_fixture.h"
#include "nvcommon/qlm_function.h"
#include "nvunit/contacts_file.h"
#include "qlm/services.h"
#include "support/test_environment.h"

namespace {

using host_test::OptionsFor;

// Runs a HostSession in the test's own process on the folders of a TestEnvironment and looks at
// what a login leaves behind. Start logs in the user named by `--user`, and LogIn can then be
// called again on the running session, for the same user or another. The results are read back the
// way the module would find them: the password from the user's settings, the contacts and the
// presence through services of the core.
std::wstring RandomPassword(host::HostSession& session) {
  wchar_t buffer[64] = {};
  EXPECT_EQ(session.settings()->GetUserConfig(L"KSVisitRandomPassword", buffer, 64, L""), 0);
  return buffer;
}

class HostUserSessionTest : public testing::Test {
 protected:
  // Must exist before a session starts, since the session works on its folders; a session local to
  // a test is gone before it.
  qlm_test::TestEnvironment env;
  std::ostringstream err;
};

TEST_F(HostUserSessionTest, EachLoginWritesAFreshRandomVisitPassword) {
  const host::HostOptions options = OptionsFor({"--user", "501", "events"});
  host::HostSession session(options, err);
  ASSERT_EQ(session.Start(), 0) << err.str();
  const std::wstring first = RandomPassword(session);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first.find_first_not_of(L"0123456789"), std::wstring::npos);

  // Start has already logged this user in, so this is a second login in the same session and must
  // replace the password.
  session.LogIn(*session.identity());
  const std::wstring second = RandomPassword(session);
  EXPECT_EQ(second.size(), 8u);
  EXPECT_NE(second, first);
  // Stopping first means the log is searched with the lines of the shutdown in it too.
  session.Stop();
  EXPECT_EQ(env.Log().find(CStrConv::unicode_2_utf8(second)), std::string::npos)
      << "the password never reaches the log";
}

TEST_F(HostUserSessionTest, TheContactTreeIsTheLoggedInUsersFile) {
  // Written before Start, because the login is what loads the user's contacts.
  qlm_test::WriteFileText(env.dataDir() / "501" / "Contacts.xml",
                          nvunit::FormatContactsXml({{L"1002", L"Bob", 1, 1}}));
  const host::HostOptions options = OptionsFor({"--user", "501", "events"});
  host::HostSession session(options, err);
  ASSERT_EQ(session.Start(), 0) << err.str();
  auto* data = session.core().Find<qlm::IDataCore>(qlm::kServiceDataCore);
  ASSERT_NE(data, nullptr);
  TamselUNIT::CTSTree* bob = data->FindContact(L"1002");
  ASSERT_NE(bob, nullptr);
  // The attribute comes back as an untyped pointer, so the cast must name the type that is really
  // stored there.
  EXPECT_STREQ(static_cast<const qlm::ContactInfo*>(bob->GetAttribute(1, nullptr))->displayName,
               L"Bob");
  EXPECT_EQ(data->FindContact(L"1003"), nullptr);

  // The new login replaces the tree behind the same `data` service. Nodes of the old tree, such as
  // `bob`, must not be used from here on.
  session.LogIn({L"502@norvo.example/desktop", L"502"});
  EXPECT_EQ(data->FindContact(L"1002"), nullptr) << "user 502 has no contacts";
  // A user without a contacts file still gets a tree: the root is there and has no nodes below it.
  ASSERT_NE(data->GetContactTree(), nullptr);
  EXPECT_EQ(data->GetContactTree()->GetNextNode(data->GetContactTree(), 0, 2), nullptr);
}

TEST_F(HostUserSessionTest, StateSetsThePresenceTheHostReports) {
  const struct {
    const char* state;
    int presence;
  } cases[] = {{"online", 0}, {"away", 1}, {"dnd", 2}, {"offline", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const host::HostOptions options = OptionsFor({"--user", "501", "--state", c.state, "events"});
    host::HostSession session(options, err);
    ASSERT_EQ(session.Start(), 0) << err.str();
    // Starts as offline, so the other three states must be written by the query; for offline
    // itself the true result shows that the host answered.
    int state = 6;
    EXPECT_TRUE(QLMFunction::QueryMyState(&session.core(), state));
    EXPECT_EQ(state, c.presence);
  }
}

}  // namespace
