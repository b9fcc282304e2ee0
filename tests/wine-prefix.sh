#!/bin/sh
# Makes or closes the Wine prefix that tests of a Windows build run in:
#   wine-prefix.sh start|stop PREFIX BITS
# start makes PREFIX afresh for 32-bit (BITS 32) or 64-bit (BITS 64) Windows
# and leaves one wine server running on it, so that each program run need
# not start Wine anew; stop ends that server and every Wine process of
# PREFIX, and removes PREFIX (over a gigabyte for 64 bits). A prefix made
# before wine32 was installed can fail to start its 32-bit programs, so none
# is reused. WINELOADER and WINESERVER name the programs when they are not
# wine (wine64) and wineserver in /usr/lib/wine.
set -u
cmd=$1 prefix=$2 bits=$3
case $bits in
32) loader=${WINELOADER:-/usr/lib/wine/wine} ;;
64) loader=${WINELOADER:-/usr/lib/wine/wine64} ;;
*) echo "wine-prefix.sh: BITS must be 32 or 64" >&2; exit 2 ;;
esac
server=${WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$loader" ] || loader=$(command -v wine)
[ -x "$server" ] || server=$(command -v wineserver)
export WINEPREFIX=$prefix WINEARCH=win$bits WINEDEBUG=-all
# No .NET or HTML engine: nothing here needs them, and without them the
# prefix is made in a few seconds.
export WINEDLLOVERRIDES="mscoree,mshtml="

case $cmd in
start)
    # A server still running on an old prefix of this name (an interrupted
    # run) would keep serving the removed files.
    [ -d "$prefix" ] && "$server" -k 2>/dev/null
    log=$prefix.log
    for t in 1 2 3; do
        rm -rf "$prefix" && mkdir -p "$prefix" || exit 1
        # The server stays up to 60 s after the last program ends: long
        # enough between runs, and gone soon after an interrupted one.
        if { "$server" -p60 && "$loader" wineboot -i; } >"$log" 2>&1 </dev/null; then
            echo "Wine prefix $prefix for ${bits}-bit Windows ready"
            exit 0
        fi
        "$server" -k 2>/dev/null
        sleep 2
    done
    cat "$log"
    exit 1
    ;;
stop)
    [ -d "$prefix" ] && "$server" -k 2>/dev/null
    rm -rf "$prefix"
    exit 0
    ;;
*)
    echo "usage: wine-prefix.sh start|stop PREFIX 32|64" >&2
    exit 2
    ;;
esac
