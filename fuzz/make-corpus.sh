#!/usr/bin/env bash
# Builds the seed corpora fuzz/corpus/<target>/ from the test fixtures and the bundled example:
# each reader's target gets the files it reads, whole_run gets each fixture folder as one input
# (the eleven files joined by "%%", "(absent)" for a file the folder lacks). Seeds are named by
# their content's hash, so identical files are kept once. The folder is rebuilt on every call.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/fuzz/corpus}

# Reading order of a whole run, from the checker's table of input files (list_input_files, built
# with the fuzz targets); whole_run.cpp splits its input in the same order.
lister=${LIST_INPUT_FILES:-$root/build-fuzz/list_input_files}
if [ ! -x "$lister" ]; then
  echo "make-corpus: $lister is missing; build the fuzz targets first (fuzz/run.sh does)" >&2
  exit 1
fi
mapfile -t run_files < <("$lister" | sed 's/\.csv$//')
[ ${#run_files[@]} -gt 0 ] || { echo "make-corpus: $lister listed no file" >&2; exit 1; }

targets_of() {
  case "$1" in
    itineraries|sol_itineraries) echo itineraries ;;
    sol_rotations) echo "sol_rotations sol_assignment" ;;
    *) echo "$1" ;;
  esac
}

add_seed() { # target, file
  local hash
  hash=$(sha1sum "$2" | cut -c1-16)
  cp "$2" "$out/$1/$hash"
}

rm -rf "$out"
for t in flights airports alt_flights rotations sol_rotations itineraries dist aircraft sol_assignment \
         position config whole_run audit_run; do
  mkdir -p "$out/$t"
done

shopt -s nullglob
joined=$(mktemp)
trap 'rm -f "$joined"' EXIT
# The audit's fault folders hold only the files that differ from its base instance.
audit_folder() { # folder, name: the folder's file, else the base's, unless the folder leaves it out
  local base="$root/tests/data/audit/feasible/"
  if [ -f "$1absent" ] && grep -qx "$2.csv" "$1absent"; then return; fi
  if [ -f "$1$2.csv" ]; then echo "$1$2.csv"; elif [ -f "$base$2.csv" ]; then echo "$base$2.csv"; fi
}
for folder in "$root"/tests/data/e2e/*/ "$root"/tests/data/hostile/*/ "$root"/examples/ \
              "$root"/tests/data/audit/feasible/ "$root"/tests/data/audit/rules/*/; do
  : > "$joined"
  first=1
  for name in "${run_files[@]}"; do
    file="$folder$name.csv"
    case "$folder" in */tests/data/audit/*) file=$(audit_folder "$folder" "$name") ;; esac
    [ $first -eq 1 ] || printf '%%%%' >> "$joined"
    first=0
    if [ -f "$file" ]; then
      cat "$file" >> "$joined"
      for t in $(targets_of "$name"); do add_seed "$t" "$file"; done
    else
      printf '(absent)' >> "$joined"
    fi
  done
  add_seed whole_run "$joined"
  add_seed audit_run "$joined"
done
for t in "$out"/*/; do
  [ -n "$(ls -A "$t")" ] || echo "make-corpus: no seed for $(basename "$t")" >&2
done
