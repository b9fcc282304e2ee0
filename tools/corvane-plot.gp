# Draws a finished corvane run: the input PSD and the weighted PSD on the
# left axis, the factors of wint.out and the weighting's curve on the right.
# Called by corvane-plot, in the run's working directory, once it has told
# the weighting and the units from the run's files:
#   gnuplot -c corvane-plot.gp INPUT UNITS OUTPUT TABLE WEIGHTING PNG TITLE RECORDS LINES
# TABLE and WEIGHTING are empty when the weighting is not told; RECORDS and
# LINES count those of OUTPUT and wint.out. The input file itself is read
# from the path in the environment variable CORVANE_PLOT_INPUT, so that no
# name ever reaches the shell as text.

input = ARG1
units = ARG2
output = ARG3
table = ARG4
weighting = ARG5
png = ARG6
title = ARG7
records = int(ARG8)
lines = int(ARG9)

# gnuplot reads names that start with < or | as commands, and - as inline data
path(f) = (f[1:1] eq '/') ? f : './'.f

# corvane reads pairs whatever the line breaks (several to a line, CR ends)
# and stops at the first word that is not a number, or at 100000 pairs; so
# does this.
indata = '< tr "\r" "\n" < "$CORVANE_PLOT_INPUT" | awk ''{ for (i = 1; i <= NF; i++) { if (n == 200000 || $i !~ /^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$/) exit; p[n % 2] = $i; if (++n % 2 == 0) print p[0], p[1] } }'''

g2 = (units eq '1') ? 9.81**2 : 1
unitname = (units eq '1') ? 'G^2/Hz' : '(m/s^2)^2/Hz'
inname = sprintf('input PSD, %s (%s%s)', input, unitname, (units eq '1') ? ', drawn x 9.81^2' : '')

if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) {
    set terminal pngcairo size 1000,640 noenhanced font ',10'
} else {
    set terminal png size 1000,640 noenhanced
}
set output path(png)

set title title
set logscale x
set logscale y
set logscale y2
set format x '%g'
set format y '%.0e'
set format y2 '%g'
set xlabel 'frequency (Hz)'
set ylabel 'PSD ((m/s^2)^2/Hz)'
set y2label 'power factor, 10^(dB/10)'
set ytics nomirror
set grid xtics ytics
set key below box
set bmargin 7

# Nothing on the right-hand axis when wint.out is empty and no curve is told.
if (lines > 0 || table ne '') {
    set y2tics
} else {
    unset logscale y2
    unset y2label
}

# The table files hold dB; -90 marks a band outside the weighting.
factor(db) = (db <= -90) ? NaN : 10**(db/10)

# An empty iteration leaves out, legend and all, what there is none of.
plot indata using 1:($2*g2) with linespoints pt 7 ps 0.6 lw 2 \
        title inname, \
    for [k=1:(records > 0)] path(output) using 1:2 with linespoints pt 5 ps 0.6 lw 2 \
        title sprintf('weighted PSD, %s', output), \
    for [k=1:(lines > 0)] 'wint.out' using 1:2 axes x1y2 with points pt 6 ps 1 \
        title 'factor applied, wint.out (right axis)', \
    for [k=1:(table ne '')] ((table ne '') ? table : 'wint.out') using 1:(factor($2)) \
        axes x1y2 with lines dt 2 lw 1.5 title sprintf('%s curve, %s (right axis)', weighting, table)
