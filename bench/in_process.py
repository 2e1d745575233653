"""Twenty evaluations of one solution in one Python process (the instance read once) against
twenty checker processes, timed in pairs, medians.

Usage: in_process.py CHECKER MODULE_DIR DATA_DIR RUNS"""

import statistics
import subprocess
import sys
import time

checker, module_dir, data, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
EVALUATIONS = 20
SCRIPT = f"""
import sys
sys.path.insert(0, {module_dir!r})
import airline_recovery as ar
instance = ar.Instance({data!r})
for _ in range({EVALUATIONS}):
    instance.evaluate({data!r})
"""


def timed(command_lines):
    start = time.perf_counter()
    for command in command_lines:
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


processes, module = [], []
for _ in range(runs):
    processes.append(timed([[checker, data]] * EVALUATIONS))
    module.append(timed([[sys.executable, "-c", SCRIPT]]))
p, m = statistics.median(processes), statistics.median(module)
print(f"{EVALUATIONS} evaluations in one Python process (interpreter start and instance read included): "
      f"{m:.3f} s; {EVALUATIONS} checker processes: {p:.3f} s")
ratio = m / p if p > 0 else 0
print(f"  {'in process / processes':<40} {ratio:7.2f}   target <= 0.5  {'met' if ratio <= 0.5 else 'missed'}")

