#pragma once

// Weights amp in place, point by point up to the first above fmax, as
// apply_weights does but writing nothing: the point whose interpolated
// factor came out above both neighbouring band factors, else -1.
// Reads freq, npts, fc, wsel, fmin, fmax and the band cuts.
long weigh_points();

// The stage: weigh_points with the records of wint.out and the output file,
// counted in nout; the interpolation error stops the run.
void apply_weights();
