#!/usr/bin/env bash
# Times the checker on generated instances of three sizes against the cost of merely reading the
# same files, reports its peak memory, times the audit (with --json) beside it when the build has
# one, and prints the performance targets at size 100 with the figures measured; then 20
# evaluations in one Python process against 20 checker processes at size 10.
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
for program in "$generator" "$floor" "$measure" "$lister"; do
  if [ ! -x "$program" ]; then
    echo "bench: missing $program (build it first: make build)" >&2
    exit 1
  fi
done
# The audit is optional: a build without it leaves its columns and its target out.
have_audit=0
[ -x "$audit" ] && have_audit=1

# On a shared machine the timed runs go through the priority wrapper, which gives a command's
# processes the cores (BENCH_PRIO names another; an empty one runs them as they are).
prio=${BENCH_PRIO-$bench_dir/../../shared/tools/prio}
if [ -n "$prio" ] && [ -x "$prio" ]; then
  measure_runner=("$prio" "$measure")
else
  measure_runner=("$measure")
fi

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

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
largest() {
  printf '%s\n' "$@" | sort -g | tail -n 1
}

echo "checker: $checker; $runs paired runs per size (checker, floor$([ $have_audit = 1 ] && echo ", audit") back to back), medians"
printf '%5s %9s %10s %8s %8s %6s %10s %11s' size "input MB" "checker s" "cpu s" "floor s" ratio "checker MB" "MB/input MB"
[ $have_audit = 1 ] && printf ' %8s %6s %9s' "audit s" "a/c" "audit MB"
printf '  %s\n' status
failed=0
declare -A checker_median floor_median audit_median checker_peak input_bytes
for size in $sizes; do
  directory="$cache_dir/size-$size"
  bytes=0
  for file in "${input_files[@]}"; do
    bytes=$((bytes + $(stat -c %s "$directory/$file")))
  done
  checker_s=() checker_cpu=() checker_kib=() floor_s=() audit_s=() audit_kib=()
  status=ok
  # One run of each program after the other, so that every pair meets the machine in the same state.
  for ((run = 0; run < runs; run++)); do
    read -r _ wall _ kib _ code _ _ _ cpu < <("${measure_runner[@]}" --runs 1 --timeout "$timeout" -- "$checker" "$directory")
    checker_s+=("$wall") checker_cpu+=("$cpu") checker_kib+=("$kib")
    [ "$code" != 0 ] && status="checker failed (exit $code)"
    read -r _ wall _ _ _ code _ _ _ _ < <("${measure_runner[@]}" --runs 1 --timeout "$timeout" -- "$floor" "$directory")
    floor_s+=("$wall")
    [ "$code" != 0 ] && status="floor failed (exit $code)"
    if [ $have_audit = 1 ]; then
      # The audit exits 1 on an infeasible solution, which generated ones may be: only 2 and up fail.
      read -r _ wall _ kib _ code _ _ _ _ < <("${measure_runner[@]}" --runs 1 --timeout "$timeout" -- \
        /bin/sh -c '"$0" --json "$1"; test $? -le 1' "$audit" "$directory")
      audit_s+=("$wall") audit_kib+=("$kib")
      [ "$code" != 0 ] && status="audit failed (exit 2 or worse)"
    fi
    [ "$status" != ok ] && break
  done
  [ "$status" != ok ] && failed=1
  checker_median[$size]=$(median "${checker_s[@]}")
  floor_median[$size]=$(median "${floor_s[@]}")
  checker_peak[$size]=$(largest "${checker_kib[@]}")
  input_bytes[$size]=$bytes
  awk -v size="$size" -v bytes="$bytes" -v c="${checker_median[$size]}" -v cpu="$(median "${checker_cpu[@]}")" \
    -v f="${floor_median[$size]}" -v kib="${checker_peak[$size]}" \
    'BEGIN { printf "%5s %9.2f %10.3f %8.3f %8.3f %6.2f %10.1f %11.2f", size, bytes / 1e6, c, cpu, f,
             (f > 0 ? c / f : 0), kib / 1024, kib * 1024 / bytes }'
  if [ $have_audit = 1 ]; then
    audit_median[$size]=$(median "${audit_s[@]}")
    awk -v a="${audit_median[$size]}" -v c="${checker_median[$size]}" -v kib="$(largest "${audit_kib[@]}")" \
      'BEGIN { printf " %8.3f %6.2f %9.1f", a, (c > 0 ? a / c : 0), kib / 1024 }'
  fi
  printf '  %s\n' "$status"
done

