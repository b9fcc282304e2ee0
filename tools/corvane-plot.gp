# Draws a finished corvane run: the input PSD and the weighted PSD on the
# left axis, the factors of wint.out and the weighting's curve on the right.
# Called by corvane-plot, in the run's working directory:
#   gnuplot -c corvane-plot.gp INPUT UNITS OUTPUT TABLE WEIGHTING PNG
# TABLE and WEIGHTING are empty when no weighting was named. The input file
# itself is read from the path in the environment variable CORVANE_PLOT_INPUT,
# so that no name ever reaches the shell as text.

input = ARG1
units = ARG2
output = ARG3
table = ARG4
weighting = ARG5
png = ARG6

# gnuplot reads names that start with < or | as commands, and - as inline data
path(f) = (f[1:1] eq '/') ? f : './'.f

# corvane reads pairs whatever the line breaks (several to a line, CR ends)
# and stops at the first word that is not a number; so does this.
indata = '< tr "\r" "\n" < "$CORVANE_PLOT_INPUT" | awk ''{ for (i = 1; i <= NF; i++) { if ($i !~ /^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$/) exit; p[n % 2] = $i; if (++n % 2 == 0) print p[0], p[1] } }'''

g2 = (units eq '1') ? 9.81**2 : 1
unitname = (units eq '1') ? 'G^2/Hz' : '(m/s^2)^2/Hz'
inname = (units eq '1') ? sprintf('input PSD, %s x 9.81^2', input) : sprintf('input PSD, %s', input)

if (strstrt(GPVAL_TERMINALS, 'pngcairo') > 0) {
    set terminal pngcairo size 1000,640 noenhanced font ',10'
} else {
    set terminal png size 1000,640 noenhanced
}
set output path(png)

set title sprintf("%s (%s) weighted%s into %s", input, unitname, \
    (weighting eq '') ? '' : ' by '.weighting, output)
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
set y2tics
set grid xtics ytics
set key below box
set bmargin 7

# The table files hold dB; -90 marks a band outside the weighting.
factor(db) = (db <= -90) ? NaN : 10**(db/10)

if (table eq '') {
    plot indata using 1:($2*g2) with linespoints pt 7 ps 0.6 lw 2 \
            title inname, \
        path(output) using 1:2 with linespoints pt 5 ps 0.6 lw 2 \
            title sprintf('weighted PSD, %s', output), \
        'wint.out' using 1:2 axes x1y2 with points pt 6 ps 1 \
            title 'factor applied, wint.out (right axis)'
} else {
    plot indata using 1:($2*g2) with linespoints pt 7 ps 0.6 lw 2 \
            title inname, \
        path(output) using 1:2 with linespoints pt 5 ps 0.6 lw 2 \
            title sprintf('weighted PSD, %s', output), \
        'wint.out' using 1:2 axes x1y2 with points pt 6 ps 1 \
            title 'factor applied, wint.out (right axis)', \
        table using 1:(factor($2)) axes x1y2 with lines dt 2 lw 1.5 \
            title sprintf('%s curve, %s (right axis)', weighting, table)
}
