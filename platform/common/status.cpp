/*
 * Sorts errno values into the kinds of Status that callers tell apart, and renders a Status as
 * text.
 */
#include "common/status.h"

#include <cerrno>
#include <cstring>

namespace common {

Status Status::FromErrno(int error, const std::string& what) {
  std::string message = what + ": " + std::strerror(error);
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return NoSpace(std::move(message));
    case ENOENT:
      return NotFound(std::move(message));
    case EACCES:
    case EPERM:
      return PermissionDenied(std::move(message));
    case EISDIR:
      return NotAFile(std::move(message));
    default:
      // Anything not listed above, such as EEXIST or EXDEV, ends up here; only the message then
      // tells which error it was.
      return IoError(std::move(message));
  }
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
  // NotFound with the message "open a" reads "Not found: open a"; an empty message leaves the name
  // alone, without a colon.
  return message_.empty() ? std::string(name) : std::string(name) + ": " + message_;
}

}  // namespace common
