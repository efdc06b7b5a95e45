// The host's own services: identity and vCard record, network requests
// and the log level.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "commands/transcript.h"
#include "core/data_core.h"
#include "core/host_core.h"
#include "core/log_service.h"
#include "core/net_network.h"
#include "qlm/events.h"

namespace host {
namespace {

// Exercises the services the host offers to the module, constructed directly and without a
// session. HostDataCore answers from an optional identity and keeps the nickname in a binary vCard
// record, which can be read and written as a whole. HostNetwork and HostLogService note what they
// are told in a Transcript, whose lines are compared at the end.
HostIdentity Alice() { return {L"501@norvo.example/desktop", L"Alice"}; }

TEST(HostDataCore, AnswersTheIdentityIntoBuffersThatFit) {
  HostDataCore data(Alice());
  wchar_t uid[64] = L"?";
  EXPECT_EQ(data.GetMyUID(uid, 64), 0);
  EXPECT_STREQ(uid, L"501@norvo.example/desktop");
  // Room for three characters and the terminator, so the user id cannot fit and the call must
  // fail.
  wchar_t small[4] = L"";
  EXPECT_NE(data.GetMyUID(small, 4), 0);
  wchar_t nick[64] = L"";
  EXPECT_EQ(data.GetMyNick(nick, 64), 0);
  EXPECT_STREQ(nick, L"Alice");
}

TEST(HostDataCore, StateFollowsTheLogin) {
  HostDataCore data(Alice());
  int state = -1;
  EXPECT_EQ(data.GetMyState(&state), 0);
  // Before the login the state is 6, the number that `--state offline` gives; after it the state
  // is 0, as for online.
  EXPECT_EQ(state, 6);
  data.SetLoggedIn(true);
  EXPECT_EQ(data.GetMyState(&state), 0);
  EXPECT_EQ(state, 0);
}

TEST(HostDataCore, WithoutAUserNothingAnswers) {
  HostDataCore data(std::nullopt);
  // Being logged in changes nothing without an identity: the state asked for below is still 6.
  data.SetLoggedIn(true);
  wchar_t buffer[64];
  EXPECT_NE(data.GetMyUID(buffer, 64), 0);
  EXPECT_NE(data.GetMyNick(buffer, 64), 0);
  EXPECT_EQ(data.GetMyVCardStore(), nullptr);
  // Starts at the online value, so the 6 must have been written by the call.
  int state = 0;
  data.GetMyState(&state);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(data.GetContactTree(), nullptr);
}

TEST(HostDataCore, VCardRecordHoldsTheNicknameAsUtf16LittleEndian) {
  HostDataCore data(HostIdentity{L"501", L"Zoë"});
  // The filler is not zero, so the zero bytes checked below must have been written by Read.
  std::vector<unsigned char> record(qlm::kVCardRecordSize, 0xEE);
  ASSERT_EQ(data.GetMyVCardStore()->Read(record.data(), qlm::kVCardRecordSize), 0);
  const unsigned char* nick = record.data() + qlm::kVCardNickOffset;
  // Two bytes for each character, the low one first: Z at 0, o at 2, U+00EB at 4, and the
  // terminator at 6.
  EXPECT_EQ(nick[0], 'Z');
  EXPECT_EQ(nick[1], 0);
  EXPECT_EQ(nick[4], 0xEB);  // U+00EB
  EXPECT_EQ(nick[5], 0x00);
  EXPECT_EQ(nick[6], 0);
  EXPECT_EQ(nick[7], 0);
  // A short buffer is refused rather than overrun.
  EXPECT_NE(data.Read(record.data(), qlm::kVCardRecordSize - 1), 0);
}

TEST(HostDataCore, WrittenRecordChangesTheNicknameAndLongNamesAreCut) {
  HostDataCore data(HostIdentity{L"501", std::wstring(40, L'n')});
  // Forty characters are cut to one less than the field holds, which leaves a place for the
  // terminator.
  EXPECT_EQ(data.Nickname(), std::wstring(qlm::kVCardNickChars - 1, L'n'));
  std::vector<unsigned char> record(qlm::kVCardRecordSize, 0);
  WriteVCardNickname(record, L"Bob");
  // Writing the record is enough to change the nickname: GetMyNick then answers from it.
  ASSERT_EQ(data.Write(record.data(), qlm::kVCardRecordSize), 0);
  wchar_t nick[64];
  ASSERT_EQ(data.GetMyNick(nick, 64), 0);
  EXPECT_STREQ(nick, L"Bob");
}

TEST(HostNetwork, RequestsAreLoggedWhenVerboseAndReleased) {
  Transcript transcript;
  std::ostringstream verbose;
  HostNetwork network(transcript, &verbose);
  qlm::INetRequest* request = network.CreateRequest(qlm::kRequestTypeVCardUpdate);
  ASSERT_NE(request, nullptr);
  std::vector<unsigned char> message(qlm::kVCardUpdateSize, 1);
  request->SetOwner(L"501@norvo.example/desktop");
  // This size is the 6376 bytes of the expected log line, and the request type the 12.
  EXPECT_EQ(request->SetMessage(message.data(), static_cast<int>(message.size())), 0);
  EXPECT_GE(request->Send(), 0);
  EXPECT_EQ(network.liveRequests(), 1u);
  // Release ends the request, which the live count shows, so the pointer must not be used after
  // it.
  request->Release();
  EXPECT_EQ(network.liveRequests(), 0u);
  EXPECT_EQ(verbose.str(),
            "net_network: request type 12, 6376 bytes, owner 501@norvo.example/desktop\n");
  // A null message with a length of 5 is refused, not read.
  EXPECT_NE(network.CreateRequest(1)->SetMessage(nullptr, 5), 0);
}

TEST(HostNetwork, TransportAndLogLevelAreRememberedAndReported) {
  Transcript transcript;
  HostCore core;
  // Without a verbose stream the transport is still reported, since that line goes to the
  // transcript.
  HostNetwork network(transcript, nullptr);
  HostLogService log(transcript, core);
  EXPECT_FALSE(network.transport().has_value());
  network.SetTransport(0);
  log.SetLogLevel(3);
  EXPECT_EQ(network.transport(), 0);
  EXPECT_EQ(log.level(), 3);
  // Without the module's settings the level from the settings waits.
  log.SetLogLevel(qlm::kLogLevelFromSettings);
  log.TakePendingLevel();
  EXPECT_EQ(log.level(), 3);
  EXPECT_EQ(transcript.lines(),
            (std::vector<std::string>{"net_network: transport 0", "log_interface: level 3",
                                      "log_interface: level 200"}));
}

}  // namespace
}  // namespace host
