# Named checks for the shell tests: `check WHAT COMMAND...` runs the command,
# prints ok or FAIL with WHAT and counts it; `checks_summary` prints the
# counts and fails when a check failed. Sourced.
passed=0
failed=0

check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok    $what"
    passed=$((passed + 1))
  else
    echo "FAIL  $what"
    failed=$((failed + 1))
  fi
}

checks_summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
