#!/bin/bash
# Runs inside a fresh Debian 12 root (scripts/test-installed): installs the
# packages from /srv/debs, uses them as a user, a host's developer and an
# administrator would, removes and purges them, and checks what is left.
# Ends with "N passed, N failed"; the exit status is 1 when a check failed.
set -uo pipefail
export DEBIAN_FRONTEND=noninteractive
. "$(dirname "$0")/checks_support.sh"

# Whether the command's output (stderr shown apart) is exactly the expected text.
answers() {
  local expected="$1" got
  shift
  got="$("$@")" || { echo "  exit $? from: $*" >&2; return 1; }
  [ "$got" = "$expected" ] || { echo "  got '$got', expected '$expected' from: $*" >&2; return 1; }
}

as_user() { runuser -u tester -- env HOME=/home/tester LANG=C.UTF-8 "$@"; }

finish() {
  checks_summary
  exit
}

step() { echo "== $*"; }

step "the tools of the checks (not the packages' own dependencies)"
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends xvfb xauth cmake g++ make pkg-config \
  ansible sudo bash-completion >/srv/out/tools.log 2>&1 || {
  tail -n 20 /srv/out/tools.log
  check "installing the tools" false
  finish
}
useradd -m -s /bin/bash tester

step "apt install ./norvo-*.deb"
check "the three packages install with their dependencies" \
  apt-get install -y -qq /srv/debs/norvo-settings-module_*.deb /srv/debs/norvo-host_*.deb \
  /srv/debs/norvo-settings-dev_*.deb
dpkg-query -L norvo-settings-module norvo-host norvo-settings-dev | sort -u >/srv/out/files.txt
libdir="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
check "the plug-in is in $libdir/norvo/" test -f "$libdir/norvo/libqlmsetting.so"
check "the installation's Data/ is /etc/norvo" \
  answers /etc/norvo readlink /usr/share/norvo/Data
conffiles="$(dpkg-query -W -f='${Conffiles}\n' norvo-settings-module | awk 'NF {print $1}' | sort)"
check "NVSetting.ini, Custom.ini and ExtendCfg.ini are configuration files" \
  answers "$(printf '/etc/norvo/%s\n' Custom.ini ExtendCfg.ini NVSetting.ini)" echo "$conffiles"
check "the manual page opens" bash -c 'zcat /usr/share/man/man1/qlm-host.1.gz | grep -q "^\.SH NAME"'
# What bash offers after the words given, as a shell at a terminal asks it.
completes() {
  bash -c 'source /usr/share/bash-completion/bash_completion
    source /usr/share/bash-completion/completions/qlm-host
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _qlm_host; echo "${COMPREPLY[*]}"' completes "$@"
}
check "bash completes a command after an option and its value" \
  answers get completes qlm-host --user 501 g
check "bash completes the scope of get" answers "app user" completes qlm-host get ""
check "bash completes the states of --state" answers away completes qlm-host --state a

step "qlm-host as a user"
check "set app" as_user qlm-host set app KSAutoHideRun 1
check "get app in a new process" answers 1 as_user qlm-host get app KSAutoHideRun
check "the application settings are the user's" test -f /home/tester/.config/norvo/Setting.xml
check "a user logs in and sets a setting" as_user qlm-host --user 501 set user KSNickBuffer Alice
check "get user" answers Alice as_user qlm-host --user 501 get user KSNickBuffer
check "show-user deciphers the stored file" \
  bash -c 'runuser -u tester -- env HOME=/home/tester qlm-host show-user 501 | grep -qx "KSNickBuffer=Alice"'
check "the settings window shows under Xvfb" as_user xvfb-run -a -s "-screen 0 1280x1024x24" \
  qlm-host --user 501 screenshot settings-sheet /tmp/settings.png
cp /tmp/settings.png /srv/out/settings.png 2>/dev/null
check "its screenshot is a picture" bash -c '[ "$(head -c 8 /tmp/settings.png | od -An -tx1 | tr -d " \n")" = 89504e470d0a1a0a ]'
# The settings command runs until the window is closed: still open after a while is a start.
as_user timeout 5 xvfb-run -a qlm-host --user 501 settings >/srv/out/settings.log 2>&1
settings_status=$?
check "qlm-host settings keeps its window open" test "$settings_status" -eq 124

