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
# Each pair of commands is timed as bench/pairs.sh says, RUNS pairs (7 by
# default; 3 against numpy). The figures go to docs/performance.md.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 BUILD [RUNS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
runs=${2:-7}
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

. "$(dirname "$0")/pairs.sh"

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
