#!/usr/bin/env bash
# fuzz/keep-corpus.sh [target...]   (default: whole_run audit_run)
# Minimises what the fuzzer has found for each target (build-fuzz/corpus/<target>/, any further
# folders in KEEP_FROM, and the corpus already kept) into fuzz/kept/<target>/, which is committed:
# every later run, the short one in CI too, starts from it. Needs the targets built (run.sh does).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(whole_run audit_run)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
for target in "${targets[@]}"; do
  [ -x "$build/fuzz_$target" ] || { echo "keep-corpus: $build/fuzz_$target is missing; build it first" >&2; exit 2; }
  kept="$root/fuzz/kept/$target"
  fresh=$(mktemp -d)
  trap 'rm -rf "$fresh"' EXIT
  sources=()
  for dir in "$kept" "$build/corpus/$target" ${KEEP_FROM:-}; do
    [ -d "$dir" ] && sources+=("$dir")
  done
  # -merge=1 keeps the smallest inputs that together reach every feature the sources reach.
  "$build/fuzz_$target" -merge=1 -timeout=10 -rss_limit_mb=2048 -max_len=8192 "$fresh" "${sources[@]}" \
    > "$build/logs/keep-$target.log" 2>&1 || { tail -20 "$build/logs/keep-$target.log" >&2; exit 1; }
  rm -rf "$kept"
  mkdir -p "$kept"
  cp "$fresh"/* "$kept"/ 2>/dev/null || true
  rm -rf "$fresh"
  trap - EXIT
  echo "$target: $(ls "$kept" | wc -l) inputs, $(du -sh "$kept" | cut -f1) kept in fuzz/kept/$target"
done
