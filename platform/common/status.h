// A small result type for operations that touch the environment.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace common {

enum class StatusCode {
  kOk,
  kNotFound,    // the file, folder, key or value does not exist
  kCorruption,  // the bytes are there but do not parse or authenticate
  kIoError,     // the system refused (message says which call)
  kNoSpace,     // ENOSPC or EDQUOT
  kInvalidArgument,
  // Something is there but is not ours to read or replace: the rights refuse
  // it, or a folder (or another non-file) stands where a file should be.
  // Unlike kCorruption, the caller leaves it where it is.
  kPermissionDenied,
  kNotAFile,
};

class Status {
 public:
  Status() = default;
  static Status Ok() { return {}; }
  static Status NotFound(std::string message) {
    return {StatusCode::kNotFound, std::move(message)};
  }
  static Status Corruption(std::string message) {
    return {StatusCode::kCorruption, std::move(message)};
  }
  static Status IoError(std::string message) { return {StatusCode::kIoError, std::move(message)}; }
  static Status NoSpace(std::string message) { return {StatusCode::kNoSpace, std::move(message)}; }
  static Status InvalidArgument(std::string message) {
    return {StatusCode::kInvalidArgument, std::move(message)};
  }
  static Status PermissionDenied(std::string message) {
    return {StatusCode::kPermissionDenied, std::move(message)};
  }
  static Status NotAFile(std::string message) {
    return {StatusCode::kNotAFile, std::move(message)};
  }
  // From an errno value of the call named in `what`: "what: <the system's
  // reason>".
  static Status FromErrno(int error, const std::string& what);

  // The same kind, its message preceded by `context` ("context: message").
  Status Annotated(const std::string& context) const {
    if (message_.empty() && !error_) return {code_, context};
    return {code_, context + ": " + message_, error_};
  }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  std::string message() const;
  // "OK", or "IO error: rename Setting.xml.tmp: No space left on device".
  std::string ToString() const;

 private:
  Status(StatusCode code, std::string message, std::optional<int> error = std::nullopt)
      : code_(code), error_(error), message_(std::move(message)) {}
  StatusCode code_ = StatusCode::kOk;
  // The system's reason is looked up only when the message is asked for:
  // most failures (a file that is not there) are answered and never told.
  std::optional<int> error_;
  std::string message_;
};

}  // namespace common
