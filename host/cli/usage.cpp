/*
 * Holds the fixed texts that the host can show about itself: the help page and the version line.
 * Both functions build a new string on each call, keep no state and print nothing, so the caller
 * chooses the stream. The error lines of ParseCommandLine point to the help page, which makes it
 * the place where a user looks up the syntax after a mistake.
 */
#include "cli/usage.h"

namespace host {

// The text is written by hand and not built from the option tables or the command parser, so a
// command, option or default changed there must be changed here as well. It is a raw string
// literal: line breaks and indentation print just as they stand, and \n in the part about printed
// values shows as a backslash and a letter. A closing parenthesis directly followed by a double
// quote would end the literal early, so the text must not contain that pair. It starts right after
// the opening parenthesis, which avoids a blank first line, and ends with a line feed, so the
// caller need not add one.
std::string UsageText() {
  return R"(Usage: qlm-host [options] COMMAND ...

qlm-host is the reference host of the Norvo settings module: it loads
libqlmsetting.so, gives it a host core (services "log_interface",
"net_network", "data_core" and the event manager "core_eventmagr") and
drives it from the command line. Settings are stored where the module
stores them: the application settings in <data folder>/Setting.xml, a
user's settings enciphered in <data folder>/<uid>/Setting.ncfg.

Commands:
  get app KEY          print an application setting
  set app KEY VALUE [KEY VALUE ...]
                       change application settings, one pair after the
                       other, each saved at once
                       A VALUE of - is read as one line from standard
                       input: use it for passwords, which an argument
                       would show in the process list; at a terminal it
                       is asked for and not shown
  list app             print every application setting as KEY=VALUE
  get user KEY         print a setting of the user given with --user
  set user KEY VALUE [KEY VALUE ...]
                       change settings of that user, in the order given
  list user            print every setting of that user as KEY=VALUE
  show-user UID        print the settings stored for UID, read straight from
                       its Setting.ncfg (support command; no module needed)
  events               only start and stop the module (use with --events)
  lock                 lock the client with the unlock password of the user
                       given with --user (its KSUnlockPassword) and print
                       the result: 0, or -101 when the user has none
  unlock PASSWORD      lock as above, then unlock with PASSWORD and print
                       the result: 0, or -1 for a wrong password. PASSWORD
                       - reads it from standard input (an argument shows in
                       the process list). After five wrong passwords in a
                       row (also in earlier runs) each try waits 1 s, 2 s,
                       4 s ... at most 30 s; unlock waits, then tries
  window               open the main window: lock, unlock window, unlock
                       password, settings, log in and out, quit
  settings [--page N]  open the settings window of the user given with
                       --user, at page N (0 is the first); ends when it
                       closes. Logged in, the pages are 0 General,
                       1 Safety policy, 2 Privacy, 3 File, 4 Remote
                       control, 5 Proxy; in edition mode 3 State comes
                       first; logged out only Proxy. A page the sheet
                       does not have is named on stderr, the sheet not
                       shown (exit 2)
  contacts             list the contacts of the user given with --user, read
                       from <data folder>/<uid>/Contacts.xml at login, one
                       per line: UID, NAME, friend or -, blocked or -
                       (tab-separated)
  block list           print the block list of the user given with --user,
                       one id per line
  block add UID...     block these ids (kept as typed; an id must not hold
                       a comma)
  block remove UID...  unblock these ids
  proxy [URL]          print what the module answers when asked which proxy
                       to use for URL (default: the account server): the
                       result, type, host, port, need-auth and user; the
                       password as ***. For the system proxy (type 4) it
                       may ask for credentials, which needs a display
  export FILE [--app|--user] [--with-secrets]
                       write the application settings, the user's (--user
                       after the command, with --user UID too) or both (the
                       default; without a user the application settings)
                       to FILE as JSON. --with-secrets adds the password
                       settings, enciphered under a passphrase read from
                       standard input (asked twice, not shown, at a
                       terminal); without it they are left out
  import FILE          check the whole of FILE, then take every value in it:
                       one save per file, all or nothing, with the usual
                       events. A refused file changes nothing and each
                       problem is named. A file with secrets asks for its
                       passphrase as export does. Managed settings and the
                       installation's overrides keep their values
  reset [KEY...|--app|--user]
                       put KEYs, or every key of a family (both without
                       arguments), back to their defaults, as import does
  screenshot WHAT OUT.png
                       show WHAT (unlock-dialog, main-locked, main-unlocked,
                       settings-sheet, settings-on-screen (the whole
                       screen after every page of the sheet was shown),
                       lock-reply-dialog,
                       setting-password-dialog, black-list-dialog,
                       white-list-dialog, contact-picker, proxy-auth-dialog,
                       or a message box of the dialogs:
                       lock-reply-message-needed, -short,
                       -long, unlock-message-empty, -wrong,
                       setting-unlock-message-empty, -wrong,
                       general-message-no-unlock-password,
                       general-message-nickname-long) and save it as PNG;
                       needs a display (e.g. Xvfb). settings-sheet takes
                       --page N

  The lock state lives in the process: each qlm-host run starts unlocked,
  and a lock ends with the run. Each login writes a fresh random visit
  password to KSVisitRandomPassword, as the client's connection layer does.