# Throughput on many solutions: 24 copies of one size-10 solution, scored by the leaderboard (the
# instance read once) and by `audit --json` run once per solution, both on two cores.
leaderboard="$build_dir/leaderboard"
throughput_ratio=""
if [ -x "$leaderboard" ] && [ $have_audit = 1 ] && [ -d "$cache_dir/size-10" ]; then
  many=$(mktemp -d)
  mkdir -p "$many/instances/s10" "$many/combined"
  for file in "${input_files[@]}"; do
    case "$file" in sol_*) ;; *) ln -s "$cache_dir/size-10/$file" "$many/instances/s10/$file" ;; esac
  done
  for team in $(seq -w 1 24); do
    mkdir -p "$many/solutions/team-$team/s10" "$many/combined/team-$team"
    for file in "${input_files[@]}"; do
      ln -s "$cache_dir/size-10/$file" "$many/combined/team-$team/$file"
      case "$file" in sol_*) ln -s "$cache_dir/size-10/$file" "$many/solutions/team-$team/s10/$file" ;; esac
    done
  done
  board_s=() per_solution_s=()
  for ((run = 0; run < runs; run++)); do
    read -r _ wall _ _ _ code _ _ _ _ < <("${measure_runner[@]}" --runs 1 --timeout "$timeout" -- "$leaderboard" \
      --instances "$many/instances" --solutions "$many/solutions" --out "$many/out" -j 2)
    board_s+=("$wall")
    [ "$code" != 0 ] && { echo "bench: leaderboard failed (exit $code)" >&2; failed=1; }
    read -r _ wall _ _ _ code _ _ _ _ < <("${measure_runner[@]}" --runs 1 --timeout "$timeout" -- /bin/sh -c \
      'ls -d "$1"/combined/team-* | xargs -P 2 -n 1 sh -c '"'"'"$0" --json "$1" > /dev/null; test $? -le 1'"'"' "$0"' \
      "$audit" "$many")
    per_solution_s+=("$wall")
    [ "$code" != 0 ] && { echo "bench: audit per solution failed" >&2; failed=1; }
  done
  rm -rf "$many"
  board=$(median "${board_s[@]}")
  per_solution=$(median "${per_solution_s[@]}")
  throughput_ratio=$(awk -v b="$board" -v p="$per_solution" 'BEGIN { print (p > 0 ? b / p : 0) }')
  awk -v b="$board" -v p="$per_solution" \
    'BEGIN { printf "many solutions: 24 copies of one size-10 solution on 2 cores: leaderboard -j 2 %.3f s, audit --json per solution (xargs -P 2) %.3f s, %.2f solutions/s\n", b, p, (b > 0 ? 24 / b : 0) }'
fi

# The targets, each measured figure beside its bound.
target() { # name value bound
  awk -v name="$1" -v value="$2" -v bound="$3" \
    'BEGIN { printf "  %-40s %7.2f   target <= %-4s %s\n", name, value, bound, (value <= bound ? "met" : "missed") }'
}
if [ -n "${checker_median[100]:-}" ]; then
  echo "targets at size 100:"
  target "wall time / floor" "$(awk -v c="${checker_median[100]}" -v f="${floor_median[100]}" 'BEGIN { print (f > 0 ? c / f : 0) }')" 1.5
  target "peak memory / input size" "$(awk -v kib="${checker_peak[100]}" -v bytes="${input_bytes[100]}" 'BEGIN { print kib * 1024 / bytes }')" 3.0
  if [ -n "${checker_median[10]:-}" ]; then
    target "growth of the wall time, size 10 to 100" "$(awk -v s="${checker_median[10]}" -v l="${checker_median[100]}" 'BEGIN { print (s > 0 ? l / s : 0) }')" 10.5
  else
    echo "  growth of the wall time, size 10 to 100: not measured (size 10 not run)"
  fi
  if [ $have_audit = 1 ]; then
    target "audit / checker wall time" "$(awk -v a="${audit_median[100]}" -v c="${checker_median[100]}" 'BEGIN { print (c > 0 ? a / c : 0) }')" 1.5
  else
    echo "  audit / checker wall time: skipped, no audit program in $build_dir"
  fi
fi
if [ -n "$throughput_ratio" ]; then
  echo "target on many solutions:"
  target "leaderboard / audit per solution" "$throughput_ratio" 0.5
fi

# In-process evaluation through the Python module, when the build has it (make build turns it on).
module=$(ls "$build_dir"/python/airline_recovery*.so 2>/dev/null | head -n 1 || true)
python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$module" ] && [ -n "$python" ] && [ -d "$cache_dir/size-10" ]; then
  echo "in process at size 10:"
  "$python" "$bench_dir/in_process.py" "$checker" "$(dirname "$module")" "$cache_dir/size-10" "$runs" || failed=1
else
  echo "in process: skipped (no Python module in $build_dir, or size 10 not run)"
fi
exit "$failed"
