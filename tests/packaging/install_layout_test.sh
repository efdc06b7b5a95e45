#!/usr/bin/env bash
# Installs each package's part of the build into a scratch DESTDIR and checks
# the layout the packages need: the private library folder whose libraries
# find each other, the Data/ link to the configuration folder, the managed
# files that the conffiles list names, plain file modes, and a host project
# that builds with find_package(QlmSetting) against that installation alone.
#   install_layout_test.sh BUILD_DIR SOURCE_DIR PREFIX LIBDIR SYSCONFDIR manual|no-manual
set -uo pipefail
build="$1" source="$2" prefix="$3" libdir="$4" sysconfdir="$5" manual="$6"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch$prefix"
. "$(dirname "$0")/../support/checks.sh"

installs() {
  local part
  for part in module host dev; do
    DESTDIR="$scratch" cmake --install "$build" --component "$part" >"$scratch/install-$part.log" 2>&1 ||
      { cat "$scratch/install-$part.log"; return 1; }
  done
}
check "each part installs into a DESTDIR" installs

private="$root/$libdir/norvo"
runpaths() {
  local library
  for library in libqlmsetting.so libnvcommon.so libnvui.so; do
    readelf -d "$private/$library" | grep -q 'RUNPATH.*\[\$ORIGIN\]' ||
      { echo "  $library: $(readelf -d "$private/$library" | grep -i runpath)"; return 1; }
  done
}
check "the plug-in and its libraries find each other in the private folder" runpaths

data_link() { [ "$(readlink "$root/share/norvo/Data")" = "$sysconfdir/norvo" ]; }
check "the installation's Data/ is the configuration folder" data_link

managed() {
  local listed installed
  listed="$(xargs -n1 basename <"$source/packaging/debian/conffiles" | sort)"
  installed="$(find "$scratch$sysconfdir/norvo" -type f -printf '%f\n' | sort)"
  [ "$listed" = "$installed" ] || { echo "  conffiles: $listed; installed: $installed"; return 1; }
}
check "the managed files are exactly those the conffiles list names" managed

# Programs and shared objects may be executable; everything else is plain.
modes() {
  local odd
  odd="$(find "$scratch" -mindepth 1 \( -type d ! -perm 755 -o -type f ! -perm 644 \
    ! -name '*.so' ! -path '*/bin/*' \) -printf '  %m %P\n')"
  [ -z "$odd" ] || { echo "$odd"; return 1; }
}
check "folders are 0755 and files 0644" modes

check "the bash completion comes with the host" \
  test -f "$root/share/bash-completion/completions/qlm-host"
if [ "$manual" = manual ]; then
  check "the manual page is made from --help" bash -c "zcat '$root/share/man/man1/qlm-host.1.gz' |
    grep -q 'show\\\\-user UID'"
fi

example() {
  cmake -S "$source/examples/host" -B "$scratch/example" -DCMAKE_PREFIX_PATH="$root" \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    >"$scratch/example.log" 2>&1 &&
    cmake --build "$scratch/example" >>"$scratch/example.log" 2>&1 ||
    { cat "$scratch/example.log"; return 1; }
  grep -q -- "-isystem $root/include" "$scratch/example/compile_commands.json" ||
    { echo "  the example does not take the installed include folder"; return 1; }
}
check "the example host builds against the installed development part alone" example

checks_summary
