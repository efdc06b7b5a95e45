#include "settings/unlock_guesses.h"

#include <algorithm>
#include <sstream>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace {

constexpr int kFreeTries = 5;
constexpr std::chrono::milliseconds kFirstDelay{1000};
constexpr std::chrono::milliseconds kLongestDelay{30000};

}  // namespace

UnlockGuesses::UnlockGuesses(common::FileSystem& fileSystem, FolderSource folder, Clock clock)
    : fileSystem_(fileSystem), folder_(std::move(folder)), clock_(std::move(clock)) {}

std::chrono::milliseconds UnlockGuesses::DelayAfter(int wrong) {
  if (wrong < kFreeTries) return std::chrono::milliseconds(0);
  const int doublings = std::min(wrong - kFreeTries, 5);  // 2^5 s passes the cap
  return std::min(kFirstDelay * (1 << doublings), kLongestDelay);
}

std::string UnlockGuesses::Path() const {
  const std::wstring folder = folder_ ? folder_() : std::wstring();
  if (folder.empty()) return {};
  return CStrConv::unicode_2_utf8(folder + kUnlockGuessesFileName);
}

std::int64_t UnlockGuesses::NowMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_().time_since_epoch()).count();
}

UnlockGuesses::Records UnlockGuesses::Read(const std::string& path) {
  if (path.empty()) return inMemory_;
  std::string bytes;
  const common::Status read = fileSystem_.ReadFile(path, bytes);
  if (read.code() == common::StatusCode::kNotFound) return {};
  Records records;
  std::istringstream lines(bytes);
  std::string name;
  Record record;
  int seen = 0;
  while (read.ok() && lines >> name >> record.wrong >> record.lastWrongMs) {
    if (name == "unlock") records.unlock = record;
    if (name == "settings") records.settings = record;
    ++seen;
  }
  if (read.ok() && seen == 2 && (lines.eof() || (lines >> std::ws).eof())) return records;
  QLMFunction::WriteLogFormat(L"UnlockGuesses cannot be read; counted as %d wrong tries",
                              kFreeTries);
  const Record damaged{kFreeTries, NowMs()};
  return Records{damaged, damaged};
}

void UnlockGuesses::Write(const std::string& path, const Records& records) {
  if (path.empty()) {
    inMemory_ = records;
    return;
  }
  std::ostringstream text;
  text << "unlock " << records.unlock.wrong << ' ' << records.unlock.lastWrongMs << '\n'
       << "settings " << records.settings.wrong << ' ' << records.settings.lastWrongMs << '\n';
  const common::Status written = common::WriteFileAtomically(fileSystem_, path, text.str());
  if (!written.ok())
    QLMFunction::WriteLogFormat(L"UnlockGuesses not saved: %s", written.ToString());
}

std::chrono::milliseconds UnlockGuesses::WaitBeforeTry(qlm_module::UnlockSecret secret) {
  const Record record = Read(Path()).of(secret);
  const std::chrono::milliseconds delay = DelayAfter(record.wrong);
  if (delay.count() == 0) return delay;
  // A clock set back since the last wrong try waits the whole delay, never more.
  const std::int64_t passed = std::max<std::int64_t>(NowMs() - record.lastWrongMs, 0);
  return std::max(delay - std::chrono::milliseconds(passed), std::chrono::milliseconds(0));
}

void UnlockGuesses::CountTry(qlm_module::UnlockSecret secret, bool right) {
  const std::string path = Path();
  Records records = Read(path);
  Record& record = records.of(secret);
  if (right) {
    if (record.wrong == 0) return;
    record = Record{};
  } else {
    record.wrong = std::min(record.wrong + 1, 1000);
    record.lastWrongMs = NowMs();
  }
  Write(path, records);
}