  KEY is a setting name such as KSAutoHideRun; 'list app' and
  'qlm-host --user UID list user' show the known names. Values of password
  settings are shown as ***. Printed values stay on one line: a backslash
  is shown as \\, line feed, carriage return and tab as \n, \r and \t,
  other control characters as \xHH. A value may not hold control
  characters other than tab, line feed and carriage return, nor U+FFFE or
  U+FFFF: the settings files cannot keep them. A number (KSProxyPort and
  the other numeric settings) is decimal digits, - first for a negative
  one; a rectangle (KSMainWndRC) four numbers separated by commas;
  KSAppStartUpMode two digits, each 0 or 1. A proxy user name or password
  (KSProxyUsername, KSProxyPasswd, KSProxyIEUser, KSProxyIEPasswd) may
  hold no control character at all: it goes into the requests to the
  proxy. KSProxyPasswd and KSProxyIEPasswd are stored enciphered, as the
  module keeps them.

  Language: the windows speak English or Simplified Chinese. KSAppLanguage
  chooses (zh_CN, zh-CN, zh or chinese: Simplified Chinese; en...:
  English); when it is empty or anything else, the locale does (LC_ALL,
  then LC_MESSAGES, then LANG: a value starting with zh is Simplified
  Chinese). A run reads it when it starts:
    qlm-host set app KSAppLanguage zh_CN
    LANG=zh_CN.UTF-8 qlm-host --user 501 settings   (KSAppLanguage empty)

Options:
  --user UID           log UID in before the command and out after it
                       (501 stands for 501@norvo.example/desktop); needed
                       by the user commands
  --nick NICK          the nickname of that user (default: the short UID)
  --state STATE        the presence state the host reports for that user:
                       online (default), away, dnd or offline
  --app, --user        (export, reset; --user with no UID after it) the
                       application or the user settings only
  --with-secrets       (export) the password settings too, enciphered
  --events             after the command's output (window and settings:
                       once they end), print every event the module sent,
                       e.g. "event 701 KSAutoHideRun=1" or "event 703 0 1"
                       ("event 705 0 0": the remote-control options were
                       applied), the log level the host took from
                       KSAppLogLevel, and the transport the module chose
  --launch PARAM       a launch parameter such as "-appStartup|0|<code>",
                       read by the module from the process arguments
  --module PATH        the module to load (default: ../lib/libqlmsetting.so
                       beside the executable, else the installed one)
  --verbose            report the module path and each network request
                       on stderr
  --help, -h           show this text
  --version            show the version
  --                   end of options (for a VALUE that begins with --)

Environment (all optional):
  QLM_APP_DIR          installation folder (Data/, resources/); default:
                       the installed share folder (a build from a checkout
                       falls back to its source tree)
  QLM_DATA_DIR         application data folder; default $XDG_CONFIG_HOME/norvo/
  QLM_REGISTRY_DIR     machine-wide registry hive; default /var/lib/norvo/registry/
  QLM_ADMIN            1 or 0 forces administrator rights; default: uid 0
  QLM_AUTOSTART_DIR    auto-start entry folder; default $XDG_CONFIG_HOME/autostart/
  QLM_SERVICE_DIR      system service unit folder; default /etc/systemd/system/
  QLM_LOG_FILE         the client log; default <data folder>/logs/client.log
  QLM_MODULE           the module to load, when --module is not given
  QLM_QUIT_AND_UPDATE  1: the client quits for an update (logout and quit
                       keep the random visit password)
  QLM_SERVICE_LOCK     1: the client's system service holds the lock (the
                       lock service reports the system locked)

Examples:
  qlm-host set app KSAutoHideRun 1      stored in Setting.xml, event 701
  qlm-host get app KSAutoHideRun        a new process reads it back: 1
  qlm-host --events set app KSAutoStart 1 KSAppStartUpMode 10
                                        writes the auto-start entry: the
                                        start-up mode follows KSAutoStart
  qlm-host --user 501 set user KSNickBuffer Alice
  qlm-host show-user 501
  qlm-host --user 501 set user KSUnlockPassword -
                                        reads the password (say Secret1)
                                        from standard input
  qlm-host --user 501 --events lock     prints 0, then "event 703 0 1"
  qlm-host --user 501 unlock -          prints 0 for Secret1 on standard
                                        input, -1 for secret1
  qlm-host --user 501 block add 1002    a new process lists it:
  qlm-host --user 501 block list        1002
  qlm-host --user 501 export a.json --with-secrets
                                        reads a passphrase; in a fresh data
  qlm-host --user 501 import a.json     folder this takes all of it back

Exit status: 0 done, 1 the command failed, 2 the command line is wrong.
)";
}

// Wrapping the first piece in std::string makes each + a string concatenation; two plain literals
// cannot be added. QLM_HOST_VERSION has to be defined as text when this is compiled. With "1.2"
// the result is "qlm-host 1.2" and a line feed, so like the help text it can be printed as it is.
std::string VersionText() { return std::string("qlm-host ") + QLM_HOST_VERSION + "\n"; }

}  // namespace host
