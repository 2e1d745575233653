#!/usr/bin/env bash
# The audit's (and the checker's) peak memory on input shaped to make findings, not work: the
# bundled example with one file blown up by repeated or unknown rows. Prints, per shape, the
# input's size and each program's peak resident memory over it.
# Usage: bench/hostile.sh BUILD_DIR   (bench/run.sh calls it when BENCH_HOSTILE=1)
# Environment: BENCH_HOSTILE_ROWS (rows added per shape, 1000000), BENCH_HOSTILE_CHECKER (1; 0 leaves
#              the checker out), BENCH_TIMEOUT (900).
set -euo pipefail

build_dir=$(cd "$1" && pwd)
bench_dir=$(cd "$(dirname "$0")" && pwd)
examples="$bench_dir/../examples"
rows=${BENCH_HOSTILE_ROWS:-1000000}
timeout=${BENCH_TIMEOUT:-900}
with_checker=${BENCH_HOSTILE_CHECKER:-1}
measure="$build_dir/bench/bench_measure"
cache="$bench_dir/cache/hostile-$rows"

# The example with FILE's records followed by the lines `produce` prints, before its end marker.
make_shape() { # name file produce...
  local name=$1 file=$2
  shift 2
  local directory="$cache/$name"
  [ -f "$directory/.generated" ] && return
  rm -rf "$directory"
  mkdir -p "$directory"
  cp "$examples"/*.csv "$directory/"
  { grep -v '^#' "$examples/$file"; "$@"; echo '#'; } > "$directory/$file"
  touch "$directory/.generated"
}
duplicate_rotations() { awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) print "101 ORV BRK 07:00 08:40 0 10/05/08 AC01" }'; }
unknown_itineraries() { awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) print 1000000 + i, "A 120 60 101 10/05/08 E" }'; }
airports() { awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++) printf "Z%06d\n", i }'; }

make_shape duplicate-rotations sol_rotations.csv duplicate_rotations
make_shape unknown-itineraries sol_itineraries.csv unknown_itineraries
make_shape airports airports.csv airports

peak() { # program args... -> "MB status"
  local kib code
  read -r _ _ _ kib _ code _ _ _ _ < <("$measure" --runs 1 --timeout "$timeout" -- "$@")
  awk -v kib="$kib" -v code="$code" 'BEGIN { printf "%s %s", kib / 1024, code }'
}

echo "hostile input: $rows rows per shape; peak resident memory over the input's size"
printf '%-22s %9s %10s %8s %8s %8s %8s\n' shape "input MB" "checker MB" "/input" "audit MB" "/input" status
for shape in duplicate-rotations unknown-itineraries airports; do
  directory="$cache/$shape"
  bytes=$(cat "$directory"/*.csv | wc -c)
  checker_mb=0 checker_code=0
  if [ "$with_checker" = 1 ]; then
    read -r checker_mb checker_code < <(peak "$build_dir/checker" "$directory"; echo)
  fi
  # The audit exits 1 on an infeasible solution, as these are: only 2 and up fail.
  read -r audit_mb audit_code < <(peak /bin/sh -c '"$0" --json "$1" > /dev/null; test $? -le 1' \
    "$build_dir/audit" "$directory"; echo)
  status=ok
  [ "$checker_code" != 0 ] && status="checker exit $checker_code"
  [ "$audit_code" != 0 ] && status="audit failed ($audit_code)"
  awk -v s="$shape" -v b="$bytes" -v c="$checker_mb" -v a="$audit_mb" -v st="$status" \
    'BEGIN { printf "%-22s %9.2f %10.1f %8.2f %8.1f %8.2f %8s\n", s, b / 1e6, c, c * 1048576 / b, a, a * 1048576 / b, st }'
done
