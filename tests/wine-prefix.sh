#!/bin/sh
# Makes, wakes or closes the Wine prefix that Windows programs run in; every
# Wine start of the tests and of CI goes through here:
#   wine-prefix.sh start|up|stop PREFIX BITS
#   wine-prefix.sh check BITS
# start makes PREFIX afresh for 32-bit (BITS 32) or 64-bit (BITS 64)
# Windows, leaves one wine server running on it, so that each program run
# need not start Wine anew, and starts the first program in it. up does the
# same on a PREFIX made before, without making it afresh: the server if none
# runs, then a first program. stop ends that server and every Wine process
# of PREFIX, and removes PREFIX (over a gigabyte for 64 bits). A prefix made
# before wine32 was installed can fail to start its 32-bit programs, so
# start reuses none. WINELOADER and WINESERVER name the programs when they
# are not wine (wine64) and wineserver in /usr/lib/wine.
#
# No program under test runs here: the first program is Wine's own cmd.exe,
# which must print "wine-ready" and end in status 0. So whatever fails here
# is Wine's (a fresh Wine now and then fails to start on a loaded machine),
# and it is tried again, three attempts at most; start makes the prefix
# afresh for each. Every failed attempt is logged with what failed, its exit
# status, the time it took and Wine's output: added to PREFIX.log (which
# start begins anew), written to standard output after a later attempt
# succeeds and to standard error when none does. Each step may take
# WINE_START_SECONDS (120) before it counts as failed; attempts are
# WINE_START_PAUSE seconds apart (2).
#
# Some machines' kernels run no 32-bit programs at all: there Wine's 32-bit
# loader cannot even be started, and no attempt could change that. check
# ends in status 0 where programs of BITS can run and in status 77, with the
# reason on standard error, where they cannot; start and up end so at once
# instead of trying. Whether 32-bit programs run shows on the system's
# 32-bit program loader, WINE_PROBE32 (/lib/ld-linux.so.2), which Wine's
# 32-bit loader needs too.
set -u
usage()
{
    echo "usage: wine-prefix.sh start|up|stop PREFIX 32|64 or wine-prefix.sh check 32|64" >&2
    exit 2
}
if [ $# -eq 2 ] && [ "$1" = check ]; then
    set -- check - "$2"
fi
[ $# -eq 3 ] || usage
cmd=$1 prefix=$2 bits=$3
case $bits in
32) loader=${WINELOADER:-/usr/lib/wine/wine} ;;
64) loader=${WINELOADER:-/usr/lib/wine/wine64} ;;
*) usage ;;
esac
server=${WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$loader" ] || loader=$(command -v wine)
[ -x "$server" ] || server=$(command -v wineserver)
export WINEPREFIX=$prefix WINEARCH=win$bits
# Wine's errors go to the log; its notes on what it does not implement are noise.
export WINEDEBUG=fixme-all
# No .NET or HTML engine: nothing here needs them, and without them the
# prefix is made in a few seconds.
export WINEDLLOVERRIDES="mscoree,mshtml="
seconds=${WINE_START_SECONDS:-120}
pause=${WINE_START_PAUSE:-2}
tries=3
log=$prefix.log

# Ends every Wine process of the prefix.
kill_server()
{
    [ -d "$prefix" ] || return 0
    "$server" -k >/dev/null 2>&1
    "$server" -w >/dev/null 2>&1
}

# step COMMAND...: runs one Wine step of the attempt, leaving its exit
# status in $st, the seconds it took in $took and its output in the file
# $out (a new file each step: programs a step leaves running keep theirs).
step()
{
    n=$((n + 1))
    out=$tmp/$n
    t0=$(date +%s%N)
    timeout "$seconds" "$@" >"$out" 2>&1 </dev/null
    st=$?
    t=$((($(date +%s%N) - t0) / 100000000))
    took=$((t / 10)).$((t % 10))
}

# failed WHAT [WHY]: logs the step just run as the reason attempt $try failed.
failed()
{
    why=${2:-}
    [ "$st" -eq 124 ] && why=", stopped at the limit of $seconds s"
    if [ -s "$out" ]; then
        echo "attempt $try of $tries: $1: status $st after $took s$why; Wine's output:"
        sed 's/\r$//; s/^/| /' "$out"
    else
        echo "attempt $try of $tries: $1: status $st after $took s$why; no output from Wine"
    fi >>"$tmp/log"
    return 1
}

# The first program of the prefix.
first()
{
    step "$loader" cmd /c echo wine-ready
    if [ "$st" -ne 0 ]; then
        failed "cmd /c echo wine-ready"
    elif ! tr -d '\r' <"$out" | grep -qx wine-ready; then
        failed "cmd /c echo wine-ready" ", no line \"wine-ready\""
    fi
}

attempt_start()
{
    kill_server
    rm -rf "$prefix"
    mkdir -p "$prefix" || exit 1
    # The server stays up to 60 s after the last program ends: long enough
    # between runs, and gone soon after an interrupted one.
    step "$server" -p60
    [ "$st" -eq 0 ] || failed "wineserver -p60" || return 1
    step "$loader" wineboot -i
    [ "$st" -eq 0 ] || failed "wineboot -i" || return 1
    first
}

attempt_up()
{
    step "$server" -p60
    # Status 2: a server runs on the prefix already (other programs may be
    # using it, so it is never ended here).
    [ "$st" -eq 0 ] || [ "$st" -eq 2 ] || failed "wineserver -p60" || return 1
    first
}

# Status 77 and the reason where programs of $bits bits cannot run here.
check_runs()
{
    probe=${WINE_PROBE32:-/lib/ld-linux.so.2}
    [ "$bits" = 32 ] && [ -x "$probe" ] || return 0
    why=$(bash -c '"$1" --version' bash "$probe" 2>&1 >/dev/null)
    [ $? -eq 126 ] || return 0
    echo "wine-prefix.sh: this machine runs no 32-bit programs (${probe}${why##*"$probe"}), so no 32-bit Windows program runs under Wine here" >&2
    exit 77
}

case $cmd in
check)
    check_runs
    exit 0
    ;;
start)
    check_runs
    rm -f "$log"
    ;;
up)
    [ -d "$prefix" ] || { echo "wine-prefix.sh: no Wine prefix $prefix" >&2; exit 1; }
    check_runs
    ;;
stop)
    kill_server
    rm -rf "$prefix"
    exit 0
    ;;
*)
    usage
    ;;
esac

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
: >"$tmp/log"
n=0 try=1
while ! "attempt_$cmd"; do
    if [ $try -eq $tries ]; then
        [ $cmd = start ] && kill_server
        cat "$tmp/log" >>"$log"
        cat "$tmp/log" >&2
        echo "wine-prefix.sh: Wine did not start in $prefix for ${bits}-bit Windows: $tries attempts failed" >&2
        exit 1
    fi
    try=$((try + 1))
    sleep "$pause"
done
if [ $try -eq 1 ]; then
    echo "Wine prefix $prefix for ${bits}-bit Windows ready"
else
    cat "$tmp/log" >>"$log"
    cat "$tmp/log"
    echo "Wine prefix $prefix for ${bits}-bit Windows ready at attempt $try of $tries"
fi
