#!/usr/bin/env bash
# fuzz/run.sh [seconds-per-target]   (default 60)
# Builds the fuzz targets with clang in build-fuzz/ (FUZZ_BUILD_DIR), rebuilds the seed corpora,
# then runs every target for that many seconds, two at a time. Exits non-zero when any target
# finds a crash, hang, leak, undefined behaviour or an exception other than an input error, and
# prints the input that showed it. New corpus entries are kept in build-fuzz/corpus/<target>/,
# so later runs start from where earlier ones left off. FUZZ_TARGETS="a b" runs only those.
set -euo pipefail

seconds=${1:-60}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: fuzz/run.sh [seconds-per-target]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
parallel=2

bash "$root/scripts/ensure-deps.sh" clang libclang-rt-14-dev

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$parallel"
LIST_INPUT_FILES="$build/list_input_files" bash "$root/fuzz/make-corpus.sh"

targets=(whole_run audit_run flights airports alt_flights rotations sol_rotations itineraries dist aircraft
         sol_assignment position config)
if [ -n "${FUZZ_TARGETS:-}" ]; then # e.g. FUZZ_TARGETS="whole_run config"
  read -r -a targets <<<"$FUZZ_TARGETS"
fi
for target in "${targets[@]}"; do
  [ -x "$build/fuzz_$target" ] || { echo "no fuzz target $target" >&2; exit 2; }
done

dictionary_family() {
  case "$1" in
    flights|alt_flights|rotations|sol_rotations|sol_assignment) echo schedule ;;
    itineraries) echo itineraries ;;
    aircraft|position) echo fleet ;;
    config) echo config ;;
    dist|airports) echo distances ;;
    whole_run|audit_run) echo "schedule itineraries fleet config distances whole_run" ;;
  esac
}

mkdir -p "$build/logs" "$build/findings" "$build/dict"
rm -f "$build"/logs/*.status

run_target() {
  local target=$1 max_len=4096 dict="$build/dict/$1.dict" status=0
  case "$target" in whole_run|audit_run) max_len=8192 ;; esac
  {
    cat "$root/fuzz/dict/common.dict"
    for family in $(dictionary_family "$target"); do cat "$root/fuzz/dict/$family.dict"; done
  } > "$dict"
  mkdir -p "$build/corpus/$target"
  local kept=()  # the minimised corpus of earlier long runs (keep-corpus.sh), committed
  [ -d "$root/fuzz/kept/$target" ] && kept=("$root/fuzz/kept/$target")
  rm -f "$build/findings/$target-"*
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "${kept[@]}" "$root/fuzz/corpus/$target" > "$build/logs/$target.log" 2>&1 || status=$?
  echo "$status" > "$build/logs/$target.status"
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "Fuzzing ${#targets[@]} targets for ${seconds}s each, $parallel at a time; logs in $build/logs/"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  run_target "$target" &
done
wait

failed=0
printf '%-16s %-8s %12s %8s %8s\n' target result execs cov ft
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  status=$(cat "$build/logs/$target.status" 2>/dev/null || echo missing)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  result=ok
  [ "$status" = 0 ] || { result=FAILED; failed=1; }
  printf '%-16s %-8s %12s %8s %8s\n' "$target" "$result" "${execs:-?}" "${cov:-?}" "${ft:-?}"
done

if [ "$failed" -ne 0 ]; then
  for target in "${targets[@]}"; do
    [ "$(cat "$build/logs/$target.status" 2>/dev/null)" = 0 ] && continue
    echo
    echo "=== $target: exit status $(cat "$build/logs/$target.status" 2>/dev/null), log $build/logs/$target.log"
    pattern='ERROR: |runtime error|deadly signal|terminate called|uncaught|not one line'
    if grep -qE "$pattern" "$build/logs/$target.log"; then
      grep -E -A40 "$pattern" "$build/logs/$target.log" | head -60
    else
      tail -40 "$build/logs/$target.log"
    fi
    for finding in "$build/findings/$target-"*; do
      [ -f "$finding" ] || continue
      echo "--- finding: $finding (reproduce: $build/fuzz_$target $finding)"
      head -c 2000 "$finding" | od -c | head -40
    done
  done
  echo
  echo "fuzzing FAILED" >&2
  exit 1
fi
echo "fuzzing passed: no finding"
