/*
 * Turns the words of a window-related command into HostOptions and checks their number and the
 * options that go with them. The result has three cases: nullopt means the command is not one of
 * these, an empty string means it was accepted, and other text is the error to show. Options may
 * already be partly filled when an error comes back, so they count only after an empty string.
 */
#include "window/window_cli.h"

#include <algorithm>

#include "window/message_box_views.h"

namespace host {
namespace {

std::string Unexpected(const std::vector<std::string>& words, std::size_t count) {
  // `count` includes the command itself: with count 1, the words "window x" give an error that
  // names 'x'.
  if (words.size() <= count) return {};
  return "'" + words[0] + "': unexpected argument '" + words[count] + "'";
}

std::string NeedsUser(const HostOptions& options, const std::string& command) {
  if (options.user) return {};
  return "'" + command + "' needs --user UID, the user whose unlock password to use";
}

// --page of `command`: a page number, 0 for the first page.
std::string TakePage(HostOptions& options, const std::string& command) {
  // Without --page the options keep the page they had.
  if (!options.pageText) return {};
  const std::string& text = *options.pageText;
  // At most four digits, so the largest value is 9999 and std::stoi can neither overflow nor
  // throw. The empty text needs its own test, because the search for a non-digit finds nothing in
  // it.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return "'" + command + "': --page needs a page number (0 for the first page), not '" + text +
           "'";
  options.page = std::stoi(text);
  return {};
}

}  // namespace

std::optional<std::string> ParseWindowCommand(const std::vector<std::string>& words,
                                              HostOptions& options) {
  // The caller has to pass at least one word.
  const std::string& command = words[0];
  if (command == "window") {
    options.command = Command::kWindow;
    return Unexpected(words, 1);
  }
  if (command == "lock") {
    options.command = Command::kLock;
    if (std::string error = Unexpected(words, 1); !error.empty()) return error;
    return NeedsUser(options, command);
  }
  if (command == "unlock") {
    options.command = Command::kUnlock;
    if (words.size() < 2) return std::string("'unlock' needs a PASSWORD (or - to read it)");
    if (std::string error = Unexpected(words, 2); !error.empty()) return error;
    // A "-" is stored as it stands; no input is read here.
    options.password = words[1];
    return NeedsUser(options, command);
  }
  if (command == "settings") {
    options.command = Command::kSettings;
    if (std::string error = Unexpected(words, 1); !error.empty()) return error;
    if (std::string error = TakePage(options, command); !error.empty()) return error;
    if (!options.user)
      return std::string("'settings' needs --user UID, the user whose settings to edit");
    return std::string();
  }
  if (command == "screenshot") {
    options.command = Command::kScreenshot;
    if (words.size() < 3) return std::string("'screenshot' needs WHAT and OUT.png");
    if (std::string error = Unexpected(words, 3); !error.empty()) return error;
    // A view may come from either of two lists, the fixed targets or the message box table; the
    // error spells out only the first and points to the help for the second.
    if (std::find(std::begin(kScreenshotTargets), std::end(kScreenshotTargets), words[1]) ==
            std::end(kScreenshotTargets) &&
        !IsMessageBoxView(words[1])) {
      std::string known;
      for (std::string_view view : kScreenshotTargets)
        known += (known.empty() ? "" : ", ") + std::string(view);
      return "'screenshot': unknown view '" + words[1] + "' (" + known +
             " or a message box view: see --help)";
    }
    options.screenshot = words[1];
    options.outputPath = words[2];
    // Checked before TakePage, so a page given with another view is refused even if its number is
    // valid.
    if (options.pageText && options.screenshot != "settings-sheet")
      return std::string("'screenshot': --page goes with settings-sheet only");
    return TakePage(options, command);
  }
  return std::nullopt;
}

}  // namespace host
