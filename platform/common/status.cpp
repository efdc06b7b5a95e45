/*
 * Turns errno values into a few coarse codes and renders a status as text. The original error
 * number travels with the status, so message() can look up the system's wording on demand, and
 * ToString() builds on message().
 */
#include "common/status.h"

#include <cerrno>
#include <cstring>

namespace common {

// The result is never kOk, even for error 0: any number not listed becomes kIoError.
Status Status::FromErrno(int error, const std::string& what) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return {StatusCode::kNoSpace, what, error};
    case ENOENT:
      return {StatusCode::kNotFound, what, error};
    case EACCES:
    case EPERM:
      return {StatusCode::kPermissionDenied, what, error};
    case EISDIR:
      return {StatusCode::kNotAFile, what, error};
    default:
      return {StatusCode::kIoError, what, error};
  }
}

std::string Status::message() const {
  if (!error_) return message_;
  return message_ + ": " + std::strerror(*error_);
}

std::string Status::ToString() const {
  const char* name = "";
  switch (code_) {
    case StatusCode::kOk:
      return "OK";
    case StatusCode::kNotFound:
      name = "Not found";
      break;
    case StatusCode::kCorruption:
      name = "Corruption";
      break;
    case StatusCode::kIoError:
      name = "IO error";
      break;
    case StatusCode::kNoSpace:
      name = "No space";
      break;
    case StatusCode::kInvalidArgument:
      name = "Invalid argument";
      break;
    case StatusCode::kPermissionDenied:
      name = "Permission denied";
      break;
    case StatusCode::kNotAFile:
      name = "Not a file";
      break;
  }
  const std::string text = message();
  // The separator appears only with a text: NotFound("") reads "Not found", without a dangling
  // colon.
  return text.empty() ? std::string(name) : std::string(name) + ": " + text;
}

}  // namespace common
