#!/usr/bin/env bash
# One shard of a leaderboard per task of a Slurm job array (docs/cluster.md):
#   sbatch --array=1-N scripts/leaderboard-slurm.sh INSTANCES SOLUTIONS OUT
# Task I scores every N-th team/instance pair from the I-th into OUT/shard-I; a task that is
# requeued or run again resumes where it stopped. Once every task has finished:
#   leaderboard merge --out OUT OUT/shard-*
#SBATCH --job-name=leaderboard
#SBATCH --cpus-per-task=4
#SBATCH --mem-per-cpu=4G
#SBATCH --time=12:00:00
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: sbatch --array=1-N $0 INSTANCES SOLUTIONS OUT" >&2
  exit 2
fi
instances=$1
solutions=$2
out=$3
task=${SLURM_ARRAY_TASK_ID:?not a job array task: submit with sbatch --array=1-N}
count=${SLURM_ARRAY_TASK_COUNT:?not a job array task: submit with sbatch --array=1-N}
if [ "${SLURM_ARRAY_TASK_MIN:-1}" != 1 ] || [ "${SLURM_ARRAY_TASK_MAX:-$count}" != "$count" ]; then
  echo "the array must be 1-N with no gaps (here ${SLURM_ARRAY_TASK_MIN:-?}-${SLURM_ARRAY_TASK_MAX:-?} of $count tasks)" >&2
  exit 2
fi

exec "${LEADERBOARD:-leaderboard}" --instances "$instances" --solutions "$solutions" \
  --out "$out/shard-$task" --shard "$task/$count" -j "${SLURM_CPUS_PER_TASK:-1}" --resume
