#include "settings/unlock_guesses.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "common/file_system.h"
#include "common/str_conv.h"
#include "nvcommon/qlm_function.h"

namespace {

constexpr int kFreeTries = 5;
constexpr std::chrono::milliseconds kFirstDelay{1000};
constexpr std::chrono::milliseconds kLongestDelay{30000};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the text's records ("name wrong lastWrongMs", fields apart by
// blanks) one by one.
class RecordReader {
 public:
  explicit RecordReader(std::string_view text) : rest_(text) {}

  bool AtEnd() {
    SkipBlanks();
    return rest_.empty();
  }
  bool Next(std::string_view& name, int& wrong, std::int64_t& lastWrongMs) {
    return Word(name) && Decimal(wrong) && Decimal(lastWrongMs);
  }

 private:
  void SkipBlanks() {
    while (!rest_.empty() && IsBlank(rest_.front())) rest_.remove_prefix(1);
  }
  bool Word(std::string_view& word) {
    SkipBlanks();
    std::size_t length = 0;
    while (length < rest_.size() && !IsBlank(rest_[length])) ++length;
    word = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return length > 0;
  }
  // Digits, a sign before them or not; out of range fails.
  template <typename Integer>
  bool Decimal(Integer& number) {
    SkipBlanks();
    if (rest_.starts_with('+')) {
      rest_.remove_prefix(1);
      if (rest_.empty() || rest_.front() < '0' || rest_.front() > '9') return false;
    }
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), number);
    if (error != std::errc()) return false;
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return true;
  }

  std::string_view rest_;
};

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
  RecordReader reader(bytes);
  std::string_view name;
  Record record;
  int seen = 0;
  bool whole = read.ok();
  while (whole && !reader.AtEnd()) {
    whole = reader.Next(name, record.wrong, record.lastWrongMs);
    if (!whole) break;
    if (name == "unlock") records.unlock = record;
    if (name == "settings") records.settings = record;
    ++seen;
  }
  if (whole && seen == 2) return records;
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
  const std::string text = "unlock " + std::to_string(records.unlock.wrong) + ' ' +
                           std::to_string(records.unlock.lastWrongMs) + '\n' + "settings " +
                           std::to_string(records.settings.wrong) + ' ' +
                           std::to_string(records.settings.lastWrongMs) + '\n';
  const common::Status written = common::WriteFileAtomically(fileSystem_, path, text);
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
