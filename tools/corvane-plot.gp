# Draws a finished corvane run. Above: the input PSD and the weighted PSD on
# the left axis, the factors of wint.out and the weighting's curve on the
# right, the range the weighting's assessment rests on shaded. Below, when
# the run has a sound a_w: its one-third-octave bands as bars, the dominant
# one in a darker shade, and the level reached over frequency as a line, both
# in m/s². The frequency axis spans the whole decades around the input's
# points. Every text but the axes' names and the title is in a key outside
# the plot areas, so that none lies over a curve, a bar or a marker.
# Called by corvane-plot, in the run's working directory, once it has told
# the weighting and the units from the run's files:
#   gnuplot -c corvane-plot.gp INPUT UNITS OUTPUT TABLE WEIGHTING PICTURE TITLE LEVELS FOLDER
# TITLE is the user's or one made of the names; like every name it is a
# string only, never read as commands, and the terminal is noenhanced, so
# that no character in it is markup.
# TABLE and WEIGHTING are empty when the weighting is not told; PICTURE is
# the draft the picture is drawn into; LEVELS is the line of the levels, or
# why there are none. FOLDER holds "settings" (the counts records, lines and
# points, svg 1 for an SVG picture, and with a sound a_w: aw, dominant, top
# and dominant_text, all made of numbers checked to be numbers), "bands" (lower and upper edge, a_w and share of a_w^2,
# a band a line) and "curve" (frequency and a_w reached); the script adds
# "drawn", what it made of them (the style of the spectra, the frequency
# axis, the factor axis, the range marked, whether the panel of bands is
# there), for the tests to
# read beside the data. INPUT is the input's name as the legend shows it
# (its control bytes escaped); the input itself is read from the path in the
# environment variable CORVANE_PLOT_INPUT, so that no name ever reaches the
# shell as text.

input = ARG1
units = ARG2
output = ARG3
table = ARG4
weighting = ARG5
picture = ARG6
title = ARG7
levels = ARG8
folder = ARG9

aw = 0
load folder.'/settings'
spread = aw > 0

# gnuplot reads names that start with < or | as commands, and - as inline data
path(f) = (f[1:1] eq '/') ? f : './'.f

# corvane reads pairs whatever the line breaks (several to a line, CR ends)
# and stops at the first word that is not a number, or at 100000 pairs; so
# does this.
indata = '< tr "\r" "\n" < "$CORVANE_PLOT_INPUT" | awk ''{ for (i = 1; i <= NF; i++) { if (n == 200000 || $i !~ /^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$/) exit; p[n % 2] = $i; if (++n % 2 == 0) print p[0], p[1] } }'''

g2 = (units eq '1') ? 9.81**2 : 1
unitname = (units eq '1') ? 'G²/Hz' : '(m/s²)²/Hz'
inname = sprintf('input PSD, %s (%s%s)', input, unitname, (units eq '1') ? ', drawn × 9.81²' : '')

# Markers only where they stay apart; a large spectrum is a line.
few = points <= 300
psdstyle = few ? 'linespoints' : 'lines'
facstyle = few ? 'points' : 'lines'

height = spread ? 1080 : 700
set encoding utf8
if (svg) {
    set terminal svg size 1000,height noenhanced font 'sans,12' background '#ffffff'
} else {
    if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) {
        set terminal pngcairo size 1000,height noenhanced font ',10'
    } else {
        set terminal png size 1000,height noenhanced
    }
}
set output path(picture)

# The range a weighting's assessment rests on: 0.1 to 0.5 Hz for motion
# sickness (Wf), 0.5 to 80 Hz for health, comfort and perception.
if (weighting eq 'Wf') {
    rlo = 0.1; rhi = 0.5; rname = 'motion sickness'
} else {
    rlo = 0.5; rhi = 80; rname = 'health, comfort and perception'
}
shade = '#eef3e6'
rtext = sprintf('shaded: %g to %g Hz, %s', rlo, rhi, rname)
if (weighting ne '') {
    set object 1 rectangle from rlo, graph 0 to rhi, graph 1 behind fillcolor rgb shade fillstyle solid noborder
}

# The frequency axis: the whole decades around the input's points (those
# above 0 Hz, which a log axis can show), one decade at least.
stats indata using ($1 > 0 ? $1 : NaN) nooutput
xlo = 10**floor(log10(STATS_min) + 1e-9)
xhi = 10**ceil(log10(STATS_max) - 1e-9)
if (xhi <= xlo) {
    xhi = xlo * 10
}

# The table files hold dB; -90 marks a band outside the weighting.
factor(db) = (db <= -90) ? NaN : 10**(db/10)

