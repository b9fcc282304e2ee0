#!/usr/bin/env bash
# Counts the instructions of one whole run of corvane on a 100000-point
# spectrum (Wk, units 2, constant bandwidth) under callgrind, and measures its
# peak resident memory. Prints both; with limits given, exits 1 when above.
#   bench/callgrind-run.sh BUILD_DIR [MAX_INSTR_PER_POINT MAX_RSS_KB]
set -euo pipefail
exe=$(cd "${1:?usage: $0 BUILD_DIR [MAX_PER_POINT MAX_RSS_KB]}" && pwd)/corvane
maxipp=${2:-}
maxkb=${3:-}
n=100000
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# 0.004 Hz steps to 400 Hz; amplitudes with some shape and full digits
awk -v n=$n 'BEGIN { for (i = 1; i <= n; i++)
    printf "%.3f %.6e\n", i * 0.004, 1e-3 * (1.5 + sin(i * 0.0137)) * (1 + 0.3 * cos(i * 0.71)) }' > spectrum.psd
answers=$'spectrum.psd\n2\n1\nweighted.psd\n'

valgrind --tool=callgrind --callgrind-out-file=callgrind.txt "$exe" <<<"$answers" >console.txt 2>valgrind.txt
total=$(sed -n 's/^summary: //p' callgrind.txt)
# The shared-library pages mapped around each page fault vary from run to
# run by a few hundred KiB: the median of three runs is the figure.
runs=()
for r in 1 2 3; do
    /usr/bin/time -f '%M' -o rss.txt "$exe" <<<"$answers" >/dev/null
    runs+=("$(tail -n 1 rss.txt)")
done
kb=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p)
ipp=$((total / n))
echo "instructions: $total for $n points, $ipp per point"
echo "peak resident memory: $kb KiB (median of ${runs[*]})"
if [[ -n "${KEEP:-}" ]]; then
    mkdir -p "$KEEP" && cp spectrum.psd console.txt weighted.psd ./*.out callgrind.txt "$KEEP"/
fi
fail=0
if [[ -n "$maxipp" ]] && ((ipp > maxipp)); then
    echo "above $maxipp instructions per point"
    fail=1
fi
if [[ -n "$maxkb" ]] && ((kb > maxkb)); then
    echo "above $maxkb KiB peak resident memory"
    fail=1
fi
exit $fail
