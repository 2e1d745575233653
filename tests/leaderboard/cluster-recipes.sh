#!/usr/bin/env bash
# The recipes of docs/cluster.md on one machine: two shards under GNU parallel, and the Slurm
# array script run once per task with the array variables set by hand; each merged must give the
# files of one plain run. Usage: cluster-recipes.sh LEADERBOARD GEN_INSTANCE SOURCE_DIR
set -euo pipefail
leaderboard=$1
gen_instance=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Two instances, three teams, one solution missing.
for seed in 1 2; do
  "$gen_instance" "gen-$seed" 1 "$seed" > /dev/null
  mkdir -p "instances/i$seed"
  for team in alpha beta; do
    mkdir -p "solutions/$team/i$seed"
    cp "gen-$seed"/sol_*.csv "solutions/$team/i$seed/"
  done
  (cd "gen-$seed" && cp flights.csv airports.csv dist.csv itineraries.csv rotations.csv aircraft.csv \
     alt_flights.csv position.csv config.csv "../instances/i$seed/")
done
mkdir -p solutions/gamma/i1
cp gen-1/sol_*.csv solutions/gamma/i1/

same() {
  for file in results.jsonl results.csv junit.xml leaderboard.html; do
    cmp "whole/$file" "$1/$file"
  done
}

"$leaderboard" --instances instances --solutions solutions --out whole -j 2 > /dev/null

if command -v parallel > /dev/null; then
  parallel --will-cite --jobs 2 "$leaderboard" --instances instances --solutions solutions \
    --out by-parallel/shard-{} --shard {}/2 -j 1 ::: 1 2 > /dev/null
  "$leaderboard" merge --out by-parallel by-parallel/shard-1 by-parallel/shard-2 > /dev/null
  same by-parallel
  echo "GNU parallel: two shards merged give the files of one run"
else
  echo "GNU parallel is not installed (make test installs it)" >&2
  exit 1
fi

for task in 1 2 3; do
  SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=3 SLURM_ARRAY_TASK_MIN=1 SLURM_ARRAY_TASK_MAX=3 \
    SLURM_CPUS_PER_TASK=1 LEADERBOARD="$leaderboard" \
    bash "$source_dir/scripts/leaderboard-slurm.sh" instances solutions by-slurm > /dev/null
done
"$leaderboard" merge --out by-slurm by-slurm/shard-* > /dev/null
same by-slurm
echo "Slurm array script: three tasks merged give the files of one run"
