#!/usr/bin/env bash
# bench/record-bench.sh BUILD: corvane-record's speed and memory on a 1 h,
# three-axis record at 1000 samples a second (10.8 million values, made by
# BUILD/bench/corvane_record_gen), timed as whole commands by farm-bench:
#   1. the whole run against its own reading of the file alone
#      (BUILD/bench/corvane_record_read: the table reader, nothing weighted);
#   2. the whole run against bench/record_scipy.py, the same work with numpy
#      and scipy (/usr/bin/python3);
#   3. the whole run with the PSD and the weighted record written;
#   4. peak resident memory of a 1 min and a 1 h record.
# The figures go to docs/performance.md.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$build/bench/corvane_record_gen" 3600 1000 "$dir/hour.csv"
"$build/bench/corvane_record_gen" 60 1000 "$dir/minute.csv"
ls -l "$dir"/*.csv

echo "== 1. the whole run (A) against the reading alone (B)"
farm-bench -n 7 --timeout 900 --vs "$build/bench/corvane_record_read $dir/hour.csv" -- \
    "$build/corvane-record" "$dir/hour.csv"

echo "== 2. the whole run (A) against numpy and scipy (B)"
farm-bench -n 3 --timeout 900 --vs "/usr/bin/python3 $src/bench/record_scipy.py $dir/hour.csv" -- \
    "$build/corvane-record" "$dir/hour.csv"

echo "== 3. with the PSD and the weighted record"
farm-bench -n 5 --timeout 900 -- "$build/corvane-record" --psd "$dir/p" --weighted "$dir/w.csv" "$dir/hour.csv"

echo "== 4. peak memory: 1 min (A) and 1 h (B)"
farm-bench -n 5 --timeout 900 --vs "$build/corvane-record $dir/hour.csv" -- "$build/corvane-record" "$dir/minute.csv"
