/*
 * Locates the module and the installation folder, and tests the data folder before use. For the
 * module an explicit option wins over the environment, and the environment over a path worked out
 * from the executable's own location. The installation folder is passed on through the process
 * environment, so it has to be set before anything reads QLM_APP_DIR.
 */
#include "cli/host_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "qlm/module.h"

namespace host {
namespace {

// A variable set to the empty string counts as unset.
bool HasValue(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

}  // namespace

std::string ExecutableDirectory() {
  // If the link cannot be read, the current folder stands in and no error is reported.
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return exe.parent_path().string();
}

std::string DefaultModulePath(const std::string& executableDirectory) {
  std::filesystem::path bin(executableDirectory);
  auto buildTree = bin / ".." / "lib" / qlm::kModuleFileName;
  // The normalising is purely textual: "/x/bin/../lib" becomes "/x/lib" without following links.
  if (std::filesystem::exists(buildTree)) return buildTree.lexically_normal().string();
  auto installed = bin / ".." / QLM_INSTALL_LIBDIR / "norvo" / qlm::kModuleFileName;
  return installed.lexically_normal().string();
}

std::string ResolveModulePath(const std::optional<std::string>& option) {
  if (option) return *option;
  if (HasValue("QLM_MODULE")) return std::getenv("QLM_MODULE");
  return DefaultModulePath(ExecutableDirectory());
}

void EnsureAppDirectoryVariable() {
  if (HasValue("QLM_APP_DIR")) return;
#ifdef QLM_SOURCE_APP_DIR
  std::error_code error;
  // With the error_code overload a folder that cannot be examined counts as not installed instead
  // of throwing.
  bool installed = std::filesystem::is_directory(
      std::filesystem::path(QLM_INSTALLED_APP_DIR) / "resources", error);
  // The last argument, 1, overwrites: an empty QLM_APP_DIR passes the check above as unset, and
  // with 0 setenv would leave it empty.
  setenv("QLM_APP_DIR", installed ? QLM_INSTALLED_APP_DIR : QLM_SOURCE_APP_DIR, 1);
#else
  // A packaged host knows no source tree: its resources are the package's.
  setenv("QLM_APP_DIR", QLM_INSTALLED_APP_DIR, 1);
#endif
}

common::Status CheckDataFolder(common::FileSystem& fs, const std::string& dataDirectory) {
  if (auto status = fs.MakeDirectories(dataDirectory, 0700); !status.ok()) return status;
  if (!fs.IsDirectory(dataDirectory)) {
    return common::Status::IoError(dataDirectory + " is not a folder");
  }
  std::string probe = dataDirectory;
  if (!probe.empty() && probe.back() != '/') probe += '/';
  // The process id keeps two hosts running at once from sharing a probe.
  probe += ".qlm-host-probe-" + std::to_string(getpid());
  fs.Remove(probe);  // left by a killed run with the same pid, if any
  int fd = -1;
  if (auto status = fs.CreateNew(probe, 0600, fd); !status.ok()) return status;
  // All three steps run before any result is looked at, so a failed write still closes the
  // descriptor and tries to remove the probe. The earliest failure is the one reported.
  common::Status written = fs.Write(fd, "probe");
  common::Status closed = fs.Close(fd);
  common::Status removed = fs.Remove(probe);
  if (!written.ok()) return written;
  if (!closed.ok()) return closed;
  return removed;
}

}  // namespace host
