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
# Each pair of commands is timed as bench/pairs.sh says, RUNS pairs (3 by
# default). The figures go to docs/performance.md.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 3 ] || { echo "usage: $0 BUILD [N] [RUNS]" >&2; exit 2; }
build=$(cd "$1" && pwd)
n=${2:-10}
runs=${3:-3}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

. "$(dirname "$0")/pairs.sh"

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
