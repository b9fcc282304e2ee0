#!/usr/bin/env bash
# bench/records-bench.sh BUILD [N] [RUNS]: corvane-record on N one-hour
# records in one command (10 by default; the same 1 h, three-axis record at
# 1000 samples a second, made by BUILD/bench/corvane_record_gen, under N
# hard links), timed as whole commands by /usr/bin/time:
#   1. N records in one command, two at a time (A), against the same N
#      weighed one after another, a command each (B): N times one record's
#      time, each record's reading and weighting in two threads;
#   2. N records in one command with two threads (A) against one (B): the
#      second core's speed-up.
# Two commands are run in turn, A B A B ..., RUNS pairs (3 by default) after
# one of each unmeasured: the medians of their wall and cpu (user + system)
# seconds and peak memory, and of the pairs' ratios A/B. The figures go to
# docs/performance.md.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 3 ] || { echo "usage: $0 BUILD [N] [RUNS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
n=${2:-10}
runs=${3:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# One timed run of a command, its output thrown away: "wall cpu peak_KiB".
timed() {
    /usr/bin/time -f '%e %U %S %M' -o "$dir/t" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$dir/t"
}

# pair N A B: A and B (each a command line as one string) N times in turn.
pair() {
    local k=$1 a=$2 b=$3
    timed $a >/dev/null
    timed $b >/dev/null
    for ((i = 0; i < k; i++)); do
        echo "$(timed $a) $(timed $b)"
    done | python3 -c '
import statistics as st, sys
rows = [list(map(float, l.split())) for l in sys.stdin]
med = lambda k: st.median(r[k] for r in rows)
ratio = lambda i, j: st.median(r[i] / r[j] for r in rows)
print("  A: wall %.3f s, cpu %.3f s, peak %.0f KiB" % (med(0), med(1), med(2)))
print("  B: wall %.3f s, cpu %.3f s, peak %.0f KiB" % (med(3), med(4), med(5)))
print("  A/B: wall %.3f, cpu %.3f (medians of %d pairs)" % (ratio(0, 3), ratio(1, 4), len(rows)))'
}

"$build/bench/corvane_record_gen" 3600 1000 "$dir/h0.csv"
files="$dir/h0.csv"
for ((i = 1; i < n; i++)); do
    ln "$dir/h0.csv" "$dir/h$i.csv"
    files="$files $dir/h$i.csv"
done
# One record after another, each a command of its own.
cat >"$dir/each.sh" <<END
#!/bin/sh
for f in $files; do "$build/corvane-record" --wide "\$f" || exit 1; done
END
chmod +x "$dir/each.sh"
echo "$n records of 1 h; load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== 1. $n records in one command (A) against one after another (B)"
pair "$runs" "$build/corvane-record --wide $files" "$dir/each.sh"

echo "== 2. $n records, two threads (A) against one (B)"
pair "$runs" "$build/corvane-record --wide $files" "$build/corvane-record --threads 1 --wide $files"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
