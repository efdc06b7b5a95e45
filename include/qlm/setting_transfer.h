// The service "setting_transfer": the settings to and from a file, and back
// to their defaults. Optional: a host that does not look it up loses
// nothing, and a module without it answers "setting_interface" as before.
//
// The file is a UTF-8 JSON document (its form is in the README, "Export,
// import and reset"). Paths and passphrases are NUL-ended wide strings.
// Every operation leaves a report, one line per problem or note, which
// GetTransferReport copies out.
#pragma once

namespace qlm {

inline constexpr const wchar_t* kServiceSettingTransfer = L"setting_transfer";

// Families of ExportSettings and ResetSettings; 0 is every family there is
// (the application settings, and the user's while one is logged in).
inline constexpr int kTransferApplication = 1;
inline constexpr int kTransferUser = 2;

// Results.
inline constexpr int kTransferOk = 0;
// The file could not be read or written, or the settings not saved; nothing
// changed. The report says why.
inline constexpr int kTransferFailed = -1;
// The file, the keys or the passphrase were refused before anything changed;
// the report names each problem.
inline constexpr int kTransferRefused = -2;
// The file holds secrets and no passphrase was given: ask for one and call
// again. Nothing changed.
inline constexpr int kTransferNeedsPassphrase = -3;
// The user family was asked for and nobody is logged in.
inline constexpr int kTransferNoUser = -4;

class IQLMSettingTransfer {
 public:
  // Writes `families` to the file at `path`, replacing it atomically (0600).
  // Without a passphrase (null) the secrets (every key of the password kind)
  // are left out; with one they go in enciphered under it. An empty
  // passphrase is refused.
  virtual int ExportSettings(const wchar_t* path, int families, const wchar_t* passphrase) = 0;
  // Checks the whole file, then takes every value in it: one save per
  // family, all or nothing, with the events of ordinary changes. Managed
  // settings and the installation's overrides keep their values. The
  // passphrase may be null when the file holds no secrets.
  virtual int ImportSettings(const wchar_t* path, const wchar_t* passphrase) = 0;
  // Puts `keys` (names joined by ","), or every key of `families` when
  // `keys` is null or empty, back to their defaults (or the installation's
  // overrides), as ImportSettings takes values.
  virtual int ResetSettings(const wchar_t* keys, int families) = 0;
  // The last operation's report, its lines ended by "\n". 0 when copied;
  // else the size it needs (terminator included), and an empty buffer.
  virtual int GetTransferReport(wchar_t* buffer, int size) = 0;

 protected:
  ~IQLMSettingTransfer() = default;
};

}  // namespace qlm
