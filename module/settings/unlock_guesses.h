// The count of wrong lock passwords, kept in the small file "UnlockGuesses"
// beside the user's settings (in the application data folder while nobody
// is logged in), so that it survives a restart of the client. It is no
// setting on purpose: a wrong guess then sends no event, rewrites neither
// enciphered copy of the settings, and is not exported, imported or reset
// with them. The file holds one line per secret: its name, the count and
// the time of the last wrong try (milliseconds since 1970). A file that
// cannot be read counts as five wrong tries, so damage never lifts the
// delay.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "services/unlock_guard.h"

namespace common {
class FileSystem;
}

inline constexpr const wchar_t* kUnlockGuessesFileName = L"UnlockGuesses";

class UnlockGuesses final : public qlm_module::UnlockGuard {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // The folder the file is in, ending with "/"; empty: nowhere to keep it
  // (the count then lives in memory).
  using FolderSource = std::function<std::wstring()>;

  UnlockGuesses(common::FileSystem& fileSystem, FolderSource folder, Clock clock);

  std::chrono::milliseconds WaitBeforeTry(qlm_module::UnlockSecret secret) override;
  void CountTry(qlm_module::UnlockSecret secret, bool right) override;

  // The wait after `wrong` wrong tries in a row.
  static std::chrono::milliseconds DelayAfter(int wrong);

 private:
  struct Record {
    int wrong = 0;
    std::int64_t lastWrongMs = 0;
  };
  struct Records {
    Record unlock;
    Record settings;
    Record& of(qlm_module::UnlockSecret secret) {
      return secret == qlm_module::UnlockSecret::kSettingsPassword ? settings : unlock;
    }
  };

  Records Read(const std::string& path);
  void Write(const std::string& path, const Records& records);
  std::string Path() const;
  std::int64_t NowMs() const;

  common::FileSystem& fileSystem_;
  FolderSource folder_;
  Clock clock_;
  // Where no folder is known.
  Records inMemory_;
};
