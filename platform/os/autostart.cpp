#include "os/autostart.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "os/environment.h"

extern char** environ;

namespace os {
namespace {

constexpr std::string_view kAutostartFile = "norvo.desktop";
constexpr std::string_view kUnitName = "norvo-service.service";
constexpr std::string_view kStartVariable = "NORVO_START_APP";
constexpr std::string_view kSystemUnitDir = "/etc/systemd/system/";

// A line end or other control character in the path would add lines of its
// own to the file: such a path is refused.
bool IsUsablePath(std::string_view executable) {
  if (executable.empty()) return false;
  for (char c : executable) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The Exec key of a desktop entry: an argument holding a reserved character
// is quoted, with " ` $ \ escaped inside; '%' starts a field code, so it is
// doubled; then the string-value rule doubles every backslash once more.
std::string DesktopExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\"'\\><~|&;$*?#()`";
  std::string word;
  const bool quote = argument.find_first_of(kReserved) != std::string_view::npos;
  for (char c : argument) {
    if (c == '%') {
      word += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) word += '\\';
    word += c;
  }
  if (quote) word = '"' + word + '"';
  std::string value;
  for (char c : word) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// A word of a unit file, quoted when it holds blanks, quotes or a backslash.
std::string QuotedUnitWord(std::string_view word) {
  if (word.find_first_of(" \t\"'\\;") == std::string_view::npos) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// The program of ExecStart=: '%' (specifiers) and '$' (variables) doubled.
std::string UnitCommandWord(std::string_view word) {
  std::string doubled;
  for (char c : word) {
    if (c == '%' || c == '$') doubled += c;
    doubled += c;
  }
  return QuotedUnitWord(doubled);
}

std::string UnitText(const std::string& executable, bool startsApplication) {
  return "[Unit]\n"
         "Description=Norvo service\n"
         "\n"
         "[Service]\n"
         "ExecStart=" +
         UnitCommandWord(executable) +
         " --service\n"
         "Environment=" +
         std::string(kStartVariable) + (startsApplication ? "=1" : "=0") +
         "\n"
         "Restart=on-failure\n"
         "\n"
         "[Install]\n"
         "WantedBy=multi-user.target\n";
}

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The words of an Environment= value, as systemd splits them: blanks
// separate, quotes group, a backslash takes the next character as it is.
std::vector<std::string> EnvironmentWords(std::string_view value) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) {
      word += value[++i];
      inWord = true;
    } else if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

// The value of `line` when it is "Environment=..." (blanks around '=' allowed).
std::optional<std::string_view> EnvironmentValue(std::string_view line) {
  std::size_t equals = line.find('=');
  if (equals == std::string_view::npos || Trim(line.substr(0, equals)) != "Environment")
    return std::nullopt;
  return Trim(line.substr(equals + 1));
}

bool IsStartAssignment(const std::string& word) {
  return word.size() > kStartVariable.size() &&
         word.compare(0, kStartVariable.size(), kStartVariable) == 0 &&
         word[kStartVariable.size()] == '=';
}

bool IsSectionLine(std::string_view line) { return !line.empty() && line.front() == '['; }
bool IsCommentLine(std::string_view line) {
  return !line.empty() && (line.front() == '#' || line.front() == ';');
}

// The value of NORVO_START_APP in the [Service] section; the last one wins,
// as in systemd.
std::optional<std::string> StartVariable(std::string_view unit) {
  std::optional<std::string> found;
  bool inService = false;
  for (std::string_view raw : Lines(unit)) {
    std::string_view line = Trim(raw);
    if (IsSectionLine(line)) {
      inService = line == "[Service]";
      continue;
    }
    std::optional<std::string_view> value = EnvironmentValue(line);
    if (!inService || IsCommentLine(line) || !value) continue;
    for (const std::string& word : EnvironmentWords(*value)) {
      if (IsStartAssignment(word)) found = word.substr(kStartVariable.size() + 1);
    }
  }
  return found;
}

// The unit with every NORVO_START_APP assignment of [Service] dropped and
// one for `starts` added at the end of that section. Other lines stay as
// they were, so a unit edited by an administrator keeps its changes.
std::string WithStartVariable(std::string_view unit, bool starts) {
  const std::string ours =
      "Environment=" + std::string(kStartVariable) + (starts ? "=1" : "=0") + "\n";
  std::vector<std::string> out;
  bool inService = false;
  std::size_t insertAt = std::string::npos;
  for (std::string_view raw : Lines(unit)) {
    std::string_view line = Trim(raw);
    std::optional<std::string_view> value = EnvironmentValue(line);
    if (IsSectionLine(line)) {
      if (inService && insertAt == std::string::npos) insertAt = out.size();
      inService = line == "[Service]";
    } else if (inService && !IsCommentLine(line) && value) {
      std::string kept;
      for (const std::string& word : EnvironmentWords(*value)) {
        if (!IsStartAssignment(word)) kept += (kept.empty() ? "" : " ") + QuotedUnitWord(word);
      }
      if (!kept.empty()) out.push_back("Environment=" + kept + "\n");
      continue;
    }
    out.push_back(std::string(raw) + "\n");
  }
  if (inService && insertAt == std::string::npos) insertAt = out.size();
  if (insertAt == std::string::npos) {
    out.push_back("[Service]\n");
    insertAt = out.size();
  }
  // Before the blank lines that end the section.
  while (insertAt > 0 && Trim(out[insertAt - 1]).empty()) --insertAt;
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), ours);
  std::string text;
  for (const std::string& line : out) text += line;
  return text;
}

// systemctl runs without a shell, and only for the real unit folder of a
// running systemd: anything else (tests, a redirected folder) is left alone.
// Its outcome does not change the outcome of the file operation.
void RunSystemctl(common::FileSystem& fs, std::vector<std::string> arguments) {
  if (ServiceDirectory() != kSystemUnitDir || !fs.IsDirectory("/run/systemd/system")) return;
  arguments.insert(arguments.begin(), "systemctl");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, "systemctl", nullptr, nullptr, argv.data(), environ) != 0) return;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