step "managed settings in /etc/norvo/"
cat >/etc/norvo/ExtendCfg.ini <<'INI'
[AppSetting]
KSHideTrayIcon=1
[UsrSetting]
KSSpecifyUserVisit=1
INI
check "an application override takes effect" answers 1 as_user qlm-host get app KSHideTrayIcon
check "a user override takes effect at login" \
  answers 1 as_user qlm-host --user 501 get user KSSpecifyUserVisit

step "an administrator registers the system service"
check "qlm-host as root writes the service unit" qlm-host set app KSServiceRun 1 KSAppStartUpMode 01
check "the unit runs the installed host" \
  grep -qx 'ExecStart=/usr/bin/qlm-host --service' /etc/systemd/system/norvo-service.service
# As systemctl enable links it where systemd runs (not in this root).
mkdir -p /etc/systemd/system/multi-user.target.wants
ln -sf /etc/systemd/system/norvo-service.service \
  /etc/systemd/system/multi-user.target.wants/norvo-service.service

step "a host's developer"
build_example() {
  as_user bash -c 'cmake -S /srv/examples/host -B /tmp/example-host &&
                   cmake --build /tmp/example-host' >/srv/out/example-build.log 2>&1 ||
    { cat /srv/out/example-build.log; return 1; }
}
check "the example host builds with find_package(QlmSetting) only" build_example
check "it loads the installed plug-in, logs 501 in and reads a setting" \
  answers 1 as_user /tmp/example-host/example-host 501 KSSpecifyUserVisit
check "pkg-config names the installed plug-in" \
  answers "$libdir/norvo/libqlmsetting.so" pkg-config --variable=module qlmsetting
check "the example builds with pkg-config too" \
  as_user bash -c 'g++ -std=c++20 $(pkg-config --cflags qlmsetting) \
    -DQLM_MODULE_PATH="\"$(pkg-config --variable=module qlmsetting)\"" \
    /srv/examples/host/main.cpp -o /tmp/example-pc && /tmp/example-pc 501 KSNickBuffer | grep -qx Alice'

step "an administrator's playbook (ansible-playbook -c local)"
printf '[norvo_clients]\nlocalhost\n' >/srv/out/inventory.ini
check "the playbook pushes ExtendCfg.ini and Custom.ini and qlm-host reads them back" \
  ansible-playbook -c local -i /srv/out/inventory.ini /srv/examples/ansible/playbook.yml
check "the users see the pushed values" answers 1 as_user qlm-host get app KSShowNotifyAnyway
check "the proxy preset too" answers proxy.example.org as_user qlm-host get app KSProxyHost

step "remove and purge"
# What the packages and the module made outside the users' own folders.
ours() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /home -o -path /root \
    -o -path /tmp -o -path /srv -o -path /var/log \) -prune -o \
    \( -iname '*norvo*' -o -iname 'qlm*' -o -iname 'libqlmsetting*' \) -print | sort
}
apt-get remove -y -qq norvo-host norvo-settings-dev norvo-settings-module >/dev/null
left_files() {
  local f
  while read -r f; do
    if [ -f "$f" ] || [ -L "$f" ]; then echo "$f"; fi
  done </srv/out/files.txt
}
check "remove leaves only the configuration files of the packages' files" \
  answers "$(printf '/etc/norvo/%s\n' Custom.ini ExtendCfg.ini NVSetting.ini)" left_files
dpkg --purge norvo-host norvo-settings-dev norvo-settings-module >/dev/null 2>&1
check "purge leaves none of the packages' files" answers "" left_files
check "nothing named after them is left outside the users' folders" answers "" ours
check "dpkg knows none of them" \
  bash -c '! dpkg-query -W norvo-settings-module norvo-host norvo-settings-dev 2>/dev/null | grep -q .'
finish
