#!/usr/bin/env bash
# bench/record-bench.sh BUILD [RUNS]: corvane-record's speed and memory on a
# 1 h, three-axis record at 1000 samples a second (10.8 million values, made
# by BUILD/bench/corvane_record_gen), timed as whole commands:
#   1. the whole run against its own reading of the file alone
#      (BUILD/bench/corvane_record_read: the table reader, nothing weighted);
#   2. the whole run against bench/record_scipy.py, the same work with numpy
#      and scipy (/usr/bin/python3);
#   3. the whole run with the PSD and the weighted record written;
#   4. peak resident memory of a 1 min and a 1 h record.
# Two commands are run in turn, A B A B ..., RUNS pairs (7 by default; 3
# against numpy) after one of each unmeasured, each timed by /usr/bin/time:
# the medians of their wall and cpu (user + system) seconds, and of the
# pairs' ratios A/B, which hold better than either alone while the
# machine's load moves. The figures go to docs/performance.md.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD [RUNS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
runs=${2:-7}
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One timed run of a command, its output thrown away: "wall cpu peak_KiB".
timed() {
    /usr/bin/time -f '%e %U %S %M' -o "$dir/t" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$dir/t"
}

# pair N A B: A and B (each a command line as one string) N times in turn.
pair() {
    local n=$1 a=$2 b=$3
    timed $a >/dev/null
    timed $b >/dev/null
    for ((i = 0; i < n; i++)); do
        echo "$(timed $a) $(timed $b)"
    done | python3 -c '
import statistics as st, sys
rows = [list(map(float, l.split())) for l in sys.stdin]
med = lambda k: st.median(r[k] for r in rows)
ratio = lambda i, j: st.median(r[i] / r[j] for r in rows)
print("  A: wall %.3f s, cpu %.3f s, peak %.0f KiB" % (med(0), med(1), med(2)))
print("  B: wall %.3f s, cpu %.3f s, peak %.0f KiB" % (med(3), med(4), med(5)))
print("  A/B: wall %.3f, cpu %.3f (medians of %d pairs; wall A/B from %.3f to %.3f)"
      % (ratio(0, 3), ratio(1, 4), len(rows), min(r[0] / r[3] for r in rows), max(r[0] / r[3] for r in rows)))'
}

"$build/bench/corvane_record_gen" 3600 1000 "$dir/hour.csv"
"$build/bench/corvane_record_gen" 60 1000 "$dir/minute.csv"
ls -l "$dir"/*.csv
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== 1. the whole run (A) against the reading alone (B)"
pair "$runs" "$build/corvane-record $dir/hour.csv" "$build/bench/corvane_record_read $dir/hour.csv"

echo "== 2. the whole run (A) against numpy and scipy (B)"
pair $(((runs + 1) / 2)) "$build/corvane-record $dir/hour.csv" "/usr/bin/python3 $src/bench/record_scipy.py $dir/hour.csv"

echo "== 3. with the PSD and the weighted record (A), against the plain run (B)"
pair $(((runs + 1) / 2)) "$build/corvane-record --psd $dir/p --weighted $dir/w.csv $dir/hour.csv" \
    "$build/corvane-record $dir/hour.csv"

echo "== 4. peak memory: 1 min (A) and 1 h (B)"
pair 3 "$build/corvane-record $dir/minute.csv" "$build/corvane-record $dir/hour.csv"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