common::Status RemoveIfPresent(common::FileSystem& fs, const std::string& path) {
  if (!fs.Exists(path)) return common::Status::Ok();
  common::Status removed = fs.Remove(path);
  return removed.code() == common::StatusCode::kNotFound ? common::Status::Ok() : removed;
}

}  // namespace

std::string AutostartEntry::Path() const {
  return AutostartDirectory() + std::string(kAutostartFile);
}

bool AutostartEntry::IsSet() const { return fs_.Exists(Path()); }

common::Status AutostartEntry::Set(const std::string& executable) const {
  if (!IsUsablePath(executable)) return common::Status::InvalidArgument("unusable program path");
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Norvo\n"
      "Exec=" +
      DesktopExecArgument(executable) +
      "\n"
      "X-GNOME-Autostart-enabled=true\n";
  return common::WriteFileAtomically(fs_, Path(), entry, 0644);
}

common::Status AutostartEntry::Remove() const { return RemoveIfPresent(fs_, Path()); }

std::string SystemService::Path() const { return ServiceDirectory() + std::string(kUnitName); }

bool SystemService::IsRegistered() const { return fs_.Exists(Path()); }

common::Status SystemService::Install(const std::string& executable) const {
  if (!IsUsablePath(executable)) return common::Status::InvalidArgument("unusable program path");
  // Installing again keeps whether the service starts the application.
  common::Status written =
      common::WriteFileAtomically(fs_, Path(), UnitText(executable, StartsApplication()), 0644);
  if (!written.ok()) return written;
  RunSystemctl(fs_, {"daemon-reload"});
  RunSystemctl(fs_, {"enable", std::string(kUnitName)});
  return written;
}

common::Status SystemService::Uninstall() const {
  if (!IsRegistered()) return common::Status::Ok();
  RunSystemctl(fs_, {"disable", std::string(kUnitName)});
  common::Status removed = RemoveIfPresent(fs_, Path());
  RunSystemctl(fs_, {"daemon-reload"});
  return removed;
}

bool SystemService::StartsApplication() const {
  std::string unit;
  if (!fs_.ReadFile(Path(), unit).ok()) return false;
  return StartVariable(unit) == "1";
}

common::Status SystemService::SetStartsApplication(bool starts) const {
  std::string unit;
  common::Status read = fs_.ReadFile(Path(), unit);
  if (!read.ok()) return read;
  common::Status written =
      common::WriteFileAtomically(fs_, Path(), WithStartVariable(unit, starts), 0644);
  if (written.ok()) RunSystemctl(fs_, {"daemon-reload"});
  return written;
}

std::string CurrentExecutable() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace os
