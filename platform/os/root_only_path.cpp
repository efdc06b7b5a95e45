/*
 * Checks that a path leads to a regular file which, like each folder on the way, belongs to root
 * and which neither group nor others may write. CheckRootOnlyPath walks down from "/" one entry at
 * a time, getting owner, mode and link target through the PathEntries interface, so the walk
 * itself does not depend on the real disk. The first entry that breaks a rule ends it with a
 * status naming that entry.
 */
#include "os/root_only_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace os {
namespace {

// Beyond this many links a path is refused, as the kernel refuses it.
constexpr int kMaxLinks = 40;

class LstatEntries final : public PathEntries {
 public:
  // lstat describes a link itself rather than what it points to, which lets the walk check the
  // link's owner and follow it step by step.
  std::optional<PathEntry> Look(const std::string& path) const override {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    PathEntry entry{info.st_uid, info.st_mode, std::nullopt};
    if (S_ISLNK(info.st_mode)) {
      std::string target(4096, '\0');
      const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
      // A target that fills the buffer may have been cut and would name another path, so it counts
      // as unreadable.
      if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
      target.resize(static_cast<std::size_t>(length));
      entry.linkTarget = std::move(target);
    }
    return entry;
  }
};

common::Status Refused(const std::string& entry, const std::string& why) {
  return common::Status::PermissionDenied(entry + " " + why);
}

std::vector<std::string> Components(const std::filesystem::path& path) {
  std::vector<std::string> parts;
  for (const auto& part : path.relative_path()) {
    if (!part.empty()) parts.push_back(part.string());
  }
  return parts;
}

bool OthersMayWrite(mode_t mode) { return (mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

const PathEntries& RealPathEntries() {
  static const LstatEntries entries;
  return entries;
}

common::Status CheckRootOnlyPath(const std::string& path, const PathEntries& entries) {
  std::filesystem::path wanted = std::filesystem::path(path).lexically_normal();
  if (!wanted.is_absolute()) return common::Status::InvalidArgument(path + " is not absolute");
  // Counted across restarts, so two links pointing at each other end in a refusal at the 41st.
  int links = 0;
  // Each pass walks from the root; a link restarts it with its target put
  // in place of the link.
  for (;;) {
    const std::vector<std::string> parts = Components(wanted);
    std::filesystem::path current = "/";
    std::optional<PathEntry> entry = entries.Look(current);
    if (!entry) return common::Status::NotFound("/ cannot be looked at");
    bool restarted = false;
    // `entry` describes `current`, which has i parts below "/". For "/opt/app" the passes see "/",
    // "/opt" and "/opt/app", hence the <=.
    for (std::size_t i = 0; i <= parts.size() && !restarted; ++i) {
      const bool last = i == parts.size();
      if (entry->owner != 0) return Refused(current.string(), "does not belong to root");
      // Links are exempt because Linux reports their mode as 0777, whatever their folder allows.
      if (OthersMayWrite(entry->mode) && !S_ISLNK(entry->mode)) {
        // Sticky: others may add entries but not touch root's, which the
        // next step requires the one below to be.
        const bool sticky = S_ISDIR(entry->mode) && (entry->mode & S_ISVTX) != 0;
        if (!sticky || last) return Refused(current.string(), "may be written by others");
      }
      if (S_ISLNK(entry->mode)) {
        if (++links > kMaxLinks || !entry->linkTarget)
          return Refused(current.string(), "is a link that cannot be followed");
        std::filesystem::path target = *entry->linkTarget;
        // With "/opt/app" linking to "v2", "/opt/app/run" becomes "/opt/v2/run": parts[i] is the
        // first part after the link.
        std::filesystem::path next = target.is_absolute() ? target : current.parent_path() / target;
        for (std::size_t rest = i; rest < parts.size(); ++rest) next /= parts[rest];
        wanted = next.lexically_normal();
        restarted = true;
        continue;
      }
      if (last) {
        if (!S_ISREG(entry->mode)) return Refused(current.string(), "is not a regular file");
        return common::Status::Ok();
      }
      if (!S_ISDIR(entry->mode)) return Refused(current.string(), "is not a folder");
      current /= parts[i];
      entry = entries.Look(current.string());
      if (!entry) return common::Status::NotFound(current.string() + " cannot be looked at");
    }
  }
}

}  // namespace os
