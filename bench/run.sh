#!/usr/bin/env bash
# Times the checker on generated instances of three sizes against the cost of
# merely reading the same files, and reports its peak memory; times the audit
# (with --json) beside it.
# Usage: bench/run.sh BUILD_DIR   (normally through `make bench`)
# Environment: BENCH_SIZES ("1 10 100"), BENCH_RUNS (5), BENCH_TIMEOUT (seconds per run, 900),
#              BENCH_SEED (2009).
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: bench/run.sh BUILD_DIR" >&2
  exit 2
fi
build_dir=$(cd "$1" 2>/dev/null && pwd) || { echo "bench: no build directory $1; run make build first" >&2; exit 1; }
bench_dir=$(cd "$(dirname "$0")" && pwd)
cache_dir="$bench_dir/cache"
sizes=${BENCH_SIZES:-1 10 100}
runs=${BENCH_RUNS:-5}
timeout=${BENCH_TIMEOUT:-900}
seed=${BENCH_SEED:-2009}

checker="$build_dir/checker"
audit="$build_dir/audit"
generator="$build_dir/tools/gen_instance"
floor="$build_dir/bench/bench_floor"
measure="$build_dir/bench/bench_measure"
lister="$build_dir/tools/list_input_files"
if [ ! -x "$checker" ]; then
  echo "bench: the checker is missing: $checker (build it first: make build)" >&2
  exit 1
fi
for program in "$audit" "$generator" "$floor" "$measure" "$lister"; do
  if [ ! -x "$program" ]; then
    echo "bench: missing $program (build it first: make build)" >&2
    exit 1
  fi
done

mapfile -t input_files < <("$lister")

# Instances are cached; the stamp names the generator version, size and seed that made them.
for size in $sizes; do
  directory="$cache_dir/size-$size"
  stamp="$("$generator" --version) size $size seed $seed"
  if [ -f "$directory/.generated" ] && [ "$(cat "$directory/.generated")" = "$stamp" ]; then
    continue
  fi
  echo "bench: generating size $size (seed $seed) into $directory" >&2
  rm -rf "$directory"
  "$generator" "$directory" "$size" "$seed" >&2
  echo "$stamp" > "$directory/.generated"
done

echo "checker: $checker; $runs runs per size, medians of wall time"
printf '%5s %10s %11s %9s %9s %12s %9s %9s %10s  %s\n' size "input MB" "checker s" "floor s" ratio "checker MB" \
  "audit s" "a/c" "audit MB" status
failed=0
declare -A checker_median
for size in $sizes; do
  directory="$cache_dir/size-$size"
  bytes=0
  for file in "${input_files[@]}"; do
    bytes=$((bytes + $(stat -c %s "$directory/$file")))
  done
  read -r _ checker_s _ checker_kib _ checker_status _ _ < <("$measure" --runs "$runs" --timeout "$timeout" -- "$checker" "$directory")
  read -r _ floor_s _ _ _ floor_status _ _ < <("$measure" --runs "$runs" --timeout "$timeout" -- "$floor" "$directory")
  # The audit exits 1 on an infeasible solution, which generated ones may be: only 2 and up fail.
  read -r _ audit_s _ audit_kib _ audit_status _ _ < <("$measure" --runs "$runs" --timeout "$timeout" -- \
    /bin/sh -c '"$0" --json "$1"; test $? -le 1' "$audit" "$directory")
  status=ok
  if [ "$checker_status" != 0 ]; then
    status="checker failed (exit $checker_status)"
    failed=1
  elif [ "$floor_status" != 0 ]; then
    status="floor failed (exit $floor_status)"
    failed=1
  elif [ "$audit_status" != 0 ]; then
    status="audit failed (exit 2 or worse)"
    failed=1
  fi
  checker_median[$size]=$checker_s
  awk -v size="$size" -v bytes="$bytes" -v c="$checker_s" -v f="$floor_s" -v kib="$checker_kib" -v status="$status" \
    -v a="$audit_s" -v akib="$audit_kib" \
    'BEGIN { printf "%5s %10.2f %11.3f %9.3f %9.1f %12.1f %9.3f %9.2f %10.1f  %s\n", size, bytes / 1e6, c, f,
             (f > 0 ? c / f : 0), kib / 1024, a, (c > 0 ? a / c : 0), akib / 1024, status }'
done

if [ -n "${checker_median[10]:-}" ] && [ -n "${checker_median[100]:-}" ]; then
  awk -v small="${checker_median[10]}" -v large="${checker_median[100]}" \
    'BEGIN { printf "growth size100/size10 of the checker median: %.1f (10 is linear)\n", (small > 0 ? large / small : 0) }'
fi
exit "$failed"
