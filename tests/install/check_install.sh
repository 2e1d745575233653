#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the C++ example against the installed package
# alone, then runs it on the bundled example: the library links and prices as the checker does.
# Usage: check_install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > /dev/null
cmake -S "$source/examples/cpp" -B "$work/example" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/example" > /dev/null
output=$("$work/example/evaluate_many" "$source/examples" "$source/examples" "$source/tests/data/e2e/no-cost")
expected="$source/examples: 81580.25 "
if [[ "$(printf '%s\n' "$output" | head -n 1)" != "$expected"* ]]; then
  echo "expected: $expected" >&2
  echo "got:      $output" >&2
  exit 1
fi
echo "$output"
