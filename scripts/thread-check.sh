#!/usr/bin/env bash
# The threaded paths under ThreadSanitizer: the scale tests, then the checker and the audit on a
# generated instance large enough that the passenger pass splits (size 10), the audit also past a
# small --max-findings (its rules then wait for the plan's audit beside them). Any report of a race
# ends the run with a failure.
#   bash scripts/thread-check.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: thread-check.sh BUILD_DIR}
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1"

"$build/tests/scale_tests"

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$build/tools/gen_instance" "$data" 10 >/dev/null
"$build/checker" "$data" >/dev/null
# The audit's status says whether the solution is feasible; only a sanitizer's status is a failure.
for json in "" --json "--json --max-findings 5"; do
  status=0
  "$build/audit" $json "$data" >/dev/null || status=$?
  if [ "$status" -gt 2 ]; then
    echo "audit $json on a generated instance of size 10 ended with status $status" >&2
    exit 1
  fi
done
echo "ThreadSanitizer: no race on the threaded paths"
