"""The runs of two binaries timed side by side, and their medians (for load.sh and phases.sh).

A runs file holds one line per process: the binary's name (current or baseline), a space, and
what the binary printed, figures named by pattern (a regular expression of two groups: name,
value).
"""

import re
import statistics


def read_runs(path, pattern):
    """{binary name: [{figure: value} per process]} of a runs file."""
    runs = {}
    for line in open(path):
        name, rest = line.split(" ", 1)
        runs.setdefault(name, []).append({k: float(v) for k, v in re.findall(pattern, rest)})
    return runs


def medians(runs, figure):
    """{binary name: the median of figure over its processes}."""
    return {n: statistics.median(r[figure] for r in rs) for n, rs in runs.items()}
