#!/usr/bin/env bash
# check.sh BUILD CORVANE: checks the package that `cmake --build BUILD --target
# package` made, as a user gets it. The package's own program must complete
# scripted runs on the package's own sample spectra exactly as CORVANE, the
# Linux program of the same source, does: the same exit status, console text
# and files, byte for byte.
#   Linux build:   corvane_<version>_amd64.deb: lintian, the file list, the
#                  manual pages, the documents (the README, the guide and
#                  its pictures), the runs, the plot helper.
# Its corvane-assess must also give the report of the reference build's
# corvane-assess (beside CORVANE) on the three-axis sample assessment, and
# its corvane-record the reference corvane-record's on the sample record.
#   Windows build: corvane-<version>-win32.zip or -win64.zip: the file list,
#                  the texts in CR LF (the README, the guide, and the manual
#                  pages as groff sets them), the runs under Wine in a fresh
#                  prefix in BUILD (made by tests/wine-prefix.sh, which tries again
#                  when Wine fails to start), allowing only CR LF and
#                  three-digit exponents; on a machine that runs no 32-bit
#                  programs, the 32-bit zip without its runs, said so.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD CORVANE" >&2; exit 2; }
build=$(cd "$1" && pwd)
ref=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
ref_assess=$(dirname "$ref")/corvane-assess
ref_record=$(dirname "$ref")/corvane-record
src=$(cd "$(dirname "$0")/../.." && pwd)

fail()
{
    echo "package check: $*" >&2
    exit 1
}

# A variable of the build's CPack configuration.
cpack_var()
{
    sed -n "s/^set($1 \"\(.*\)\")\$/\1/p" "$build/CPackConfig.cmake"
}

version=$(cpack_var CPACK_PACKAGE_VERSION)
generator=$(cpack_var CPACK_GENERATOR)
[ -n "$version" ] || fail "no package version in $build/CPackConfig.cmake"

