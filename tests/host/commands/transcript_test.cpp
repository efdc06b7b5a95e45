// The --events lines: key and value or the numbers, secrets hidden.
#include "commands/transcript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/event_queue.h"

namespace host {
namespace {

// Feeds a code and two pointer-sized arguments through CaptureEvent and then FormatEvent, and
// compares the result with the complete printed line. Whether an argument is shown as text or as a
// number depends on the code and on the argument being null.
TEST(EventLines, ShowKeyAndValueOrTheNumbersAndHideSecrets) {
  struct Case {
    int code;
    const wchar_t* first;
    const wchar_t* second;
    std::intptr_t rawFirst;
    std::intptr_t rawSecond;
    std::string line;
  };
  // A filled password prints as *** while an empty one prints as nothing, so a reader can still
  // see that it was cleared. Control characters become escapes and a backslash is doubled, which
  // keeps a typed backslash followed by n distinct from a real line break.
  const Case cases[] = {
      {701, L"KSAutoHideRun", L"1", 0, 0, "event 701 KSAutoHideRun=1"},
      {710, L"KSAppStartUpMode", L"10", 0, 0, "event 710 KSAppStartUpMode=10"},
      {702, L"KSNickBuffer", L"", 0, 0, "event 702 KSNickBuffer="},
      {702, L"KSUnlockPassword", L"s3cret", 0, 0, "event 702 KSUnlockPassword=***"},
      {701, L"KSProxyPasswd", L"", 0, 0, "event 701 KSProxyPasswd="},
      {709, nullptr, L"Alice", 0, 0, "event 709 0 Alice"},
      {703, nullptr, nullptr, 0, 1, "event 703 0 1"},
      {705, nullptr, nullptr, 0, 0, "event 705 0 0"},
      {711, nullptr, nullptr, 0, 0, "event 711 0 0"},
      // A value cannot start a line of its own.
      {702, L"KSNickBuffer", L"Eve\nevent 703 0 1", 0, 0,
       "event 702 KSNickBuffer=Eve\\nevent 703 0 1"},
      {709, nullptr, L"Eve\r\x1b[2K\u009b", 0, 0, "event 709 0 Eve\\r\\x1B[2K\\u009B"},
      {701, L"KSProxyHost", L"C:\\proxy\tx", 0, 0, "event 701 KSProxyHost=C:\\\\proxy\\tx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A null text falls back to the raw number: 709 with a null first and "Alice" second gives
    // "event 709 0 Alice".
    std::intptr_t first = c.first ? reinterpret_cast<std::intptr_t>(c.first) : c.rawFirst;
    std::intptr_t second = c.second ? reinterpret_cast<std::intptr_t>(c.second) : c.rawSecond;
    EXPECT_EQ(FormatEvent(CaptureEvent(c.code, first, second, 1)), c.line);
  }
}

}  // namespace
}  // namespace host
