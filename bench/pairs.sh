# Timing of whole commands for the bench scripts, sourced by them; $dir is
# the caller's scratch folder.
#   timed CMD...   one run, its output thrown away: "wall cpu peak_KiB";
#   pair N A B     A and B (each a command line as one string) N times in
#                  turn after one of each unmeasured: the medians of their
#                  wall and cpu (user + system) seconds and peak memory,
#                  and of the pairs' ratios A/B, which hold better than
#                  either alone while the machine's load moves.

timed() {
    /usr/bin/time -f '%e %U %S %M' -o "$dir/t" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$dir/t"
}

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
print("  A/B: wall %.3f, cpu %.3f (medians of %d pairs; wall A/B from %.3f to %.3f)"
      % (ratio(0, 3), ratio(1, 4), len(rows), min(r[0] / r[3] for r in rows), max(r[0] / r[3] for r in rows)))'
}