# The factor axis is the weighting's own: from the decade below its lowest
# factor in its range up to 10, whatever the run, so that pictures of one
# weighting compare. The factors of wint.out are drawn in the pass band
# only: below it they fall to the -90 dB of the bands outside.
fmin = 0; fmax = 1e300
if (table ne '') {
    stats table using (factor($2)) nooutput
    y2lo = 10**floor(log10(STATS_min))
    set y2range [y2lo:10]
    stats table using ($2 > -80 ? $1 : NaN) nooutput
    fmin = STATS_min; fmax = STATS_max
}
inband(f, w) = (f < fmin || f > fmax) ? NaN : w

# What the picture is drawn from, beside the data in the folder.
set print folder.'/drawn'
print sprintf('lines of the spectra: %s', psdstyle)
print sprintf('frequency axis: %g to %g Hz', xlo, xhi)
if (table ne '') {
    print sprintf('factor axis: %g to 10', y2lo)
    print sprintf('range marked: %g to %g Hz, %s', rlo, rhi, rname)
}
print sprintf('panel of bands: %s', spread ? 'yes' : 'no')
unset print

set lmargin at screen 0.10
set rmargin at screen 0.88
# With the panel below, the legend of this one sits between the two.
if (spread) {
    set multiplot
    set tmargin at screen 0.915
    set bmargin at screen 0.59
    set key at screen 0.49, screen 0.55 center top box vertical
} else {
    set bmargin at screen 0.24
    set key at screen 0.49, screen 0.155 center top box vertical
}

set title title."\n".levels
set xrange [xlo:xhi]
set logscale x
set logscale y
set logscale y2
set format x '%g'
set format y '%.0e'
set format y2 '%g'
if (!spread) {
    set xlabel 'frequency (Hz)'
}
set ylabel 'PSD ((m/s²)²/Hz)'
set y2label 'factor on the PSD: the weighting squared'
set ytics nomirror
set grid xtics ytics

# Nothing on the right-hand axis when wint.out is empty and no curve is told.
if (lines > 0 || table ne '') {
    set y2tics 10
} else {
    unset logscale y2
    unset y2label
}

# An empty iteration leaves out, legend and all, what there is none of.
plot indata using 1:($2*g2) with @psdstyle pt 7 ps 0.6 lw 2 \
        title inname, \
    for [k=1:(records > 0)] path(output) using 1:2 with @psdstyle pt 5 ps 0.6 lw 2 \
        title sprintf('weighted PSD, %s', output), \
    for [k=1:(lines > 0)] 'wint.out' using 1:(inband($1, $2)) axes x1y2 with @facstyle pt 6 ps 1 \
        title 'factor applied, wint.out (right axis)', \
    for [k=1:(table ne '')] ((table ne '') ? table : 'wint.out') using 1:(factor($2)) \
        axes x1y2 with lines dt 2 lw 1.5 title sprintf('%s curve, %s (right axis)', weighting, table), \
    for [k=1:(weighting ne '')] keyentry with boxes fillcolor rgb shade fillstyle solid border lc rgb '#b8c7a6' \
        title rtext

if (!spread) {
    exit
}

# Below, on the same frequency axis: where a_w lies.
unset title
unset logscale y
unset logscale y2
unset y2tics
unset y2label
set tmargin at screen 0.42
set bmargin at screen 0.16
set yrange [0:aw * 1.15]
set format y '%g'
set xlabel 'frequency (Hz)'
set ylabel 'r.m.s. acceleration (m/s²)'
set key at screen 0.49, screen 0.097 center top box vertical
# the dominant band, drawn again darker: the one whose edges hold its centre
isdom(lo, hi) = (dominant >= lo && dominant <= hi) ? 1 : 0
plot folder.'/bands' using (sqrt($1*$2)):($3/2):1:2:(0):3 with boxxyerror fillstyle solid 0.5 \
        linecolor rgb '#6a8fc7' title 'a_w in each one-third-octave band', \
    folder.'/bands' using (sqrt($1*$2)):(isdom($1, $2) ? $3/2 : NaN):1:2:(0):3 with boxxyerror \
        fillstyle solid 0.85 linecolor rgb '#2c4f86' title sprintf('dominant band, %s', dominant_text), \
    folder.'/curve' using 1:2 with lines lw 2.5 linecolor rgb '#c0392b' \
        title 'a_w reached up to each frequency (ends at a_w)', \
    aw with lines dashtype 3 linecolor rgb '#555555' title sprintf('a_w = %.4g m/s²', aw)
unset multiplot