tmp=$(mktemp -d)
wineprefix= bits=
cleanup()
{
    # The prefix takes a gigabyte and more; a fresh one is made each time.
    if [ -n "$wineprefix" ]; then
        "$src/tests/wine-prefix.sh" stop "$wineprefix" "$bits" || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# The sample runs: spectrum, then the four answers.
runs=(
    "seat-z.psd seat-z.psd 1 1 seat-z-weighted.psd"
    "floor-cb.psd floor-cb.psd 2 2 floor-cb-weighted.psd"
    "seat-x.psd seat-x.psd 1 2 seat-x-weighted.psd"
    "seat-y.psd seat-y.psd 1 2 seat-y-weighted.psd"
)

# The bytes a file of the Linux run holds on the platform under test: for
# Windows, CR LF line ends and exponents of three digits, the extra digit
# taking one blank of the number's field.
native()
{
    if [ "$generator" = ZIP ]; then
        perl -pe 's/ ([-+]?[0-9][0-9.]*e[-+])([0-9][0-9])(?![0-9])/${1}0$2/g; s/\n\z/\r\n/'
    else
        cat
    fi
}

# scripted NAME SAMPLE COMMAND...: runs COMMAND in a fresh folder $tmp/NAME
# holding a copy of SAMPLE, the array answers on standard input, one to a
# line, and no terminal, so the final key wait ends at once.
scripted()
{
    local name=$1 sample=$2
    shift 2
    local d=$tmp/$name
    mkdir "$d"
    cp "$sample" "$d/"
    local status=0
    (cd "$d" && printf '%s\n' "${answers[@]}" |
        timeout 300 setsid -w "$@" >"$tmp/$name.console" 2>"$tmp/$name.err") || status=$?
    echo "$status" >"$tmp/$name.status"
}

# compare SAMPLE COMMAND...: the same run of the reference program and of
# COMMAND, then every result compared.
compare()
{
    local sample=$1
    shift
    local in=$(basename "$sample") out=${answers[3]}
    scripted "ref-$out" "$sample" "$ref"
    scripted "pkg-$out" "$sample" "$@"
    local r=$tmp/ref-$out p=$tmp/pkg-$out
    [ "$(cat "$r.status")" = 0 ] || fail "the reference run of $in ended in status $(cat "$r.status")"
    grep -q "corvane - version $version," "$r.console" ||
        fail "the program's banner does not say version $version"
    [ "$(cat "$p.status")" = 0 ] ||
        fail "$in: the packaged program ended in status $(cat "$p.status"): $(cat "$p.err")"
    grep -q "Calculation complete." "$p.console" || fail "$in: no \"Calculation complete.\""
    native <"$r.console" | cmp - "$p.console" || fail "$in: console texts differ"
    [ "$(cd "$r" && ls)" = "$(cd "$p" && ls)" ] ||
        fail "$in: other files: $(cd "$r" && ls) / $(cd "$p" && ls)"
    cmp "$sample" "$p/$in" || fail "$in: the input was changed"
    local f
    for f in "$r"/*; do
        f=$(basename "$f")
        if [ "$f" != "$in" ]; then
            native <"$r/$f" | cmp - "$p/$f" || fail "$in: $f differs"
        fi
    done
    echo "package check: $in: $(grep -c "[0-9]" "$p/$out") records; console and all $(ls "$p" | wc -l) files alike"
}

# compare_assess EXAMPLES COMMAND...: the three-axis assessment of the
# samples in EXAMPLES by the reference corvane-assess and by COMMAND, each
# in a fresh folder: status 0, the same report, no file written.
compare_assess()
{
    local examples=$1
    shift
    local args=(--hours 6 x=seat-x.psd y=seat-y.psd z=seat-z.psd) who status
    for who in ref pkg; do
        mkdir "$tmp/assess-$who"
        cp "$examples"/seat-[xyz].psd "$tmp/assess-$who/"
    done
    status=0
    (cd "$tmp/assess-ref" && "$ref_assess" "${args[@]}" >"$tmp/assess-ref.out") ||
        fail "the reference corvane-assess ended in status $?"
    (cd "$tmp/assess-pkg" && timeout 300 "$@" "${args[@]}" >"$tmp/assess-pkg.out" 2>"$tmp/assess-pkg.err") ||
        status=$?
    [ "$status" = 0 ] || fail "corvane-assess: the packaged program ended in status $status: $(cat "$tmp/assess-pkg.err")"
    [ ! -s "$tmp/assess-pkg.err" ] || fail "corvane-assess wrote on standard error: $(cat "$tmp/assess-pkg.err")"
    native <"$tmp/assess-ref.out" | cmp - "$tmp/assess-pkg.out" || fail "corvane-assess: the reports differ"
    [ "$(cd "$tmp/assess-pkg" && echo *)" = "seat-x.psd seat-y.psd seat-z.psd" ] ||
        fail "corvane-assess left files: $(cd "$tmp/assess-pkg" && echo *)"
    echo "package check: corvane-assess: the three-axis report alike, no file written"
}

# compare_record EXAMPLES COMMAND...: the sample record's report by the
# reference corvane-record and by COMMAND, each in a fresh folder: status
# 0, the same report, nothing on standard error, no file written.
compare_record()
{
    local examples=$1
    shift
    local who status
    for who in ref pkg; do
        mkdir "$tmp/record-$who"
        cp "$examples/seat-record.csv" "$tmp/record-$who/"
    done
    (cd "$tmp/record-ref" && "$ref_record" seat-record.csv >"$tmp/record-ref.out") ||
        fail "the reference corvane-record ended in status $?"
    status=0
    (cd "$tmp/record-pkg" && timeout 300 "$@" seat-record.csv >"$tmp/record-pkg.out" 2>"$tmp/record-pkg.err") ||
        status=$?
    [ "$status" = 0 ] || fail "corvane-record: the packaged program ended in status $status: $(cat "$tmp/record-pkg.err")"
    [ ! -s "$tmp/record-pkg.err" ] || fail "corvane-record wrote on standard error: $(cat "$tmp/record-pkg.err")"
    native <"$tmp/record-ref.out" | cmp - "$tmp/record-pkg.out" || fail "corvane-record: the reports differ"
    [ "$(cd "$tmp/record-pkg" && echo *)" = "seat-record.csv" ] ||
        fail "corvane-record left files: $(cd "$tmp/record-pkg" && echo *)"
    echo "package check: corvane-record: the sample record's report alike, no file written"
}

# expect_list LINE...: standard input must be these lines.
expect_list()
{
    diff -u <(printf '%s\n' "$@") - || fail "the package holds other files (- expected, + found)"
}

check_deb()
{
    local arch=amd64
    local deb=$build/corvane_${version}_$arch.deb
    [ -f "$deb" ] || fail "no $deb"

    lintian --fail-on error,warning --display-level '>=info' "$deb" ||
        fail "lintian reports on $deb"

    [ "$(dpkg-deb -f "$deb" Package Version Architecture)" = \
      "$(printf 'Package: corvane\nVersion: %s\nArchitecture: %s' "$version" "$arch")" ] ||
        fail "control fields: $(dpkg-deb -f "$deb" Package Version Architecture)"
    [ "$(dpkg-deb -f "$deb" Recommends)" = "gnuplot-nox | gnuplot" ] || fail "gnuplot must be recommended"
    [ -z "$(dpkg-deb -f "$deb" Depends Pre-Depends)" ] || fail "the static program depends on nothing"

    dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' | expect_list \
        "drwxr-xr-x root/root ./usr/" \
        "drwxr-xr-x root/root ./usr/bin/" \
        "-rwxr-xr-x root/root ./usr/bin/corvane" \
        "-rwxr-xr-x root/root ./usr/bin/corvane-assess" \
        "-rwxr-xr-x root/root ./usr/bin/corvane-plot" \
        "-rwxr-xr-x root/root ./usr/bin/corvane-record" \
        "drwxr-xr-x root/root ./usr/share/" \
        "drwxr-xr-x root/root ./usr/share/corvane/" \
        "-rw-r--r-- root/root ./usr/share/corvane/corvane-plot.gp" \
        "drwxr-xr-x root/root ./usr/share/doc/" \
        "drwxr-xr-x root/root ./usr/share/doc/corvane/" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/README.md.gz" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/changelog.gz" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/copyright" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/day.png" \
        "drwxr-xr-x root/root ./usr/share/doc/corvane/examples/" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/examples/floor-cb.psd" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/examples/seat-record.csv" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/examples/seat-x.psd" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/examples/seat-y.psd" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/examples/seat-z.psd" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/guide.md.gz" \
        "-rw-r--r-- root/root ./usr/share/doc/corvane/seat-z.png" \
        "drwxr-xr-x root/root ./usr/share/lintian/" \
        "drwxr-xr-x root/root ./usr/share/lintian/overrides/" \
        "-rw-r--r-- root/root ./usr/share/lintian/overrides/corvane" \
        "drwxr-xr-x root/root ./usr/share/man/" \
        "drwxr-xr-x root/root ./usr/share/man/man1/" \
        "-rw-r--r-- root/root ./usr/share/man/man1/corvane-assess.1.gz" \
        "-rw-r--r-- root/root ./usr/share/man/man1/corvane-plot.1.gz" \
        "-rw-r--r-- root/root ./usr/share/man/man1/corvane-record.1.gz" \
        "-rw-r--r-- root/root ./usr/share/man/man1/corvane.1.gz"

    local root=$tmp/root
    dpkg-deb -x "$deb" "$root"
    local doc=$root/usr/share/doc/corvane

    zcat "$doc/README.md.gz" | cmp - "$src/README.md" || fail "README.md.gz is not the README"
    zcat "$doc/guide.md.gz" | cmp - "$src/docs/guide.md" || fail "guide.md.gz is not docs/guide.md"
    # A user of the package reads what the programs do and where the manual
    # pages are before anything of building them.
    local d shown man cm
    for d in README.md guide.md; do
        shown=$(zcat "$doc/$d.gz")
        man=$(awk '/man corvane/ { print NR; exit }' <<<"$shown")
        cm=$(awk '/cmake/ { print NR; exit }' <<<"$shown")
        [ -n "$man" ] && [ "$man" -lt "${cm:-1000000}" ] && [ "$man" -le 40 ] ||
            fail "$d does not point to the manual pages before building (line ${man:-none}, cmake at ${cm:-none})"
    done
    for f in seat-z.png day.png; do
        cmp "$doc/$f" "$src/docs/$f" || fail "$f is not docs/$f"
    done
    for f in seat-z.psd seat-x.psd seat-y.psd floor-cb.psd seat-record.csv; do
        cmp "$doc/examples/$f" "$src/examples/$f" || fail "examples/$f is not the sample"
    done
    # The license paragraph of the copyright file is LICENSE's text.
    awk 'p { print } /^License: Expat$/ { p = ++n == 2 }' "$doc/copyright" | sed 's/^ \.$//; s/^ //' |
        cmp - <(sed -n '/^Permission/,$p' "$src/LICENSE") || fail "copyright does not hold the license"
    grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$src/LICENSE")" "$doc/copyright" ||
        fail "copyright does not name the holder of LICENSE"
    # KissFFT's paragraph, compiled into the programs: LICENSE-kissfft's holder and text.
    awk '/^License: BSD-3-clause$/ { p = 1; next } /^[^ ]/ { p = 0 } p' "$doc/copyright" |
        sed 's/^ \.$//; s/^ //' | cmp - <(sed -n '/^Redistribution/,$p' "$src/LICENSE-kissfft") ||
        fail "copyright does not hold KissFFT's license"
    grep -qx "Copyright: $(sed -n 's/^Copyright (c) \(.*\)\. All rights reserved\.$/\1/p' "$src/LICENSE-kissfft")" \
        "$doc/copyright" || fail "copyright does not name the holder of LICENSE-kissfft"
    # sed reads to the end: a head that closed the pipe early would fail zcat under pipefail.
    zcat "$doc/changelog.gz" | sed -n 1p | grep -qx "corvane ($version) unstable; urgency=medium" ||
        fail "changelog.gz does not start with version $version"

    for m in corvane corvane-plot corvane-assess corvane-record; do
        local page=$root/usr/share/man/man1/$m.1.gz
        zcat "$page" | cmp - "$src/docs/$m.1" || fail "$m.1.gz is not docs/$m.1"
        zcat "$page" | sed -n 1p | grep -q " \"corvane $version\" " ||
            fail "$m(1) is not marked as corvane $version"
        local warn
        warn=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warn" ] || fail "man $m: $warn"
        warn=$(zcat "$page" | groff -ww -z -man 2>&1)
        [ -z "$warn" ] || fail "groff on $m: $warn"
        if command -v mandoc >/dev/null; then
            mandoc -T lint -W style "$src/docs/$m.1" || fail "mandoc on $m.1"
        fi
    done

    local r w
    for r in "${runs[@]}"; do
        read -r -a w <<<"$r"
        answers=("${w[@]:1}")
        compare "$doc/examples/${w[0]}" "$root/usr/bin/corvane"
    done

    # The levels that corvane(1) shows in its example are the run's.
    local text
    text=$(MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/corvane.1.gz" 2>/dev/null)
    grep -E 'Level =|GRMS' "$tmp/pkg-seat-z-weighted.psd.console" | sed 's/ *$//' |
        while IFS= read -r line; do
            grep -qF -- "$line" <<<"$text" || fail "corvane(1) does not show the line: $line"
        done

    # corvane-assess(1) shows the report of its example as the program gives it.
    compare_assess "$doc/examples" "$root/usr/bin/corvane-assess"
    text=$(MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/corvane-assess.1.gz" 2>/dev/null)
    sed 's/ *$//' "$tmp/assess-pkg.out" | grep . | while IFS= read -r line; do
        grep -qF -- "$line" <<<"$text" || fail "corvane-assess(1) does not show the line: $line"
    done

    # corvane-record(1) shows the sample record's report as the program gives it.
    compare_record "$doc/examples" "$root/usr/bin/corvane-record"
    text=$(MANWIDTH=200 man -E UTF-8 -l "$root/usr/share/man/man1/corvane-record.1.gz" 2>/dev/null)
    sed 's/ *$//' "$tmp/record-pkg.out" | grep . | while IFS= read -r line; do
        grep -qF -- "$line" <<<"$text" || fail "corvane-record(1) does not show the line: $line"
    done

    # The plot helper finds its script in the unpacked tree as once installed.
    if command -v gnuplot >/dev/null; then
        (cd "$tmp/pkg-seat-z-weighted.psd" &&
            "$root/usr/bin/corvane-plot" seat-z.psd 1 seat-z-weighted.psd wk "$tmp/seat-z.png") ||
            fail "corvane-plot failed"
        [ "$(head -c 4 "$tmp/seat-z.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
            fail "corvane-plot wrote no PNG"
        echo "package check: corvane-plot drew seat-z.png"
    fi
}

# The machine field of a PE file's header: 014c i386, 8664 x86-64.
pe_machine()
{
    local pe
    pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
    od -An -tx2 -j $((pe + 4)) -N 2 "$1" | tr -d ' '
}

check_zip()
{
    local sys
    sys=$(cpack_var CPACK_SYSTEM_NAME)
    local name=corvane-$version-$sys
    local zip=$build/$name.zip
    [ -f "$zip" ] || fail "no $zip"
    local machine loader
    case $sys in
    win32) machine=014c bits=32 loader=wine ;;
    win64) machine=8664 bits=64 loader=wine64 ;;
    *) fail "no Windows build: $sys" ;;
    esac

    cmake -E tar tf "$zip" | LC_ALL=C sort | expect_list \
        "$name/GUIDE.txt" "$name/LICENSE-kissfft.txt" "$name/LICENSE.txt" "$name/README.txt" "$name/START.txt" \
        "$name/corvane-assess.exe" "$name/corvane-record.exe" "$name/corvane.exe" "$name/examples/" \
        "$name/examples/floor-cb.psd" "$name/examples/seat-record.csv" "$name/examples/seat-x.psd" \
        "$name/examples/seat-y.psd" "$name/examples/seat-z.psd" "$name/manual/" \
        "$name/manual/corvane-assess.txt" "$name/manual/corvane-record.txt" "$name/manual/corvane.txt"
    (cd "$tmp" && cmake -E tar xf "$zip")
    local dir=$tmp/$name

    [ "$(pe_machine "$dir/corvane.exe")" = $machine ] || fail "corvane.exe is not for $sys"
    [ "$(pe_machine "$dir/corvane-assess.exe")" = $machine ] || fail "corvane-assess.exe is not for $sys"
    [ "$(pe_machine "$dir/corvane-record.exe")" = $machine ] || fail "corvane-record.exe is not for $sys"

    # Texts with CR LF at every line end, else as in the source.
    local pair
    for pair in README.txt:README.md GUIDE.txt:docs/guide.md LICENSE.txt:LICENSE LICENSE-kissfft.txt:LICENSE-kissfft \
                START.txt:docs/start-windows.txt \
                examples/seat-z.psd:examples/seat-z.psd examples/seat-x.psd:examples/seat-x.psd \
                examples/seat-y.psd:examples/seat-y.psd examples/floor-cb.psd:examples/floor-cb.psd \
                examples/seat-record.csv:examples/seat-record.csv; do
        local f=${pair%%:*} s=${pair#*:}
        perl -ne 'exit 1 unless /\r\n\z/' "$dir/$f" || fail "$f: a line end without CR LF"
        sed "s/@folder@/$name/g" "$src/$s" | perl -pe 's/\n\z/\r\n/' | cmp - "$dir/$f" ||
            fail "$f is not $s"
    done
    # Windows has no man: the manual pages as groff sets them in plain text.
    local page
    for page in corvane corvane-assess corvane-record; do
        f=manual/$page.txt
        perl -ne 'exit 1 unless /\r\n\z/' "$dir/$f" || fail "$f: a line end without CR LF"
        groff -man -rHY=0 -Tutf8 -P-cbou "$src/docs/$page.1" | perl -pe 's/\n\z/\r\n/' | cmp - "$dir/$f" ||
            fail "$f is not docs/$page.1 as groff sets it"
        grep -q "^NAME" "$dir/$f" || fail "$f has no NAME"
        ! grep -q $'\e\|\b' "$dir/$f" || fail "$f holds control characters"
    done

    # A fresh prefix of the zip's own architecture.
    if [ -x "/usr/lib/wine/$loader" ]; then
        loader=/usr/lib/wine/$loader
    fi
    loader=$(command -v "$loader") || fail "no Wine loader $loader"
    export WINELOADER=$loader WINEDEBUG=-all WINEPREFIX=$build/wine-package
    wineprefix=$WINEPREFIX
    local st=0
    "$src/tests/wine-prefix.sh" start "$WINEPREFIX" $bits || st=$?
    if [ $st -eq 77 ]; then
        # Its reason on standard error: a machine that runs no 32-bit programs.
        left_out=" (its programs not run: this machine runs no $bits-bit programs)"
        return 0
    fi
    [ $st -eq 0 ] || fail "Wine did not start in a fresh prefix for $sys"

    local r w
    for r in "${runs[@]}"; do
        read -r -a w <<<"$r"
        answers=("${w[@]:1}")
        compare "$dir/examples/${w[0]}" "$loader" "$dir/corvane.exe"
    done
    compare_assess "$dir/examples" "$loader" "$dir/corvane-assess.exe"
    compare_record "$dir/examples" "$loader" "$dir/corvane-record.exe"
}

left_out=
case $generator in
DEB) check_deb ;;
ZIP) check_zip ;;
*) fail "no package of kind '$generator'" ;;
esac
echo "package check: $generator package of corvane $version passed$left_out"
